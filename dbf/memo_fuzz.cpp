// Fuzzes the memo files: a table of one record with a text memo and a binary
// memo field, in each memo format (dBASE III, dBASE IV, dBASE 7, Visual
// FoxPro), beside a memo file made of the input. The first byte picks the
// format, the next two are the fields' block numbers, the rest is the memo
// file. Every memo is measured and read; then a memo made of the input is
// written into the damaged file and must read back as written.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/table_api.h"
#include "dbf/testing/fuzz_files.h"
#include "dbf/vfp_field.h"

namespace {

constexpr int kLevels[] = {3, 4, 7, zarn::kTableLevelVisualFoxPro};
constexpr uint32_t kMaxMemo = 1 << 16;

// The table file of each level with one record, made once by the engine.
const std::string& TableImage(int level) {
  static std::string images[std::size(kLevels)];
  std::string& image = images[level];
  if (!image.empty()) return image;
  const std::string path = zarn::testing::FuzzFolder() + "/image.dbf";
  zarn::DbfOpenOptions options;
  options.create = true;
  options.table_level = static_cast<int16_t>(kLevels[level]);
  {
    zarn::TDbfHandle creator(path, false, true, &options);
    creator.DefineField("POZN", zarn::ftMemo, 0, 0, false);
    creator.DefineField("OBR", zarn::ftBlob, 0, 0, false);
    creator.WriteNewTable();
  }
  zarn::TDbfHandlePtr h;
  if (zarn::OpenTable(path, false, false, nullptr, &h) == 0) {
    std::vector<char> record(static_cast<size_t>(h->GetRecordSize()));
    zarn::InitRecord(h.get(), record.data());
    zarn::AppendRecord(h.get(), record.data());
    zarn::CloseTable(&h);
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  char buffer[4096];
  size_t n;
  while (f != nullptr && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) image.append(buffer, n);
  if (f != nullptr) std::fclose(f);
  return image;
}

std::string ReadMemo(zarn::TDbfHandle* h, const char* record, int field_no) {
  uint32_t size = 0, read = 0;
  if (zarn::GetBlobSize(h, record, field_no, &size) != 0) return {};
  std::string memo(std::min(size, kMaxMemo), '\0');
  zarn::ReadBlob(h, record, field_no, 0, memo.data(), static_cast<uint32_t>(memo.size()), &read);
  memo.resize(std::min<size_t>(read, memo.size()));
  return memo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int level = data[0] % std::size(kLevels);
  const std::string& image = TableImage(level);
  const std::string folder = zarn::testing::FuzzFolder();
  const std::string table = folder + "/t.dbf";
  zarn::testing::StoreFuzzFile(table, reinterpret_cast<const uint8_t*>(image.data()), image.size());
  zarn::testing::StoreFuzzFile(folder + "/t.dbt", data + 3, size - 3);
  zarn::testing::StoreFuzzFile(folder + "/t.fpt", data + 3, size - 3);

  zarn::TDbfHandlePtr h;
  if (zarn::OpenTable(table, false, true, nullptr, &h) != 0) __builtin_trap();
  zarn::MoveFirst(h.get());
  if (zarn::ReadNext(h.get(), nullptr, nullptr) != 0) __builtin_trap();
  std::vector<char> record(h->CurrentRecord(), h->CurrentRecord() + h->GetRecordSize());
  for (int field_no = 1; field_no <= 2; ++field_no) {
    const int32_t block = data[field_no];
    zarn::SetFieldValue(h.get(), field_no, record.data(), block == 0 ? nullptr : &block);
    ReadMemo(h.get(), record.data(), field_no);
  }

  // A memo written into whatever the file holds reads back as written; a
  // dBASE III memo ends at its first 0x1A 0x1A, so there the input's 0x1A
  // bytes are left out.
  std::string memo(reinterpret_cast<const char*>(data + 3), std::min<size_t>(size - 3, 4096));
  if (kLevels[level] == 3) memo.erase(std::remove(memo.begin(), memo.end(), '\x1A'), memo.end());
  for (int field_no = 1; field_no <= 2; ++field_no) {
    if (zarn::WriteBlob(h.get(), record.data(), field_no, 0, memo.data(), static_cast<uint32_t>(memo.size())) != 0)
      continue;  // the memo file is one the engine does not replace
    if (ReadMemo(h.get(), record.data(), field_no) != memo) __builtin_trap();
    const uint32_t kept = static_cast<uint32_t>(memo.size() / 2);
    if (zarn::TruncateBlob(h.get(), record.data(), field_no, kept) != 0) __builtin_trap();
    if (ReadMemo(h.get(), record.data(), field_no) != memo.substr(0, kept)) __builtin_trap();
  }
  zarn::CloseTable(&h);
  return 0;
}
