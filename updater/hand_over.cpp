#include "updater/hand_over.h"

#include <filesystem>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/memtable/mem_table.h"
#include "platform/format_settings.h"
#include "services/kopiruj_zaznam.h"
#include "services/query.h"
#include "services/routines.h"
#include "updater/column_lists.h"
#include "updater/kamenicky.h"
#include "updater/update_action.h"

namespace zarn {

namespace {

// Text fields of every row in tarvol's code page; memos and other fields as
// they are.
void convertTextsToKamenicky(TDsMemTable& row_set) {
  for (row_set.First(); !row_set.Eof(); row_set.Next()) {
    row_set.Edit();
    for (int i = 0; i < row_set.FieldCount(); ++i) {
      TField& field_name = row_set.Fields()[i];
      if (field_name.DataType() == ftString && !field_name.IsNull())
        field_name.SetAsString(toKamenicky(field_name.AsString()));
    }
    row_set.Post();
  }
}

}  // namespace

void handOver(UpdateAction& a, const std::string& table_name) {
  TServerQuery source(a.connection);
  source.SetText(tableQuery(table_name, handOverColumns(a.connection, table_name)));
  source.Open();
  FormatSettings().ShortDateFormat = kDbfDateFormat;
  TDsMemTable row_set;
  row_set.CopyFromDataSet(source, 0, cmReplace);
  if (!row_set.Active()) row_set.Open();
  convertTextsToKamenicky(row_set);

  TDsDbfTable file_name;
  file_name.SetDatabase(&a.folder);
  file_name.SetTableName(table_name + ".dbf");
  file_name.SetExclusive(true);
  file_name.SetCodePage(ascii_ANSI);
  file_name.Open();
  file_name.EmptyTable();
  const int total_pages = row_set.RecordCount();
  int done = 0;
  for (row_set.First(); !row_set.Eof(); row_set.Next()) {
    file_name.Append();
    KopirujZaznam(row_set, file_name, /*by_name=*/true);
    file_name.Post();
    if (a.progress) a.progress(++done, total_pages);
  }
  row_set.Close();
  file_name.Close();
  source.Close();
  if (a.interactive && a.report) a.report(doneMessage(table_name), MessageIcon::Information);
}

void startTarvol(const std::string& target_folder) {
  std::error_code error_text;
  const std::filesystem::path own_file = std::filesystem::current_path(error_text);
  std::filesystem::current_path(target_folder, error_text);
  if (error_text) return;
  RunProgram(std::string("\"") + kTarvolProgram + "\" \"index\"", /*hidden=*/false, /*wait=*/true);
  std::filesystem::current_path(own_file, error_text);
}

}  // namespace zarn
