#include "dbf/table_swap.h"

#include <filesystem>
#include <vector>

#include "dbf/errors.h"
#include "dbf/memo.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/shared_file.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// The memo file beside a table, or an empty path when it has none.
fs::path MemoOf(const fs::path& table) {
  for (const std::string& memo : MemoFileNames(Utf8FromPath(table)))
    if (Exists(FileSystemPath(memo))) return FileSystemPath(memo);
  return {};
}

bool Rename(const fs::path& from, const fs::path& to) { return RenameOver(Utf8FromPath(from), Utf8FromPath(to)); }

// The marker holds two lines: the finished table's file name and its memo
// file's name (empty when it has none), both in the target's folder.
struct SwapPlan {
  fs::path table, memo;
};

bool ReadPlan(const fs::path& marker, SwapPlan* plan) {
  std::vector<std::string> lines;
  if (!ReadTextLines(Utf8FromPath(marker), &lines) || lines.size() < 2 || lines[0].empty()) return false;
  plan->table = marker.parent_path() / FileSystemPath(lines[0]);
  plan->memo = lines[1].empty() ? fs::path() : marker.parent_path() / FileSystemPath(lines[1]);
  return true;
}

// Every step can be repeated: a rename whose source is gone has happened, and
// removing an old memo that is gone changes nothing. The new memo file goes
// first, the table last, so that until the table moves the old table keeps
// the memo files it had or the new one that the marker announces.
bool CarryOut(const SwapPlan& plan, const fs::path& target) {
  fs::path new_memo_place;
  if (!plan.memo.empty()) {
    new_memo_place = fs::path(target).replace_extension(plan.memo.extension());
    if (Exists(plan.memo) && !Rename(plan.memo, new_memo_place)) return false;
  }
  for (const std::string& name : MemoFileNames(Utf8FromPath(target))) {
    const fs::path old_memo = FileSystemPath(name);
    if (old_memo != new_memo_place && Exists(old_memo) && !RemoveFile(name)) return false;
  }
  if (Exists(plan.table) && !Rename(plan.table, target)) return false;
  return SyncFolder(Utf8FromPath(target.parent_path()));
}

}  // namespace

std::string SwapMarkerName(const std::string& table_file) { return table_file + "-swap"; }

int ReplaceTableFiles(const std::string& source_file, const std::string& target_file, SharedFile* hold) {
  const fs::path source = FileSystemPath(source_file), target = FileSystemPath(target_file);
  if (source.parent_path() != target.parent_path()) return kDbfInvalidParameter;
  const SwapPlan plan{source, MemoOf(source)};
  // The copy reaches the disk before the marker that promises it.
  if (!SyncFile(Utf8FromPath(plan.table))) return kDbfCannotWrite;
  if (!plan.memo.empty() && !SyncFile(Utf8FromPath(plan.memo))) return kDbfCannotWrite;
  const std::string marker = SwapMarkerName(target_file);
  const std::string text = Utf8FromPath(plan.table.filename()) + "\r\n" +
                           (plan.memo.empty() ? std::string() : Utf8FromPath(plan.memo.filename())) + "\r\n";
  if (!ReplaceFileAtomically(marker, text)) return kDbfCannotWrite;
  // The marker stays locked while the swap is carried out, so that a
  // program opening the table meanwhile leaves the renames to us. A program
  // that opened the table in between may have completed the swap already;
  // the steps below then find nothing left to do.
  FileLock lock;
  lock.LockFile(marker, LockWait::kWait);
  // Every open of the table now waits for the marker, so the hold has done
  // its work; it goes before the renames, since a file that is open cannot
  // be replaced on Windows.
  if (hold != nullptr) hold->Close();
  if (!CarryOut(plan, target)) return kDbfCannotWrite;
  RemoveFile(marker);
  return kDbfOk;
}

int CompleteInterruptedSwap(const std::string& target_file) {
  const std::string marker = SwapMarkerName(target_file);
  if (!Exists(FileSystemPath(marker))) return kDbfOk;
  FileLock lock;
  if (!lock.LockFile(marker, LockWait::kFailAtOnce)) return Exists(FileSystemPath(marker)) ? kDbfTableBusy : kDbfOk;
  SwapPlan plan;
  // A marker that says nothing usable promises nothing: the pair is as it was.
  if (ReadPlan(FileSystemPath(marker), &plan) && !CarryOut(plan, FileSystemPath(target_file))) return kDbfCannotWrite;
  RemoveFile(marker);
  return kDbfOk;
}

}  // namespace zarn
