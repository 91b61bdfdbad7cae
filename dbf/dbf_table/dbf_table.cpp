/*
 * Backs a dataset with a DBF table handle. Properties are set while closed; OpenCursor opens the
 * handle from the folder and table name, and InternalOpen binds fields and computes where each
 * section of a record buffer starts. Reads through the handle fill a buffer's record image, then
 * FinishRead fills the record info and the 4-byte bookmark from the record number, empties the
 * blob slots and computes calculated fields. Edits and deletes go to the handle first and then
 * tell the row cache rows_ what changed, dropping it whole where a filter could hide or show rows.
 * Bookmarks are record numbers compared as signed 32-bit integers.
 */
#include "dbf/dbf_table/dbf_table.h"

#include <cstring>
#include <new>

#include "dbf/dbf_table/dbf_blob_stream.h"
#include "dbf/dbf_table/dbf_field_defs.h"
#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/dbf_table/record_value.h"
#include "dbf/dbf_table/table_path.h"
#include "dbf/errors.h"
#include "platform/dataset/db_consts.h"

namespace zarn {
namespace {

// Rounds offset up to a multiple of alignment by integer division: 45 with alignment 8 gives (45 +
// 7) / 8 * 8 = 48, while 48 stays 48.
int AlignUp(int offset, int alignment) { return (offset + alignment - 1) / alignment * alignment; }

}  // namespace

TDsDbfTable::~TDsDbfTable() {
  // Close can raise while writing what an exclusive table held back, and a destructor must not let
  // that escape, so it goes to HandleCurrentException; the table still leaves its folder's
  // register afterwards.
  try {
    Close();
  } catch (...) {
    HandleCurrentException();
  }
  if (database_) database_->UnregisterTable(this);
}

// --- properties ---

void TDsDbfTable::SetDatabase(TDsDatabase* database) {
  CheckInactive();
  // Setting the same folder again returns before the unregister and register pair.
  if (database == database_) return;
  if (database_) database_->UnregisterTable(this);
  database_ = database;
  if (database_) database_->RegisterTable(this);
}

void TDsDbfTable::DatabaseDestroyed() { database_ = nullptr; }

void TDsDbfTable::SetTableName(std::string name) {
  CheckInactive();
  table_name_ = std::move(name);
  // The field definitions described the previous file, so they are marked as not loaded.
  FieldDefs().SetUpdated(false);
  DataEvent(deLayoutChange);
}

void TDsDbfTable::SetExclusive(bool exclusive) {
  CheckInactive();
  // The folder's exclusive flag wins, so clearing the property on a table of an exclusive folder
  // still leaves it true.
  exclusive_ = exclusive || (database_ && database_->Exclusive());
}

void TDsDbfTable::SetReadOnly(bool read_only) {
  CheckInactive();
  read_only_ = read_only || (database_ && database_->ReadOnly());
}

void TDsDbfTable::SetBufferRecords(int records) {
  CheckInactive();
  // Zero or negative counts keep the previous value, which becomes cache_capacity at the next
  // open.
  if (records >= 1) buffer_records_ = records;
}

void TDsDbfTable::SetShowDeleted(bool show) {
  if (show == show_deleted_) return;
  show_deleted_ = show;
  // While closed only the field changes; OpenOptions passes it to the handle at the next open.
  if (!handle_) return;
  CheckBrowseMode();
  handle_->SetShowDeleted(show);
  // The cached record numbers and images were gathered under the old visibility, so the cache is
  // dropped and the cursor resynchronised on the handle's position.
  rows_.Invalidate();
  UpdateCursorPos();
  Resync(false);
}

void TDsDbfTable::SetCodePage(CP_TYPE code_page) {
  if (code_page == code_page_) return;
  code_page_ = code_page;
  if (!handle_) return;
  // Cached rows were read under the old code page, so they are dropped before the refresh.
  handle_->SetCodePage(code_page);
  rows_.Invalidate();
  Refresh();
}

std::string TDsDbfTable::TablePathName() const {
  // With no folder the path is built from an empty folder name.
  return TablePath(database_ ? database_->DatabaseName() : std::string(), table_name_);
}

void TDsDbfTable::CheckTableProperties() const {
  if (!database_) DatabaseError(kSMissingDatabase);
  if (table_name_.empty()) DatabaseError(kSMissingTableName);
}

DbfOpenOptions TDsDbfTable::OpenOptions() const {
  DbfOpenOptions options;
  options.cache_capacity = buffer_records_;
  options.show_deleted = show_deleted_;
  options.code_page = code_page_;
  return options;
}

// --- opening and closing ---

void TDsDbfTable::OpenCursor(bool info_query) {
  // Only a missing handle is opened; one already present is reused.
  if (!handle_) {
    CheckTableProperties();
    database_->Open();
    const DbfOpenOptions options = OpenOptions();
    // The effective flags include the folder's flags as they stand at this open.
    CheckDbfCode(OpenTable(TablePathName(), EffectiveReadOnly(), EffectiveExclusive(), &options, &handle_));
    // A success code that leaves no handle still fails, raised as a missing result set.
    if (!handle_) throw ENoResultSet(kSNoCursorHandle);
  }
  TDataSet::OpenCursor(info_query);
}

void TDsDbfTable::InternalInitFieldDefs() {
  if (handle_) {
    LoadFieldDefs(*handle_->Header(), FieldDefs());
    FieldDefs().SetUpdated(true);
    return;
  }
  CheckTableProperties();
  // While closed, a read-only shared probe is opened only to read the header; if it does not open,
  // the definitions stay as they were and nothing is raised.
  TDbfHandlePtr probe;
  if (OpenTable(TablePathName(), true, false, nullptr, &probe) != kDbfOk) return;
  LoadFieldDefs(*probe->Header(), FieldDefs());
  FieldDefs().SetUpdated(true);
  CloseTable(&probe);
}

void TDsDbfTable::InternalOpen() {
  // Record and bookmark sizes are taken first because every later buffer section is placed after
  // the record image.
  record_size_ = handle_->GetRecordSize();
  SetBookmarkSize(handle_->GetBookmarkSize());
  InternalInitFieldDefs();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // Must follow CreateFields and BindFields, since blob slots are counted over the bound Fields;
  // it must also precede any AllocRecordBuffer.
  ComputeBufferLayout();
  rows_.Invalidate();
  ApplyFilter(Filter(), FilterOptions(), Filtered());
}

void TDsDbfTable::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  rows_.Invalidate();
  // Closing writes what an exclusive table held back; a failure there is the
  // failure of the writes before it.
  if (handle_) CheckDbfCode(CloseTable(&handle_));
}

