#include "updater/hand_over.h"

#include <filesystem>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/table_path.h"
#include "dbf/memtable/mem_table.h"
#include "dbf/table_replacement.h"
#include "platform/format_settings.h"
#include "platform/process.h"
#include "services/server_query.h"
#include "updater/column_lists.h"
#include "updater/kamenicky.h"
#include "updater/update_action.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

// Text fields of every row in tarvol's code page; memos and other fields as
// they are.
void convertTextsToKamenicky(TDsMemTable& row_set) {
  for (row_set.First(); !row_set.Eof(); row_set.Next()) {
    row_set.Edit();
    for (int i = 0; i < row_set.FieldCount(); ++i) {
      TField& field = row_set.Fields()[i];
      if (field.DataType() == ftString && !field.IsNull()) field.SetAsString(toKamenicky(field.AsString()));
    }
    row_set.Post();
  }
}

// Empties the copy and appends the rows, fields matched by name.
void refill(UpdateAction& a, const std::string& copy, TDsMemTable& row_set) {
  TDsDbfTable file;
  file.SetDatabase(&a.folder);
  file.SetTableName(fs::path(copy).filename().string());
  file.SetExclusive(true);
  file.SetCodePage(ascii_ANSI);
  file.Open();
  file.EmptyTable();
  const int total_rows = row_set.RecordCount();
  row_set.CopyToDataSet(file, 0, /*by_name=*/true, [&](int32_t done) {
    if (a.progress) a.progress(done, total_rows);
  });
  file.Close();
}

}  // namespace

void handOver(UpdateAction& a, const std::string& table_name) {
  ServerQuery source(a.connection);
  source.SetText(tableQuery(table_name, handOverColumns(a.connection, table_name)));
  source.Open();
  FormatSettings().ShortDateFormat = kDbfDateFormat;
  TDsMemTable row_set;
  row_set.CopyFromDataSet(source, 0, cmReplace);
  if (!row_set.Active()) row_set.Open();
  convertTextsToKamenicky(row_set);

  const std::string target = TablePath(a.folder.DatabaseName(), table_name);
  TableReplacement replacement(target, busyMessage(table_name));
  // tarvol's file stays held exclusively until the refilled copy has taken
  // its place, so tarvol cannot open it meanwhile. A missing or held file
  // raises the engine's error before anything is written.
  replacement.holdExisting();
  try {
    replacement.copyTable();
    refill(a, replacement.unfinished(), row_set);
  } catch (const std::exception&) {
    replacement.abandon();
    throw ETableNotWritten(notWrittenMessage(target));
  }
  replacement.swapIn();
  row_set.Close();
  source.Close();
  if (a.interactive && a.report) a.report(doneMessage(table_name), MessageIcon::Information);
}

void startTarvol(const std::string& target_folder) {
  std::error_code error;
  const std::filesystem::path own_folder = std::filesystem::current_path(error);
  std::filesystem::current_path(target_folder, error);
  if (error) return;
  RunProgram("\"" + ProgramFileName(kTarvolProgram) + "\" \"index\"", /*hidden=*/false, /*wait=*/true);
  std::filesystem::current_path(own_folder, error);
}

}  // namespace zarn
