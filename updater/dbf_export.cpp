#include "updater/dbf_export.h"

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
#include "services/routines.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

// The new file's name while it is written: the table's own with a leading
// "~", in the same folder so that the final rename stays on one disk.
std::string unfinishedName(const std::string& table_name) { return "~" + table_name; }

const char* const kPriponyMemo[] = {".dbt", ".fpt"};

fs::path withMemoExtension(fs::path dbf, const char* extension) { return dbf.replace_extension(extension); }

void deleteUnfinished(const fs::path& dbf) {
  std::error_code ignored;
  fs::remove(dbf, ignored);
  for (const char* extension : kPriponyMemo) fs::remove(withMemoExtension(dbf, extension), ignored);
}

// Moves the finished file (and its memo) over the old one. An old memo that
// the new table has no use for goes with the old file.
void replaceFile(const fs::path& fresh, const fs::path& old_file) {
  for (const char* extension : kPriponyMemo) {
    const fs::path new_memo = withMemoExtension(fresh, extension);
    const fs::path old_memo = withMemoExtension(old_file, extension);
    if (fs::exists(new_memo)) {
      fs::rename(new_memo, old_memo);
    } else {
      fs::remove(old_memo);
    }
  }
  fs::rename(fresh, old_file);
}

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

void newDbfFieldDefs(const TFieldDefs& source_defs, TFieldDefs& dbf) {
  dbf.Assign(source_defs);
  for (int i = 0; i < dbf.Count(); ++i) {
    TFieldDef& definition = dbf[i];
    if (definition.DataType() == ftString && definition.Size() > kLongestTextField) {
      definition.SetDataType(ftMemo);
      definition.SetSize(0);
    }
  }
}

void copyToNewDbf(TDataSet& source, TDsDatabase& target_folder, const std::string& table_name,
                  const CopyProgress& on_progress) {
  CreateFolder(target_folder.DatabaseName());
  TDsMemTable server_rows;
  server_rows.CopyFromDataSet(source, 0, cmReplace);
  if (!server_rows.Active()) server_rows.Open();

  const fs::path destination = TablePath(target_folder.DatabaseName(), table_name);
  // Held for the whole copy: another program that has the table open makes
  // this fail before anything is written, and cannot open it until we end.
  SharedFile old_file;
  if (fs::exists(destination) && !old_file.Open(destination.string(), FileAccess::kRead, FileShare::kExclusive)) {
    CheckDbfCode(kDbfCannotOpen);
  }

  TDsDbfTable dbf;
  dbf.SetDatabase(&target_folder);
  dbf.SetTableName(unfinishedName(table_name));
  dbf.SetCodePage(ascii_ANSI);
  dbf.SetExclusive(true);
  const fs::path unfinished_path = dbf.TablePathName();
  try {
    newDbfFieldDefs(server_rows.FieldDefs(), dbf.FieldDefs());
    dbf.CreateTable();
    dbf.Open();
    const int total = server_rows.RecordCount();
    server_rows.CopyToDataSet(dbf, 0, /*by_name=*/false, [&](int32_t done) {
      if (on_progress) on_progress(done, total);
    });
    const std::vector<int> memo_fields = fieldOfType(dbf, {ftMemo, ftBlob});
    if (!memo_fields.empty()) writeMemo(dbf, server_rows, memo_fields);
    dbf.Close();
    replaceFile(unfinished_path, destination);
  } catch (...) {
    dbf.Close();
    deleteUnfinished(unfinished_path);
    throw;
  }
}

}  // namespace zarn