// --- record buffers ---

void TDsDbfTable::ComputeBufferLayout() {
  // One entry per DBF field, all -1 until a bound data blob field whose number is within range
  // claims the next slot; calculated and lookup fields get none.
  blob_slot_by_field_no_.assign(static_cast<size_t>(handle_->Header()->FieldCount()), -1);
  blob_count_ = 0;
  for (const auto& field : Fields()) {
    const int number = field->FieldNo();
    if (field->FieldKind() == fkData && IsBlobType(field->DataType()) && number >= 1 &&
        number <= static_cast<int>(blob_slot_by_field_no_.size()))
      blob_slot_by_field_no_[static_cast<size_t>(number - 1)] = blob_count_++;
  }
  // Example with a 45-byte record, 10 bytes of calculated fields and one blob, where std::string
  // takes 32 bytes aligned to 8: calc at 45, blobs at AlignUp(55, 8) = 56, info at AlignUp(88, 4)
  // = 88, bookmark at 88 + 8 = 96, buffer 100 bytes.
  calc_start_ = record_size_;
  blobs_start_ = AlignUp(calc_start_ + CalcFieldsSize(), alignof(std::string));
  info_start_ = AlignUp(blobs_start_ + blob_count_ * static_cast<int>(sizeof(std::string)), alignof(RecordInfo));
  bookmark_start_ = info_start_ + static_cast<int>(sizeof(RecordInfo));
  buffer_size_ = bookmark_start_ + static_cast<int>(sizeof(int32_t));
}

