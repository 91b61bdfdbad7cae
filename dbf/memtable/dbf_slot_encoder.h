// Encoding the slots of a memory table row straight into the fields of a DBF
// record image, for the copy of a memory table into a DBF table: the mirror
// of DbfSlotDecoder. A field write would pass each value through a Variant
// and the field's conversion; for the pairs below the slot already holds
// what the conversion gives, so the bytes come out the same without them:
//
//   text slot (ftString, ftFixedChar)        into C: the text
//   float slot (ftFloat)                      into N, F, O: the double
//   integer slot (ftSmallint, ftInteger, ftWord) into N, F, O: as a double
//   date slot (ftDate)                        into D: the day
//
// An empty text and a slot without its presence byte store the field's null
// form, as a null value does. Every other pair goes through the fields.
#pragma once

#include "dbf/field.h"
#include "dbf/memtable/row_layout.h"

namespace zarn {

class DbfSlotEncoder {
 public:
  // True when the slot at `place` can be encoded into `field` as above.
  static bool Fits(const MemFieldPlace& place, const TDbfField& field);
  DbfSlotEncoder(const MemFieldPlace& place, const TDbfField& field) : place_(&place), field_(&field) {}

  // Encodes the slot of the row data block `data` into `image`.
  void Encode(const char* data, char* image) const;

 private:
  const MemFieldPlace* place_;
  const TDbfField* field_;
};

}  // namespace zarn
