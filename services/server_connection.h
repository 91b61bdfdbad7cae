// ServerConnection is the programs' one session with the central database
// server: the address it connects to, the connected state, and the statements
// sent over it. Every failure is raised as EServerError with the server's (or
// the client library's) message; a session that the server dropped is closed
// at once, so that no later call works on a dead handle.
#pragma once

#include <mysql.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/errors.h"
#include "services/query_result.h"

namespace zarn {

// A failure of the server link, a database error like those of the datasets.
// what() is the message to show; Code() the server's or client library's
// error number (0 for the link's own checks).
class EServerError : public EDatabaseError {
 public:
  EServerError(unsigned code, const std::string& message) : EDatabaseError(message), code_(code) {}
  unsigned Code() const { return code_; }

 private:
  unsigned code_;
};

// One database server: a node of a cluster, or the only server.
struct ServerAddress {
  std::string HostName;
  int Port = 3306;
  bool operator==(const ServerAddress&) const = default;
};

// The further nodes of a cluster as [LogON] DalsiIP writes them: "host:port"
// items separated by commas, blanks around an item ignored, empty items
// skipped. Raises EConvertError, with the item, for one that names no host or
// no valid port.
std::vector<ServerAddress> ServerAddressesFromText(std::string_view text);

// Where and how to connect. A change takes effect at the next Connect().
//
// No wait on the link is unbounded: a server switched off, a cut cable or a
// VPN that drops without a reset would otherwise hold the window until TCP
// gives up (about 15 minutes). The client library waits at most the read
// timeout for each answer (once: it does not read again after a timeout),
// so the timeout must outlast the longest statement the programs run: the
// code-list refresh's aggregation over 1,000,000 records, whose UPDATE of
// zarnzada needs 8.9 s of the server's processor (12.6 s on a 2-core server
// with a load of 5; 28 to 39 s with a load of 13 to 16, beyond any timeout
// that still ends a save's wait in time), and other workstations' saves
// wait behind its row locks as long. 30 s keeps over three times the
// server's own time and is the "about 30 s" within which a silent link
// before or during a save is reported (EnsureConnected does not connect
// again after a silent ping).
// The connect timeout bounds the TCP connect and the wait for the server's
// greeting, once for each node that is tried.
struct ConnectionSettings {
  std::string HostName = "localhost";
  int Port = 3306;
  // Further nodes of a cluster that holds the same database, tried in this
  // order after HostName:Port.
  std::vector<ServerAddress> FurtherNodes;
  // A certificate authority file (PEM): when set, the session is encrypted
  // and the server must present a certificate that this authority signed for
  // the host name connected to; otherwise the link is as the server offers.
  std::string SslCaFile;
  std::string User;
  std::string Password;
  std::string Database;
  bool Compress = false;           // compressed protocol (the updater asks for it)
  unsigned ConnectTimeoutSeconds = 15;
  unsigned ReadTimeoutSeconds = 30;
  unsigned WriteTimeoutSeconds = 30;
};

struct ResultDeleter {
  void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
// A result of the client library; freeing a streamed one that has rows left
// reads and drops them, so that the session can take the next statement.
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultDeleter>;

// What a failure says about the statement it met, by the server's or the
// client library's error number.
enum class ServerFailure {
  // The link or the server's state: the server cannot be reached, refuses
  // logins (too many connections, access denied, host blocked), is shutting
  // down or not ready, or the session broke off or was killed. Nothing was
  // refused; the same statement may succeed later. Every number that is not
  // one of the two kinds below counts here, so that no unknown failure drops
  // what the user typed or saved.
  kLink,
  // The statement met another session's locks (a deadlock victim, a lock
  // wait that timed out) and was rolled back; it may be run again as it is.
  kLockConflict,
  // The server refused the statement itself: its syntax, an unknown column
  // or table, a wrong value.
  kStatement,
};

ServerFailure ClassifyServerError(unsigned code);

// True for a failure of the link or of the server's state (kLink), as
// opposed to a statement the server refused or a lock conflict.
bool IsConnectionFailure(const EServerError& error);

// The port of a decimal text such as "3306" from the settings. Raises
// EConvertError for anything that is not a whole number from 0 to 65535.
int PortFromText(std::string_view text);

class ServerConnection {
 public:
  ServerConnection() = default;
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  ConnectionSettings& Settings() { return settings_; }
  const ConnectionSettings& Settings() const { return settings_; }

