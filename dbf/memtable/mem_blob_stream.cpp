/*
 * Streams a BLOB field of a memory table. Reads come from the state buffer's cached copy when
 * there is one, and otherwise from the stored row at the table's position; writes go only to the
 * cached copy. The constructor picks the source and checks that writing is allowed. When anything
 * changed, the destructor marks the field modified and notifies the table.
 */
#include "dbf/memtable/mem_blob_stream.h"

#include <algorithm>
#include <cstring>

#include "dbf/memtable/custom_mem_table.h"
#include "platform/dataset/db_consts.h"

namespace zarn {

TMemBlobStream::TMemBlobStream(TDsCustomMemTable& table, TField& field, TBlobStreamMode mode)
    : table_(table), field_(field), mode_(mode) {
  const MemFieldPlace* place = table_.PlaceOf(field_);
  TRecordBuffer buffer = table_.StateBuffer();
  // With no place, no blob index or no state buffer, opened_ stays false, so Read and Write return
  // 0 and Seek sees a size of 0.
  if (!place || place->blob < 0 || !buffer) return;
  blob_ = place->blob;
  bool cached = buffer == table_.ActiveBuffer();
  // A stream that may write to a field not yet modified needs a writable field and an editing
  // table, and it then works on the buffer's cache.
  if (!field_.Modified() && mode_ != bmRead) {
    if (field_.ReadOnly()) DatabaseErrorFmt(kSFieldReadOnly, {field_.DisplayName()});
    if (table_.State() != dsEdit && table_.State() != dsInsert) DatabaseError(kSNotEditing);
    cached = true;
  }
  if (cached) cached_ = &table_.BlobsOf(buffer)[blob_];
  opened_ = true;
  // Write mode starts from an empty text and counts as a change even if nothing is written.
  if (mode_ == bmWrite && cached_) {
    cached_->clear();
    modified_ = true;
  }
}

TMemBlobStream::~TMemBlobStream() {
  if (!modified_) return;
  if (opened_) field_.SetModified(true);
  // Errors from FieldChanged go to HandleCurrentException instead of leaving the destructor.
  try {
    table_.FieldChanged(field_);
  } catch (...) {
    HandleCurrentException();
  }
}

const std::string* TMemBlobStream::Text() const {
  if (cached_) return cached_;
  const int count = static_cast<int>(table_.rows_.size());
  if (count == 0) return nullptr;
  // The position is clamped into the row range: with 3 rows, a position of -1 reads row 0 and a
  // position of 7 reads row 2.
  const int row = std::clamp(table_.position_, 0, count - 1);
  return &table_.rows_[row]->Blob(blob_);
}

int64_t TMemBlobStream::Read(char* buffer, int64_t count) {
  if (!opened_) return 0;
  const std::string* text = Text();
  if (!text) return 0;
  const int64_t available = static_cast<int64_t>(text->size()) - position_;
  // A position past the end gives a negative available count, which becomes 0.
  count = std::max<int64_t>(0, std::min(count, available));
  std::memcpy(buffer, text->data() + position_, static_cast<size_t>(count));
  position_ += count;
  return count;
}

int64_t TMemBlobStream::Write(const char* buffer, int64_t count) {
  if (!opened_ || !cached_ || mode_ == bmRead || count <= 0) return 0;
  // Writing past the end grows the text, and resize fills any bytes skipped by an earlier Seek
  // with zeros.
  if (static_cast<int64_t>(cached_->size()) < position_ + count) cached_->resize(static_cast<size_t>(position_ + count));
  std::memcpy(cached_->data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  modified_ = true;
  return count;
}

int64_t TMemBlobStream::Seek(int64_t offset, TSeekOrigin origin) {
  const std::string* text = opened_ ? Text() : nullptr;
  const int64_t size = text ? static_cast<int64_t>(text->size()) : 0;
  switch (origin) {
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    case soEnd: position_ = size + offset; break;
  }
  // Negative positions clamp to 0, but positions past the end are kept for Write to grow into.
  position_ = std::max<int64_t>(0, position_);
  return position_;
}

}  // namespace zarn
