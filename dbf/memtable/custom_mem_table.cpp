// TDsCustomMemTable: opening and closing, record buffers, fetching, field
// values, editing, bookmarks and the row interface.
#include "dbf/memtable/custom_mem_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "dbf/memtable/mem_blob_stream.h"
#include "dbf/memtable/slot_value.h"
#include "platform/dataset/db_consts.h"
#include "platform/dataset/text_compare.h"

namespace zarn {
namespace {

// Rounds up to a multiple of alignment: AlignUp(13, 8) = 16, AlignUp(16, 8) = 16.
constexpr int AlignUp(int offset, int alignment) { return (offset + alignment - 1) / alignment * alignment; }

}  // namespace

// The filter is bound to this table's field list for its whole life; InternalOpen tells it when
// the fields change.
TDsCustomMemTable::TDsCustomMemTable() : filter_(Fields()) {}

TDsCustomMemTable::~TDsCustomMemTable() { Close(); }

void TDsCustomMemTable::SetCapacity(int capacity) {
  // Only growth reserves room; a request at or below the row count releases spare capacity
  // instead, so rows are never dropped.
  if (capacity > static_cast<int>(rows_.size())) rows_.reserve(capacity);
  else rows_.shrink_to_fit();
}

// --- opening and closing ---

void TDsCustomMemTable::InternalInitFieldDefs() {
  // The table owns its structure: the definitions are what was given, or,
  // with none given, those of its field objects.
  if (FieldDefs().Count() == 0 && FieldCount() > 0) DefsFromFields();
}

void TDsCustomMemTable::DefsFromFields() {
  struct Kept {
    std::string name;
    int precision;
    TFieldAttributes attributes;
  };
  std::vector<Kept> kept;
  // Precision and attributes are saved by name first, because InitFieldDefsFromFields replaces
  // every definition.
  for (const auto& def : FieldDefs()) kept.push_back({def->Name(), def->Precision(), def->Attributes()});
  InitFieldDefsFromFields();
  for (const Kept& old : kept)
    if (TFieldDef* def = FieldDefs().FindDef(old.name)) {
      def->SetPrecision(old.precision);
      // Attributes are combined with OR, so a flag set on either the new or the old definition
      // survives.
      def->SetAttributes(def->Attributes() | old.attributes);
    }
}

void TDsCustomMemTable::OpenCursor(bool info_query) {
  if (!info_query) {
    // With no definitions given, every data field must have a type the memory rows can hold; an
    // unsupported one raises before anything has changed.
    if (FieldCount() > 0) {
      if (FieldDefs().Count() == 0)
        for (const auto& field : Fields())
          if (field->FieldKind() == fkData && !IsSupportedMemType(field->DataType()))
            DatabaseErrorFmt(kSUnknownFieldType, {field->DisplayName()});
      DefsFromFields();
    }
    // Sort keys point at field objects of an earlier opening, so they are dropped before new
    // fields are bound.
    DropSortKeys();
    // Set before the base opening runs so IsCursorOpen already reports true during it; the catch
    // below turns it off again if opening throws.
    cursor_open_ = true;
  }
  try {
    TDataSet::OpenCursor(info_query);
  } catch (...) {
    cursor_open_ = false;
    throw;
  }
}

void TDsCustomMemTable::InternalOpen() {
  // A bookmark is the 4-byte record id.
  SetBookmarkSize(sizeof(int32_t));
  if (DefaultFields()) CreateFields();
  BindFields(true);
  BindPlaces();
  assert(rows_.empty());
  // The pool's block size comes from the layout that BindPlaces just built, so BindPlaces must
  // come first.
  row_pool_.Reset(TMemoryRecord::SizeOf(layout_.Shape()));
  calc_start_ = layout_.Shape().data_size;
  // Sections follow the data block with alignment padding: data_size 13 and 5 bytes of calculated
  // fields put the bookmark at AlignUp(18, 4) = 20, and the blobs at AlignUp(28,
  // alignof(std::string)), which is 32 where that alignment is 8.
  bookmark_start_ = AlignUp(calc_start_ + CalcFieldsSize(), alignof(BookmarkInfo));
  blobs_start_ = AlignUp(bookmark_start_ + static_cast<int>(sizeof(BookmarkInfo)), alignof(std::string));
  variants_start_ = blobs_start_ + layout_.Shape().blob_count * static_cast<int>(sizeof(std::string));
  buffer_size_ = variants_start_ + layout_.Shape().variant_count * static_cast<int>(sizeof(Variant));
  // -1 means before the first row, so the first gmNext fetch lands on row 0.
  position_ = -1;
  RowsChanged();
  filter_.FieldsChanged();
  // Re-applies the stored filter text, options and on/off switch against the newly bound fields.
  ApplyFilter(Filter(), FilterOptions(), Filtered());
}

void TDsCustomMemTable::BindPlaces() {
  // Field numbers are 1-based positions in this flattened definition list, and places_by_number_
  // is indexed by the same number - 1.
  const std::vector<const TFieldDef*> defs = FieldDefList();
  layout_.Build(defs);
  places_by_number_.assign(defs.size(), nullptr);
  auto_inc_places_.clear();
  for (const auto& field : Fields()) {
    if (field->FieldKind() != fkData) continue;
    // Names match case-insensitively. A data field with no matching definition is not numbered
    // here and gets no place.
    for (size_t i = 0; i < defs.size(); ++i)
      if (SameText(defs[i]->FullName(), field->FullName())) {
        field->SetFieldNo(static_cast<int>(i) + 1);
        places_by_number_[i] = &layout_.At(static_cast<int>(i));
        if (field->DataType() == ftAutoInc) auto_inc_places_.push_back(places_by_number_[i]);
        break;
      }
  }
}

void TDsCustomMemTable::InternalClose() {
  rows_.clear();
  row_pool_.Clear();
  RowsChanged();
  // Ids restart: the next new row gets kNoRecordId + 1. Auto-increment values start again at 1.
  last_id_ = kNoRecordId;
  position_ = -1;
  auto_inc_ = 1;
  DropSortKeys();
  BindFields(false);
  places_by_number_.clear();
  auto_inc_places_.clear();
  if (DefaultFields()) DestroyFields();
  cursor_open_ = false;
}

// --- record buffers ---

TDsCustomMemTable::BookmarkInfo& TDsCustomMemTable::InfoOf(TRecordBuffer buffer) const {
  // bookmark_start_ was aligned for BookmarkInfo in InternalOpen, which makes this cast line up.
  return *reinterpret_cast<BookmarkInfo*>(buffer + bookmark_start_);
}

std::string* TDsCustomMemTable::BlobsOf(TRecordBuffer buffer) const {
  return reinterpret_cast<std::string*>(buffer + blobs_start_);
}

Variant* TDsCustomMemTable::VariantsOf(TRecordBuffer buffer) const {
  return reinterpret_cast<Variant*>(buffer + variants_start_);
}

TRecordBuffer TDsCustomMemTable::AllocRecordBuffer() {
  // operator new returns memory aligned for any of the sections.
  auto* buffer = static_cast<TRecordBuffer>(::operator new(buffer_size_));
  // Only the plain sections up to blobs_start_ (data block, calculated area, bookmark information
  // and padding) are zeroed; strings and variants are constructed in place after it.
  std::memset(buffer, 0, blobs_start_);
  for (int i = 0; i < layout_.Shape().blob_count; ++i) new (BlobsOf(buffer) + i) std::string();
  for (int i = 0; i < layout_.Shape().variant_count; ++i) new (VariantsOf(buffer) + i) Variant();
  return buffer;
}

void TDsCustomMemTable::FreeRecordBuffer(TRecordBuffer& buffer) {
  // Strings and variants were constructed with placement new, so their destructors must run by
  // hand before the raw memory is released.
  for (int i = 0; i < layout_.Shape().blob_count; ++i) BlobsOf(buffer)[i].~basic_string();
  for (int i = 0; i < layout_.Shape().variant_count; ++i) VariantsOf(buffer)[i].~Variant();
  ::operator delete(buffer);
  buffer = nullptr;
}

void TDsCustomMemTable::InternalInitRecord(TRecordBuffer buffer) {
  // The buffer is being reused, so its strings and variants are already live; they are reset by
  // assignment rather than memset.
  std::memset(buffer, 0, bookmark_start_ + sizeof(BookmarkInfo));
  for (int i = 0; i < layout_.Shape().blob_count; ++i) BlobsOf(buffer)[i].clear();
  for (int i = 0; i < layout_.Shape().variant_count; ++i) VariantsOf(buffer)[i] = Variant();
  // kNoRecordId marks a buffer that belongs to no stored row yet; BookmarkValid rejects it.
  InfoOf(buffer).id = kNoRecordId;
}

void TDsCustomMemTable::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(buffer + calc_start_, 0, CalcFieldsSize());
}

