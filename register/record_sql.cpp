/*
 * Turns a fee record into the script that saves or deletes it. Each value is written in its SQL
 * form, and each statement is built as the text sent to the server plus the lines the error log
 * shows. The three public builders put the statements in order, wrapping them in BEGIN and COMMIT
 * where a transaction is opened. scriptLines flattens a script back into those log lines.
 */
#include "register/record_sql.h"

#include <algorithm>

#include "platform/dataset/number_text.h"
#include "register/fee_record.h"
#include "services/routines.h"
#include "services/sql_quote.h"

namespace zarn {

std::string textSql(const std::string& text) { return QuoteSql(text); }

std::string dateSql(TDateTime date) { return "'" + SqlDate(date) + "'"; }

std::string numberSql(const std::optional<double>& number) {
  // Under Czech settings 12.5 is written "12,5" and becomes "012.5"; -3.5 gives "0-3.5"; no value
  // gives "0".
  std::string text = "0" + (number ? FloatToStr(*number) : std::string());
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

std::string recordIdentifier(const std::string& workstation_number, TDateTime moment) {
  // For "07" at 2006-03-05 14:03:09 this is "07" + "07" + "060305140309", 16 characters.
  return workstation_number + workstation_number + FormatDateTime("yymmddhhnnss", moment);
}

namespace {

// A statement written on one line with its ';'.
ScriptStatement keyword(const char* word) { return {word, {std::string(word) + ";"}}; }

// A statement of several lines, its ';' on a line of its own; the lines are
// sent joined by line breaks.
ScriptStatement multiLine(std::vector<std::string> lines) {
  ScriptStatement statement;
  // The sent text joins the lines with line breaks and carries no ';'; the ';' exists only as the
  // extra log line added after the loop.
  for (const std::string& line : lines) {
    if (!statement.sql.empty()) statement.sql += '\n';
    statement.sql += line;
  }
  statement.lines = std::move(lines);
  statement.lines.push_back(";");
  return statement;
}

ScriptStatement deleteStatement(const std::string& id) {
  // The id is placed as it is, without quotes; the flag lets the runner treat zero affected rows
  // as a record changed elsewhere.
  ScriptStatement statement = multiLine({"delete from zarnzada where id = " + id});
  statement.deletesRecord = true;
  return statement;
}

// The values in the order of the insert's column list, each but the last
// followed by ','.
ScriptStatement insertStatement(const FeeRecord& r, const std::string& identifier) {
  std::vector<std::string> lines = {
      "insert into zarnzada ",
      "(zadatel,ico,nazevpodni,kodpar,rok,obdobi,porizeno,",
      "partie,nomenkla,nazevosiva,druh,odruda,stupen,naz_dru,naz_odru,",
      "mnozstvi,poplatek,suma,poznamka,faktura,zaplacena,smlouva,identifik,mj)",
      " values(",
  };
  // There are 23 values, each followed by ',', in the order of the 24 columns above; the unit
  // closes the list with ')'.
  for (const std::string& value :
       {textSql(r.applicant), textSql(r.ico), textSql(r.companyName), textSql(r.partnerCode), textSql(r.year),
        textSql(r.period), dateSql(r.entryDate), textSql(r.lot), textSql(r.nomenclature), textSql(r.seedName),
        textSql(r.crop), textSql(r.variety), textSql(r.grade), textSql(r.cropName), textSql(r.varietyName),
        numberSql(r.quantity), numberSql(r.fee), numberSql(r.sum), textSql(r.note), textSql(r.invoice),
        dateSql(r.paymentDate), textSql(r.contract), QuoteSql(identifier)})
    lines.push_back(value + ",");
  lines.push_back(textSql(r.unit) + ")");
  return multiLine(std::move(lines));
}

}  // namespace

RecordScript insertScript(const FeeRecord& record, const std::string& identifier) {
  // A new record has no BEGIN: its single insert is followed only by the commit.
  return {insertStatement(record, identifier), keyword("COMMIT")};
}

RecordScript replaceScript(const FeeRecord& record, const std::string& identifier) {
  return {keyword("BEGIN"), deleteStatement(record.id), insertStatement(record, identifier), keyword("COMMIT")};
}

RecordScript removeScript(const std::string& id) { return {keyword("BEGIN"), deleteStatement(id), keyword("COMMIT")}; }

std::vector<std::string> scriptLines(const RecordScript& script) {
  std::vector<std::string> lines;
  for (const ScriptStatement& statement : script)
    lines.insert(lines.end(), statement.lines.begin(), statement.lines.end());
  return lines;
}

}  // namespace zarn
