#include "platform/atomic_file.h"
#include "platform/saved_errno.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {
namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// A link that we, the administrator or the owner of its folder made is one
// to follow; one that someone else who may write the folder put there is
// not (the same rule the kernel applies to links in shared folders).
bool TrustedLink(const std::string& link, const struct stat& st) {
  if (st.st_uid == ::geteuid() || st.st_uid == 0) return true;
  struct stat folder;
  return ::stat(FolderOf(link).c_str(), &folder) == 0 && folder.st_uid == st.st_uid;
}

// The file that a write to path really changes: the end of a chain of
// symbolic links, or path itself when it is no link (or does not exist).
// Fails (EACCES) at a link that is not to be trusted, and (ELOOP) at a chain
// that does not end.
bool ResolveTarget(const std::string& path, std::string* target) {
  *target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (!TrustedLink(*target, st)) {
      errno = EACCES;
      return false;
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(target->c_str(), link, sizeof link - 1);
    if (n <= 0) return true;
    std::string next(link, static_cast<size_t>(n));
    if (next.front() != '/') {
      const size_t slash = target->rfind('/');
      if (slash != std::string::npos) next = target->substr(0, slash + 1) + next;
    }
    *target = next;
  }
  errno = ELOOP;
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens the file at target and locks it exclusively. A missing one fails
// (ENOENT), or with kLockEmpty is created empty first (*created is then
// set), never through a link. A link found at target is removed when links
// are to be replaced, and fails the write (ELOOP) otherwise. A writer puts
// its new file in place by rename, so a lock won on a file that has
// meanwhile been replaced is given up and taken on the file now named
// target. Only a regular file is locked: a folder or a pipe under the name
// fails the write (EISDIR or EINVAL). Returns the descriptor, or -1 with
// errno set.
int LockTarget(const std::string& target, TargetLink link, MissingTarget missing, bool* created) {
  for (;;) {
    *created = false;
    // Opened for writing where that is allowed (nothing is written to it):
    // on NFS an exclusive flock needs a descriptor open for writing.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(target.c_str(), O_RDWR | flags);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY))
      fd = ::open(target.c_str(), O_RDONLY | flags);
    if (fd < 0 && errno == ELOOP && link == TargetLink::kReplace && ::unlink(target.c_str()) == 0) continue;
    if (fd < 0 && errno == ENOENT && missing == MissingTarget::kLockEmpty) {
      fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      *created = fd >= 0;
    }
    if (fd < 0) return -1;
    struct stat opened, named;
    if (::fstat(fd, &opened) != 0) {
      SavedErrno keep;
      ::close(fd);
      return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
      ::close(fd);
      errno = S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
      return -1;
    }
    int locked;
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      SavedErrno keep;
      ::close(fd);
      return -1;
    }
    const bool still_named = ::lstat(target.c_str(), &named) == 0;
    if (still_named && SameFile(opened, named)) return fd;
    const int error = errno;
    ::close(fd);
    if (!still_named && error != ENOENT) return -1;
  }
}

// Removes what lies under a temporary name without following it: a file, a
// link (the file it points to is not touched), a pipe or an empty folder.
// Returns false when it cannot be removed (a folder with content, or a file
// of another user in a folder with the sticky bit).
bool RemoveLeftOver(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  if (errno == EISDIR || errno == EPERM) return ::rmdir(path.c_str()) == 0;
  return false;
}

