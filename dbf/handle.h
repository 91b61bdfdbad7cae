// TDbfHandle is one open DBF file: the parsed header with its fields, a
// read-ahead record cache, the current position, an optional filter
// expression and the memo file. Every operation returns an engine code
// (dbf/errors.h); 0 is success, and nothing here throws.
//
// Positions: 0 lies before the first record, 1 ... record count are records,
// record count + 1 lies after the last one. The current record is the cached
// copy of the record last read, written or appended; the filter tests it, and
// the table functions (dbf/table_api.h) work on it when given no record image.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/codepage.h"
#include "dbf/header.h"
#include "dbf/memo.h"
#include "dbf/record_cache.h"
#include "platform/shared_file.h"
#include "platform/datetime.h"

namespace zarn {

class TDsDbParser;

// Options of opening and creating a table.
struct DbfOpenOptions {
  bool create = false;        // create (or empty) the file instead of opening it
  int32_t cache_capacity = 100;  // records read ahead at a time; below 1 means 1
  bool show_deleted = false;  // deleted records are read like live ones
  CP_TYPE code_page = ascii_ANSI;
  int16_t table_level = 4;    // 3, 4, 5 or 7, for creating
};

// Filled by the read operations when asked.
struct DbfRecordInfo {
  int32_t record_no = 0;
  uint8_t status = 0;   // 0 live, 3 deleted
  uint8_t deleted = 0;  // 1 when deleted
};

constexpr int kRecordStatusLive = 0;
constexpr int kRecordStatusDeleted = 3;

// Options of LocateRecord.
constexpr int kLocateCaseInsensitive = 1;
constexpr int kLocatePartialKey = 2;

// One key value of a locate, as the dataset's variant holds it.
struct LocateValue {
  enum Kind { kNull, kText, kInteger, kFloat, kBoolean, kDate } kind = kNull;
  std::string text;   // kText
  double number = 0;  // kInteger, kFloat, kDate (TDateTime)
  bool boolean = false;
};

// The key values of a locate: an array of values, or a single value.
struct LocateKeys {
  bool is_array = false;
  std::vector<LocateValue> values;  // exactly one value when not an array
};

constexpr char kLiveFlag = ' ';
constexpr char kDeletedFlag = '*';

class TDbfHandle {
 public:
  // Opens file_name (or creates it with options->create). The outcome is
  // Status(); a handle whose status is not 0 is to be destroyed. options may
  // be null for the defaults.
  TDbfHandle(std::string file_name, bool read_only, bool exclusive, const DbfOpenOptions* options);
  ~TDbfHandle();
  TDbfHandle(const TDbfHandle&) = delete;
  TDbfHandle& operator=(const TDbfHandle&) = delete;

  int Status() const { return status_; }
  const std::string& FileName() const { return file_name_; }
  bool IsReadOnly() const { return read_only_; }
  bool IsExclusive() const { return exclusive_; }
  TDbfHeader* Header() const { return header_.get(); }
  TDbfBlobHandle* Blob() const { return blob_.get(); }

  uint32_t GetRecordCount() const { return header_->GetRecordCount(); }
  int GetDeletedCount() const { return header_->GetDeletedCount(); }
  int GetRecordSize() const { return header_->GetRecordLength(); }
  int GetBookmarkSize() const { return 4; }
  uint64_t GetRecordOffset(int64_t record_no) const;
  bool IsEncrypted() const { return header_ != nullptr && header_->IsEncrypted(); }

  static int GetRecordStatus(const char* image) {
    return image[0] == kDeletedFlag ? kRecordStatusDeleted : kRecordStatusLive;
  }
  static void SetRecordStatus(char* image, int status) {
    image[0] = status == kRecordStatusDeleted ? kDeletedFlag : kLiveFlag;
  }

  bool ShowDeleted() const { return show_deleted_; }
  void SetShowDeleted(bool show) { show_deleted_ = show; }
  CP_TYPE CodePage() const { return code_page_; }
  void SetCodePage(CP_TYPE code_page);
  // Translation tables of the code page (the header's); null when it is the
  // identity.
  const uint8_t* ReadTable() const { return header_->ReadTable(); }
  const uint8_t* WriteTable() const { return header_->WriteTable(); }

  // Records read ahead at a time. Setting it drops the records read ahead,
  // and with them the current record until the next read.
  int CacheCapacity() const { return cache_.Capacity(); }
  void SetCacheCapacity(int records);

  // The current record image, or null before anything was read.
  const char* CurrentRecord() const { return current_; }
  char* MutableCurrentRecord() { return current_; }

  void MoveFirst() { position_ = 0; }
  void MoveLast() { position_ = static_cast<int64_t>(GetRecordCount()) + 1; }
  int32_t GetPosition() const { return static_cast<int32_t>(position_); }
  void SetPosition(int32_t record_no) { position_ = record_no; }

