#include "platform/win32_file.h"

#include <cerrno>
#include <string>

namespace zarn {

void SetErrnoFromLastError() {
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_DIRECTORY:
      errno = EISDIR;
      break;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      errno = EINVAL;
      break;
    default:
      errno = EIO;
  }
}

bool ReadHandleWhole(HANDLE handle, std::string* bytes) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handle, &size)) {
    SetErrnoFromLastError();
    return false;
  }
  bytes->clear();
  bytes->reserve(static_cast<size_t>(size.QuadPart));
  char buffer[65536];
  for (uint64_t at = 0;;) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &n, &where)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      SetErrnoFromLastError();
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, n);
    at += n;
  }
  if (bytes->size() < static_cast<uint64_t>(size.QuadPart)) {
    errno = EIO;
    return false;
  }
  return true;
}

HANDLE TakeLockFile(const std::string& path, LockWait wait) {
  const std::wstring name = WidePath(path);
  // A lock file that its last holder is closing refuses opens for a moment
  // (access denied while it is being removed); only that many refusals in
  // a row are waited out, so that a folder we may not write fails the lock.
  constexpr int kRemovalRefusals = 100;
  for (int refusals = 0;;) {
    const HANDLE lock = ::CreateFileW(name.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock != INVALID_HANDLE_VALUE) return lock;
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && ++refusals < kRemovalRefusals);
    if (!held || wait == LockWait::kFailAtOnce) {
      SetErrnoFromLastError();
      return INVALID_HANDLE_VALUE;
    }
    if (error == ERROR_SHARING_VIOLATION) refusals = 0;
    ::Sleep(10);
  }
}

}  // namespace zarn
