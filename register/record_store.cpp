#include "register/record_store.h"

#include "register/error_log.h"
#include "register/fee_record.h"
#include "services/server_connection.h"
#include "services/transaction_retry.h"

namespace zarn {
namespace {

// True when a rollback of the open transaction takes back everything the
// statements before `failed` did: the failing statement is the first, or the
// script opens its transaction first. Its COMMIT is always its last
// statement, so nothing before a failure was committed.
bool rollbackUndoesAllBefore(const RecordScript& script, size_t failed) {
  return failed == 0 || script.front().sql == "BEGIN";
}

FailedStatementPlace placeOf(const RecordScript& script, size_t failed) {
  return {rollbackUndoesAllBefore(script, failed),
          failed > 0 && script.front().sql == "BEGIN" && script[failed].sql != "COMMIT"};
}

StoreResult ended(StoreOutcome outcome, const EServerError* error = nullptr, bool logged = false) {
  StoreResult result;
  result.outcome = outcome;
  if (error != nullptr) result.message = error->what();
  result.logged = logged;
  return result;
}

}  // namespace

StoreResult RecordStore::insert(const FeeRecord& record) { return run(insertScript(record, newIdentifier())); }

StoreResult RecordStore::replace(const FeeRecord& record) { return run(replaceScript(record, newIdentifier())); }

StoreResult RecordStore::remove(const std::string& id) { return run(removeScript(id)); }

std::string RecordStore::newIdentifier() const { return recordIdentifier(workstation_number_, Now()); }

StoreResult RecordStore::run(const RecordScript& script) {
  try {
    EnsureConnected(connection_);
  } catch (const EServerError& error) {
    return ended(StoreOutcome::Unreachable, &error);
  }
  for (int attempt = 1;; ++attempt) {
    size_t index = 0;
    try {
      for (; index < script.size(); ++index) {
        const uint64_t rows = connection_.Execute(script[index].sql);
        if (rows == 0 && script[index].deletesRecord) {
          RollBackOpenTransaction(connection_);
          return ended(StoreOutcome::ChangedElsewhere);
        }
      }
      return ended(StoreOutcome::Saved);
    } catch (const EServerError& error) {
      const bool session_lost = !connection_.Connected();
      RollBackOpenTransaction(connection_);
      const bool other_nodes = !connection_.Settings().FurtherNodes.empty();
      if (attempt == kTransactionAttempts || !MayRunAgain(error, placeOf(script, index), session_lost, other_nodes))
        return failure(script, index, error);
    }
    ++retries_;
    PauseBeforeNextAttempt(attempt);
    // A save that lost its session runs again on another node; a deadlock
    // victim keeps its session and costs no further ping.
    if (!connection_.Connected()) {
      try {
        EnsureConnected(connection_);
      } catch (const EServerError& error) {
        return ended(StoreOutcome::Unreachable, &error);
      }
    }
  }
}

StoreResult RecordStore::failure(const RecordScript& script, size_t index, const EServerError& error) {
  switch (ClassifyServerError(error.Code())) {
    case ServerFailure::kLockConflict:
      return ended(StoreOutcome::LockConflict, &error);
    case ServerFailure::kLink:
      return ended(StoreOutcome::Interrupted, &error);
    case ServerFailure::kStatement:
      break;
  }
  const bool logged =
      appendToErrorLog(errorLogBlock(Now(), static_cast<int>(index), error.what(), scriptLines(script)));
  return ended(StoreOutcome::Refused, &error, logged);
}

}  // namespace zarn
