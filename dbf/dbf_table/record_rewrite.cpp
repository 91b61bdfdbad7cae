#include "dbf/dbf_table/record_rewrite.h"

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/errors.h"
#include "dbf/table_api.h"

namespace zarn {

RecordRewrite::RecordRewrite(const TDsDbfTable& table) : handle_(table.Handle()) {
  if (handle_ == nullptr) CheckDbfCode(kDbfInvalidHandle);
  image_.resize(static_cast<size_t>(handle_->GetRecordSize()));
}

void RecordRewrite::read(int32_t record_no) {
  CheckDbfCode(SetPosition(handle_, record_no));
  CheckDbfCode(ReadCurrent(handle_, image_.data(), nullptr));
}

void RecordRewrite::writeMemo(int field_index, std::string_view text) {
  CheckDbfCode(WriteBlob(handle_, image_.data(), field_index + 1, 0, text.data(), static_cast<uint32_t>(text.size())));
}

void RecordRewrite::setText(int field_index, const std::string& text) {
  CheckDbfCode(SetFieldValue(handle_, field_index + 1, image_.data(), text.c_str()));
}

void RecordRewrite::save() { CheckDbfCode(UpdateRecord(handle_, image_.data())); }

}  // namespace zarn
