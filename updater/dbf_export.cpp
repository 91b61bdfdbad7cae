#include "updater/dbf_export.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/dbf_table/table_path.h"
#include "dbf/errors.h"
#include "dbf/memtable/mem_table.h"
#include "dbf/shared_file.h"
#include "dbf/table_api.h"
#include "services/kopiruj_zaznam.h"
#include "services/routines.h"
#include "updater/table_replacement.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

// Memo fields of the DBF dataset do not store what is written to them, so
// their texts go in through the table handle once the rows are there: row i
// of `source_set` is record i + 1 of the new file.
void writeMemo(TDsDbfTable& dbf, TDataSet& source_set, const std::vector<int>& memo_fields) {
  TDbfHandle* handle = dbf.Handle();
  std::vector<char> picture(handle->GetRecordSize());
  int32_t record = 0;
  for (source_set.First(); !source_set.Eof(); source_set.Next()) {
    ++record;
    CheckDbfCode(SetPosition(handle, record));
    CheckDbfCode(ReadCurrent(handle, picture.data(), nullptr));
    for (int index : memo_fields) {
      const std::string text = source_set.Fields()[index].AsString();
      if (text.empty()) continue;
      CheckDbfCode(WriteBlob(handle, picture.data(), index + 1, 0, text.data(), static_cast<uint32_t>(text.size())));
    }
    CheckDbfCode(UpdateRecord(handle, picture.data()));
  }
}

// A TIME column's value as the server writes it: "hh:mm:ss", "-hh:mm:ss",
// more than 24 hours kept. It is taken from the source's row, since a time
// field (of the memory table too) holds only a time of day.
void writeTimeText(const Variant& time, TField& text) {
  if (!time.IsNull()) text.SetAsString(serverTimeText(time.ToDateTime()));
}

// The indices of the fields of `table_name` whose type is one of `type_codes`.
std::vector<int> fieldOfType(const TDataSet& table_name, std::initializer_list<TFieldType> type_codes) {
  std::vector<int> field_name;
  for (int i = 0; i < table_name.FieldCount(); ++i) {
    for (TFieldType type_code : type_codes) {
      if (table_name.Fields()[i].DataType() == type_code) field_name.push_back(i);
    }
  }
  return field_name;
}

}  // namespace

std::string serverTimeText(double days) {
  const long long seconds = std::llabs(std::llround(days * 86400.0));
  char text[32];
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", days < 0 && seconds != 0 ? "-" : "", seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

void newDbfFieldDefs(const TFieldDefs& memory_defs, TFieldDefs& dbf) {
  dbf.Assign(memory_defs);
  for (int i = 0; i < dbf.Count(); ++i) {
    TFieldDef& definition = dbf[i];
    if (definition.DataType() == ftString && definition.Size() > kLongestTextField) {
      definition.SetDataType(ftMemo);
      definition.SetSize(0);
    }
  }
}

bool tableFileOpens(TDsDatabase& folder, const std::string& table_name) {
  TDbfHandlePtr probe;
  if (OpenTable(TablePath(folder.DatabaseName(), table_name), /*read_only=*/true, /*exclusive=*/false, nullptr,
                &probe) != kDbfOk)
    return false;
  CloseTable(&probe);
  return true;
}

void copyToNewDbf(TDataSet& source, TDsDatabase& target_folder, const std::string& table_name,
                  const CopyProgress& on_progress) {
  CreateFolder(target_folder.DatabaseName());
  TDsMemTable memory_defs;
  memory_defs.CopyFromDataSet(source, 0, cmReplace);
  if (!memory_defs.Active()) memory_defs.Open();

  const fs::path destination = TablePath(target_folder.DatabaseName(), table_name);
  FolderWriteLock folder_lock(destination.parent_path().string());
  if (!folder_lock.held()) throw ETableBusy(DbfErrorMessage(kDbfTableBusy));
  clearLeftovers(destination.string());
  // Held for the whole copy: another program that has the table open makes
  // this fail before anything is written, and cannot open it until we end.
  SharedFile old_file;
  if (fs::exists(destination) && !old_file.Open(destination.string(), FileAccess::kRead, FileShare::kExclusive)) {
    throw ETableBusy(DbfErrorMessage(kDbfCannotOpen));
  }

  TDsDbfTable dbf;
  dbf.SetDatabase(&target_folder);
  const std::string unfinished = unfinishedPath(destination.string());
  dbf.SetTableName(fs::path(unfinished).filename().string());
  dbf.SetCodePage(ascii_ANSI);
  dbf.SetExclusive(true);
  try {
    newDbfFieldDefs(memory_defs.FieldDefs(), dbf.FieldDefs());
    dbf.CreateTable();
    dbf.Open();
    const std::vector<int> time_fields = fieldOfType(source, {ftTime});
    const int total_pages = memory_defs.RecordCount();
    int done = 0;
    for (memory_defs.First(); !memory_defs.Eof(); memory_defs.Next()) {
      dbf.Append();
      KopirujZaznam(memory_defs, dbf, /*by_name=*/false);
      for (int index : time_fields) writeTimeText(source.RowValue(done, source.Fields()[index]), dbf.Fields()[index]);
      dbf.Post();
      ++done;
      if (on_progress) on_progress(done, total_pages);
    }
    const std::vector<int> memo_fields = fieldOfType(dbf, {ftMemo, ftBlob});
    if (!memo_fields.empty()) writeMemo(dbf, memory_defs, memo_fields);
    dbf.Close();
  } catch (const std::exception&) {
    dbf.Close();
    // A definition the file cannot take is refused before the file exists;
    // once it does, the failure was in writing it.
    const bool begun = fs::exists(unfinished);
    deleteUnfinished(unfinished, destination.string());
    if (begun) throw ETableNotWritten(notWrittenMessage(destination.string()));
    throw;
  }
  swapIn(unfinished, destination.string());
}

}  // namespace zarn
