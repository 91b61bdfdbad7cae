// Visual FoxPro's own parts, on tables laid out byte by byte here: the
// varchar and varbinary length bits, a nullable varchar's two bits, the
// autoincrement counter in the descriptor, and a _NullFlags too short for
// its bits. (The other types are checked against python3-dbf in
// dbf_table/vfp_interop_test.cpp.)
#include "dbf/vfp_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbf/errors.h"
#include "dbf/table_api.h"
#include "dbf/testing/temp_dir.h"

namespace zarn {
namespace {

using testing::TempDir;

struct Descriptor {
  const char* name;
  char letter;
  int offset, length;
  uint8_t flags;
  int32_t next = 0;
  uint8_t step = 0;
};

// A table of version 0x30 with the given descriptors and record images.
std::string VfpTable(const std::vector<Descriptor>& fields, const std::vector<std::string>& records) {
  const int record_length = static_cast<int>(records.front().size());
  const int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1 + kVfpBacklinkSize;
  std::string file(static_cast<size_t>(header_length), '\0');
  file[0] = 0x30;
  file[4] = static_cast<char>(records.size());
  file[8] = static_cast<char>(header_length & 0xFF);
  file[9] = static_cast<char>(header_length >> 8);
  file[10] = static_cast<char>(record_length);
  for (size_t i = 0; i < fields.size(); ++i) {
    char* d = file.data() + 32 + 32 * i;
    std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
    d[11] = fields[i].letter;
    d[kVfpDescriptorOffset] = static_cast<char>(fields[i].offset);
    d[16] = static_cast<char>(fields[i].length);
    d[kVfpDescriptorFlags] = static_cast<char>(fields[i].flags);
    StoreLittleEndian32(static_cast<uint32_t>(fields[i].next), reinterpret_cast<uint8_t*>(d + kVfpDescriptorNextValue));
    d[kVfpDescriptorStep] = static_cast<char>(fields[i].step);
  }
  file[32 + 32 * fields.size()] = 0x0D;
  for (const std::string& record : records) file += record;
  return file + '\x1A';
}

// V V(6) nullable, Q Q(4), A I autoincrement (next 20, step 5), then
// _NullFlags: V's length bit 0 and null bit 1, Q's length bit 2.
const std::vector<Descriptor> kFields = {
    {"V", 'V', 1, 6, kVfpFlagNullable},
    {"Q", 'Q', 7, 4, kVfpFlagBinary},
    {"A", 'I', 11, 4, kVfpFlagAutoIncrement, 20, 5},
    {"_NullFlags", '0', 15, 1, kVfpFlagSystem | kVfpFlagBinary},
};

std::string TextOf(TDbfHandle* h, int field_no) {
  char text[16] = {};
  bool is_null = false;
  EXPECT_EQ(GetFieldValue(h, field_no, nullptr, text, &is_null), kDbfOk);
  return is_null ? "null" : std::string(text);
}

std::string BytesOf(TDbfHandle* h, int field_no) {
  char bytes[4] = {};
  bool is_null = false;
  GetFieldValue(h, field_no, nullptr, bytes, &is_null);
  return is_null ? "null" : std::string(bytes, 4);
}

int32_t IntegerOf(TDbfHandle* h, int field_no) {
  int32_t value = 0;
  bool is_null = false;
  GetFieldValue(h, field_no, nullptr, &value, &is_null);
  return value;
}

TEST(VfpField, LengthAndNullBitsAndTheAutoIncrementCounter) {
  TempDir dir;
  const std::string path = dir.File("v.dbf");
  testing::WriteFile(path, VfpTable(kFields, {
      std::string(" abc  \x03\x01\x02 \x02\x0A\0\0\0\x05", 16),  // "abc" and 01 02: both length bits
      std::string(" xyzuvwwxyz\x0F\0\0\0\x02", 16),               // V null, Q full
  }));
  TDbfHandlePtr h;
  ASSERT_EQ(OpenTable(path, false, false, nullptr, &h), kDbfOk);
  EXPECT_EQ(h->Header()->FieldCount(), 3);  // _NullFlags is the table's own
  EXPECT_EQ(h->Header()->FieldByNumber(1)->GetDataType(), ftString);
  EXPECT_EQ(h->Header()->FieldByNumber(2)->GetDataType(), ftVarBytes);
  EXPECT_EQ(h->Header()->FieldByNumber(3)->GetDataType(), ftAutoInc);
  MoveFirst(h.get());
  ASSERT_EQ(ReadNext(h.get(), nullptr, nullptr), kDbfOk);
  EXPECT_EQ(TextOf(h.get(), 1), "abc");
  EXPECT_EQ(BytesOf(h.get(), 2), std::string("\x01\x02\0\0", 4));
  EXPECT_EQ(IntegerOf(h.get(), 3), 10);
  ASSERT_EQ(ReadNext(h.get(), nullptr, nullptr), kDbfOk);
  EXPECT_EQ(TextOf(h.get(), 1), "null");
  EXPECT_EQ(BytesOf(h.get(), 2), "wxyz");
  EXPECT_EQ(IntegerOf(h.get(), 3), 15);

  // New records take the counter's value and move it on, on disk too.
  struct Case {
    const char* v;  // nullptr: null
    std::string image_v;
    uint8_t flags;
  } cases[] = {
      {"abcdef", "abcdef", 0x00},                       // fills the field: no length bit
      {"ab", std::string("ab   \x02", 6), 0x01},       // length in the last byte
      {nullptr, "      ", 0x02},                          // null bit
  };
  int32_t expected_id = 20;
  for (const Case& c : cases) {
    std::vector<char> record(static_cast<size_t>(h->GetRecordSize()));
    InitRecord(h.get(), record.data());
    SetFieldValue(h.get(), 1, record.data(), c.v);
    ASSERT_EQ(AppendRecord(h.get(), record.data()), kDbfOk);
    EXPECT_EQ(std::string(record.data() + 1, 6), c.image_v) << (c.v ? c.v : "null");
    EXPECT_EQ(static_cast<uint8_t>(record[15]) & 0x03, c.flags) << (c.v ? c.v : "null");
    EXPECT_EQ(TextOf(h.get(), 1), c.v ? c.v : "null");
    EXPECT_EQ(IntegerOf(h.get(), 3), expected_id);
    expected_id += 5;
  }
  ASSERT_EQ(CloseTable(&h), kDbfOk);
  ASSERT_EQ(OpenTable(path, true, false, nullptr, &h), kDbfOk);
  EXPECT_EQ(h->Header()->FieldByNumber(3)->NextAutoIncrement(), 35);
}

// Found by dbf_open_fuzz: a varbinary field of length 0 whose length bit is
// set took its length from the byte before the field, and read -1 bytes.
TEST(VfpField, AVariableFieldOfNoBytesReadsAsNull) {
  TempDir dir;
  const std::string path = dir.File("v.dbf");
  testing::WriteFile(path, VfpTable({{"Q", 'Q', 1, 0, 0}, {"_NullFlags", '0', 1, 1, kVfpFlagSystem}},
                                    {std::string(" \x01", 2)}));
  TDbfHandlePtr h;
  ASSERT_EQ(OpenTable(path, true, false, nullptr, &h), kDbfOk);
  ASSERT_EQ(ReadNext(h.get(), nullptr, nullptr), kDbfOk);
  EXPECT_EQ(BytesOf(h.get(), 1), "null");
}

TEST(VfpField, NullFlagsWithoutRoomForTheBitsAreRefused) {
  TempDir dir;
  const std::string path = dir.File("v.dbf");
  std::vector<Descriptor> fields = kFields;
  fields.pop_back();  // no _NullFlags at all
  testing::WriteFile(path, VfpTable(fields, {std::string(" abc   \x01\x02  \x0A\0\0\0", 15)}));
  TDbfHandlePtr h;
  EXPECT_EQ(OpenTable(path, true, false, nullptr, &h), kDbfInvalidFile);
}

}  // namespace
}  // namespace zarn
