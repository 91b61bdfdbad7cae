#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace zarn {

// A char8_t source keeps its bytes here, whatever they are.
std::filesystem::path FileSystemPath(const std::string& text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}
namespace {

bool SyncOpened(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Opens path and locks it exclusively; returns the descriptor or -1.
int OpenLocked(const std::string& path, int flags, LockWait wait) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | (wait == LockWait::kWait ? 0 : LOCK_NB)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

const char kPathSeparator = '/';

bool SyncFile(const std::string& path) { return SyncOpened(path, O_RDONLY); }

bool SyncFolder(const std::string& folder) { return SyncOpened(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY); }

bool RenameOver(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileLock::LockFile(const std::string& path, LockWait wait) {
  Unlock();
  handle_ = OpenLocked(path, O_RDONLY, wait);
  return Held();
}

bool FileLock::LockFolder(const std::string& folder) {
  Unlock();
  handle_ = OpenLocked(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY, LockWait::kFailAtOnce);
  return Held();
}

void FileLock::Unlock() {
  if (Held()) ::close(static_cast<int>(handle_));  // closing the descriptor releases its lock
  handle_ = kNoHandle;
}

}  // namespace zarn