void TDsCustomMemTable::RowToBuffer(const TMemoryRecord& row, TRecordBuffer buffer) const {
  // Only the fixed data block is copied byte for byte. Blob texts and variants own memory and are
  // copied by assignment.
  std::memcpy(buffer, row.Data(), layout_.Shape().data_size);
  InfoOf(buffer) = {row.Id(), bfCurrent};
  for (int i = 0; i < layout_.Shape().blob_count; ++i) BlobsOf(buffer)[i] = row.Blob(i);
  for (int i = 0; i < layout_.Shape().variant_count; ++i) VariantsOf(buffer)[i] = row.VariantValue(i);
}

void TDsCustomMemTable::BufferToRow(TRecordBuffer buffer, TMemoryRecord& row) const {
  // The row keeps its own id; the buffer's bookmark section is never copied back.
  std::memcpy(row.Data(), buffer, layout_.Shape().data_size);
  for (int i = 0; i < layout_.Shape().blob_count; ++i) row.Blob(i) = BlobsOf(buffer)[i];
  for (int i = 0; i < layout_.Shape().variant_count; ++i) row.VariantValue(i) = VariantsOf(buffer)[i];
}

TMemoryRecord::Ptr TDsCustomMemTable::NewRowFrom(TRecordBuffer buffer) {
  // Ids grow by one per new row, so comparing ids gives creation order. They restart only when the
  // last row is deleted or the table closes.
  TMemoryRecord::Ptr row = TMemoryRecord::Create(row_pool_, layout_.Shape(), ++last_id_);
  BufferToRow(buffer, *row);
  return row;
}