TRecordBuffer TDsDbfTable::AllocRecordBuffer() {
  // The value-initialising new zeroes every byte, then each blob slot gets a constructed string;
  // FreeRecordBuffer destroys blob_count_ of them, so the layout must not change while buffers
  // exist.
  TRecordBuffer buffer = new char[static_cast<size_t>(buffer_size_)]();
  for (int i = 0; i < blob_count_; ++i) new (BlobSlotsOf(buffer) + i) std::string();
  return buffer;
}

void TDsDbfTable::FreeRecordBuffer(TRecordBuffer& buffer) {
  using std::string;
  // delete[] of the char array runs no string destructors, so the slots are destroyed by hand
  // first; the caller's pointer is then nulled.
  for (int i = 0; i < blob_count_; ++i) BlobSlotsOf(buffer)[i].~string();
  delete[] buffer;
  buffer = nullptr;
}

TDsDbfTable::RecordInfo& TDsDbfTable::InfoOf(TRecordBuffer buffer) const {
  return *std::launder(reinterpret_cast<RecordInfo*>(buffer + info_start_));
}

std::string* TDsDbfTable::BlobSlotsOf(TRecordBuffer buffer) const {
  return std::launder(reinterpret_cast<std::string*>(buffer + blobs_start_));
}

std::string* TDsDbfTable::BlobSlotOf(TRecordBuffer buffer, const TField& field) const {
  const int number = field.FieldNo();
  // Null for a null buffer, a field number outside the DBF fields, or a field that got no slot.
  if (!buffer || number < 1 || number > static_cast<int>(blob_slot_by_field_no_.size())) return nullptr;
  const int slot = blob_slot_by_field_no_[static_cast<size_t>(number - 1)];
  return slot < 0 ? nullptr : BlobSlotsOf(buffer) + slot;
}

void TDsDbfTable::ClearBlobSlots(TRecordBuffer buffer) const {
  for (int i = 0; i < blob_count_; ++i) BlobSlotsOf(buffer)[i].clear();
}

void TDsDbfTable::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(buffer + calc_start_, 0, static_cast<size_t>(CalcFieldsSize()));
}

// --- reading records ---

TGetResult TDsDbfTable::FinishRead(int code, TRecordBuffer buffer, const DbfRecordInfo& info, bool check) {
  // BOF and EOF are results, not errors, and leave the buffer's sections untouched.
  if (code == kDbfBeginOfFile) return grBOF;
  if (code == kDbfEndOfFile) return grEOF;
  if (code != kDbfOk) {
    // What the filter raised on a record ends the fetch even where other
    // errors only make the record unavailable.
    if (check || code == kDbfInvalidExpression) CheckReadCode(handle_.get(), code);
    // Other failures with check false end as grError without raising.
    return grError;
  }
  RecordInfo& record_info = InfoOf(buffer);
  record_info.record_no = info.record_no;
  record_info.status = info.status;
  record_info.flag = bfCurrent;
  // The bookmark is the record number, so going to a bookmark taken from this buffer sets the
  // handle back on the same record.
  std::memcpy(buffer + bookmark_start_, &info.record_no, sizeof(int32_t));
  // Blob texts cached for whatever record this buffer held before are dropped so the new record's
  // are read on demand.
  ClearBlobSlots(buffer);
  GetCalcFields(buffer);
  return grOK;
}

TGetResult TDsDbfTable::GetRecord(TRecordBuffer buffer, TGetMode mode, bool check) {
  DbfRecordInfo info;
  int code;
  switch (mode) {
    case gmCurrent: code = ReadCurrent(handle_.get(), buffer, &info); break;
    case gmNext: code = ReadNext(handle_.get(), buffer, &info); break;
    // Every mode other than current and next reads backwards.
    default: code = ReadPrior(handle_.get(), buffer, &info); break;
  }
  return FinishRead(code, buffer, info, check);
}

