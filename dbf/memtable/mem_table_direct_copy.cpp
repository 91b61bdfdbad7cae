// TDsCustomMemTable: the copy loop that stores rows straight into the row
// list. Field pairs are worked out once per copy; each row is then filled
// by the cheapest means that gives what a field write would store:
//
//   - from another memory table, slots of the same type and size are copied
//     as bytes out of the source's active record, adjacent ones as one run
//     (a table copied with its own structure copies its record image whole);
//   - from a DBF table, C, N and D fields are decoded from the record image
//     into their slots (DbfSlotDecoder); when every field is, a copy of the
//     whole table takes the images from the table's bulk read
//     (TDsDbfTable::ReadRecordImages) rather than moving it row by row;
//   - every other pair passes its value through the fields: read as a
//     Variant, converted to the destination field's type, written to the slot.
//
// The copy out into a DBF table fills a record image per row the same way
// (DbfSlotEncoder, else the fields' values) and hands it to the table, which
// appends it as a post would.
#include <algorithm>
#include <cstring>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/dbf_table/record_value.h"
#include "dbf/memtable/custom_mem_table.h"
#include "dbf/memtable/dbf_slot_decoder.h"
#include "dbf/memtable/dbf_slot_encoder.h"
#include "dbf/memtable/slot_value.h"
#include "platform/dataset/field_buffer.h"
#include "platform/dataset/record_copy.h"

