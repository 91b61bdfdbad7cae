// TDsDbfTable: the bulk read of record images for copies out of the table.
#include <algorithm>
#include <exception>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/errors.h"

namespace zarn {
namespace {

// Bytes read ahead at a time by a bulk read: a few dozen system calls for
// a file of megabytes rather than one per BufferRecords records.
constexpr int kBulkReadAhead = 64 << 10;

}  // namespace

int32_t TDsDbfTable::ReadRecordImages(const std::function<void(const char* image)>& visit) {
  CheckBrowseMode();
  if (Eof()) return 0;
  UpdateCursorPos();
  const int capacity = handle_->CacheCapacity();
  handle_->SetCacheCapacity(std::max(capacity, kBulkReadAhead / std::max(record_size_, 1)));
  int32_t last_visited = InfoOf(ActiveBuffer()).record_no;
  int32_t count = 0;
  std::exception_ptr failure;
  try {
    visit(ActiveBuffer());
    ++count;
    int code;
    while ((code = handle_->ReadNext(nullptr, nullptr)) == kDbfOk) {
      last_visited = handle_->GetPosition();
      visit(handle_->CurrentRecord());
      ++count;
    }
    if (code != kDbfEndOfFile) CheckReadCode(handle_.get(), code);
  } catch (...) {
    failure = std::current_exception();
  }
  handle_->SetCacheCapacity(capacity);
  if (failure) {
    SetPosition(handle_.get(), last_visited);
    Resync(false);
    std::rethrow_exception(failure);
  }
  Last();
  return count;
}

}  // namespace zarn