  // Opens the session with the current settings: text in Windows-1250,
  // AutoCommit on, the settings' connect, read and write timeouts, TLS when
  // the settings name a certificate authority. Does nothing when already
  // connected. Tries HostName:Port and then each further node in order; after
  // a session that was lost (the node went away, or stopped serving), it
  // starts with the node after that session's and comes round to it last.
  // When no node takes the session raises the EServerError of the first
  // node tried and stays disconnected.
  void Connect();
  // As Connect(), but HostName:Port only.
  void ConnectFirstNode();
  // Closes the session; harmless when not connected. The next Connect()
  // starts again with HostName:Port.
  void Disconnect();
  bool Connected() const { return handle_ != nullptr; }

  // The node of the open session, or of the last one.
  ServerAddress CurrentNode() const;
  // How many sessions were opened on a node other than the previous
  // session's (on a node other than HostName:Port for the first session).
  unsigned long NodeChanges() const { return node_changes_; }

  // The two statements every session runs right after connecting: an empty
  // sql_mode and the Windows-1250 character set.
  void RunConnectionSetup();

  // Runs one statement that returns no rows (rows it does return are read and
  // dropped) and returns the number of rows it changed.
  //
  // This and the other statements below: a cluster node that refuses the
  // statement because it is cut off from the cluster's majority (error 1047)
  // closes the session; outside a transaction the statement is then sent
  // again over a new session with another node (set up as by
  // EnsureConnected), and within one the error is raised.
  uint64_t Execute(std::string_view sql);
  // Runs one statement that returns rows and reads them all into memory,
  // each value decoded once. A statement without rows raises EServerError,
  // and so does a result that breaks off on the way.
  QueryResult Query(std::string_view sql);

  // Runs one statement that returns rows and leaves them on the link, to be
  // read as the server sends them (mysql_fetch_row); no other statement can
  // go over the session until the result is freed. Raises as Query does.
  ResultHandle StartStream(std::string_view sql);
  // After the last row of a streamed result: raises EServerError when the
  // result broke off rather than ended (a lost link closes the session).
  void CheckStreamEnd();

  // Asks the server whether the session is still there. A session the
  // server dropped (a restart, an idle timeout, a broken network) is closed
  // and false returned; so is a link that was not open.
  bool Ping();

  // The server's id of this session (as KILL takes it).
  unsigned long ServerThreadId() const;

 private:
  // Every node of the settings, HostName:Port first.
  std::vector<ServerAddress> Nodes() const;
  // Opens a session with `node`; on failure raises and leaves handle_ null.
  void Open(const ServerAddress& node);
  // Tries `count` nodes from the node at `first` round the list.
  void ConnectFrom(size_t first, size_t count);
  // Closes a session that broke or whose node stopped serving; the next
  // Connect() starts with the node after it.
  void DropSession();
  bool InTransaction() const;
  void Send(std::string_view sql);
  [[noreturn]] void RaiseLastError();
  void RequireConnected() const;

  ConnectionSettings settings_;
  MYSQL* handle_ = nullptr;
  size_t node_ = 0;          // index in Nodes() of the current or last session
  bool start_after_node_ = false;  // the last session was lost
  unsigned long node_changes_ = 0;
};

// Makes sure `connection` holds a live session before a statement or script
// that the user started: a session the server dropped is closed, and a
// closed one is opened again with its set-up. Raises EServerError when the
// server cannot be reached; nothing has been sent then. A session whose
// ping waited out the read timeout without a word (a silent link) is closed
// and the failure raised at once: a new connect over the same link would
// wait out the connect timeout as well. The next call connects anew.
void EnsureConnected(ServerConnection& connection);

}  // namespace zarn
