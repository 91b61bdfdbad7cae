#include "dbf/table_replacement.h"

#include <filesystem>

#include "dbf/dbf_table/dbf_table_errors.h"
#include "dbf/errors.h"
#include "dbf/memo.h"
#include "dbf/table_swap.h"
#include "platform/file_system.h"
#include "platform/win1250.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

void removeWithMemo(const std::string& table) {
  std::error_code ignored;
  fs::remove(FileSystemPath(table), ignored);
  for (const std::string& memo : MemoFileNames(table)) fs::remove(FileSystemPath(memo), ignored);
}

// A swap marker's write goes through a temporary whose name begins with
// "<marker>.~tmp", which a kill leaves behind. Only a replacement writes
// markers, and it holds the folder's lock, so whatever is found under such a
// name belongs to no running write.
void removeMarkerLeftovers(const std::string& table) {
  const std::string prefix = Utf8FromPath(FileSystemPath(SwapMarkerName(table)).filename()) + ".~tmp";
  const fs::path parent = FileSystemPath(table).parent_path();
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (Utf8FromPath(entry.path().filename()).rfind(prefix, 0) != 0) continue;
    std::error_code ignored;
    fs::remove(entry.path(), ignored);
  }
}

}  // namespace

std::string notWrittenMessage(const std::string& table_file) {
  return Utf8ToWin1250("Soubor ") + table_file +
         Utf8ToWin1250(" se nepodařilo zapsat, jeho dosavadní obsah zůstal beze změny.");
}

std::string unfinishedPath(const std::string& table_file) {
  const fs::path path = FileSystemPath(table_file);
  return Utf8FromPath(path.parent_path() / (u8"~" + path.filename().u8string()));
}

TableReplacement::TableReplacement(std::string table_file, const std::string& busy_message)
    : table_file_(std::move(table_file)),
      unfinished_(unfinishedPath(table_file_)),
      folder_lock_(Utf8FromPath(FileSystemPath(table_file_).parent_path())) {
  if (!folder_lock_.held())
    throw ETableBusy(busy_message.empty() ? std::string(DbfErrorMessage(kDbfTableBusy)) : busy_message);
  const int code = CompleteInterruptedSwap(table_file_);
  if (code == kDbfTableBusy) throw ETableBusy(DbfErrorMessage(code));
  if (code != kDbfOk) throw ETableNotWritten(notWrittenMessage(table_file_));
  removeWithMemo(unfinished_);
  removeMarkerLeftovers(table_file_);
}

void TableReplacement::holdIfPresent() {
  if (fs::exists(FileSystemPath(table_file_)) && !held_.Open(table_file_, FileAccess::kRead, FileShare::kExclusive))
    throw ETableBusy(DbfErrorMessage(kDbfCannotOpen));
}

void TableReplacement::holdExisting() {
  if (!held_.Open(table_file_, FileAccess::kRead, FileShare::kExclusive)) CheckDbfCode(kDbfCannotOpen);
}

// The copies are created new (an existing name, a link among them, fails
// the copy), so that nothing planted under the copy's name since the
// leftovers were removed is written through.
void TableReplacement::copyTable() const {
  fs::copy_file(FileSystemPath(table_file_), FileSystemPath(unfinished_), fs::copy_options::none);
  for (const std::string& name : MemoFileNames(table_file_)) {
    const fs::path memo = FileSystemPath(name);
    if (fs::exists(memo))
      fs::copy_file(memo, FileSystemPath(unfinished_).replace_extension(memo.extension()), fs::copy_options::none);
  }
}

void TableReplacement::abandon() const {
  std::error_code ignored;
  if (fs::exists(FileSystemPath(SwapMarkerName(table_file_)), ignored)) return;
  removeWithMemo(unfinished_);
}

void TableReplacement::swapIn() {
  if (ReplaceTableFiles(unfinished_, table_file_, &held_) == kDbfOk) return;
  abandon();
  throw ETableNotWritten(notWrittenMessage(table_file_));
}

}  // namespace zarn
