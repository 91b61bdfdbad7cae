#include "platform/shared_file.h"

#include <algorithm>

#include "platform/win32_file.h"

namespace zarn {
namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// At most this much goes to one ReadFile or WriteFile, whose counts are 32-bit.
constexpr size_t kMaxTransfer = 1u << 30;

}  // namespace

SharedFile::~SharedFile() { Close(); }

// A shared open lets others read and write; an exclusive one lets no one
// else open the file at all, as the share modes of the tables ask.
bool SharedFile::Open(const std::string& path, FileAccess access, FileShare share) {
  Close();
  const DWORD rights = access == FileAccess::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD sharing = share == FileShare::kExclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), rights, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

// Opened with no sharing, so an open elsewhere fails the create before
// anything is cut. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead
// of the file it points to, and a link is refused.
bool SharedFile::Create(const std::string& path) {
  Close();
  const HANDLE file =
      ::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(file);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      !Truncate(0)) {
    Close();
    return false;
  }
  return true;
}

void SharedFile::Close() {
  if (IsOpen()) ::CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
}

int64_t SharedFile::ReadAt(uint64_t offset, void* buffer, size_t count) const {
  if (!IsOpen()) return -1;
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    OVERLAPPED where = At(offset + done);
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
    if (!::ReadFile(Handle(handle_), out + done, ask, &n, &where)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return static_cast<int64_t>(done);
}

bool SharedFile::WriteAt(uint64_t offset, const void* data, size_t count) {
  if (!IsOpen()) return false;
  const char* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < count) {
    OVERLAPPED where = At(offset + done);
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
    if (!::WriteFile(Handle(handle_), in + done, ask, &n, &where) || n == 0) return false;
    done += n;
  }
  return true;
}

bool SharedFile::Truncate(uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return IsOpen() && ::SetFileInformationByHandle(Handle(handle_), FileEndOfFileInfo, &end, sizeof end);
}

int64_t SharedFile::Size() const {
  LARGE_INTEGER size;
  if (!IsOpen() || !::GetFileSizeEx(Handle(handle_), &size)) return -1;
  return size.QuadPart;
}

}  // namespace zarn
