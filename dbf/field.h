// TDbfField is one field of a DBF table: its descriptor image as the file
// holds it, its number and its offset in the record image, and the operations
// that decode and encode its value in a record image. The record image is
// always the caller's; the code page's translation tables are the header's,
// which the table handle sets when it opens the table or changes its code
// page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbf/field_codec.h"
#include "platform/datetime.h"
#include "platform/field_type.h"

namespace zarn {

class TDbfHeader;

// Room for the long descriptor of dBASE 7; the short one uses 32 bytes.
constexpr int kMaxDescriptorSize = 48;

class TDbfField {
 public:
  // A field of header with a zeroed descriptor, or with the descriptor image
  // read from the file (descriptor_size bytes).
  TDbfField(const TDbfHeader* header, int field_no, const uint8_t* descriptor = nullptr);

  int FieldNo() const { return field_no_; }
  // Offset of the field in the record image; the deletion flag is byte 0.
  int Offset() const { return offset_; }
  // Sets the offset; a Visual FoxPro descriptor also stores it.
  void SetOffset(int offset);
  const uint8_t* Descriptor() const { return descriptor_; }

  std::string GetName() const;
  char GetTypeLetter() const { return letter_; }
  int GetLength() const { return length_; }
  int GetDecimals() const { return decimals_; }
  TFieldType GetDataType() const { return data_type_; }
  // Visual FoxPro: the descriptor's flags (nullable, binary, autoincrement).
  uint8_t GetVfpFlags() const;
  // Visual FoxPro: the field's bits in the _NullFlags field at flags_offset
  // of the record; -1 for a bit the field does not have.
  void SetFlagBits(int flags_offset, int null_bit, int varlength_bit);
  // Visual FoxPro autoincrement: the value the next record gets, and its
  // step; AdvanceAutoIncrement(used) moves the next value past used.
  int32_t NextAutoIncrement() const;
  bool AdvanceAutoIncrement(int32_t used);
  FieldRule Rule() const { return rule_; }
  // Bytes a value buffer for GetData must hold.
  int GetDataSize() const;

  void SetName(std::string_view name);
  void SetTypeLetter(char letter);
  void SetLength(int length);
  void SetDecimals(int decimals);
  // Stores the letter for a dataset type.
  void SetDataType(TFieldType type);
  // Sets up a new field from a dataset field definition, by the rules of the
  // table's current format. The required flag is not kept.
  void Define(std::string_view name, TFieldType type, int size, int precision, bool required);

  // Decodes the field of record into value (only the null flag when value
  // is null). Returns true when the field is not null; without a record
  // (null) the field reads as null.
  bool GetData(const char* record, void* value) const;
  // GetData of a record image, given the table's read table: the same
  // result without looking either up, for loops over many records.
  bool GetImageData(const char* image, const uint8_t* read_table, void* value) const {
    if (flagged_) [[unlikely]] return GetVfpData(image, value);
    return decoder_(Bytes(image), read_table, value);
  }
  // Encodes value (null for a null value) into record; without a record
  // (null) nothing is written.
  void SetData(char* record, const void* value) const;
  bool IsNull(const char* record) const { return !GetData(record, nullptr); }

  // Conversions of the decoded value of record; a null value or no record
  // gives 0, false or empty text.
  bool GetAsBoolean(const char* record) const;
  double GetAsFloat(const char* record) const;
  int32_t GetAsInteger(const char* record) const;
  std::string GetAsString(const char* record) const;
  TDateTime GetAsDateTime(const char* record) const;

 private:
  bool IsLongDescriptor() const;
  int NameSize() const { return IsLongDescriptor() ? 32 : 11; }
  int LetterOffset() const { return IsLongDescriptor() ? 32 : 11; }
  int LengthOffset() const { return IsLongDescriptor() ? 33 : 16; }
  int DecimalsOffset() const { return IsLongDescriptor() ? 34 : 17; }
  void LoadCachedProperties();
  bool GetVfpData(const char* image, void* value) const;
  void SetVfpData(char* image, const void* value) const;
  bool FlagBit(const char* image, int bit) const;
  void SetFlagBit(char* image, int bit, bool on) const;
  FieldBytes Bytes(const char* record) const { return {record + offset_, length_}; }

  const TDbfHeader* header_;
  int field_no_;
  int offset_ = 0;
  uint8_t descriptor_[kMaxDescriptorSize] = {};
  // Decoded once from the descriptor and kept in step by the setters, so that
  // reading a value does no descriptor work.
  char letter_ = 0;
  int length_ = 0;
  int decimals_ = 0;
  FieldRule rule_ = FieldRule::kRaw;
  TFieldType data_type_ = ftUnknown;
  FieldDecoder decoder_ = DecoderOfRule(FieldRule::kRaw);
  // Set for the binary forms of Visual FoxPro; otherwise EncodeField.
  FieldEncoder encoder_ = nullptr;
  // Visual FoxPro fields with a null or length bit in _NullFlags.
  bool flagged_ = false;
  int flags_offset_ = 0;
  int null_bit_ = -1;
  int varlength_bit_ = -1;
};

}  // namespace zarn
