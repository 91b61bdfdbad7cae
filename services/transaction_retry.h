// When a failed script of statements (one transaction, BEGIN ... COMMIT) may
// run again from its start. The script runner and the register's record
// store both follow this one rule, so a save and a refresh ride out the same
// failures the same number of times.
#pragma once

#include "services/server_connection.h"

namespace zarn {

// A few attempts, each after a short pause that lets the other transaction
// finish, ride out the deadlocks that busy workstations and their code-list
// refreshes cause.
constexpr int kTransactionAttempts = 5;

// Waits before attempt `attempt` + 1: 20 ms times `attempt`.
void PauseBeforeNextAttempt(int attempt);

// Where the failed statement stood in its script.
struct FailedStatementPlace {
  // A rollback of the open transaction takes back everything the statements
  // before it did (it is the first, or the script opened its transaction
  // first and has not committed it since).
  bool rollbackUndoesAllBefore = false;
  // It lies inside the script's own transaction, after its BEGIN and before
  // its COMMIT.
  bool insideOwnTransaction = false;
};

// InnoDB answers a deadlock by rolling back the whole transaction of the
// session it picks, and a Galera cluster answers the same way (with the same
// error) when another node committed a conflicting change first; a node out
// of service refuses a statement before doing anything. Either way nothing of
// the script stays once the rollback took back what came before. A session
// lost on the way leaves its node to roll back what was not committed, which
// is known only inside the script's own transaction before its COMMIT: a lost
// statement outside one, or a lost COMMIT, may have been applied. Such a
// script runs again only where another node can take it (`other_nodes`); with
// a single server the user is told and saves again.
bool MayRunAgain(const EServerError& error, const FailedStatementPlace& place, bool session_lost, bool other_nodes);

// A script that fails inside its BEGIN must not leave the transaction open on
// the session: the next BEGIN, or any later statement that commits, would
// make its delete final without the insert, and its row locks would hold
// other workstations until the session ends. With no transaction open the
// rollback changes nothing; on a session the server dropped there is nothing
// left to roll back.
void RollBackOpenTransaction(ServerConnection& connection);

}  // namespace zarn
