#include "platform/atomic_file.h"

#include <cerrno>
#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {
namespace {

// The file that a write to path really changes: the end of a chain of
// symbolic links, or path itself when it is no link (or does not exist).
std::string ResolvedTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
    if (n < 0) return target;
    std::string next(link, static_cast<size_t>(n));
    if (next.front() != '/') {
      const size_t slash = target.rfind('/');
      if (slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    }
    target = next;
  }
  return target;
}

mode_t PermissionsFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable. A folder that cannot be opened or synced
// (some network file systems) does not undo a replacement that already took
// place, so its result is ignored.
void SyncFolderOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Opens the target's one temporary file, "<target>.~tmp", and locks it. The
// name is fixed so that what a killed write left behind is taken up by the
// next write instead of piling up beside the file. Two writers of one file
// take turns on the lock; one that waited finds the name moved on to the
// target (or gone) and opens the name afresh. Returns -1 on failure.
int OpenLockedTemporary(const std::string& temporary) {
  for (;;) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat opened, named;
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &opened) != 0) {
      ::close(fd);
      return -1;
    }
    const bool still_named = ::stat(temporary.c_str(), &named) == 0;
    if (still_named && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) return fd;
    const int error = errno;
    ::close(fd);
    if (!still_named && error != ENOENT) return -1;
  }
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = ResolvedTarget(path);
  const std::string temporary = target + ".~tmp";
  const int fd = OpenLockedTemporary(temporary);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, 0) == 0 && ::fchmod(fd, PermissionsFor(target)) == 0 && WriteAll(fd, bytes) &&
            ::fsync(fd) == 0;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  const int error = errno;
  if (!ok) ::unlink(temporary.c_str());
  ::close(fd);
  if (ok) {
    SyncFolderOf(target);
    return true;
  }
  errno = error;
  return false;
}

}  // namespace zarn
