// ScriptRunner sends a script of several statements to the server, one
// statement at a time, as the saves and deletes of the register need: the
// caller collects lines ("BEGIN;", the statements, "COMMIT;"), executes, and
// learns of the first statement the server refuses through OnError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/server_connection.h"

namespace zarn {

// Splits script text into its statements at each ';' that stands outside
// quoted text ('…', "…", `…`; a backslash escapes inside the first two, as
// the connection's empty sql_mode reads it) and outside comments ("-- ",
// "#", "/* */"). Statements come back without their ';' and without blanks
// around them; empty ones are dropped.
std::vector<std::string> SplitSqlStatements(std::string_view script);

class ScriptRunner {
 public:
  // Called for the statement the server refused, with its index among the
  // script's statements (counted from 0) and the server's error. The lines
  // are still there while it runs.
  using ErrorHandler = std::function<void(ScriptRunner& runner, int statement_index, const EServerError& error)>;

  explicit ScriptRunner(ServerConnection& connection) : connection_(connection) {}

  std::vector<std::string>& Lines() { return lines_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines joined by line breaks.
  std::string Text() const;

  // Called after each statement with its index, its text and the rows it
  // changed. An exception it raises stops the script like a failing
  // statement, without OnError: the open transaction is rolled back, the
  // lines are cleared and the exception goes on to the caller.
  using StatementCheck = std::function<void(int statement_index, const std::string& statement, uint64_t rows)>;

  ErrorHandler OnError;
  StatementCheck OnStatementDone;

  // Makes sure the session is live (EnsureConnected), then executes the
  // statements of the lines in order and clears the lines. At the first
  // failing statement rolls back the transaction the script opened
  // (statements outside a transaction stay executed), calls OnError when the
  // server refused the statement itself (ServerFailure::kStatement), clears
  // the lines and raises the error again: the statements after it are not
  // run. A failure of the link or of the server's state, and a lock
  // conflict, are raised without OnError: nothing was refused, and the
  // server rolls back the transaction of a session it lost. A script is run
  // again from its start, up to five times in all, when the rollback took
  // back all it had done (it failed at its first statement, or inside the
  // transaction it opened first) and the failure was a deadlock victim or a
  // cluster's certification failure (1213), a cluster node out of service
  // (1047), or, when the settings name further nodes, a lost session inside
  // that transaction before its COMMIT; each new attempt makes sure of the
  // session first, so that one the node lost goes to another node of a
  // cluster. The last failure is raised.
  void Execute();

  // How many times scripts of this runner were run again.
  int Retries() const { return retries_; }

 private:
  // One attempt: false when the script failed in a way that lets another
  // attempt follow.
  bool RunStatements(const std::vector<std::string>& statements, bool last_attempt);

  ServerConnection& connection_;
  std::vector<std::string> lines_;
  int retries_ = 0;
};

}  // namespace zarn
