#include "register/record_store.h"

#include <chrono>
#include <thread>

#include "register/error_log.h"
#include "register/fee_record.h"
#include "services/connection.h"

namespace zarn {
namespace {

// InnoDB answers a deadlock by rolling back the whole transaction of the
// session it picks. When nothing the script ran before the failing statement
// lay outside that transaction, nothing of the script stays and running it
// again from its start is safe. A few attempts, each after a short pause that
// lets the other transaction finish, ride out the deadlocks that busy
// workstations and their code-list refreshes cause.
constexpr int kDeadlockAttempts = 5;
constexpr int kDeadlockPauseMs = 20;
constexpr unsigned kDeadlockError = 1213;  // ER_LOCK_DEADLOCK

// True when a rollback of the open transaction takes back everything the
// statements before `failed` did: the failing statement is the first, or the
// script opens its transaction first. Its COMMIT is always its last
// statement, so nothing before a failure was committed.
bool rollbackUndoesAllBefore(const RecordScript& script, size_t failed) {
  return failed == 0 || script.front().sql == "BEGIN";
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
          rollBackOpenTransaction();
          return ended(StoreOutcome::ChangedElsewhere);
        }
      }
      return ended(StoreOutcome::Saved);
    } catch (const EServerError& error) {
      rollBackOpenTransaction();
      const bool retry = error.Code() == kDeadlockError && attempt < kDeadlockAttempts &&
                         rollbackUndoesAllBefore(script, index);
      if (!retry) return failure(script, index, error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kDeadlockPauseMs * attempt));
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

// A script that fails inside its BEGIN must not leave the transaction open on
// the session: the next BEGIN, or any later statement that commits, would
// make its delete final without the insert, and its row locks would hold
// other workstations until the session ends. With no transaction open the
// rollback changes nothing; on a session the server dropped there is nothing
// left to roll back.
void RecordStore::rollBackOpenTransaction() {
  if (!connection_.Connected()) return;
  try {
    connection_.Execute("ROLLBACK");
  } catch (const EServerError&) {
  }
}

}  // namespace zarn
