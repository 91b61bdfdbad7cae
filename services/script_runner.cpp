#include "services/script_runner.h"

#include <cctype>
#include <chrono>
#include <thread>

namespace zarn {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Index just past the quoted text that opens at `open`, or the end.
size_t SkipQuoted(std::string_view s, size_t open) {
  const char quote = s[open];
  for (size_t i = open + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && quote != '`') {
      ++i;
    } else if (s[i] == quote) {
      return i + 1;
    }
  }
  return s.size();
}

// Index just past the comment that opens at `at`, or `at` itself when no
// comment opens there.
size_t SkipComment(std::string_view s, size_t at) {
  const auto next = [&](size_t i) { return i + 1 < s.size() ? s[i + 1] : '\0'; };
  const bool line_comment =
      s[at] == '#' || (s[at] == '-' && next(at) == '-' &&
                       (at + 2 == s.size() || s[at + 2] == ' ' || s[at + 2] == '\t' || s[at + 2] == '\n' ||
                        s[at + 2] == '\r'));
  if (line_comment) {
    const size_t end = s.find('\n', at);
    return end == std::string_view::npos ? s.size() : end + 1;
  }
  if (s[at] == '/' && next(at) == '*') {
    const size_t end = s.find("*/", at + 2);
    return end == std::string_view::npos ? s.size() : end + 2;
  }
  return at;
}

}  // namespace

std::vector<std::string> SplitSqlStatements(std::string_view script) {
  std::vector<std::string> statements;
  const auto add = [&](std::string_view piece) {
    piece = Trim(piece);
    if (!piece.empty()) statements.emplace_back(piece);
  };
  size_t start = 0;
  size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (c == '\'' || c == '"' || c == '`') {
      i = SkipQuoted(script, i);
    } else if (const size_t past = SkipComment(script, i); past != i) {
      i = past;
    } else if (c == ';') {
      add(script.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  add(script.substr(start));
  return statements;
}

std::string TScriptRunner::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// A script that fails inside its BEGIN must not leave the transaction open on
// the session: the next BEGIN, or any later statement that commits, would
// make its delete final without the insert, and its row locks would hold
// other workstations until the session ends. With no transaction open the
// rollback changes nothing; on a session the server dropped there is nothing
// left to roll back.
void TScriptRunner::RollBackOpenTransaction() {
  if (!connection_.Connected()) return;
  try {
    connection_.Execute("ROLLBACK");
  } catch (const EServerError&) {
  }
}

namespace {

// InnoDB answers a deadlock by rolling back the whole transaction of the
// session it picks, and a Galera cluster answers the same way (with the same
// error) when another node committed a conflicting change first. When nothing
// the script ran before the failing statement lay outside that transaction,
// nothing of the script stays and running it again from its start is safe.
// A few attempts, each after a short pause that lets the other transaction
// finish, ride out the deadlocks that busy workstations and their code-list
// refreshes cause.
constexpr int kAttempts = 5;
constexpr int kDeadlockPauseMs = 20;
constexpr unsigned kDeadlockError = 1213;       // ER_LOCK_DEADLOCK
constexpr unsigned kNodeOutOfService = 1047;    // a cluster node without the majority

// True when the (trimmed) statement starts with the upper-case keyword
// `word`, in any letter case.
bool IsWord(std::string_view statement, std::string_view word) {
  if (statement.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(statement[i])) != word[i]) return false;
  return statement.size() == word.size() || std::isspace(static_cast<unsigned char>(statement[word.size()]));
}

bool OpensTransaction(const std::string& statement) { return IsWord(statement, "BEGIN") || IsWord(statement, "START"); }

// True when a rollback of the open transaction takes back everything the
// statements before `failed` did: the failing statement is the first, or the
// script opened its transaction first and has not committed it since.
bool RollbackUndoesAllBefore(const std::vector<std::string>& statements, size_t failed) {
  if (failed == 0) return true;
  if (!OpensTransaction(statements[0])) return false;
  for (size_t i = 1; i < failed; ++i)
    if (IsWord(statements[i], "COMMIT")) return false;
  return true;
}

// True when the script may run again from its start after `error` at the
// statement `failed`. A deadlock victim and a statement that a node out of
// service refused did nothing, and the transaction around them is gone. A
// session lost on the way leaves its node to roll back what was not
// committed, which is known only inside the script's own transaction before
// its COMMIT: a lost statement outside one, or a lost COMMIT, may have been
// applied. Such a script runs again only where another node can take it
// (`other_nodes`); with a single server the user is told and saves again.
bool MayRunAgain(const EServerError& error, const std::vector<std::string>& statements, size_t failed,
                 bool session_lost, bool other_nodes) {
  if (!RollbackUndoesAllBefore(statements, failed)) return false;
  if (error.Code() == kDeadlockError || error.Code() == kNodeOutOfService) return true;
  return session_lost && other_nodes && IsConnectionFailure(error) && failed > 0 &&
         OpensTransaction(statements[0]) && !IsWord(statements[failed], "COMMIT");
}

}  // namespace

void TScriptRunner::Execute() {
  const std::vector<std::string> statements = SplitSqlStatements(Text());
  try {
    EnsureConnected(connection_);
    for (int attempt = 1; !RunStatements(statements, attempt == kAttempts); ++attempt) {
      ++retries_;
      std::this_thread::sleep_for(std::chrono::milliseconds(kDeadlockPauseMs * attempt));
      EnsureConnected(connection_);  // on another node when the script lost its own
    }
  } catch (...) {
    lines_.clear();
    throw;
  }
  lines_.clear();
}

bool TScriptRunner::RunStatements(const std::vector<std::string>& statements, bool last_attempt) {
  for (size_t index = 0; index < statements.size(); ++index) {
    const int statement_index = static_cast<int>(index);
    uint64_t rows = 0;
    try {
      rows = connection_.Execute(statements[index]);
    } catch (const EServerError& error) {
      const bool session_lost = !connection_.Connected();
      RollBackOpenTransaction();
      const bool other_nodes = !connection_.Settings().FurtherNodes.empty();
      if (!last_attempt && MayRunAgain(error, statements, index, session_lost, other_nodes)) return false;
      if (OnError && ClassifyServerError(error.Code()) == ServerFailure::kStatement)
        OnError(*this, statement_index, error);
      throw;
    }
    if (!OnStatementDone) continue;
    try {
      OnStatementDone(statement_index, statements[index], rows);
    } catch (...) {
      RollBackOpenTransaction();
      throw;
    }
  }
  return true;
}

}  // namespace zarn
