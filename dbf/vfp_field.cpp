#include "dbf/vfp_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zarn {
namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
constexpr double kCurrencyScale = 10000.0;

int32_t LoadLE32(const char* p) {
  return static_cast<int32_t>(LoadLittleEndian32(reinterpret_cast<const uint8_t*>(p)));
}

void StoreLE32(int32_t value, char* p) {
  StoreLittleEndian32(static_cast<uint32_t>(value), reinterpret_cast<uint8_t*>(p));
}

int64_t LoadLE64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return static_cast<int64_t>(v);
}

void StoreLE64(int64_t value, char* p) {
  const auto v = static_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(v >> (8 * i));
}

// Binary fields have no null form of their own but the null bit; a field
// too short for its form, or blank as other writers leave it, reads as null.
bool Unusable(FieldBytes field, int size) { return field.length < size || AllSpaces(field); }

bool DecodeInteger(FieldBytes field, const uint8_t*, void* value) {
  if (Unusable(field, 4)) return false;
  if (value != nullptr) *static_cast<int32_t*>(value) = LoadLE32(field.data);
  return true;
}

void EncodeInteger(char* field, int length, int, const uint8_t*, const void* value) {
  std::memset(field, 0, static_cast<size_t>(length));
  if (value != nullptr && length >= 4) StoreLE32(*static_cast<const int32_t*>(value), field);
}

bool DecodeDouble(FieldBytes field, const uint8_t*, void* value) {
  if (Unusable(field, 8)) return false;
  if (value != nullptr) std::memcpy(value, field.data, sizeof(double));
  return true;
}

void EncodeDouble(char* field, int length, int, const uint8_t*, const void* value) {
  std::memset(field, 0, static_cast<size_t>(length));
  if (value != nullptr && length >= 8) std::memcpy(field, value, sizeof(double));
}

bool DecodeCurrency(FieldBytes field, const uint8_t*, void* value) {
  if (Unusable(field, 8)) return false;
  if (value != nullptr) *static_cast<double*>(value) = static_cast<double>(LoadLE64(field.data)) / kCurrencyScale;
  return true;
}

void EncodeCurrency(char* field, int length, int, const uint8_t*, const void* value) {
  std::memset(field, 0, static_cast<size_t>(length));
  if (value == nullptr || length < 8) return;
  const double units = std::round(*static_cast<const double*>(value) * kCurrencyScale);
  // Beyond the 64-bit range the nearest representable amount is kept.
  const double limit = 9.2233720368547748e18;
  StoreLE64(static_cast<int64_t>(std::clamp(units, -limit, limit - 1024.0)), field);
}

// An empty date-time is eight zero bytes. A TDateTime's whole part is the
// day and the size of its fraction the time of day, also before day 0.
bool DecodeDateTime(FieldBytes field, const uint8_t*, void* value) {
  if (Unusable(field, 8) || AllZero(field)) return false;
  if (value != nullptr) {
    const double day = static_cast<double>(LoadLE32(field.data)) - kJulianDayOfDateZero;
    const double time = LoadLE32(field.data + 4) / kMillisecondsPerDay;
    *static_cast<double*>(value) = day < 0 ? day - time : day + time;
  }
  return true;
}

void EncodeDateTime(char* field, int length, int, const uint8_t*, const void* value) {
  std::memset(field, 0, static_cast<size_t>(length));
  if (value == nullptr || length < 8) return;
  const double moment = *static_cast<const double*>(value);
  if (!(moment > -2e9 && moment < 2e9)) return;
  double day = std::trunc(moment);
  double milliseconds = std::round(std::fabs(moment - day) * kMillisecondsPerDay);
  if (milliseconds >= kMillisecondsPerDay) {  // rounded up to the next midnight
    day += moment < 0 ? -1 : 1;
    milliseconds = 0;
  }
  StoreLE32(static_cast<int32_t>(day) + kJulianDayOfDateZero, field);
  StoreLE32(static_cast<int32_t>(milliseconds), field + 4);
}