// Reads the regular file open at fd from its start to its end. Fewer bytes
// than the file holds is a failure (EIO): a read that stopped early (a
// network share can do that) must not pass for the whole file.
bool ReadDescriptorWhole(int fd, std::string* bytes) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  bytes->clear();
  bytes->reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
    at += n;
  }
  if (bytes->size() < static_cast<size_t>(st.st_size)) {
    errno = EIO;
    return false;
  }
  return true;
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

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Makes the rename itself durable. A folder that cannot be opened or synced
// (some network file systems) does not undo a replacement that already took
// place, so its result is ignored.
void SyncFolderOf(const std::string& target) {
  const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, TargetLink link, MissingTarget missing) : link_(link) {
  if (link == TargetLink::kReplace)
    target_ = path;
  else if (!ResolveTarget(path, &target_))
    return;
  lock_ = LockTarget(target_, link, missing, &created_target_);
  ready_ = lock_ != kNoHandle || errno == ENOENT;
  target_existed_ = lock_ != kNoHandle && !created_target_;
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::ReadTarget(std::string* bytes) const {
  bytes->clear();
  if (lock_ == kNoHandle) return ready_;
  return ReadDescriptorWhole(Fd(lock_), bytes);
}

// With the target locked the fixed name is taken first, so that what a
// killed write left is taken up here instead of piling up beside the target.
// Every writer of ours holds the target's lock while it uses that name, so
// whatever is found under it belongs to no running write. Without a lock (a
// target that does not exist yet) the name is one of its own.
bool FileReplacement::CreateTemporary() {
  if (temporary_file_ != kNoHandle) return true;
  if (!ready_) return false;
  temporary_ = target_ + ".~tmp";
  for (int attempt = 0; lock_ != kNoHandle && attempt < 2; ++attempt) {
    temporary_file_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (temporary_file_ != kNoHandle) return true;
    if (errno != EEXIST) return false;
    if (!RemoveLeftOver(temporary_)) break;
  }
  std::vector<char> name(temporary_.begin(), temporary_.end());
  const std::string suffix = "XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  temporary_file_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (temporary_file_ == kNoHandle) return false;
  temporary_ = name.data();
  return true;
}

bool FileReplacement::Write(std::string_view bytes) {
  if (!CreateTemporary()) return false;
  if (stream_ != nullptr) return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
  return WriteAll(Fd(temporary_file_), bytes);
}

std::FILE* FileReplacement::Stream() {
  if (stream_ == nullptr && CreateTemporary()) stream_ = ::fdopen(Fd(temporary_file_), "wb");
  return stream_;
}

// A target that did not exist when the replacement began is not locked, so
// the new file takes its name only while the name is still free: link fails
// on a taken name, where a rename would replace a file that another writer
// made and locked meanwhile, while that writer still works on it (and a third
// writer would take its temporary for a leftover and remove it). A name
// taken meanwhile is locked as every writer locks it, and the file put in
// place by rename as for an existing target. File systems without hard links
// (EPERM) get the rename at once.
bool FileReplacement::Commit() {
  if (!CreateTemporary()) return false;
  if (stream_ != nullptr && std::fflush(stream_) != 0) return false;
  const int temporary = Fd(temporary_file_);
  if (lock_ == kNoHandle) {
    if (::fchmod(temporary, NewFileMode()) != 0 || ::fsync(temporary) != 0) return false;
    if (::link(temporary_.c_str(), target_.c_str()) == 0) {
      ::unlink(temporary_.c_str());
      committed_ = true;
      SyncFolderOf(target_);
      return true;
    }
    if (errno == EEXIST) {
      lock_ = LockTarget(target_, link_, MissingTarget::kNewName, &created_target_);
      if (lock_ == kNoHandle && errno != ENOENT) return false;
    } else if (errno != EPERM) {
      return false;
    }
  }
  struct stat st;
  if (lock_ != kNoHandle && (::fstat(Fd(lock_), &st) != 0 || ::fchmod(temporary, st.st_mode & 07777) != 0 ||
                             ::fsync(temporary) != 0))
    return false;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  SyncFolderOf(target_);
  return true;
}

void FileReplacement::Abandon() {
  SavedErrno keep;
  if (temporary_file_ != kNoHandle) {
    if (!committed_) ::unlink(temporary_.c_str());
    if (stream_ != nullptr)
      std::fclose(stream_);
    else
      ::close(Fd(temporary_file_));
  }
  // The empty file made to carry the lock goes again while the lock is
  // still held, so a waiting writer finds the name gone and starts afresh.
  if (created_target_ && !committed_) ::unlink(target_.c_str());
  if (lock_ != kNoHandle) ::close(Fd(lock_));
  temporary_file_ = lock_ = kNoHandle;
  stream_ = nullptr;
  ready_ = false;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadDescriptorWhole(fd, bytes);
  SavedErrno keep;
  ::close(fd);
  return read;
}

}  // namespace zarn