bool TDsDbfTable::GetCurrentRecord(TRecordBuffer buffer) {
  // Only a buffer flagged bfCurrent qualifies; a buffer from InternalInitRecord is flagged
  // bfInserted and returns false.
  if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return false;
  UpdateCursorPos();
  DbfRecordInfo info;
  return FinishRead(ReadCurrent(handle_.get(), buffer, &info), buffer, info, false) == grOK;
}

void TDsDbfTable::InternalFirst() { MoveFirst(handle_.get()); }

void TDsDbfTable::InternalLast() { MoveLast(handle_.get()); }

void TDsDbfTable::InternalInitRecord(TRecordBuffer buffer) {
  zarn::InitRecord(handle_.get(), buffer);
  RecordInfo& info = InfoOf(buffer);
  // -1 marks a record not yet in the file; GetRecNo reports it until a post.
  info.record_no = -1;
  info.status = kStatusNew;
  info.flag = bfInserted;
  ClearBlobSlots(buffer);
}

// --- field values ---

bool TDsDbfTable::GetFieldData(const TField& field, Variant& value) {
  TRecordBuffer buffer = StateBuffer();
  if (!buffer) return false;
  if (field.IsCalculated()) {
    // Calculated values are served only in the states listed; any other state reports none.
    switch (State()) {
      case dsBrowse: case dsEdit: case dsInsert: case dsCalcFields: case dsBlockRead:
        return ReadCalcField(buffer + calc_start_, field, value);
      default:
        return false;
    }
  }
  if (State() == dsFilter) return false;
  return ReadRecordValue(handle_.get(), field.FieldNo(), buffer, &value);
}

void TDsDbfTable::SetFieldData(TField& field, const Variant& value) {
  CheckFieldWrite(field, value);
  TRecordBuffer buffer = StateBuffer();
  if (!buffer) return;
  if (field.IsCalculated()) WriteCalcField(buffer + calc_start_, field, value);
  else WriteRecordValue(handle_.get(), field.FieldNo(), buffer, value);
  FieldChanged(field);
}

void TDsDbfTable::SetFieldText(TField& field, const std::string& text) {
  // A validation handler and a calculated field's slot take the text as a value.
  if (field.OnValidate || field.IsCalculated()) return TDataSet::SetFieldText(field, text);
  CheckFieldWritable(field);
  TRecordBuffer buffer = StateBuffer();
  if (!buffer) return;
  WriteRecordText(handle_.get(), field.FieldNo(), buffer, text);
  FieldChanged(field);
}

// --- blobs ---

std::unique_ptr<TStream> TDsDbfTable::CreateBlobStream(TField& field, TBlobStreamMode mode) {
  return std::make_unique<TBlobStream>(*this, field, mode);
}

void TDsDbfTable::CloseBlob(TField& field) {
  TRecordBuffer buffer = ActiveBuffer();
  // The cached text is cleared so a later read goes back to the handle; the handle's copy is freed
  // only while open.
  if (std::string* slot = BlobSlotOf(buffer, field)) slot->clear();
  if (handle_ && buffer) FreeBlob(handle_.get(), buffer, field.FieldNo());
}

// --- editing ---

void TDsDbfTable::InternalPost() {
  TRecordBuffer buffer = ActiveBuffer();
  // An edit rewrites the record in place; with a filter on, the change may hide it, so the whole
  // cache goes, otherwise only the images are forgotten.
  if (State() == dsEdit) {
    CheckDbfCode(zarn::UpdateRecord(handle_.get(), buffer));
    if (Filtered()) rows_.Invalidate();
    else rows_.ForgetImages();
    return;
  }
  // A new record, from Append or Insert alike, goes to the end of the file.
  AppendRecordImage(buffer);
}

