// ServerQuery is a read-only dataset over the rows of one statement sent to
// the server. Opening runs the statement and reads every row at once, each
// value decoded into its field's kind, so moving through the records, and a
// grid reading any row, never goes back to the server. A unidirectional
// query instead reads its rows as the server sends them, a batch at a time,
// for a reader that goes through them once from the first: it holds only
// the batch in hand and knows no record count. A work query is used over
// and over: set the text, open (or ExecSQL a statement without rows), close,
// clear.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dataset/dataset.h"
#include "services/server_connection.h"
#include "services/query_result.h"
#include "services/query_stream.h"

namespace zarn {

class ServerQuery : public TDataSet {
 public:
  explicit ServerQuery(ServerConnection& connection) : connection_(connection) {}
  ~ServerQuery() override;

  ServerConnection& Connection() const { return connection_; }

  // The statement, line by line.
  std::vector<std::string>& SQL() { return sql_; }
  // The lines joined by line breaks.
  std::string Text() const;
  // Replaces the statement by one text.
  void SetText(std::string text);
  // Forgets the statement (the query must be closed first to reuse it).
  void Clear() { sql_.clear(); }

  // Runs the statement as one that returns no rows; returns the rows it
  // changed. The query itself stays closed.
  uint64_t ExecSQL();

  // The longest value in bytes of the field's column in the open result
  // (of a unidirectional query: in the rows read so far).
  unsigned long LongestValue(const TField& field) const;

  // Chosen while the query is closed. The session takes no other statement
  // while a unidirectional query is open; going back before the batch in
  // hand (First after the first batch, Last, Prior) raises EDatabaseError,
  // and a link that fails on the way raises EServerError from Next.
  void SetUniDirectional(bool uni_directional);
  bool IsUniDirectional() const { return uni_directional_; }

  bool CanModify() const override { return false; }

  // Rows offered at random: all of them, none while streaming.
  int RowCount() override { return stream_ ? 0 : static_cast<int>(result_.RowCount()); }
  Variant RowValue(int row, const TField& field) override;
  int CurrentRow() override;
  void GotoRow(int row) override;
  void SetRecNo(int rec_no) override { GotoRow(rec_no - 1); }

  bool GetFieldData(const TField& field, Variant& value) override;
  bool GetHeldText(const TField& field, std::string_view* text, bool* is_null) override;
  // Only calculated fields take values; data fields are read-only.
  void SetFieldData(TField& field, const Variant& value) override;
  std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override;

 protected:
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool check) override;
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  void InternalGotoBookmark(const char* bookmark) override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  void GetBookmarkData(TRecordBuffer buffer, char* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const char* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  bool IsCursorOpen() const override { return open_; }
  void ClearCalcFields(TRecordBuffer buffer) override;
  int GetRecNo() override;
  int GetRecordCount() override { return stream_ ? -1 : RowCount(); }

 private:
  // A record buffer: the row it shows, then the calculated-field area.
  struct RecordHeader {
    int row;
    TBookmarkFlag flag;
  };
  static RecordHeader& Header(TRecordBuffer buffer) { return *reinterpret_cast<RecordHeader*>(buffer); }
  static char* CalcArea(TRecordBuffer buffer) { return buffer + sizeof(RecordHeader); }

  // Field definitions, one per result column, in column order.
  void DefineFields(const QueryResult& result);
  // The index in result_ of the row that `buffer` shows.
  size_t HeldRow(TRecordBuffer buffer) const { return static_cast<size_t>(Header(buffer).row - batch_first_); }
  // One past the last row held.
  int HeldEnd() const { return batch_first_ + static_cast<int>(result_.RowCount()); }
  // Replaces the batch in hand by the next one; false at the end of the
  // rows (and always for a query that holds all its rows).
  bool ReadNextBatch();
  // Raises EDatabaseError for a move before the batch in hand.
  void RefuseGoingBack() const;

  ServerConnection& connection_;
  std::vector<std::string> sql_;
  QueryResult result_;  // every row, or the batch in hand while streaming
  std::unique_ptr<QueryStream> stream_;  // while a unidirectional query is open
  bool uni_directional_ = false;
  bool open_ = false;
  int batch_first_ = 0;  // the number of the first row held
  int cursor_ = -1;      // row under the cursor; -1 before the first, HeldEnd() after the last
};

}  // namespace zarn
