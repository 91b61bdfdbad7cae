/*
 * Fits decides whether a memory-table slot can be written straight into a DBF field. Encode reads
 * one slot from a row's data block and passes its value to the field's SetData, or passes null
 * when the slot is absent. Integer slots widen to a double for numeric fields, and date slots go
 * through DateTimeToDayNumber.
 */
#include "dbf/memtable/dbf_slot_encoder.h"

#include <cstdint>
#include <cstring>

#include "dbf/field_codec.h"

namespace zarn {
namespace {

bool IsTextSlot(TFieldType type) { return type == ftString || type == ftFixedChar; }
bool IsIntegerSlot(TFieldType type) { return type == ftSmallint || type == ftInteger || type == ftWord; }

// Reads a T from just after the presence byte; memcpy copes with a slot that is not aligned for T.
template <class T>
T SlotValue(const char* slot) {
  T value;
  std::memcpy(&value, slot + 1, sizeof value);
  return value;
}

}  // namespace

bool DbfSlotEncoder::Fits(const MemFieldPlace& place, const TDbfField& field) {
  if (place.offset < 0) return false;
  switch (field.Rule()) {
    case FieldRule::kText: return IsTextSlot(place.type);
    case FieldRule::kNumber: case FieldRule::kDouble:
      return place.type == ftFloat || IsIntegerSlot(place.type);
    case FieldRule::kDate: return place.type == ftDate;
    default: return false;
  }
}

void DbfSlotEncoder::Encode(const char* data, char* image) const {
  const char* slot = data + place_->offset;
  // A text slot whose first text byte is zero counts as absent, so an empty text stores the
  // field's null form.
  const bool present = slot[0] != 0 && !(IsTextSlot(place_->type) && slot[1] == 0);
  if (!present) {
    field_->SetData(image, nullptr);
    return;
  }
  switch (field_->Rule()) {
    case FieldRule::kText:
      field_->SetData(image, slot + 1);
      break;
    case FieldRule::kNumber: case FieldRule::kDouble: {
      double number;
      switch (place_->type) {
        case ftSmallint: number = SlotValue<int16_t>(slot); break;
        case ftWord: number = SlotValue<uint16_t>(slot); break;
        case ftInteger: number = SlotValue<int32_t>(slot); break;
        default: number = SlotValue<double>(slot); break;
      }
      field_->SetData(image, &number);
      break;
    }
    default: {
      // The slot's day is turned into the field's day number before SetData.
      const int32_t day_number = DateTimeToDayNumber(SlotValue<int32_t>(slot));
      field_->SetData(image, &day_number);
      break;
    }
  }
}

}  // namespace zarn
