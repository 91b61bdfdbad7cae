#include "services/transaction_retry.h"

#include <mysqld_error.h>

#include <chrono>
#include <thread>

namespace zarn {
namespace {

constexpr int kPauseMs = 20;

}  // namespace

void PauseBeforeNextAttempt(int attempt) { std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs * attempt)); }

bool MayRunAgain(const EServerError& error, const FailedStatementPlace& place, bool session_lost, bool other_nodes) {
  if (!place.rollbackUndoesAllBefore) return false;
  // 1047 (ER_UNKNOWN_COM_ERROR) is a cluster node without the majority.
  if (error.Code() == ER_LOCK_DEADLOCK || error.Code() == ER_UNKNOWN_COM_ERROR) return true;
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