namespace zarn {
namespace {

// A source field and the place in a row of the field of the same name.
struct PlacePair {
  const TField* from;
  const TField* to;
  const MemFieldPlace* place;  // null for a field without storage
};

// True when `value` already has the kind that a field of `type` converts
// values to, and its slot encoding does what the conversion would (texts are
// cut to the slot's size, dates and times to their part either way), so it
// can be stored without converting. Integers are always converted: the
// conversion checks their range.
bool StoresAsIs(TFieldType type, const Variant& value) {
  switch (FamilyOf(type)) {
    case TFieldFamily::Text: return value.Type() == VarType::String;
    case TFieldFamily::Float: return value.Type() == VarType::Double;
    case TFieldFamily::Date: case TFieldFamily::Time: case TFieldFamily::DateTime: return value.Type() == VarType::Date;
    case TFieldFamily::Boolean: return value.Type() == VarType::Boolean;
    default: return false;
  }
}

// Stores a text that the source keeps as bytes (TDataSet::GetHeldText) into
// a text slot as WritePlace stores it, without a Variant in between; false
// when the source keeps no bytes for the field.
bool StoreHeldText(const PlacePair& pair, char* data) {
  const MemFieldPlace* place = pair.place;
  if (!place || place->offset < 0 || (place->type != ftString && place->type != ftFixedChar)) return false;
  std::string_view text;
  bool is_null = true;
  if (!pair.from->DataSet().GetHeldText(*pair.from, &text, &is_null)) return false;
  if (is_null) return true;  // a new row's slot is zeroed: no value
  char* slot = data + place->offset;
  const size_t length = std::min(text.size(), static_cast<size_t>(place->size));
  slot[0] = 1;
  std::memcpy(slot + 1, text.data(), length);
  slot[1 + length] = '\0';
  return true;
}

// Stores the current value of pair.from into `row` as pair.to's write would:
// blob fields take the value's text, every other field the value converted
// to its type (which raises when it does not fit, stored or not).
void StoreValue(const PlacePair& pair, TMemoryRecord& row) {
  if (StoreHeldText(pair, row.Data())) return;
  const Variant value = pair.from->AsVariant();
  const MemFieldPlace* place = pair.place;
  if (place && place->blob >= 0) {
    row.Blob(place->blob) = value.ToString();
  } else if (place && place->offset >= 0 && (value.IsClear() || StoresAsIs(place->type, value))) {
    WritePlace(*place, value, row.Data(), row.VariantValues());
  } else {
    const Variant converted = pair.to->ToFieldValue(value);
    if (place && place->offset >= 0) WritePlace(*place, converted, row.Data(), row.VariantValues());
  }
}

// `source` when it is a DBF table whose handle's current record is, row
// after row, the record the source shows: nothing but the copy moves it,
// since the source has no after-scroll event and no calculated fields that
// could read on their own. Else null.
TDsDbfTable* DbfReadingEachRow(TDataSet& source) {
  auto* table = dynamic_cast<TDsDbfTable*>(&source);
  if (!table || table->AfterScroll || table->OnCalcFields) return nullptr;
  for (const auto& field : table->Fields())
    if (field->FieldKind() != fkData) return nullptr;
  return table;
}

// Bytes of a source record buffer copied to the same number of bytes of a
// row's data block.
struct SlotRun {
  int from, to, length;
};

// True when the slots hold the same value the same way: same type and size,
// and the value in the slot itself (a variant's value and a structured
// field's children live elsewhere). A text whose presence byte is set but
// whose text is empty is copied as it is; it reads as null either way.
bool SameSlot(const MemFieldPlace& from, const MemFieldPlace& to) {
  return from.offset >= 0 && to.offset >= 0 && from.type == to.type && from.size == to.size &&
         from.type != ftVariant && from.type != ftADT;
}

// The slot runs sorted by source offset, with runs that continue each other
// in both the source and the row joined into one.
std::vector<SlotRun> JoinRuns(std::vector<SlotRun> runs) {
  std::sort(runs.begin(), runs.end(), [](const SlotRun& a, const SlotRun& b) { return a.from < b.from; });
  std::vector<SlotRun> joined;
  for (const SlotRun& run : runs)
    if (!joined.empty() && joined.back().from + joined.back().length == run.from &&
        joined.back().to + joined.back().length == run.to)
      joined.back().length += run.length;
    else
      joined.push_back(run);
  return joined;
}

// Room for `more` rows after those in `rows`, grown at least twofold so that
// copies appended one after another stay linear.
void ReserveMore(std::vector<TMemoryRecord::Ptr>& rows, size_t more) {
  if (rows.capacity() - rows.size() < more) rows.reserve(std::max(rows.size() + more, 2 * rows.capacity()));
}

}  // namespace

bool TDsCustomMemTable::CanAppendRowsDirectly() const { return NothingWatchesNewRows(*this); }

int32_t TDsCustomMemTable::AppendRowsDirectly(TDataSet& source, int32_t limit, bool from_first) {
  auto* memory = dynamic_cast<TDsCustomMemTable*>(&source);
  TDsDbfTable* dbf = from_first ? DbfReadingEachRow(source) : nullptr;
  TDbfHandle* images = dbf ? dbf->Handle() : nullptr;
  std::vector<SlotRun> runs;
  DbfSlotDecoder decoder(images ? images->ReadTable() : nullptr);
  std::vector<PlacePair> pairs;
  for (const auto& field : source.Fields()) {
    const TField* counterpart = FindField(field->FieldName());
    if (!counterpart) continue;
    const MemFieldPlace* place = PlaceOf(*counterpart);
    const MemFieldPlace* from_place = memory && place ? memory->PlaceOf(*field) : nullptr;
    const TDbfField* dbf_field = images && place ? images->Header()->FieldByNumber(field->FieldNo()) : nullptr;
    if (from_place && SameSlot(*from_place, *place))
      runs.push_back({from_place->offset, place->offset, 1 + FieldDataSize(place->type, place->size)});
    else if (dbf_field && DbfSlotDecoder::Fits(*dbf_field, *place))
      decoder.Add(*dbf_field, *place);
    else
      pairs.push_back({field.get(), counterpart, place});
  }
  runs = JoinRuns(std::move(runs));
  // The state notices of Append and Post, which the disabled controls get
  // as one when they are enabled again.
  if (!source.Eof()) DataEvent(deUpdateState);
  // Nothing below asks for the rows the filter shows, so forgetting them
  // once serves every row added.
  RowsChanged();
  // Adds the row that the source shows; `image` is its record image when
  // the source is a DBF table.
  auto append_row = [&](const char* image) {
    TMemoryRecord::Ptr row = TMemoryRecord::Create(row_pool_, layout_.Shape(), last_id_ + 1);
    for (const SlotRun& run : runs) std::memcpy(row->Data() + run.to, memory->ActiveBuffer() + run.from, run.length);
    decoder.Decode(image, row->Data());
    for (const PlacePair& pair : pairs) StoreValue(pair, *row);
    FillAutoIncFields(row->Data());
    rows_.push_back(std::move(row));
    ++last_id_;
  };
  // Every field decodes from the image alone: the images are read in bulk
  // unless a before-scroll event would have to see each row. The table's
  // record count bounds the rows.
  if (dbf && pairs.empty() && !dbf->BeforeScroll) {
    ReserveMore(rows_, images->GetRecordCount());
    return dbf->ReadRecordImages(append_row);
  }
  int32_t count = 0;
  while (!source.Eof()) {
    append_row(images ? images->CurrentRecord() : nullptr);
    if (++count >= limit) break;
    source.Next();
  }
  return count;
}

bool TDsCustomMemTable::CanAppendImagesTo(const TDsDbfTable& destination) {
  return !destination.Filtered() && destination.CanModify() && NothingWatchesNewRows(destination);
}

int32_t TDsCustomMemTable::AppendImagesTo(TDsDbfTable& destination, int32_t limit, bool by_name,
                                          const TRowsCopied& copied) {
  TDbfHandle* handle = destination.Handle();
  std::vector<DbfSlotEncoder> encoders;
  std::vector<TFieldPair> pairs, memos;
  for (const auto& [from, to] : CopiedFieldPairs(*this, destination, by_name)) {
    const MemFieldPlace* place = PlaceOf(*from);
    const TDbfField* field = handle->Header()->FieldByNumber(to->FieldNo());
    if (field && field->Rule() == FieldRule::kBlock) memos.emplace_back(from, to);
    else if (place && field && DbfSlotEncoder::Fits(*place, *field)) encoders.emplace_back(*place, *field);
    else pairs.emplace_back(from, to);
  }
  std::vector<char> image(static_cast<size_t>(handle->GetRecordSize()));
  int32_t count = 0;
  while (!Eof()) {
    handle->InitRecord(image.data());
    for (const DbfSlotEncoder& encoder : encoders) encoder.Encode(ActiveBuffer(), image.data());
    for (const auto& [from, to] : pairs) WriteCopiedValue(handle, *from, *to, image.data());
    for (const auto& [from, to] : memos) CheckDbfCode(WriteCopiedMemo(handle, *from, *to, image.data()));
    destination.AppendRecordImage(image.data());
    ++count;
    if (copied) copied(count);
    if (count >= limit) break;
    Next();
  }
  return count;
}

}  // namespace zarn
