#include "dbf/table_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/errors.h"
#include "dbf/memo.h"
#include "dbf/table_swap.h"
#include "platform/win1250.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

void removeWithMemo(const fs::path& table) {
  std::error_code ignored;
  fs::remove(table, ignored);
  for (const std::string& memo : MemoFileNames(table.string())) fs::remove(memo, ignored);
}

// A swap marker is a new file, so its write goes through a temporary of a
// name of its own ("<marker>.~tmpXXXXXX"), which a kill leaves behind. Only a
// replacement writes markers, and it holds the folder's lock, so whatever is
// found under such a name belongs to no running write.
void removeMarkerLeftovers(const fs::path& table) {
  const std::string prefix = fs::path(SwapMarkerName(table.string())).filename().string() + ".~tmp";
  const fs::path folder = table.parent_path().empty() ? fs::path(".") : table.parent_path();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    std::error_code ignored;
    fs::remove(entry.path(), ignored);
  }
}

}  // namespace

FolderWriteLock::FolderWriteLock(const std::string& folder) {
  const std::string path = folder.empty() ? "." : folder;
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  return (path.parent_path() / ("~" + path.filename().string())).string();
}

TableReplacement::TableReplacement(std::string table_file, const std::string& busy_message)
    : table_file_(std::move(table_file)),
      unfinished_(unfinishedPath(table_file_)),
      folder_lock_(fs::path(table_file_).parent_path().string()) {
  if (!folder_lock_.held())
    throw ETableBusy(busy_message.empty() ? std::string(DbfErrorMessage(kDbfTableBusy)) : busy_message);
  const int code = CompleteInterruptedSwap(table_file_);
  if (code == kDbfTableBusy) throw ETableBusy(DbfErrorMessage(code));
  if (code != kDbfOk) throw ETableNotWritten(notWrittenMessage(table_file_));
  removeWithMemo(unfinished_);
  removeMarkerLeftovers(table_file_);
}

void TableReplacement::holdIfPresent() {
  if (fs::exists(table_file_) && !held_.Open(table_file_, FileAccess::kRead, FileShare::kExclusive))
    throw ETableBusy(DbfErrorMessage(kDbfCannotOpen));
}

void TableReplacement::holdExisting() {
  if (!held_.Open(table_file_, FileAccess::kRead, FileShare::kExclusive)) CheckDbfCode(kDbfCannotOpen);
}

// The copies are created new (an existing name, a link among them, fails
// the copy), so that nothing planted under the copy's name since the
// leftovers were removed is written through.
void TableReplacement::copyTable() const {
  fs::copy_file(table_file_, unfinished_, fs::copy_options::none);
  for (const std::string& name : MemoFileNames(table_file_)) {
    const fs::path memo(name);
    if (fs::exists(memo))
      fs::copy_file(memo, fs::path(unfinished_).replace_extension(memo.extension()), fs::copy_options::none);
  }
}

void TableReplacement::abandon() const {
  std::error_code ignored;
  if (fs::exists(SwapMarkerName(table_file_), ignored)) return;
  removeWithMemo(unfinished_);
}

void TableReplacement::swapIn() const {
  if (ReplaceTableFiles(unfinished_, table_file_) == kDbfOk) return;
  abandon();
  throw ETableNotWritten(notWrittenMessage(table_file_));
}

}  // namespace zarn
