/*
 * Implements a read-only dataset over one statement's result. InternalOpen runs the statement
 * either fully into result_ or through a QueryStream that replaces result_ one batch at a time,
 * and defines one field per result column. A record buffer holds only a row number and a bookmark
 * flag, followed by the calculated-field area; field reads go to result_ at that row minus
 * batch_first_. A bookmark is the row number as an int, and writes are refused except to
 * calculated fields.
 */
#include "services/server_query.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/dataset/db_consts.h"

namespace zarn {
namespace {

// Reads the bytes of one memo or blob value that the query holds.
class HeldBlobStream : public TStream {
 public:
  // Keeps only a view of the bytes, so they must outlive the stream.
  explicit HeldBlobStream(std::string_view bytes) : bytes_(bytes) {}

  int64_t Read(char* buffer, int64_t count) override {
    // Copies at most what is left past position_: with 10 bytes, position 8 and count 5 it returns
    // 2, and a position past the end returns 0.
    const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(bytes_.size()) - position_, 0, count);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t Write(const char*, int64_t) override { DatabaseError(kSDataSetReadOnly); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    // With soEnd, an offset of -3 on 10 bytes gives position 7.
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : static_cast<int64_t>(bytes_.size());
    // Positions are clamped at 0 but not at the end, so a read after seeking past the end returns
    // 0.
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
  }

 private:
  std::string_view bytes_;
  int64_t position_ = 0;
};

}  // namespace

ServerQuery::~ServerQuery() { Close(); }

std::string ServerQuery::Text() const {
  // ["select *", "from t"] becomes "select *\nfrom t", with no break before the first line or
  // after the last.
  std::string text;
  for (const std::string& line : sql_) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

void ServerQuery::SetText(std::string text) {
  sql_.clear();
  sql_.push_back(std::move(text));
}

uint64_t ServerQuery::ExecSQL() {
  // Only a closed query may run a statement, since an open unidirectional one holds the session.
  CheckInactive();
  return connection_.Execute(Text());
}

unsigned long ServerQuery::LongestValue(const TField& field) const {
  CheckActive();
  // FieldNo counts from 1, result columns from 0.
  return result_.Column(field.FieldNo() - 1).longest;
}

void ServerQuery::SetUniDirectional(bool uni_directional) {
  CheckInactive();
  uni_directional_ = uni_directional;
}

// --- structure ---

// A result may name two columns alike (a join of two tables with `id`); the
// later one gets "_1", "_2" … so that every field has its own name.
void ServerQuery::DefineFields(const QueryResult& result) {
  FieldDefs().Clear();
  for (size_t i = 0; i < result.ColumnCount(); ++i) {
    const QueryColumn& column = result.Column(i);
    std::string name = column.name;
    // Suffixes are tried from _1 upward until the name is free: three columns named id become id,
    // id_1 and id_2.
    for (int n = 1; FieldDefs().IndexOf(name) >= 0; ++n) name = column.name + "_" + std::to_string(n);
    // Sizes above INT_MAX are capped because the definition takes an int.
    const auto size = static_cast<int>(std::min<unsigned long>(column.field.size, INT_MAX));
    FieldDefs().Add(std::move(name), column.field.type, size);
  }
  FieldDefs().SetUpdated(true);
}

void ServerQuery::InternalInitFieldDefs() {
  // Without an open result, the statement is run in full only to learn its columns, and that
  // result is then dropped.
  if (open_) {
    DefineFields(result_);
  } else {
    DefineFields(connection_.Query(Text()));
  }
}

void ServerQuery::InternalOpen() {
  if (uni_directional_) {
    stream_ = std::make_unique<QueryStream>(connection_, Text());
    result_ = stream_->Columns();
  } else {
    result_ = connection_.Query(Text());
  }
  open_ = true;
  batch_first_ = 0;
  // The cursor before the first row makes the first gmNext land on row 0.
  cursor_ = -1;
  DefineFields(result_);
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // Matches the int row number that GetBookmarkData copies.
  SetBookmarkSize(sizeof(int));
}

void ServerQuery::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  stream_.reset();
  result_ = QueryResult();
  open_ = false;
  batch_first_ = 0;
  cursor_ = -1;
}

// --- records ---

TRecordBuffer ServerQuery::AllocRecordBuffer() {
  // The () zero-fills the buffer, so the calculated fields start cleared.
  const size_t size = sizeof(RecordHeader) + static_cast<size_t>(CalcFieldsSize());
  TRecordBuffer buffer = new char[size]();
  Header(buffer) = {-1, bfCurrent};
  return buffer;
}

void ServerQuery::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

bool ServerQuery::ReadNextBatch() {
  // Taken before NextBatch replaces result_, because HeldEnd depends on result_'s row count: after
  // a first batch of 100 rows, the next batch starts at row 100.
  const int end = HeldEnd();
  // A query that holds all its rows has no stream and never reads on.
  if (!stream_ || !stream_->NextBatch(result_)) return false;
  batch_first_ = end;
  return true;
}

void ServerQuery::RefuseGoingBack() const {
  // Only a stream past its first batch has batch_first_ above 0, so moving back within the first
  // batch still works.
  if (batch_first_ > 0) DatabaseError(kSDataSetUniDirectional);
}

void ServerQuery::InternalFirst() {
  RefuseGoingBack();
  cursor_ = -1;
}

void ServerQuery::InternalLast() {
  if (stream_) DatabaseError(kSDataSetUniDirectional);
  // Past the last row, so that the next gmPrior lands on the last row.
  cursor_ = RowCount();
}

TGetResult ServerQuery::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  switch (mode) {
    case gmNext:
      // At the last held row the next batch is read; cursor_ is then batch_first_ - 1, and the
      // increment below moves it to the new batch's first row. At the end of the rows, cursor_
      // moves past the last.
      if (cursor_ >= HeldEnd() - 1 && !ReadNextBatch()) {
        cursor_ = HeldEnd();
        return grEOF;
      }
      ++cursor_;
      break;
    case gmPrior:
      // With all rows held, row 0 gives grBOF and resets the cursor; a stream past its first batch
      // raises instead.
      if (cursor_ <= batch_first_) {
        RefuseGoingBack();
        cursor_ = -1;
        return grBOF;
      }
      --cursor_;
      break;
    case gmCurrent:
      if (cursor_ < batch_first_) return grBOF;
      if (cursor_ >= HeldEnd()) return grEOF;
      break;
  }
  // The buffer records only the row; its values are read from result_ when they are asked for.
  Header(buffer) = {cursor_, bfCurrent};
  GetCalcFields(buffer);
  return grOK;
}

