// Fuzzes Visual FoxPro tables: the input describes the fields and supplies
// the records, and the target lays out a well-formed header around them, so
// that the inputs explore the field forms, null and length bits rather than
// header damage (dbf_open_fuzz covers that). The first byte is the field
// count; four bytes per field give the letter, length, decimals and flags;
// the rest are records. Every field of every record is decoded, and each
// record is stored again through the field encoders into a new record,
// whose fields must decode to the same values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/table_api.h"
#include "dbf/testing/fuzz_files.h"
#include "dbf/vfp_field.h"

namespace {

constexpr char kLetters[] = "CVQNFDLIBYTMGW0";
constexpr int kMaxFields = 8;
constexpr int kMaxRecords = 64;

std::string Header(const uint8_t* descriptor_bytes, int fields, int* record_length) {
  const int header_length = 32 + 32 * fields + 1 + zarn::kVfpBacklinkSize;
  std::string header(static_cast<size_t>(header_length), '\0');
  header[0] = 0x30;
  header[8] = static_cast<char>(header_length & 0xFF);
  header[9] = static_cast<char>(header_length >> 8);
  int offset = 1;
  for (int i = 0; i < fields; ++i) {
    char* d = header.data() + 32 + 32 * i;
    d[0] = static_cast<char>('A' + i);
    d[11] = kLetters[descriptor_bytes[4 * i] % (sizeof kLetters - 1)];
    d[zarn::kVfpDescriptorOffset] = static_cast<char>(offset);
    d[16] = static_cast<char>(descriptor_bytes[4 * i + 1] % 32 + 1);
    d[17] = static_cast<char>(descriptor_bytes[4 * i + 2] % 20);
    d[zarn::kVfpDescriptorFlags] = static_cast<char>(descriptor_bytes[4 * i + 3] & 0x0F);
    offset += static_cast<uint8_t>(d[16]);
  }
  header[32 + 32 * fields] = 0x0D;
  *record_length = offset;
  header[10] = static_cast<char>(offset & 0xFF);
  header[11] = static_cast<char>(offset >> 8);
  return header;
}

// The value of a field as bytes: the decoded value (of the field's data
// size), or "null".
std::string ValueOf(const zarn::TDbfField& field, const char* record) {
  std::string value(static_cast<size_t>(field.GetDataSize()) + 1, '\0');
  if (!field.GetData(record, value.data())) return "null";
  if (field.Rule() == zarn::FieldRule::kText) value.resize(std::strlen(value.c_str()));
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int fields = data[0] % kMaxFields + 1;
  if (size < 1 + 4 * static_cast<size_t>(fields)) return 0;
  int record_length = 0;
  std::string file = Header(data + 1, fields, &record_length);
  const uint8_t* records = data + 1 + 4 * fields;
  const size_t available = size - 1 - 4 * static_cast<size_t>(fields);
  const int count = static_cast<int>(std::min<size_t>(available / static_cast<size_t>(record_length), kMaxRecords));
  file[4] = static_cast<char>(count);
  file.append(reinterpret_cast<const char*>(records), static_cast<size_t>(count) * record_length);
  file.push_back('\x1A');
  const std::string path = zarn::testing::FuzzFolder() + "/v.dbf";
  zarn::testing::StoreFuzzFile(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());

  zarn::TDbfHandlePtr h;
  if (zarn::OpenTable(path, true, false, nullptr, &h) != 0) return 0;
  std::vector<char> copy(static_cast<size_t>(h->GetRecordSize()));
  zarn::MoveFirst(h.get());
  while (zarn::ReadNext(h.get(), nullptr, nullptr) == 0) {
    zarn::InitRecord(h.get(), copy.data());
    const char* record = h->CurrentRecord();
    for (const auto& field : h->Header()->Fields()) {
      field->GetAsString(record);
      field->GetAsFloat(record);
      field->GetAsDateTime(record);
      const std::string value = ValueOf(*field, record);
      // Memo blocks are not values of the record.
      if (field->Rule() == zarn::FieldRule::kBlock) continue;
      field->SetData(copy.data(), value == "null" ? nullptr : value.data());
      const std::string again = ValueOf(*field, copy.data());
      // Numbers, dates and date-times are stored rounded to their form, so
      // only the exact forms must come back unchanged.
      const zarn::FieldRule rule = field->Rule();
      const bool exact = rule == zarn::FieldRule::kText || rule == zarn::FieldRule::kRaw ||
                         rule == zarn::FieldRule::kLogical || rule == zarn::FieldRule::kInteger;
      // A null is stored as its null bit, or where the field has none in the
      // field's blank form, which a binary field reads as zero; an empty text
      // that is not null (a field starting with a zero byte) has no stored
      // form but the null one.
      if (!exact || value == "null" || (rule == zarn::FieldRule::kText && value.empty())) continue;
      if (again != value) __builtin_trap();
    }
  }
  zarn::CloseTable(&h);
  return 0;
}