void TDsCustomMemTable::FillAutoIncFields(char* data) {
  if (auto_inc_places_.empty()) return;
  // Every auto-increment field of a row gets the same value, and the counter moves once per row:
  // with two such fields, the first row holds 1 in both and the next row holds 2.
  for (const MemFieldPlace* place : auto_inc_places_) WritePlace(*place, Variant(auto_inc_), data, nullptr);
  ++auto_inc_;
}

// --- fetching ---

TGetResult TDsCustomMemTable::GetRecord(TRecordBuffer buffer, TGetMode mode, bool check) {
  const int count = static_cast<int>(rows_.size());
  TGetResult result = grOK;
  switch (mode) {
    case gmCurrent:
      // gmCurrent fails when the position is outside the rows or the filter rejects the row there;
      // with check set, that failure raises "no data found".
      if (position_ < 0 || position_ >= count || !RowAccepted()) result = grError;
      break;
    case gmNext:
      // Already on or past the last row: reports EOF without moving.
      if (position_ >= count - 1) {
        result = grEOF;
        break;
      }
      // Skips rows the filter rejects. Running off the end puts the cursor back on the last index
      // and reports EOF: with 3 rows, position 0, and rows 1 and 2 rejected, the cursor ends at 2
      // with grEOF.
      do ++position_;
      while (position_ < count && !RowAccepted());
      if (position_ >= count) {
        position_ = count - 1;
        result = grEOF;
      }
      break;
    case gmPrior:
      // On or before the first row: parks at -1 and reports BOF.
      if (position_ <= 0) {
        position_ = -1;
        result = grBOF;
        break;
      }
      do --position_;
      while (position_ >= 0 && !RowAccepted());
      if (position_ < 0) {
        position_ = -1;
        result = grBOF;
      }
      break;
  }
  // Calculated fields are filled after the stored values are copied in, so they can read them.
  if (result == grOK) {
    RowToBuffer(*rows_[position_], buffer);
    GetCalcFields(buffer);
  } else if (result == grError && check) {
    DatabaseError(kSNoDataFound);
  }
  return result;
}

