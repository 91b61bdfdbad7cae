#include "services/script_runner.h"

#include <cctype>

#include "services/transaction_retry.h"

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

std::string ScriptRunner::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

namespace {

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

// Where the statement `failed` stands in its script.
FailedStatementPlace PlaceOf(const std::vector<std::string>& statements, size_t failed) {
  return {RollbackUndoesAllBefore(statements, failed),
          failed > 0 && OpensTransaction(statements[0]) && !IsWord(statements[failed], "COMMIT")};
}

}  // namespace

void ScriptRunner::Execute() {
  const std::vector<std::string> statements = SplitSqlStatements(Text());
  try {
    EnsureConnected(connection_);
    for (int attempt = 1; !RunStatements(statements, attempt == kTransactionAttempts); ++attempt) {
      ++retries_;
      PauseBeforeNextAttempt(attempt);
      EnsureConnected(connection_);  // on another node when the script lost its own
    }
  } catch (...) {
    lines_.clear();
    throw;
  }
  lines_.clear();
}

bool ScriptRunner::RunStatements(const std::vector<std::string>& statements, bool last_attempt) {
  for (size_t index = 0; index < statements.size(); ++index) {
    const int statement_index = static_cast<int>(index);
    uint64_t rows = 0;
    try {
      rows = connection_.Execute(statements[index]);
    } catch (const EServerError& error) {
      const bool session_lost = !connection_.Connected();
      RollBackOpenTransaction(connection_);
      const bool other_nodes = !connection_.Settings().FurtherNodes.empty();
      if (!last_attempt && MayRunAgain(error, PlaceOf(statements, index), session_lost, other_nodes)) return false;
      if (OnError && ClassifyServerError(error.Code()) == ServerFailure::kStatement)
        OnError(*this, statement_index, error);
      throw;
    }
    if (!OnStatementDone) continue;
    try {
      OnStatementDone(statement_index, statements[index], rows);
    } catch (...) {
      RollBackOpenTransaction(connection_);
      throw;
    }
  }
  return true;
}

}  // namespace zarn
