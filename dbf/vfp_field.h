// The stored forms of Visual FoxPro tables (version bytes 0x30, 0x31 and
// 0x32), which give some type letters other meanings than dBASE does:
//   I  4-byte little-endian integer (an autoincrement one when its flags say so)
//   B  8-byte little-endian double (dBASE: a memo)
//   Y  currency, a little-endian 64-bit count of ten-thousandths
//   T  date-time: little-endian Julian day number and milliseconds of the day
//   M G W  memo, general and blob: a 4-byte little-endian block number
//   V Q    varchar and varbinary: when their length bit in _NullFlags is set,
//          the used length is the field's last byte
// Fields whose descriptor is flagged nullable have a null bit in the hidden
// system field _NullFlags; the descriptor area is followed by a 263-byte
// backlink (the database container's path, zero when there is none).
#pragma once

#include <cstdint>

#include "dbf/field_codec.h"
#include "platform/field_type.h"

namespace zarn {

// Descriptor bytes beyond the dBASE ones.
constexpr int kVfpDescriptorOffset = 12;     // the field's offset in the record, 32-bit
constexpr int kVfpDescriptorFlags = 18;
constexpr int kVfpDescriptorNextValue = 19;  // autoincrement: the next value, 32-bit
constexpr int kVfpDescriptorStep = 23;       // autoincrement: the step
constexpr uint8_t kVfpFlagSystem = 0x01;
constexpr uint8_t kVfpFlagNullable = 0x02;
constexpr uint8_t kVfpFlagBinary = 0x04;
constexpr uint8_t kVfpFlagAutoIncrement = 0x0C;
// The table flag of a table with memo fields.
constexpr uint8_t kVfpTableHasMemo = 0x02;
constexpr int kVfpBacklinkSize = 263;
constexpr char kVfpNullFlagsName[] = "_NullFlags";
constexpr char kVfpNullFlagsLetter = '0';
// The table level that creates a Visual FoxPro table (version 0x30).
constexpr int kTableLevelVisualFoxPro = 30;

inline uint32_t LoadLittleEndian32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void StoreLittleEndian32(uint32_t v, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline bool IsVisualFoxProVersion(uint8_t version) { return version >= 0x30 && version <= 0x32; }

// How a Visual FoxPro table stores one type letter: the value kind (as for
// the other formats, so the layers above read it alike), the dataset type,
// and the coder pair. A null encoder means EncodeField of the rule.
struct VfpFieldForm {
  FieldRule rule;
  TFieldType data_type;
  FieldDecoder decoder;
  FieldEncoder encoder;
};

// The form of letter in a Visual FoxPro table; flags are the descriptor's,
// offset is the field's place in the record (see DecoderOfRule).
VfpFieldForm VfpFormOfLetter(char letter, uint8_t flags, int offset);

// True for the letters whose used length may be shorter than the field.
inline bool IsVfpVariableLength(char letter) { return letter == 'V' || letter == 'Q'; }

// A new field of a Visual FoxPro table for a dataset field definition.
struct VfpDefinition {
  char letter;
  int length;
  int decimals;
  uint8_t flags;
};
VfpDefinition VfpDefinitionOf(TFieldType type, int size, int precision, bool required);

// TDateTime and the Julian day number with milliseconds of the day.
constexpr int32_t kJulianDayOfDateZero = 2415019;  // 30 December 1899

}  // namespace zarn
