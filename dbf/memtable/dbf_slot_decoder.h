// Decoding the fields of a DBF record image straight into the slots of a
// memory table row, for the copy of a DBF table into a memory table. A field
// read and write would pass each value through a Variant (and a text through
// two string copies); for the pairs below the decoded value is already what
// the slot stores, so the bytes come out the same without them:
//
//   C      into a text slot (ftString, ftFixedChar): the text, cut to the slot
//   N, F, O into a float slot (ftFloat, ftCurrency): the double
//   D      into a date slot (ftDate): the day of the date
//
// Every other pair goes through the fields. One decoder serves all the pairs
// of a copy, so that a row costs one call however many fields it has.
#pragma once

#include <cstdint>
#include <vector>

#include "dbf/field.h"
#include "dbf/memtable/row_layout.h"

namespace zarn {

class DbfSlotDecoder {
 public:
  // True when DBF field `field` decodes into `place` as above.
  static bool Fits(const TDbfField& field, const MemFieldPlace& place);

  // `read_table` is the table's (TDbfHandle::ReadTable) for the whole copy.
  explicit DbfSlotDecoder(const uint8_t* read_table) : read_table_(read_table) {}
  // Adds a pair that Fits.
  void Add(const TDbfField& field, const MemFieldPlace& place);

  // Decodes the fields of `image` into their slots in the row data block
  // `data` (zeroed by the row's creation): presence byte set and value
  // written unless the field is null; a text's slot is zero after its end,
  // as a field write leaves it.
  void Decode(const char* image, char* data);

 private:
  enum class Kind : uint8_t {
    kText,      // a text field no longer than the slot: decoded in place
    kLongText,  // a text field longer than the slot: decoded aside and cut
    kNumber,
    kDate,
  };
  struct Column {
    const TDbfField* field;
    int slot;       // offset of the presence byte in the data block
    int slot_size;  // the place's size: the longest text the slot holds
    Kind kind;
  };

  bool DecodeText(const Column& column, const char* image, char* text) const;
  bool DecodeLongText(const Column& column, const char* image, char* text);

  const uint8_t* read_table_;
  std::vector<Column> columns_;
  // Room for a text longer than its slot.
  std::vector<char> scratch_;
};

}  // namespace zarn
