/*
 * Packs field values into fixed-width slots of a record buffer and unpacks them again.
 * FieldDataSize gives each type's slot width. EncodeFieldValue clears that many bytes and writes
 * the value in the type's binary form. DecodeFieldValue reads the same layout back into a Variant.
 * Texts are zero-terminated, wide texts are converted between Windows-1250 and UTF-16, dates are
 * stored as day numbers and times as milliseconds of the day.
 */
#include "platform/dataset/field_buffer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/win1250.h"

namespace zarn {
namespace {

template <typename T>
void Put(char* dest, T value) {
  // Slots sit at any offset in the buffer, so T may be misaligned there; memcpy copies the bytes
  // without needing alignment.
  std::memcpy(dest, &value, sizeof value);
}

template <typename T>
T Get(const char* src) {
  T value;
  std::memcpy(&value, src, sizeof value);
  return value;
}

// Texts are cut to the slot and kept zero-terminated.
void PutText(char* dest, int capacity, const std::string& text) {
  // Capacity is the field size and the slot holds size+1 bytes, so dest[length] always fits; with
  // size 5, "abcdefg" is stored as "abcde" plus a zero.
  const size_t length = std::min(text.size(), static_cast<size_t>(capacity));
  std::memcpy(dest, text.data(), length);
  dest[length] = '\0';
}

// Reads up to the first zero, or the whole capacity when there is none.
std::string GetText(const char* src, int capacity) { return std::string(src, strnlen(src, capacity)); }

}  // namespace

// Text slots add a terminator byte, wide texts take two bytes per character plus a two-byte
// terminator, and VarBytes has a two-byte length prefix. Types not listed, such as blobs, take 0
// bytes and keep nothing in the record.
int FieldDataSize(TFieldType type, int size) {
  switch (type) {
    case ftString: case ftFixedChar: return size + 1;
    case ftWideString: return 2 * size + 2;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftDate: case ftTime: case ftAutoInc: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: case ftLargeint: return 8;
    case ftBCD: return 34;
    case ftBytes: return size;
    case ftVarBytes: return size + 2;
    case ftGuid: return 39;
    default: return 0;
  }
}

void EncodeFieldValue(TFieldType type, int size, const Variant& value, char* dest) {
  // Clearing first makes a null value an all-zero slot and leaves the zeros that end shorter
  // texts.
  std::memset(dest, 0, FieldDataSize(type, size));
  if (value.IsClear()) return;
  switch (type) {
    case ftString: case ftFixedChar:
      // A String value is copied from its stored text; other kinds go through ToString.
      if (const std::string* text = value.StringValue()) PutText(dest, size, *text);
      else PutText(dest, size, value.ToString());
      break;
    case ftGuid: PutText(dest, 38, value.ToString()); break;
    case ftWideString: {
      const std::string text = value.ToString();
      // Each Windows-1250 byte becomes one UTF-16 unit, and characters past size are dropped. The
      // zeros from memset end the text.
      for (size_t i = 0; i < text.size() && i < static_cast<size_t>(size); ++i)
        Put<char16_t>(dest + 2 * i, Win1250ToUnicode(static_cast<unsigned char>(text[i])));
      break;
    }
    case ftSmallint: Put<int16_t>(dest, static_cast<int16_t>(value.ToInt())); break;
    case ftWord: Put<uint16_t>(dest, static_cast<uint16_t>(value.ToInt())); break;
    case ftBoolean: Put<int16_t>(dest, value.ToBool() ? 1 : 0); break;
    case ftInteger: case ftAutoInc: Put<int32_t>(dest, value.ToInt()); break;
    // Keeps only the day part, truncated toward zero.
    case ftDate: Put<int32_t>(dest, static_cast<int32_t>(std::trunc(value.ToDateTime()))); break;
    case ftTime: {
      // The fraction of the day becomes milliseconds; 0.5 stores half of kMSecsPerDay. fabs keeps
      // the fraction positive for negative date-times.
      const double fraction = std::fabs(value.ToDateTime() - std::trunc(value.ToDateTime()));
      Put<int32_t>(dest, static_cast<int32_t>(std::llround(fraction * kMSecsPerDay)));
      break;
    }
    case ftFloat: case ftCurrency: case ftBCD: Put<double>(dest, value.ToDouble()); break;
    case ftDateTime: Put<double>(dest, value.ToDateTime()); break;
    case ftLargeint: Put<int64_t>(dest, value.ToInt64()); break;
    case ftBytes: {
      const std::string bytes = value.ToString();
      std::memcpy(dest, bytes.data(), std::min(bytes.size(), static_cast<size_t>(size)));
      break;
    }
    case ftVarBytes: {
      const std::string bytes = value.ToString();
      // The stored length is capped at size and written as a 16-bit prefix ahead of the bytes.
      const uint16_t length = static_cast<uint16_t>(std::min(bytes.size(), static_cast<size_t>(size)));
      Put<uint16_t>(dest, length);
      std::memcpy(dest + 2, bytes.data(), length);
      break;
    }
    default: break;
  }
}

Variant DecodeFieldValue(TFieldType type, int size, const char* src) {
  switch (type) {
    case ftString: case ftFixedChar: return GetText(src, size);
    case ftGuid: return GetText(src, 38);
    case ftWideString: {
      std::u16string wide;
      // Stops at size characters or at the first zero unit.
      for (int i = 0; i < size && Get<char16_t>(src + 2 * i) != 0; ++i) wide += Get<char16_t>(src + 2 * i);
      return ToWin1250(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())));
    }
    case ftSmallint: return static_cast<int32_t>(Get<int16_t>(src));
    case ftWord: return static_cast<int32_t>(Get<uint16_t>(src));
    // Any nonzero stored value reads as true.
    case ftBoolean: return Get<int16_t>(src) != 0;
    case ftInteger: case ftAutoInc: return Get<int32_t>(src);
    case ftDate: return Variant::FromDate(Get<int32_t>(src));
    case ftTime: return Variant::FromDate(Get<int32_t>(src) / kMSecsPerDay);
    case ftFloat: case ftCurrency: case ftBCD: return Get<double>(src);
    case ftDateTime: return Variant::FromDate(Get<double>(src));
    case ftLargeint: return Get<int64_t>(src);
    case ftBytes: return Variant::FromBytes(std::string(src, size));
    // Only the prefixed number of bytes is read, not the whole slot.
    case ftVarBytes: return Variant::FromBytes(std::string(src + 2, Get<uint16_t>(src)));
    default: return Variant::Null();
  }
}

}  // namespace zarn