void TDsDbfTable::AppendRecordImage(const char* image) {
  CheckDbfCode(AppendRecord(handle_.get(), image));
  if (Filtered()) rows_.Invalidate();
  else rows_.RecordAppended(handle_->GetPosition());
}

void TDsDbfTable::InternalAddRecord(TRecordBuffer buffer, bool append) {
  CheckDbfCode(append ? AppendRecord(handle_.get(), buffer) : InsertRecord(handle_.get(), buffer));
  rows_.Invalidate();
}

void TDsDbfTable::InternalDelete() {
  CheckDbfCode(DeleteRecord(handle_.get()));
  // With deleted records shown the record stays a row, so only images are forgotten; otherwise the
  // row at the handle's position leaves the cache.
  if (show_deleted_) rows_.ForgetImages();
  else rows_.RecordHidden(handle_->GetPosition());
}

// --- bookmarks and record numbers ---

void TDsDbfTable::InternalGotoBookmark(const char* bookmark) {
  int32_t record_no;
  // The bookmark bytes may be unaligned, so the number is copied out rather than read through a
  // cast.
  std::memcpy(&record_no, bookmark, sizeof record_no);
  SetPosition(handle_.get(), record_no);
}

void TDsDbfTable::InternalSetToRecord(TRecordBuffer buffer) { InternalGotoBookmark(buffer + bookmark_start_); }

void TDsDbfTable::GetBookmarkData(TRecordBuffer buffer, char* data) {
  std::memcpy(data, buffer + bookmark_start_, sizeof(int32_t));
}

void TDsDbfTable::SetBookmarkData(TRecordBuffer buffer, const char* data) {
  std::memcpy(buffer + bookmark_start_, data, sizeof(int32_t));
}

TBookmarkFlag TDsDbfTable::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(InfoOf(buffer).flag);
}

void TDsDbfTable::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  InfoOf(buffer).flag = static_cast<uint8_t>(flag);
}

bool TDsDbfTable::BookmarkValid(const TBookmark& bookmark) {
  // Valid means the right size while open; the record number itself is not checked.
  return handle_ != nullptr && bookmark.size() == sizeof(int32_t);
}

int TDsDbfTable::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  // Bookmarks of another size go to the base comparison.
  if (a.size() != sizeof(int32_t) || b.size() != sizeof(int32_t)) return TDataSet::CompareBookmarks(a, b);
  int32_t left, right;
  std::memcpy(&left, a.data(), sizeof left);
  std::memcpy(&right, b.data(), sizeof right);
  // Bookmark order is record-number order: 3 sorts before 10.
  return left < right ? -1 : (left > right ? 1 : 0);
}

int TDsDbfTable::GetRecNo() {
  // While calculated fields are computed, the number comes from the calc buffer and emptiness is
  // not checked.
  TRecordBuffer buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
  if (!buffer || (State() != dsCalcFields && IsEmpty())) return -1;
  return InfoOf(buffer).record_no;
}

void TDsDbfTable::SetRecNo(int rec_no) {
  CheckBrowseMode();
  // Returning early spares the scroll events when the record is already current.
  if (rec_no == GetRecNo()) return;
  DoBeforeScroll();
  SetPosition(handle_.get(), rec_no);
  Resync(false);
  DoAfterScroll();
}

int TDsDbfTable::GetRecordCount() {
  CheckActive();
  uint32_t count = 0;
  // A failing count is reported as -1 rather than raised.
  if (zarn::GetRecordCount(handle_.get(), &count) != kDbfOk) return -1;
  return static_cast<int>(count);
}

bool DbfFileOpens(const std::string& path) {
  TDbfHandlePtr probe;
  // The probe is closed at once; only whether it opened matters.
  if (OpenTable(path, /*read_only=*/true, /*exclusive=*/false, nullptr, &probe) != kDbfOk) return false;
  CloseTable(&probe);
  return true;
}

}  // namespace zarn
