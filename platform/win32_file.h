// What the Windows sides of the file layer share (shared_file_windows.cpp,
// file_system_windows.cpp, atomic_file_windows.cpp): wide paths, errno from
// the last error, whole reads, and lock files. Included by Windows files only.
#pragma once

#include <windows.h>

#include <string>

#include "platform/file_system.h"
#include "platform/wide_text.h"

namespace zarn {

// Sets errno to the nearest value for GetLastError(), so that callers see
// failures as they do elsewhere (ENOENT, EACCES, EEXIST, ENOSPC, EIO ...).
void SetErrnoFromLastError();

// Reads the file open at handle from its start to its end. Fewer bytes than
// the file holds is a failure (EIO). On failure returns false, errno set.
bool ReadHandleWhole(HANDLE handle, std::string* bytes);

// Opens, creating it when missing, the lock file at path: hidden, shared
// with no other open, and removed when its last handle closes (so also when
// its program is killed). With kWait a lock file held elsewhere is waited
// for. Returns INVALID_HANDLE_VALUE with errno set when it cannot be taken.
HANDLE TakeLockFile(const std::string& path, LockWait wait);

}  // namespace zarn