  // Reads the record at the position. 30 past the end, 29 before the start,
  // 19 for a deleted record while deleted records are hidden, 30 when the
  // filter rejects it, 58 when the filter raises on it (FilterError).
  // buffer (record length bytes) and info may be null.
  int ReadCurrent(char* buffer, DbfRecordInfo* info);
  // Moves on to the next (previous) record that is visible and passes the
  // filter; 30 (29) when there is none, 58 when the filter raises on a
  // record (FilterError), which then is the position.
  int ReadNext(char* buffer, DbfRecordInfo* info);
  int ReadPrior(char* buffer, DbfRecordInfo* info);

  // Fills buffer for a new record: spaces, a live flag, and the number the
  // record will have in every autoincrement field. A Visual FoxPro record
  // starts with every field null and the descriptors' next autoincrement
  // values.
  void InitRecord(char* buffer) const;
  // Adds image as a new last record; the position moves to it. With
  // write_header the record count is written at once; otherwise by Flush.
  int AppendRecord(const char* image, bool write_header);
  // Writes image over the record at the position.
  int UpdateRecord(const char* image);
  // Marks the record at the position deleted (live again); it stays counted.
  int DeleteRecord(bool write_header);
  int RecallRecord(bool write_header);
  // Cuts the file after the header, and the memo file after its own
  // header; needs an exclusive, writable handle (24, 20).
  int EmptyTable();
  // Writes out appended records held back and the header with its count.
  int Flush();

  // Compiles expression with the filter option bits (1 case-insensitive,
  // 2 no partial compare) and checks its syntax and operand kinds
  // (ExpressionTypeChecks); no record is read. An expression that can yield
  // no valid result gives 58 and leaves the filter in force before the call
  // unchanged.
  int SetFilter(std::string_view expression, uint8_t options);
  void ClearFilter();
  bool HasFilter() const { return has_filter_; }
  // True without a filter; else true when the filter is true for the
  // current record.
  bool AcceptRecord() { return !has_filter_ || FilterAccepts(); }
  // What the filter raised (a division by zero, say) on the record that the
  // last read answered with 58; null after any other read. The handle only
  // keeps it: the dataset raises it, so that the fetch ends with it.
  std::exception_ptr FilterError() const { return filter_error_; }

  // Finds the first visible record whose key fields (names separated by ";")
  // equal keys. Returns 0 and stays on it, 15 when none is found (the
  // position is kept), 45 when keys do not fit the fields, 58 when the
  // table's filter raised (FilterError; the position is kept).
  int LocateRecord(std::string_view key_fields, const LocateKeys& keys, int options);

  // Creation: a field from a dataset definition (by the rules of the level),
  // then the header, terminator and end marker, and the memo file when a
  // memo field was defined.
  int DefineField(std::string_view name, TFieldType type, int size, int precision, bool required);
  int WriteNewTable();

 private:
  int OpenFile(bool create);
  void InitVfpRecord(char* buffer) const;
  uint8_t NewTableLanguageDriver() const;
  // Makes record n the current record, from the cache or by reading ahead
  // from start_record; copies it into buffer when given.
  int FetchRecord(int64_t record_no, int64_t start_record, char* buffer, DbfRecordInfo* info, int no_record_code);
  // ReadNext and ReadPrior: steps by step (+1 or -1) until a visible record.
  int ReadStep(int step, char* buffer, DbfRecordInfo* info);
  // The filter's verdict on the current record; what it raises is kept in
  // filter_error_. Out of line, so that a read without a filter needs no
  // room for the evaluation.
  [[gnu::noinline]] bool FilterAccepts();
  // Clears what the filter raised; the test spares every read the release
  // of an empty exception pointer.
  void ForgetFilterError() {
    if (filter_error_) filter_error_ = nullptr;
  }
  bool IsVisible(const char* image) const {
    return show_deleted_ || GetRecordStatus(image) != kRecordStatusDeleted;
  }
  int WriteRecordStatus(int status, bool write_header);
  bool EvaluatesTrue(TDsDbParser* parser) const;
  int FlushPendingAppends();
  std::string LocateExpression(std::string_view key_fields, const LocateKeys& keys, bool partial_key,
                               int* code) const;

  int status_ = 0;
  std::string file_name_;
  bool read_only_;
  bool exclusive_;
  bool show_deleted_ = false;
  CP_TYPE code_page_ = ascii_ANSI;
  int table_level_ = 4;
  SharedFile file_;
  std::unique_ptr<TDbfHeader> header_;
  RecordCache cache_;
  int64_t position_ = 0;
  char* current_ = nullptr;
  // Appended records not yet written, starting at record pending_first_.
  std::string pending_;
  int64_t pending_first_ = 0;
  bool header_dirty_ = false;
  std::unique_ptr<TDsDbParser> filter_;
  bool has_filter_ = false;
  std::exception_ptr filter_error_;
  std::unique_ptr<TDbfBlobHandle> blob_;
};

}  // namespace zarn