// Only parks the cursor before the rows; the next gmNext fetch finds the first accepted row.
void TDsCustomMemTable::InternalFirst() { position_ = -1; }

// Parks one past the last row, so gmPrior finds the last accepted row and InternalPost appends.
void TDsCustomMemTable::InternalLast() { position_ = static_cast<int>(rows_.size()); }

// --- field values ---

const MemFieldPlace* TDsCustomMemTable::PlaceOf(const TField& field) const {
  const int number = field.FieldNo();
  // FieldNo is 1-based; zero, negative and out-of-range numbers belong to fields BindPlaces did
  // not number, and these have no place.
  if (number <= 0 || number > static_cast<int>(places_by_number_.size())) return nullptr;
  return places_by_number_[number - 1];
}

bool TDsCustomMemTable::GetFieldData(const TField& field, Variant& value) {
  TRecordBuffer buffer = StateBuffer();
  if (!buffer) return false;
  // Calculated values exist only in the buffer's calculated area, and they are readable only in
  // these states.
  if (field.IsCalculated()) {
    switch (State()) {
      case dsBrowse: case dsEdit: case dsInsert: case dsCalcFields:
        return ReadCalcField(buffer + calc_start_, field, value);
      default:
        return false;
    }
  }
  const MemFieldPlace* place = PlaceOf(field);
  // A place with a negative offset reads as no value.
  if (!place || place->offset < 0) return false;
  return ReadPlace(*place, buffer, BlobsOf(buffer), VariantsOf(buffer), &value);
}

void TDsCustomMemTable::SetFieldData(TField& field, const Variant& value) {
  CheckFieldWrite(field, value);
  TRecordBuffer buffer = StateBuffer();
  if (!buffer) return;
  if (field.IsCalculated()) {
    WriteCalcField(buffer + calc_start_, field, value);
  } else if (const MemFieldPlace* place = PlaceOf(field); place && place->offset >= 0) {
    // Only the state buffer changes; the stored row is updated at Post.
    WritePlace(*place, value, buffer, VariantsOf(buffer));
  }
  FieldChanged(field);
}

void TDsCustomMemTable::CheckNotFiltering() const {
  if (State() == dsFilter) DatabaseError(kSNotEditing);
}

// --- editing ---

void TDsCustomMemTable::InternalPost() {
  // Edit copies the buffer over the current row in place and keeps its id. Insert and append build
  // a new row with the next id.
  CheckNotFiltering();
  TRecordBuffer buffer = ActiveBuffer();
  const int count = static_cast<int>(rows_.size());
  if (State() == dsEdit) {
    BufferToRow(buffer, *rows_.at(position_));
  } else {
    FillAutoIncFields(buffer);
    // At or past the end (after Last, or an append) the new row goes last; otherwise it is
    // inserted at the cursor, ahead of the current row.
    if (position_ >= count) {
      rows_.push_back(NewRowFrom(buffer));
      position_ = count;
    } else {
      // A cursor parked at -1 inserts at the front.
      position_ = std::max(position_, 0);
      rows_.insert(rows_.begin() + position_, NewRowFrom(buffer));
    }
  }
  RowsChanged();
}

