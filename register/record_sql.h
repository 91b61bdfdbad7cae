// The statements that save and delete one licence-fee record. A new record is
// one insert of the whole record; an edit deletes the old row and inserts the
// record again in one transaction, so the edited record comes back under a new
// id; "Zrušit" deletes the row in a transaction of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace zarn {

struct FeeRecord;

// The text in single quotes, made safe by QuoteSql.
std::string textSql(const std::string& text);
// The date as SqlDate writes it, in single quotes; the empty date 0 gives
// '1899-12-30'.
std::string dateSql(TDateTime date);
// "0" followed by the number as the workstation writes it, with every ','
// made '.': 12,5 gives 012.5, -3,5 gives 0-3.5 (which the server reads as
// -3.5), and an empty value 0. The leading zero keeps an empty value a valid
// number.
std::string numberSql(const std::optional<double>& number);

// The identifier written with every save: the workstation number twice, then
// the moment as "yymmddhhnnss" (16 characters for a two-character number).
std::string recordIdentifier(const std::string& workstation_number, TDateTime moment);

// One statement of a save or delete: the text sent to the server, and the
// lines it takes in the script that the error log zarn.err keeps.
struct ScriptStatement {
  std::string sql;
  std::vector<std::string> lines;
  // True for the delete of the record: it must find its row, or another
  // workstation changed or deleted the record since it was read.
  bool deletesRecord = false;
};

// The statements in the order they run.
using RecordScript = std::vector<ScriptStatement>;

// The insert of `record` under `identifier`, then COMMIT.
RecordScript insertScript(const FeeRecord& record, const std::string& identifier);
// BEGIN, the delete of the row `record.id`, the insert of `record` under
// `identifier`, COMMIT.
RecordScript replaceScript(const FeeRecord& record, const std::string& identifier);
// BEGIN, the delete of the row `id`, COMMIT.
RecordScript removeScript(const std::string& id);

// Every line of the script, as zarn.err shows it.
std::vector<std::string> scriptLines(const RecordScript& script);

}  // namespace zarn
