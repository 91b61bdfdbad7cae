#include "updater/dbf_export.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/dbf_table/record_rewrite.h"
#include "dbf/dbf_table/table_path.h"
#include "dbf/table_replacement.h"
#include "services/routines.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

// The indices of the fields of `dataset` whose type is one of `types`.
std::vector<int> fieldsOfType(const TDataSet& dataset, std::initializer_list<TFieldType> types) {
  std::vector<int> indices;
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    for (TFieldType type : types) {
      if (dataset.Fields()[i].DataType() == type) indices.push_back(i);
    }
  }
  return indices;
}

// Values that go into the stored records once the rows are there; row i of
// the source is record i + 1 of the new file.
// - TIME columns as the server writes them ("hh:mm:ss", "-hh:mm:ss", more
//   than 24 hours kept): a time field holds only a time of day, so the
//   values come from the source's rows, not from the file.
// - Memo texts: the row copy has stored them already; they are written once
//   more because the exported memo files have always had that layout (the
//   copy's blocks stay unused), and other readers of them are not to see a
//   different file.
// They are taken from each row while it is copied, since a source read as
// the server sends it cannot go back to its first row.
class UncopiedValues {
 public:
  UncopiedValues(const TDataSet& source, const TDsDbfTable& dbf)
      : memo_fields_(fieldsOfType(dbf, {ftMemo, ftBlob})), time_fields_(fieldsOfType(source, {ftTime})) {}

  // Keeps the values of the row `source` is on.
  void take(const TDataSet& source) {
    if (memo_fields_.empty() && time_fields_.empty()) return;
    for (int index : memo_fields_) texts_.push_back(source.Fields()[index].AsString());
    for (int index : time_fields_) times_.push_back(source.Fields()[index].AsVariant());
    ++rows_;
  }

  void write(const TDsDbfTable& dbf) const {
    if (rows_ == 0) return;
    RecordRewrite record(dbf);
    for (size_t row = 0; row < rows_; ++row) {
      record.read(static_cast<int32_t>(row + 1));
      for (size_t i = 0; i < memo_fields_.size(); ++i) {
        const std::string& text = texts_[row * memo_fields_.size() + i];
        if (!text.empty()) record.writeMemo(memo_fields_[i], text);
      }
      for (size_t i = 0; i < time_fields_.size(); ++i) {
        const Variant& time = times_[row * time_fields_.size() + i];
        if (!time.IsNull()) record.setText(time_fields_[i], serverTimeText(time.ToDateTime()));
      }
      record.save();
    }
  }

 private:
  std::vector<int> memo_fields_;
  std::vector<int> time_fields_;
  std::vector<std::string> texts_;  // each row's memo texts in field order
  std::vector<Variant> times_;      // each row's TIME values in field order
  size_t rows_ = 0;
};

}  // namespace

std::string serverTimeText(double days) {
  const long long seconds = std::llabs(std::llround(days * 86400.0));
  char text[32];
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", days < 0 && seconds != 0 ? "-" : "", seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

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

bool tableFileOpens(TDsDatabase& folder, const std::string& table_name) {
  return DbfFileOpens(TablePath(folder.DatabaseName(), table_name));
}

void copyToNewDbf(TDataSet& source, TDsDatabase& target_folder, const std::string& table_name,
                  const CopyProgress& on_progress) {
  CreateFolder(target_folder.DatabaseName());
  if (!source.Active()) source.Open();

  const std::string destination = TablePath(target_folder.DatabaseName(), table_name);
  TableReplacement replacement(destination);
  replacement.holdIfPresent();

  TDsDbfTable dbf;
  dbf.SetDatabase(&target_folder);
  const std::string& unfinished = replacement.unfinished();
  dbf.SetTableName(fs::path(unfinished).filename().string());
  dbf.SetCodePage(ascii_ANSI);
  dbf.SetExclusive(true);
  try {
    newDbfFieldDefs(source.FieldDefs(), dbf.FieldDefs());
    dbf.CreateTable();
    dbf.Open();
    const int total = source.RecordCount();
    UncopiedValues uncopied(source, dbf);
    dbf.AppendRowsOf(source, /*by_name=*/false, [&](int32_t done) {
      uncopied.take(source);
      if (on_progress) on_progress(done, total);
    });
    uncopied.write(dbf);
    dbf.Close();
  } catch (const std::exception&) {
    dbf.Close();
    // A definition the file cannot take is refused before the file exists;
    // once it does, the failure was in writing it.
    const bool begun = fs::exists(unfinished);
    replacement.abandon();
    if (begun) throw ETableNotWritten(notWrittenMessage(destination));
    throw;
  }
  replacement.swapIn();
}

}  // namespace zarn
