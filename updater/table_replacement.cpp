/*
 * Replaces a DBF table through an unfinished "~" copy beside it. clearLeftovers completes an
 * interrupted swap and frees the unfinished name. copyTableFiles then creates that copy new.
 * swapIn moves the copy over the table or, when that fails, removes it through deleteUnfinished.
 * FolderWriteLock holds an exclusive, non-blocking flock on the folder's descriptor for as long as
 * the object lives.
 */
#include "updater/table_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "dbf/errors.h"
#include "dbf/memo.h"
#include "dbf/table_swap.h"
#include "platform/win1250.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

void removeWithMemo(const fs::path& table) {
  // Errors are ignored, so a table or memo that is absent is no failure.
  std::error_code ignored;
  fs::remove(table, ignored);
  for (const std::string& memo : MemoFileNames(table.string())) fs::remove(memo, ignored);
}

}  // namespace

FolderWriteLock::FolderWriteLock(const std::string& folder) {
  // An empty folder name means the current directory.
  const std::string path = folder.empty() ? "." : folder;
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // With LOCK_NB a lock held elsewhere fails at once. The descriptor is then closed and fd_ set to
  // -1, so held() is false; a failed open already leaves fd_ negative.
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FolderWriteLock::~FolderWriteLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string notWrittenMessage(const std::string& table_file) {
  return Utf8ToWin1250("Soubor ") + table_file +
         Utf8ToWin1250(" se nepodařilo zapsat, jeho dosavadní obsah zůstal beze změny.");
}

std::string unfinishedPath(const std::string& table_file) {
  const fs::path path(table_file);
  // "data/t.dbf" gives "data/~t.dbf".
  return (path.parent_path() / ("~" + path.filename().string())).string();
}

void clearLeftovers(const std::string& table_file) {
  // The interrupted swap is completed before the unfinished copy is removed, so a copy that a
  // marker promises to the table is moved in rather than deleted.
  const int code = CompleteInterruptedSwap(table_file);
  if (code == kDbfTableBusy) throw ETableBusy(DbfErrorMessage(code));
  if (code != kDbfOk) throw ETableNotWritten(notWrittenMessage(table_file));
  removeWithMemo(unfinishedPath(table_file));
}

// The copies are created new (an existing name, a link among them, fails
// the copy), so that nothing planted under the copy's name since
// clearLeftovers removed it is written through.
void copyTableFiles(const std::string& table_file, const std::string& copy) {
  fs::copy_file(table_file, copy, fs::copy_options::none);
  for (const std::string& name : MemoFileNames(table_file)) {
    const fs::path memo(name);
    // The memo's name keeps the copy's stem with the memo's extension: "~t.dbf" with "t.dbt" gives
    // "~t.dbt". A memo that does not exist is skipped.
    if (fs::exists(memo))
      fs::copy_file(memo, fs::path(copy).replace_extension(memo.extension()), fs::copy_options::none);
  }
}

void deleteUnfinished(const std::string& unfinished, const std::string& table_file) {
  std::error_code ignored;
  // While a marker exists, the copy belongs to a pending swap. Through error_code, a failed check
  // counts as no marker.
  if (fs::exists(SwapMarkerName(table_file), ignored)) return;
  removeWithMemo(unfinished);
}

void swapIn(const std::string& unfinished, const std::string& table_file) {
  // On failure the copy is removed before the exception, unless its marker is already written.
  if (ReplaceTableFiles(unfinished, table_file) == kDbfOk) return;
  deleteUnfinished(unfinished, table_file);
  throw ETableNotWritten(notWrittenMessage(table_file));
}

}  // namespace zarn
