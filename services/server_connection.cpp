#include "services/server_connection.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/win1250.h"

namespace zarn {
namespace {

// Errors after which the session is gone for good: the link broke or timed
// out, or the server ended the session (a shutdown, KILL) and closed it.
bool IsSessionGone(unsigned code) {
  switch (code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_ERR_NET_READ:
    case CR_ERR_NET_WRITE:
    case ER_SERVER_SHUTDOWN:
    case ER_CONNECTION_KILLED:
      return true;
    default:
      return false;
  }
}

// Errors about the statement itself: its text, the names in it, the values
// it stores or compares. The same statement would be refused again.
bool IsStatementError(unsigned code) {
  switch (code) {
    // syntax and the statement's shape
    case ER_PARSE_ERROR:
    case ER_SYNTAX_ERROR:
    case ER_EMPTY_QUERY:
    case ER_TOO_LONG_IDENT:
    case ER_WRONG_VALUE_COUNT_ON_ROW:
    case ER_FIELD_SPECIFIED_TWICE:
    case ER_WRONG_FIELD_WITH_GROUP:
    case ER_INVALID_GROUP_FUNC_USE:
    case ER_MIX_OF_GROUP_FUNC_AND_FIELDS:
    case ER_WRONG_USAGE:
    case ER_WRONG_NUMBER_OF_COLUMNS_IN_SELECT:
    case ER_OPERAND_COLUMNS:
    case ER_SUBQUERY_NO_1_ROW:
    case ER_ILLEGAL_REFERENCE:
    case ER_AMBIGUOUS_FIELD_TERM:
    case ER_SP_DOES_NOT_EXIST:
    case ER_WRONG_PARAMCOUNT_TO_NATIVE_FCT:
    case ER_WRONG_ARGUMENTS:
    // unknown or ambiguous columns and tables
    case ER_BAD_FIELD_ERROR:
    case ER_NON_UNIQ_ERROR:
    case ER_NO_SUCH_TABLE:
    case ER_BAD_TABLE_ERROR:
    case ER_UNKNOWN_TABLE:
    // wrong values
    case ER_BAD_NULL_ERROR:
    case ER_DUP_ENTRY:
    case ER_WARN_DATA_OUT_OF_RANGE:
    case WARN_DATA_TRUNCATED:
    case ER_TRUNCATED_WRONG_VALUE:
    case ER_TRUNCATED_WRONG_VALUE_FOR_FIELD:
    case ER_ILLEGAL_VALUE_FOR_TYPE:
    case ER_NO_DEFAULT_FOR_FIELD:
    case ER_DIVISION_BY_ZERO:
    case ER_DATA_TOO_LONG:
    case ER_DATA_OUT_OF_RANGE:
    case ER_WRONG_VALUE:
    case ER_INVALID_CHARACTER_STRING:
    case ER_CANT_AGGREGATE_2COLLATIONS:
    case ER_CANT_AGGREGATE_3COLLATIONS:
    case ER_CANT_AGGREGATE_NCOLLATIONS:
    case ER_ROW_IS_REFERENCED_2:
    case ER_NO_REFERENCED_ROW_2:
      return true;
    default:
      return false;
  }
}

// A Galera node that has lost the cluster's majority (or has not yet joined
// it) answers every statement but a few SETs and SHOWs with 1047, "WSREP has
// not yet prepared node for application use", before doing anything; the
// other nodes may well serve it.
constexpr unsigned kNodeOutOfService = ER_UNKNOWN_COM_ERROR;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The message of a refused connect; with TLS asked for, a handshake that
// failed is most likely a certificate that did not verify.
EServerError ConnectError(MYSQL* handle, const ServerAddress& node, const std::string& ca_file) {
  const unsigned code = mysql_errno(handle);
  if (code != CR_SSL_CONNECTION_ERROR || ca_file.empty()) return EServerError(code, mysql_error(handle));
  return EServerError(code, Utf8ToWin1250("Server ") + node.HostName + ":" + std::to_string(node.Port) +
                                Utf8ToWin1250(" se neprokázal certifikátem ověřeným autoritou ze souboru ") + ca_file +
                                Utf8ToWin1250(" (SQLssl), a proto s ním spojení nebylo navázáno.\n\n") +
                                mysql_error(handle));
}

}  // namespace

std::vector<ServerAddress> ServerAddressesFromText(std::string_view text) {
  std::vector<ServerAddress> nodes;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = TrimBlanks(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    const size_t colon = item.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
      throw EConvertError(Utf8ToWin1250("Adresa '") + std::string(item) +
                          Utf8ToWin1250("' v DalsiIP není ve tvaru počítač:port."));
    nodes.push_back({std::string(item.substr(0, colon)), PortFromText(item.substr(colon + 1))});
  }
  return nodes;
}

ServerFailure ClassifyServerError(unsigned code) {
  if (code == ER_LOCK_DEADLOCK || code == ER_LOCK_WAIT_TIMEOUT) return ServerFailure::kLockConflict;
  if (IsStatementError(code)) return ServerFailure::kStatement;
  return ServerFailure::kLink;
}

bool IsConnectionFailure(const EServerError& error) {
  return ClassifyServerError(error.Code()) == ServerFailure::kLink;
}

int PortFromText(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
    throw EConvertError(Utf8ToWin1250("Port '") + std::string(text) + Utf8ToWin1250("' není platné celé číslo."));
  }
  return port;
}