void TDsCustomMemTable::InternalAddRecord(TRecordBuffer buffer, bool append) {
  // The list entry is reserved first, so position_ already names the new row's index when the row
  // is built and stored there.
  if (append) {
    position_ = static_cast<int>(rows_.size());
    rows_.push_back(nullptr);
  } else {
    position_ = std::max(position_, 0);
    rows_.insert(rows_.begin() + position_, nullptr);
  }
  FillAutoIncFields(buffer);
  rows_[position_] = NewRowFrom(buffer);
  RowsChanged();
}

void TDsCustomMemTable::InternalDelete() {
  // After the erase, the same index holds the next row. At the end the cursor steps back one, then
  // further back past rejected rows, down to -1 at most.
  rows_.erase(rows_.begin() + position_);
  RowsChanged();
  if (position_ >= static_cast<int>(rows_.size())) --position_;
  while (position_ >= 0 && !RowAccepted()) --position_;
  // With no rows left, ids restart, so the next row gets the first id again.
  if (rows_.empty()) last_id_ = kNoRecordId;
}

// --- bookmarks and record numbers ---

void TDsCustomMemTable::GetBookmarkData(TRecordBuffer buffer, char* data) {
  // memcpy is used because the bookmark bytes carry no alignment guarantee.
  std::memcpy(data, &InfoOf(buffer).id, sizeof(int32_t));
}

void TDsCustomMemTable::SetBookmarkData(TRecordBuffer buffer, const char* data) {
  std::memcpy(&InfoOf(buffer).id, data, sizeof(int32_t));
}

TBookmarkFlag TDsCustomMemTable::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(InfoOf(buffer).flag);
}

void TDsCustomMemTable::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) { InfoOf(buffer).flag = flag; }

namespace {

int32_t IdOfBookmark(const char* data) {
  int32_t id;
  std::memcpy(&id, data, sizeof id);
  return id;
}

}  // namespace

// Linear search: ids are unique, but after inserts and sorts the rows are in no id order.
int TDsCustomMemTable::IndexOfId(int32_t id) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->Id() == id) return static_cast<int>(i);
  return -1;
}

bool TDsCustomMemTable::BookmarkValid(const TBookmark& bookmark) {
  // Only checks that the id was once handed out, so a deleted row's bookmark still passes.
  if (!cursor_open_ || bookmark.size() != sizeof(int32_t)) return false;
  const int32_t id = IdOfBookmark(bookmark.data());
  return id != kNoRecordId && id <= last_id_;
}

int TDsCustomMemTable::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  // An empty bookmark equals another empty one and sorts before any non-empty one. Otherwise ids
  // decide, which means creation order.
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
  const int32_t x = IdOfBookmark(a.data()), y = IdOfBookmark(b.data());
  return x < y ? -1 : x > y ? 1 : 0;
}

void TDsCustomMemTable::InternalGotoBookmark(const char* bookmark) {
  // An id that is no longer stored leaves the cursor where it was.
  const int index = IndexOfId(IdOfBookmark(bookmark));
  if (index < 0) return;
  const int previous = position_;
  position_ = index;
  // A target row that the filter rejects also leaves the cursor where it was.
  if (!RowAccepted()) position_ = previous;
}

void TDsCustomMemTable::InternalSetToRecord(TRecordBuffer buffer) {
  InternalGotoBookmark(reinterpret_cast<const char*>(&InfoOf(buffer).id));
}

int TDsCustomMemTable::GetRecNo() {
  UpdateCursorPos();
  // Parked before the first row with rows present, the number reported is 1, not 0.
  if (position_ == -1 && !rows_.empty()) return 1;
  return position_ + 1;
}

void TDsCustomMemTable::SetRecNo(int rec_no) {
  if (rec_no < 1 || rec_no > static_cast<int>(rows_.size())) return;
  CheckBrowseMode();
  DoBeforeScroll();
  position_ = rec_no - 1;
  // Resync refills the record buffers around the new position.
  Resync(false);
  DoAfterScroll();
}

