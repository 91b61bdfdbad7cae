#include "services/connection.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <charconv>
#include <chrono>
#include <memory>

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

}  // namespace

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

TServerConnection::~TServerConnection() { Disconnect(); }

void TServerConnection::Connect() {
  if (Connected()) return;
  MYSQL* handle = mysql_init(nullptr);
  if (handle == nullptr) throw EServerError(CR_OUT_OF_MEMORY, Utf8ToWin1250("Nedostatek paměti pro spojení se serverem."));
  mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "cp1250");
  mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &settings_.ConnectTimeoutSeconds);
  mysql_optionsv(handle, MYSQL_OPT_READ_TIMEOUT, &settings_.ReadTimeoutSeconds);
  mysql_optionsv(handle, MYSQL_OPT_WRITE_TIMEOUT, &settings_.WriteTimeoutSeconds);
  if (settings_.Compress) mysql_optionsv(handle, MYSQL_OPT_COMPRESS, nullptr);
  const TConnectionSettings& s = settings_;
  if (mysql_real_connect(handle, s.HostName.c_str(), s.User.c_str(), s.Password.c_str(), s.Database.c_str(),
                         static_cast<unsigned>(s.Port), nullptr, 0) == nullptr ||
      mysql_autocommit(handle, 1) != 0) {
    const EServerError error(mysql_errno(handle), mysql_error(handle));
    mysql_close(handle);
    throw error;
  }
  handle_ = handle;
}

void TServerConnection::Disconnect() {
  if (handle_ == nullptr) return;
  mysql_close(handle_);
  handle_ = nullptr;
}

void TServerConnection::RunConnectionSetup() {
  Execute("set @@session.sql_mode=\"\"");
  Execute("SET names cp1250;");
}

uint64_t TServerConnection::Execute(std::string_view sql) {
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
QueryResult TServerConnection::Query(std::string_view sql) {
  ResultHandle rows = StartStream(sql);
  QueryResult result(rows.get());
  CheckStreamEnd();
  return result;
}

ResultHandle TServerConnection::StartStream(std::string_view sql) {
  Send(sql);
  ResultHandle rows(mysql_use_result(handle_));
  if (!rows) {
    if (mysql_field_count(handle_) != 0) RaiseLastError();
    throw EServerError(0, Utf8ToWin1250("Příkaz nevrátil žádná data: ") + std::string(sql));
  }
  return rows;
}

void TServerConnection::CheckStreamEnd() {
  RequireConnected();
  if (mysql_errno(handle_) != 0) RaiseLastError();
}

bool TServerConnection::Ping() {
  if (!Connected()) return false;
  if (mysql_ping(handle_) == 0) return true;
  Disconnect();
  return false;
}

void EnsureConnected(TServerConnection& connection) {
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

unsigned long TServerConnection::ServerThreadId() const {
  RequireConnected();
  return mysql_thread_id(handle_);
}

void TServerConnection::Send(std::string_view sql) {
  RequireConnected();
  if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) RaiseLastError();
}

// Raises the session's last error; a lost session is closed first, so the
// caller sees a disconnected link and can connect again.
void TServerConnection::RaiseLastError() {
  const EServerError error(mysql_errno(handle_), mysql_error(handle_));
  if (IsSessionGone(error.Code())) Disconnect();
  throw error;
}

void TServerConnection::RequireConnected() const {
  if (!Connected()) throw EServerError(CR_SERVER_GONE_ERROR, Utf8ToWin1250("Spojení se serverem není otevřeno."));
}

}  // namespace zarn
