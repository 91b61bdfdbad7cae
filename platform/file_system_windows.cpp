#include "platform/file_system.h"

#include "platform/win32_file.h"

namespace zarn {

std::filesystem::path FileSystemPath(const std::string& text) { return std::filesystem::path(WidePath(text)); }
namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A file that a reader of ours or a virus scanner has open for a moment
// cannot be replaced or removed then; such refusals are tried again for
// about a second before they count.
template <typename Step>
bool RetriedWhileOpenElsewhere(const Step& step) {
  for (int attempt = 0;; ++attempt) {
    if (step()) return true;
    const DWORD error = ::GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 100) {
      SetErrnoFromLastError();
      return false;
    }
    ::Sleep(10);
  }
}

// Byte range that the locks of FileLock take: far beyond the end of any file
// of ours, since Windows keeps every other handle from reading or writing
// bytes under an exclusive lock.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

}  // namespace

const char kPathSeparator = '\\';

// FlushFileBuffers needs a handle that may write.
bool SyncFile(const std::string& path) {
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::FlushFileBuffers(file);
  ::CloseHandle(file);
  return ok;
}

bool SyncFolder(const std::string&) { return true; }

bool RenameOver(const std::string& from, const std::string& to) {
  const std::wstring source = WidePath(from), target = WidePath(to);
  return RetriedWhileOpenElsewhere([&] {
    return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
}

bool RemoveFile(const std::string& path) {
  const std::wstring name = WidePath(path);
  return RetriedWhileOpenElsewhere([&] { return ::DeleteFileW(name.c_str()) != 0; });
}

// Opened with every sharing, so that the file stays readable and can be
// removed while locked (it goes when the lock ends).
bool FileLock::LockFile(const std::string& path, LockWait wait) {
  Unlock();
  const HANDLE file =
      ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED where{};
  where.OffsetHigh = kLockOffsetHigh;
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait == LockWait::kWait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (!::LockFileEx(file, flags, 0, 1, 0, &where)) {
    ::CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

bool FileLock::LockFolder(const std::string& folder) {
  Unlock();
  const std::filesystem::path name = FileSystemPath(folder.empty() ? "." : folder) / "~write.lck";
  const HANDLE lock = TakeLockFile(Utf8FromPath(name), LockWait::kFailAtOnce);
  if (lock != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(lock);
  return Held();
}

// Closing the handle releases its lock (and removes a lock file).
void FileLock::Unlock() {
  if (Held()) ::CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
}

}  // namespace zarn
