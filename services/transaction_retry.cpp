#include "services/transaction_retry.h"

#include <chrono>
#include <thread>

namespace zarn {
namespace {

constexpr int kPauseMs = 20;
constexpr unsigned kDeadlockError = 1213;     // ER_LOCK_DEADLOCK
constexpr unsigned kNodeOutOfService = 1047;  // a cluster node without the majority

}  // namespace

void PauseBeforeNextAttempt(int attempt) { std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs * attempt)); }

bool MayRunAgain(const EServerError& error, const FailedStatementPlace& place, bool session_lost, bool other_nodes) {
  if (!place.rollbackUndoesAllBefore) return false;
  if (error.Code() == kDeadlockError || error.Code() == kNodeOutOfService) return true;
  return session_lost && other_nodes && IsConnectionFailure(error) && place.insideOwnTransaction;
}

void RollBackOpenTransaction(ServerConnection& connection) {
  if (!connection.Connected()) return;
  try {
    connection.Execute("ROLLBACK");
  } catch (const EServerError&) {
  }
}

}  // namespace zarn
