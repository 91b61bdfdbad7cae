#include "platform/shared_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zarn {
namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

SharedFile::~SharedFile() { Close(); }

bool SharedFile::Open(const std::string& path, FileAccess access, FileShare share) {
  Close();
  int flags = (access == FileAccess::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  int lock = share == FileShare::kExclusive ? LOCK_EX : LOCK_SH;
  if (::flock(fd, lock | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

bool SharedFile::Create(const std::string& path) {
  Close();
  // O_NOFOLLOW: a link that someone put under the new table's name would
  // otherwise have its target cut and overwritten.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

void SharedFile::Close() {
  if (IsOpen()) ::close(Fd(handle_));  // closing the descriptor releases its lock
  handle_ = kNoHandle;
}

int64_t SharedFile::ReadAt(uint64_t offset, void* buffer, size_t count) const {
  if (!IsOpen()) return -1;
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(Fd(handle_), out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool SharedFile::WriteAt(uint64_t offset, const void* data, size_t count) {
  if (!IsOpen()) return false;
  const char* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(Fd(handle_), in + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SharedFile::Truncate(uint64_t size) {
  return IsOpen() && ::ftruncate(Fd(handle_), static_cast<off_t>(size)) == 0;
}

int64_t SharedFile::Size() const {
  struct stat st;
  if (!IsOpen() || ::fstat(Fd(handle_), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace zarn
