/*
 * Fits checks a DBF field against a memory-table slot, and Add records each accepted pair with the
 * way it decodes. Decode then walks those columns for each record image, writing a presence byte
 * and the value after it. A text no longer than its slot decodes in place; a longer one goes
 * through a shared scratch buffer and is cut to the slot.
 */
#include "dbf/memtable/dbf_slot_decoder.h"

#include <cstring>

#include "dbf/field_codec.h"

namespace zarn {

bool DbfSlotDecoder::Fits(const TDbfField& field, const MemFieldPlace& place) {
  // A negative offset is rejected before any type is checked.
  if (place.offset < 0) return false;
  switch (field.Rule()) {
    case FieldRule::kText: return place.type == ftString || place.type == ftFixedChar;
    // Both number rules decode to a double, which float and currency slots both store.
    case FieldRule::kNumber: case FieldRule::kDouble: return place.type == ftFloat || place.type == ftCurrency;
    case FieldRule::kDate: return place.type == ftDate;
    default: return false;
  }
}

void DbfSlotDecoder::Add(const TDbfField& field, const MemFieldPlace& place) {
  Kind kind;
  switch (field.Rule()) {
    // For example, a 10-byte field into a slot of size 10 decodes in place, while the same field
    // into a slot of size 4 takes the long-text path.
    case FieldRule::kText: kind = field.GetLength() <= place.size ? Kind::kText : Kind::kLongText; break;
    case FieldRule::kDate: kind = Kind::kDate; break;
    default: kind = Kind::kNumber; break;
  }
  columns_.push_back({&field, place.offset, place.size, kind});
}

// The codec writes the field's text, its end and perhaps padding after
// that within the field's length; the padding is cleared.
bool DbfSlotDecoder::DecodeText(const Column& column, const char* image, char* text) const {
  const bool has_value = column.field->GetImageData(image, read_table_, text);
  const size_t length = static_cast<size_t>(column.field->GetLength());
  // kText guarantees the field length is no more than the slot size, so this stays inside the
  // slot. For a 12-byte field whose text ends at byte 3, bytes 3 to 11 of the value are cleared.
  const size_t end = strnlen(text, length);
  std::memset(text + end, 0, length - end);
  return has_value;
}

bool DbfSlotDecoder::DecodeLongText(const Column& column, const char* image, char* text) {
  // The scratch buffer is reused across rows and resized to the field's data size for each long
  // text.
  scratch_.resize(static_cast<size_t>(column.field->GetDataSize()));
  if (!column.field->GetImageData(image, read_table_, scratch_.data())) return false;
  // At most slot_size bytes are copied, with no terminating zero: a 30-byte text into a 4-byte
  // slot copies 4 bytes. The rest of the slot stays as the row's creation left it.
  std::memcpy(text, scratch_.data(), strnlen(scratch_.data(), static_cast<size_t>(column.slot_size)));
  return true;
}

void DbfSlotDecoder::Decode(const char* image, char* data) {
  for (const Column& column : columns_) {
    char* slot = data + column.slot;
    // The value starts one byte after the presence byte at the column's offset.
    char* value = slot + 1;
    bool has_value = false;
    switch (column.kind) {
      case Kind::kText: has_value = DecodeText(column, image, value); break;
      case Kind::kLongText: has_value = DecodeLongText(column, image, value); break;
      case Kind::kNumber: {
        double number;
        has_value = column.field->GetImageData(image, read_table_, &number);
        if (has_value) std::memcpy(value, &number, sizeof number);
        break;
      }
      case Kind::kDate: {
        int32_t day_number;
        has_value = column.field->GetImageData(image, read_table_, &day_number);
        if (has_value) {
          // Whole days from day 0 of TDateTime: the slot's form of a date.
          const int32_t day = day_number - kDayNumberOfDateZero;
          std::memcpy(value, &day, sizeof day);
        }
        break;
      }
    }
    // Every column gets a presence byte: 0 when GetImageData reports no value. A number or date
    // with no value leaves its value bytes untouched.
    slot[0] = has_value ? 1 : 0;
  }
}

}  // namespace zarn
