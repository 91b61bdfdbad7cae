// TDbfHeader is the head of a DBF file: the fixed prefix (32 bytes, 68 for
// dBASE 7) and the field descriptors that follow it up to the 0x0D
// terminator. It reads and writes them through the table's file and keeps the
// prefix image exactly as read, so later writes change only what was changed.
// It also carries the translation tables of the table's code page, which its
// fields decode and encode text with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/field.h"

namespace zarn {

class SharedFile;

// The format codes that the version byte maps to.
enum DbfFormat : int {
  kFormatUnknown = 0,
  kFormatDBase3 = 1,
  kFormatDBase4 = 2,
  kFormatDBase5 = 3,
  kFormatDBase7 = 4,
  kFormatFoxPro = 5,
};

// Offsets in the prefix.
constexpr int kPrefixVersion = 0;
constexpr int kPrefixDate = 1;
constexpr int kPrefixRecordCount = 4;
constexpr int kPrefixHeaderLength = 8;
constexpr int kPrefixRecordLength = 10;
constexpr int kPrefixEncrypted = 15;
constexpr int kPrefixTableFlags = 28;
constexpr int kPrefixLanguageDriver = 29;
constexpr int kPrefixDriverName = 32;

constexpr int kShortPrefixSize = 32;
constexpr int kLongPrefixSize = 68;
constexpr int kShortDescriptorSize = 32;
constexpr int kLongDescriptorSize = 48;
// Ends the descriptors; the byte at header length - 1.
constexpr char kHeaderTerminator = 0x0D;
// Follows the last record.
constexpr char kEndOfFileMarker = 0x1A;
// Longest field name a new table gets.
constexpr int kMaxNewFieldName = 10;

// Format code of a version byte and language-driver byte.
DbfFormat FormatOfVersion(uint8_t version, uint8_t language_driver);

class TDbfHeader {
 public:
  explicit TDbfHeader(SharedFile* file);

  // Translation tables of the code page (null for the identity); the table
  // handle sets them whenever its code page changes.
  const uint8_t* ReadTable() const { return read_table_; }
  const uint8_t* WriteTable() const { return write_table_; }
  void SetCodeTables(const uint8_t* read_table, const uint8_t* write_table) {
    read_table_ = read_table;
    write_table_ = write_table;
  }

  // ReadPrefix, then refuse unknown formats (48) and encrypted tables (40),
  // then ReadFields. Fields whose bytes lie outside the record, and record
  // lengths of 0, give 48 as well. Returns an engine code.
  int Open();
  int ReadPrefix();
  int ReadFields();
  // WritePrefix, WriteFields, then the terminator and the end marker.
  int WriteAll();
  int WritePrefix();
  int WriteFields();
  // The terminator of an empty table or the end marker after the last record.
  int WriteEndMarker();

  DbfFormat Format() const { return FormatOfVersion(prefix_[kPrefixVersion], prefix_[kPrefixLanguageDriver]); }
  bool IsKnownFormat() const { return Format() != kFormatUnknown; }
  int GetPrefixSize() const { return Format() == kFormatDBase7 ? kLongPrefixSize : kShortPrefixSize; }
  int GetDescriptorSize() const { return Format() == kFormatDBase7 ? kLongDescriptorSize : kShortDescriptorSize; }
  uint8_t Version() const { return prefix_[kPrefixVersion]; }
  // Visual FoxPro (0x30, 0x31, 0x32): FoxPro's format with the type letters,
  // null bits and backlink of dbf/vfp_field.h.
  bool IsVisualFoxPro() const;
  // Visual FoxPro: where the hidden _NullFlags field lies in the record
  // (length 0: the table has none).
  int NullFlagsOffset() const { return null_flags_offset_; }
  int NullFlagsLength() const { return null_flags_length_; }
  // Visual FoxPro: moves the next autoincrement values past those of image
  // and writes the descriptors that changed.
  int AdvanceAutoIncrements(const char* image);
  uint8_t LanguageDriver() const { return prefix_[kPrefixLanguageDriver]; }
  const uint8_t* Prefix() const { return prefix_; }

  int GetHeaderLength() const;
  void SetHeaderLength(int length);
  int GetRecordLength() const;
  void SetRecordLength(int length);
  uint32_t GetRecordCount() const;
  void SetRecordCount(uint32_t count);
  // DBF keeps no deleted count.
  int GetDeletedCount() const { return 0; }
  bool IsEncrypted() const { return prefix_[kPrefixEncrypted] == 1; }

  // Fills the prefix for a new table of the given level (3, 4, 5 or 7) from
  // the fields defined so far, today's date and the code page's
  // language-driver byte and name.
  void InitNew(int level, uint8_t language_driver, std::string_view driver_name);
  // Renumbers the record offsets of all fields from 1, in field order.
  void UpdateOffsets();
  // True when a new table may hold a field of this dataset type.
  static bool IsSupportedType(TFieldType type);
  // True when the dataset type is stored in a memo file.
  static bool IsMemoType(TFieldType type);

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Field by number, counted from 1; null outside the range.
  TDbfField* FieldByNumber(int field_no) const {
    if (field_no < 1 || field_no > FieldCount()) return nullptr;
    return fields_[static_cast<size_t>(field_no - 1)].get();
  }
  // Field by name, compared case-insensitively; null when there is none.
  TDbfField* FieldByName(std::string_view name) const;
  const std::vector<std::unique_ptr<TDbfField>>& Fields() const { return fields_; }
  TDbfField* AddField();
  bool HasMemoFields() const;

 private:
  int CheckFieldsFitRecord() const;
  // Visual FoxPro: gives each variable-length field its length bit and each
  // nullable field its null bit, in field order.
  int AssignFlagBits();
  void AppendNullFlagsDescriptor(std::vector<uint8_t>* bytes) const;

  SharedFile* file_;
  const uint8_t* read_table_ = nullptr;
  const uint8_t* write_table_ = nullptr;
  uint8_t prefix_[kLongPrefixSize] = {};
  std::vector<std::unique_ptr<TDbfField>> fields_;
  int null_flags_offset_ = 0;
  int null_flags_length_ = 0;
};

}  // namespace zarn