// "?" is Visual FoxPro's logical that was never given a value.
bool DecodeLogical(FieldBytes field, const uint8_t* read_table, void* value) {
  if (field.length >= 1 && field.data[0] == '?') return false;
  return DecoderOfRule(FieldRule::kLogical)(field, read_table, value);
}

bool DecodeBlock(FieldBytes field, const uint8_t*, void* value) {
  if (Unusable(field, 4)) return false;
  const int32_t block = LoadLE32(field.data);
  if (value != nullptr) *static_cast<int32_t*>(value) = block;
  return block != 0;
}

}  // namespace

VfpFieldForm VfpFormOfLetter(char letter, uint8_t flags, int offset) {
  switch (letter) {
    case 'C': case 'V':
      return {FieldRule::kText, ftString, DecoderOfRule(FieldRule::kText), nullptr};
    case 'Q':
      return {FieldRule::kRaw, ftVarBytes, DecoderOfRule(FieldRule::kRaw), nullptr};
    case 'N': case 'F':
      return {FieldRule::kNumber, ftFloat, DecoderOfRule(FieldRule::kNumber, offset), nullptr};
    case 'D':
      return {FieldRule::kDate, ftDate, DecoderOfRule(FieldRule::kDate), nullptr};
    case 'L':
      return {FieldRule::kLogical, ftBoolean, DecodeLogical, nullptr};
    case 'I': {
      const TFieldType type = (flags & kVfpFlagAutoIncrement) == kVfpFlagAutoIncrement ? ftAutoInc : ftInteger;
      return {FieldRule::kInteger, type, DecodeInteger, EncodeInteger};
    }
    case 'B':
      return {FieldRule::kDouble, ftFloat, DecodeDouble, EncodeDouble};
    case 'Y':
      return {FieldRule::kDouble, ftCurrency, DecodeCurrency, EncodeCurrency};
    case 'T':
      return {FieldRule::kDateTime, ftDateTime, DecodeDateTime, EncodeDateTime};
    case 'M':
      return {FieldRule::kBlock, ftMemo, DecodeBlock, EncodeInteger};
    case 'G':
      return {FieldRule::kBlock, ftDBaseOle, DecodeBlock, EncodeInteger};
    case 'W':
      return {FieldRule::kBlock, ftBlob, DecodeBlock, EncodeInteger};
    default:
      return {FieldRule::kRaw, ftUnknown, DecoderOfRule(FieldRule::kRaw), nullptr};
  }
}

VfpDefinition VfpDefinitionOf(TFieldType type, int size, int precision, bool required) {
  const uint8_t nullable = required ? 0 : kVfpFlagNullable;
  switch (type) {
    case ftString: case ftWideString: return {'C', size, 0, nullable};
    case ftSmallint: case ftWord: case ftInteger: return {'I', 4, 0, nullable};
    case ftAutoInc: return {'I', 4, 0, kVfpFlagAutoIncrement};
    case ftBoolean: return {'L', 1, 0, nullable};
    case ftFloat: return {'B', 8, 0, nullable};
    case ftCurrency: return {'Y', 8, 4, nullable};
    case ftBCD: case ftFMTBcd: {
      const bool accepted = (precision - size >= 2 && precision <= 20 && size <= 18) || (precision == 1 && size == 0);
      return {'N', accepted ? precision : 20, accepted ? size : 4, nullable};
    }
    case ftDate: return {'D', 8, 0, nullable};
    case ftTime: return {'C', 11, 0, nullable};
    case ftDateTime: return {'T', 8, 0, nullable};
    case ftMemo: case ftFmtMemo: return {'M', 4, 0, nullable};
    case ftBlob: return {'W', 4, 0, static_cast<uint8_t>(nullable | kVfpFlagBinary)};
    case ftGraphic: case ftTypedBinary: case ftDBaseOle: return {'G', 4, 0, nullable};
    default: return {'C', 10, 0, nullable};
  }
}

}  // namespace zarn
