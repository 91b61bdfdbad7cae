#include "dbf/table_swap.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "dbf/errors.h"
#include "dbf/memo.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// The memo file beside a table, or an empty path when it has none.
fs::path MemoOf(const fs::path& table) {
  for (const std::string& memo : MemoFileNames(table.string()))
    if (Exists(memo)) return memo;
  return {};
}

bool SyncFile(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFolder(const fs::path& file) {
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  return SyncFile(folder, O_RDONLY | O_DIRECTORY);
}

bool RenameOver(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

// The marker holds two lines: the finished table's file name and its memo
// file's name (empty when it has none), both in the target's folder.
struct SwapPlan {
  fs::path table, memo;
};

bool ReadPlan(const fs::path& marker, SwapPlan* plan) {
  std::vector<std::string> lines;
  if (!ReadTextLines(marker.string(), &lines) || lines.size() < 2 || lines[0].empty()) return false;
  plan->table = marker.parent_path() / lines[0];
  plan->memo = lines[1].empty() ? fs::path() : marker.parent_path() / lines[1];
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
    if (Exists(plan.memo) && !RenameOver(plan.memo, new_memo_place)) return false;
  }
  for (const std::string& name : MemoFileNames(target.string())) {
    const fs::path old_memo(name);
    if (old_memo != new_memo_place && Exists(old_memo) && ::unlink(old_memo.c_str()) != 0) return false;
  }
  if (Exists(plan.table) && !RenameOver(plan.table, target)) return false;
  return SyncFolder(target);
}

// The marker stays locked while a swap is carried out, so that a program
// opening the table meanwhile leaves the renames to the one doing them.
class MarkerLock {
 public:
  MarkerLock(const fs::path& marker, bool wait) : fd_(::open(marker.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~MarkerLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  MarkerLock(const MarkerLock&) = delete;
  MarkerLock& operator=(const MarkerLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

std::string SwapMarkerName(const std::string& table_file) { return table_file + "-swap"; }

int ReplaceTableFiles(const std::string& source_file, const std::string& target_file) {
  const fs::path source(source_file), target(target_file);
  if (source.parent_path() != target.parent_path()) return kDbfInvalidParameter;
  const SwapPlan plan{source, MemoOf(source)};
  // The copy reaches the disk before the marker that promises it.
  if (!SyncFile(plan.table, O_RDONLY)) return kDbfCannotWrite;
  if (!plan.memo.empty() && !SyncFile(plan.memo, O_RDONLY)) return kDbfCannotWrite;
  const std::string marker = SwapMarkerName(target_file);
  const std::string text = plan.table.filename().string() + "\r\n" +
                           (plan.memo.empty() ? std::string() : plan.memo.filename().string()) + "\r\n";
  if (!ReplaceFileAtomically(marker, text)) return kDbfCannotWrite;
  // A program that opened the table in between may have completed the swap
  // already; the steps below then find nothing left to do.
  MarkerLock lock(marker, /*wait=*/true);
  if (!CarryOut(plan, target)) return kDbfCannotWrite;
  ::unlink(marker.c_str());
  return kDbfOk;
}

int CompleteInterruptedSwap(const std::string& target_file) {
  const fs::path marker = SwapMarkerName(target_file);
  if (!Exists(marker)) return kDbfOk;
  MarkerLock lock(marker, /*wait=*/false);
  if (!lock.Held()) return Exists(marker) ? kDbfTableBusy : kDbfOk;
  SwapPlan plan;
  // A marker that says nothing usable promises nothing: the pair is as it was.
  if (ReadPlan(marker, &plan) && !CarryOut(plan, target_file)) return kDbfCannotWrite;
  ::unlink(marker.c_str());
  return kDbfOk;
}

}  // namespace zarn
