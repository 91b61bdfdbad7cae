// RecordStore writes licence-fee records to the server table zarnzada over
// the register's connection: a new record, an edited one (the old row deleted
// and the record inserted again in one transaction) and the delete of
// "Zrušit". Each call checks the session once, sends its statements one by
// one and says how it ended; nothing it meets is raised.
#pragma once

#include <string>
#include <utility>

#include "register/record_sql.h"

namespace zarn {

class EServerError;
class ServerConnection;
struct FeeRecord;

enum class StoreOutcome {
  Saved,
  // The edit's or the delete's row was gone: another workstation saved or
  // deleted the record since it was read. Nothing was written.
  ChangedElsewhere,
  // Another session's locks outlasted the retries (a deadlock each time, or
  // a lock wait that timed out). Nothing was written; the same call may be
  // made again.
  LockConflict,
  // The server could not be reached before anything was sent.
  Unreachable,
  // The link or the server's state failed after statements were sent. A
  // transaction the server lost is rolled back, but a new record's insert
  // may have been committed before the link broke.
  Interrupted,
  // The server refused a statement itself (its text or a value); the
  // failure was written to zarn.err when `logged`.
  Refused,
};

struct StoreResult {
  StoreOutcome outcome = StoreOutcome::Saved;
  std::string message;  // the server's message, for every failure
  bool logged = false;  // Refused: the block is in zarn.err
};

class RecordStore {
 public:
  // `workstation_number` is CisloPC, the start of every saved identifier.
  RecordStore(ServerConnection& connection, std::string workstation_number)
      : connection_(connection), workstation_number_(std::move(workstation_number)) {}

  StoreResult insert(const FeeRecord& record);
  // Replaces the row `record.id` with `record`, which gets a new id.
  StoreResult replace(const FeeRecord& record);
  // Deletes the row `id`.
  StoreResult remove(const std::string& id);

  // How many times a save ran again from its start (deadlock victims,
  // certification failures, a node out of service, a lost node).
  int retries() const { return retries_; }

 private:
  // Makes sure the session is live (EnsureConnected: the one ping of the
  // call), then runs the statements in order. At the first failing
  // statement rolls back the transaction the script opened (statements
  // outside it stay executed) and stops: the statements after it are not
  // run. A script that the server rolls back as a deadlock victim is run
  // again from its start, up to five times in all, when the rollback took
  // back all it had done (it failed at its first statement, or inside the
  // transaction it opens first); the last deadlock is a LockConflict. A
  // refused statement is logged with its index and the script's lines.
  StoreResult run(const RecordScript& script);
  // The outcome of the statement `index` failing with `error`, after the
  // rollback.
  StoreResult failure(const RecordScript& script, size_t index, const EServerError& error);
  std::string newIdentifier() const;

  ServerConnection& connection_;
  std::string workstation_number_;
  int retries_ = 0;
};

}  // namespace zarn