// --- blobs ---

std::unique_ptr<TStream> TDsCustomMemTable::CreateBlobStream(TField& field, TBlobStreamMode mode) {
  return std::make_unique<TMemBlobStream>(*this, field, mode);
}

void TDsCustomMemTable::CloseBlob(TField& field) {
  const MemFieldPlace* place = PlaceOf(field);
  TRecordBuffer buffer = ActiveBuffer();
  // Discards unsaved blob changes in the buffer: in edit the stored row's text comes back,
  // otherwise the text is emptied.
  if (!place || place->blob < 0 || !buffer) return;
  std::string& text = BlobsOf(buffer)[place->blob];
  if (State() == dsEdit && position_ >= 0 && position_ < static_cast<int>(rows_.size()))
    text = rows_[position_]->Blob(place->blob);
  else
    text.clear();
}

// --- row interface ---

const std::vector<int>& TDsCustomMemTable::VisibleRows() {
  // RowAccepted tests the row at position_, so the list is built by walking position_ over every
  // row and then restoring it. The indices come out ascending, which CurrentRow's binary search
  // relies on.
  if (!visible_rows_) {
    std::vector<int> visible;
    const int saved = position_;
    for (position_ = 0; position_ < static_cast<int>(rows_.size()); ++position_)
      if (RowAccepted()) visible.push_back(position_);
    position_ = saved;
    visible_rows_ = std::move(visible);
  }
  return *visible_rows_;
}

int TDsCustomMemTable::RowCount() {
  if (!Active()) return 0;
  // Unfiltered, every row counts; filtered, only the visible ones.
  return Filtered() ? static_cast<int>(VisibleRows().size()) : static_cast<int>(rows_.size());
}

Variant TDsCustomMemTable::RowValue(int row, const TField& field) {
  // When filtered, grid rows map through the visible list; at() throws for a grid row out of
  // range.
  const int index = Filtered() ? VisibleRows().at(row) : row;
  const TMemoryRecord& record = *rows_.at(index);
  const MemFieldPlace* place = PlaceOf(field);
  Variant value;
  if (!place || !ReadPlace(*place, record.Data(), record.BlobTexts(), record.VariantValues(), &value))
    return Variant::Null();
  return value;
}

int TDsCustomMemTable::CurrentRow() {
  // In insert state the record is not stored yet, so it has no grid row.
  if (!Active() || IsEmpty() || State() == dsInsert) return -1;
  const int32_t id = InfoOf(ActiveBuffer()).id;
  // The cursor's row is tried first, which avoids IndexOfId's linear search; otherwise the
  // buffer's id is looked up.
  const bool at_position = position_ >= 0 && position_ < static_cast<int>(rows_.size()) && rows_[position_]->Id() == id;
  const int index = at_position ? position_ : IndexOfId(id);
  if (index < 0 || !Filtered()) return index;
  const std::vector<int>& visible = VisibleRows();
  const auto found = std::lower_bound(visible.begin(), visible.end(), index);
  // Binary search in the ascending visible list: with visible {1, 4, 7}, index 4 gives grid row 1,
  // and index 5, hidden by the filter, gives -1.
  return found != visible.end() && *found == index ? static_cast<int>(found - visible.begin()) : -1;
}

void TDsCustomMemTable::GotoRow(int row) {
  CheckBrowseMode();
  const int index = Filtered() ? VisibleRows().at(row) : row;
  // Out-of-range rows are ignored without scrolling or raising.
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  DoBeforeScroll();
  position_ = index;
  Resync(false);
  DoAfterScroll();
}

// Grid sorting always uses one field and is case-sensitive; it replaces any earlier key list.
void TDsCustomMemTable::SortRows(TField& field, bool descending) { SortByFields(field.FieldName(), false, descending); }

}  // namespace zarn
