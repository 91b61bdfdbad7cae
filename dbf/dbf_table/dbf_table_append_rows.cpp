// TDsDbfTable::AppendRowsOf: the copy of any dataset into a DBF table, one
// record image per row. The field pairs are sorted once per copy by how
// their values get in, so that a row costs its values and one append, and
// never the Append, field writes and Post of the dataset path.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/dbf_table/record_value.h"
#include "platform/dataset/record_copy.h"

namespace zarn {
namespace {

// How a source field's value gets into its record field.
enum class Filling {
  kHeldText,  // a C field from a text the source keeps as bytes
  kValue,     // the value converted to the field's kind, as a field write does
  kMemo,      // the value's text as the field's memo
};

struct FieldFilling {
  const TField* from;
  const TField* to;
  const TDbfField* field;
  Filling how;
};

std::vector<FieldFilling> FillingsOf(TDataSet& source, TDsDbfTable& table, bool by_name) {
  std::vector<FieldFilling> fillings;
  for (const auto& [from, to] : CopiedFieldPairs(source, table, by_name)) {
    const TDbfField* field = table.Handle()->Header()->FieldByNumber(to->FieldNo());
    if (field == nullptr) continue;
    const Filling how = field->Rule() == FieldRule::kBlock  ? Filling::kMemo
                        : field->Rule() == FieldRule::kText ? Filling::kHeldText
                                                            : Filling::kValue;
    fillings.push_back({from, to, field, how});
  }
  return fillings;
}

// Stores the text that the source keeps for the field; false when it keeps
// none. The field reads its text up to a NUL and cuts it to its length, as
// it does for the text a field write would pass, so `scratch` only adds the
// NUL.
bool StoreHeldText(const FieldFilling& filling, char* image, std::string& scratch) {
  std::string_view text;
  bool is_null = true;
  if (!filling.from->DataSet().GetHeldText(*filling.from, &text, &is_null)) return false;
  if (is_null) {
    filling.field->SetData(image, nullptr);
  } else {
    scratch.assign(text);
    filling.field->SetData(image, scratch.c_str());
  }
  return true;
}

void FillRecord(TDbfHandle* handle, const std::vector<FieldFilling>& fillings, char* image, std::string& scratch) {
  handle->InitRecord(image);
  for (const FieldFilling& filling : fillings) {
    switch (filling.how) {
      case Filling::kHeldText:
        if (!StoreHeldText(filling, image, scratch)) WriteCopiedValue(handle, *filling.from, *filling.to, image);
        break;
      case Filling::kValue: WriteCopiedValue(handle, *filling.from, *filling.to, image); break;
      case Filling::kMemo: CheckDbfCode(WriteCopiedMemo(handle, *filling.from, *filling.to, image)); break;
    }
  }
}

}  // namespace

int32_t TDsDbfTable::AppendRowsOf(TDataSet& source, bool by_name, const std::function<void(int32_t copied)>& copied) {
  CheckBrowseMode();
  source.DisableControls();
  DisableControls();
  int32_t count = 0;
  std::exception_ptr failure;
  try {
    const std::vector<FieldFilling> fillings = FillingsOf(source, *this, by_name);
    std::vector<char> image(static_cast<size_t>(handle_->GetRecordSize()));
    std::string scratch;
    for (source.First(); !source.Eof(); source.Next()) {
      FillRecord(handle_.get(), fillings, image.data(), scratch);
      AppendRecordImage(image.data());
      ++count;
      if (copied) copied(count);
    }
  } catch (...) {
    failure = std::current_exception();  // the rows appended so far stay
  }
  First();
  EnableControls();
  source.EnableControls();
  if (failure) std::rethrow_exception(failure);
  return count;
}

}  // namespace zarn