void ServerQuery::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(CalcArea(buffer), 0, static_cast<size_t>(CalcFieldsSize()));
}

bool ServerQuery::GetFieldData(const TField& field, Variant& value) {
  TRecordBuffer buffer = StateBuffer();
  if (buffer == nullptr) return false;
  // A negative FieldNo marks a calculated field, whose value lives in the buffer itself.
  if (field.FieldNo() < 0) return ReadCalcField(CalcArea(buffer), field, value);
  const size_t row = HeldRow(buffer);
  const size_t column = static_cast<size_t>(field.FieldNo() - 1);
  if (result_.IsNull(row, column)) return false;
  value = result_.Value(row, column);
  return true;
}

bool ServerQuery::GetHeldText(const TField& field, std::string_view* text, bool* is_null) {
  TRecordBuffer buffer = StateBuffer();
  if (buffer == nullptr || field.FieldNo() <= 0 || field.DataType() != ftString) return false;
  const size_t row = HeldRow(buffer);
  const size_t column = static_cast<size_t>(field.FieldNo() - 1);
  *is_null = result_.IsNull(row, column);
  *text = *is_null ? std::string_view() : result_.Text(row, column);
  return true;
}

void ServerQuery::SetFieldData(TField& field, const Variant& value) {
  if (field.FieldNo() >= 0) DatabaseError(kSDataSetReadOnly);
  CheckFieldWrite(field, value);
  WriteCalcField(CalcArea(StateBuffer()), field, value);
  FieldChanged(field);
}

std::unique_ptr<TStream> ServerQuery::CreateBlobStream(TField& field, TBlobStreamMode mode) {
  if (mode != bmRead) DatabaseError(kSDataSetReadOnly);
  TRecordBuffer buffer = StateBuffer();
  // Without a record, or for a calculated field, the stream is empty.
  if (buffer == nullptr || field.FieldNo() <= 0) return std::make_unique<HeldBlobStream>("");
  return std::make_unique<HeldBlobStream>(
      result_.Text(HeldRow(buffer), static_cast<size_t>(field.FieldNo() - 1)));
}

// The framework refuses to edit a dataset that cannot be modified, so these
// are reached only by a caller that bypasses it.
void ServerQuery::InternalPost() { DatabaseError(kSDataSetReadOnly); }
void ServerQuery::InternalDelete() { DatabaseError(kSDataSetReadOnly); }
void ServerQuery::InternalAddRecord(TRecordBuffer, bool) { DatabaseError(kSDataSetReadOnly); }
void ServerQuery::InternalInitRecord(TRecordBuffer buffer) { Header(buffer) = {-1, bfInserted}; }

// --- bookmarks and rows ---

void ServerQuery::InternalGotoBookmark(const char* bookmark) { std::memcpy(&cursor_, bookmark, sizeof(int)); }
void ServerQuery::InternalSetToRecord(TRecordBuffer buffer) { cursor_ = Header(buffer).row; }
void ServerQuery::GetBookmarkData(TRecordBuffer buffer, char* data) {
  std::memcpy(data, &Header(buffer).row, sizeof(int));
}
void ServerQuery::SetBookmarkData(TRecordBuffer buffer, const char* data) {
  std::memcpy(&Header(buffer).row, data, sizeof(int));
}
TBookmarkFlag ServerQuery::GetBookmarkFlag(TRecordBuffer buffer) { return Header(buffer).flag; }
void ServerQuery::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) { Header(buffer).flag = flag; }

int ServerQuery::GetRecNo() {
  const int row = CurrentRow();
  // 1-based: row 0 gives 1, and no record gives -1.
  return row < 0 ? -1 : row + 1;
}

int ServerQuery::CurrentRow() {
  if (!Active() || IsEmpty()) return -1;
  return Header(ActiveBuffer()).row;
}

void ServerQuery::GotoRow(int row) {
  CheckActive();
  // RowCount is 0 while streaming, so a streaming query refuses every row.
  if (row < 0 || row >= RowCount()) DatabaseError(kSRecordNotFound);
  TBookmark bookmark(sizeof(int));
  std::memcpy(bookmark.data(), &row, sizeof(int));
  GotoBookmark(bookmark);
}

Variant ServerQuery::RowValue(int row, const TField& field) {
  // Invalid requests give Null rather than raising, so while streaming every row gives Null.
  if (!open_ || field.FieldNo() <= 0 || row < 0 || row >= RowCount()) return Variant::Null();
  return result_.Value(static_cast<size_t>(row), static_cast<size_t>(field.FieldNo() - 1));
}

}  // namespace zarn