ServerConnection::~ServerConnection() { Disconnect(); }

std::vector<ServerAddress> ServerConnection::Nodes() const {
  std::vector<ServerAddress> nodes{{settings_.HostName, settings_.Port}};
  nodes.insert(nodes.end(), settings_.FurtherNodes.begin(), settings_.FurtherNodes.end());
  return nodes;
}

ServerAddress ServerConnection::CurrentNode() const {
  const std::vector<ServerAddress> nodes = Nodes();
  return nodes[node_ % nodes.size()];
}

void ServerConnection::Connect() {
  if (Connected()) return;
  const size_t count = settings_.FurtherNodes.size() + 1;
  ConnectFrom(start_after_node_ ? (node_ + 1) % count : 0, count);
}

void ServerConnection::ConnectFirstNode() {
  if (Connected()) return;
  ConnectFrom(0, 1);
}

void ServerConnection::ConnectFrom(size_t first, size_t count) {
  const std::vector<ServerAddress> nodes = Nodes();
  std::optional<EServerError> first_error;
  for (size_t i = 0; i < count; ++i) {
    const size_t index = (first + i) % nodes.size();
    try {
      Open(nodes[index]);
    } catch (const EServerError& error) {
      if (!first_error) first_error = error;
      continue;
    }
    if (index != node_) ++node_changes_;
    node_ = index;
    start_after_node_ = false;
    return;
  }
  throw *first_error;
}

void ServerConnection::Open(const ServerAddress& node) {
  MYSQL* handle = mysql_init(nullptr);
  if (handle == nullptr) throw EServerError(CR_OUT_OF_MEMORY, Utf8ToWin1250("Nedostatek paměti pro spojení se serverem."));
  mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
  mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &settings_.ConnectTimeoutSeconds);
  mysql_optionsv(handle, MYSQL_OPT_READ_TIMEOUT, &settings_.ReadTimeoutSeconds);
  mysql_optionsv(handle, MYSQL_OPT_WRITE_TIMEOUT, &settings_.WriteTimeoutSeconds);
  if (settings_.Compress) mysql_optionsv(handle, MYSQL_OPT_COMPRESS, nullptr);
  if (!settings_.SslCaFile.empty()) {
    // Enforced, so that a server without TLS is refused rather than used in
    // plain text; verified, so that only the authority's certificate for
    // this host name is taken.
    const my_bool on = 1;
    mysql_optionsv(handle, MYSQL_OPT_SSL_CA, settings_.SslCaFile.c_str());
    mysql_optionsv(handle, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_optionsv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
  }
  const ConnectionSettings& s = settings_;
  if (mysql_real_connect(handle, node.HostName.c_str(), s.User.c_str(), s.Password.c_str(), s.Database.c_str(),
                         static_cast<unsigned>(node.Port), nullptr, 0) == nullptr ||
      mysql_autocommit(handle, 1) != 0) {
    const EServerError error = ConnectError(handle, node, s.SslCaFile);
    mysql_close(handle);
    throw error;
  }
  handle_ = handle;
}

void ServerConnection::Disconnect() {
  DropSession();
  start_after_node_ = false;
}

