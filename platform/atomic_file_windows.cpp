#include "platform/atomic_file.h"
#include "platform/saved_errno.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "platform/win32_file.h"

namespace zarn {
namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The target's attributes, or INVALID_FILE_ATTRIBUTES with errno set.
DWORD TargetAttributes(const std::string& target) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) SetErrnoFromLastError();
  return attributes;
}

// Creates the file at path new, for writing, without following anything
// already under the name (CREATE_NEW fails on a link too). Shared for
// deletion, so that it can be renamed while still open, and for reading,
// since once renamed it is the target that others read.
HANDLE CreateNew(const std::string& path) {
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) SetErrnoFromLastError();
  return file;
}

// Removes what lies under a temporary name without following it: a file, a
// link (the file it points to is not touched) or an empty folder. Returns
// false when it cannot be removed (a folder with content, a file in use).
bool RemoveLeftOver(const std::string& path) {
  const std::wstring name = WidePath(path);
  return ::DeleteFileW(name.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND || ::RemoveDirectoryW(name.c_str());
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(file, bytes.data(), ask, &n, nullptr)) {
      SetErrnoFromLastError();
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

// The lock file is taken whether the target exists or not, so every write
// of ours may use the fixed temporary name and two updates of a new file
// take turns without an empty target to carry the lock. A link at the
// target is replaced by the rename, never followed.
FileReplacement::FileReplacement(const std::string& path, TargetLink, MissingTarget) : target_(path) {
  const HANDLE lock = TakeLockFile(target_ + ".~lck", LockWait::kWait);
  if (lock == INVALID_HANDLE_VALUE) return;
  lock_ = reinterpret_cast<intptr_t>(lock);
  const DWORD attributes = TargetAttributes(target_);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return;
  }
  target_existed_ = attributes != INVALID_FILE_ATTRIBUTES;
  ready_ = target_existed_ || errno == ENOENT;
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::ReadTarget(std::string* bytes) const {
  bytes->clear();
  if (!ready_ || !target_existed_) return ready_;
  return ReadWholeFile(target_, bytes);
}

// Whatever is found under the fixed name belongs to no running write, since
// every writer of ours holds the lock file while it uses that name.
bool FileReplacement::CreateTemporary() {
  if (temporary_file_ != kNoHandle) return true;
  if (!ready_) return false;
  temporary_ = target_ + ".~tmp";
  for (int attempt = 0; attempt < 2; ++attempt) {
    const HANDLE file = CreateNew(temporary_);
    if (file != INVALID_HANDLE_VALUE) {
      temporary_file_ = reinterpret_cast<intptr_t>(file);
      return true;
    }
    if (errno != EEXIST) return false;
    if (!RemoveLeftOver(temporary_)) break;
  }
  const std::string fixed = temporary_;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary_ = fixed + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(std::rand());
    const HANDLE file = CreateNew(temporary_);
    if (file != INVALID_HANDLE_VALUE) {
      temporary_file_ = reinterpret_cast<intptr_t>(file);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool FileReplacement::Write(std::string_view bytes) {
  if (!CreateTemporary()) return false;
  if (stream_ != nullptr) return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
  return WriteAll(Handle(temporary_file_), bytes);
}

// The stream owns the handle from here on: closing the stream closes it.
std::FILE* FileReplacement::Stream() {
  if (stream_ != nullptr || !CreateTemporary()) return stream_;
  const int descriptor = ::_open_osfhandle(temporary_file_, _O_WRONLY | _O_BINARY);
  if (descriptor >= 0) stream_ = ::_fdopen(descriptor, "wb");
  return stream_;
}

bool FileReplacement::Commit() {
  if (!CreateTemporary()) return false;
  if (stream_ != nullptr && std::fflush(stream_) != 0) return false;
  if (!::FlushFileBuffers(Handle(temporary_file_))) {
    SetErrnoFromLastError();
    return false;
  }
  if (!RenameOver(temporary_, target_)) return false;
  committed_ = true;
  return true;
}

void FileReplacement::Abandon() {
  SavedErrno keep;
  if (temporary_file_ != kNoHandle) {
    if (stream_ != nullptr)
      std::fclose(stream_);
    else
      ::CloseHandle(Handle(temporary_file_));
    if (!committed_) ::DeleteFileW(WidePath(temporary_).c_str());
  }
  if (lock_ != kNoHandle) ::CloseHandle(Handle(lock_));  // removes the lock file
  temporary_file_ = lock_ = kNoHandle;
  stream_ = nullptr;
  ready_ = false;
}

// Shared with every other open, so that a read never keeps a writer's
// rename out for longer than it lasts.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
  const HANDLE file =
      ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return false;
  }
  const bool read = ReadHandleWhole(file, bytes);
  SavedErrno keep;
  ::CloseHandle(file);
  return read;
}

}  // namespace zarn