void ServerConnection::DropSession() {
  if (handle_ == nullptr) return;
  mysql_close(handle_);
  handle_ = nullptr;
  start_after_node_ = true;
}

void ServerConnection::RunConnectionSetup() {
  Execute("set @@session.sql_mode=\"\"");
  Execute("SET names cp1250;");
}

uint64_t ServerConnection::Execute(std::string_view sql) {
  Send(sql);
  if (mysql_field_count(handle_) != 0) {
    ResultHandle rows(mysql_store_result(handle_));
    if (!rows) RaiseLastError();
    return mysql_num_rows(rows.get());
  }
  return mysql_affected_rows(handle_);
}

// Reads the rows as the server streams them rather than storing the raw
// result first: the decoded copy is the only one held, and the rows are
// decoded while the next ones arrive.
QueryResult ServerConnection::Query(std::string_view sql) {
  ResultHandle rows = StartStream(sql);
  QueryResult result(rows.get());
  CheckStreamEnd();
  return result;
}

ResultHandle ServerConnection::StartStream(std::string_view sql) {
  Send(sql);
  ResultHandle rows(mysql_use_result(handle_));
  if (!rows) {
    if (mysql_field_count(handle_) != 0) RaiseLastError();
    throw EServerError(0, Utf8ToWin1250("Příkaz nevrátil žádná data: ") + std::string(sql));
  }
  return rows;
}

void ServerConnection::CheckStreamEnd() {
  RequireConnected();
  if (mysql_errno(handle_) != 0) RaiseLastError();
}

bool ServerConnection::Ping() {
  if (!Connected()) return false;
  if (mysql_ping(handle_) == 0) return true;
  DropSession();
  return false;
}

void EnsureConnected(ServerConnection& connection) {
  if (connection.Connected()) {
    const auto asked = std::chrono::steady_clock::now();
    if (connection.Ping()) return;
    // A session the server ended answers at once; a silent link lets the
    // ping wait out its whole read timeout.
    const unsigned timeout = connection.Settings().ReadTimeoutSeconds;
    if (timeout > 0 && std::chrono::steady_clock::now() - asked >= std::chrono::seconds(timeout) / 2)
      throw EServerError(CR_SERVER_LOST, Utf8ToWin1250("Server na dotaz neodpověděl do ") + std::to_string(timeout) +
                                             " s.");
  }
  connection.Connect();
  try {
    connection.RunConnectionSetup();
  } catch (const EServerError&) {
    connection.Disconnect();  // a session without its set-up would garble text
    throw;
  }
}

unsigned long ServerConnection::ServerThreadId() const {
  RequireConnected();
  return mysql_thread_id(handle_);
}

// A node out of service refused the statement before doing anything, so
// outside a transaction it is sent again to the next node that takes a
// session, until each node has had it once. Within a transaction the
// statements before it would be missing there; the session is closed (its
// node rolls the transaction back) and the error raised.
void ServerConnection::Send(std::string_view sql) {
  RequireConnected();
  for (size_t moves = 0; mysql_real_query(handle_, sql.data(), sql.size()) != 0; ++moves) {
    if (mysql_errno(handle_) != kNodeOutOfService || InTransaction() || moves == settings_.FurtherNodes.size())
      RaiseLastError();
    DropSession();
    Connect();
    RunConnectionSetup();
  }
}

// The server's status as of the last statement it finished.
bool ServerConnection::InTransaction() const {
  unsigned int status = 0;
  mariadb_get_infov(handle_, MARIADB_CONNECTION_SERVER_STATUS, &status);
  return (status & SERVER_STATUS_IN_TRANS) != 0;
}

// Raises the session's last error; a lost session, or one whose node is out
// of service, is closed first, so the caller sees a disconnected link and the
// next connect goes to another node.
void ServerConnection::RaiseLastError() {
  const EServerError error(mysql_errno(handle_), mysql_error(handle_));
  if (IsSessionGone(error.Code()) || error.Code() == kNodeOutOfService) DropSession();
  throw error;
}

void ServerConnection::RequireConnected() const {
  if (!Connected()) throw EServerError(CR_SERVER_GONE_ERROR, Utf8ToWin1250("Spojení se serverem není otevřeno."));
}

}  // namespace zarn
