// The file operations that the engine's table swap and the atomic file
// replacement need beyond std::filesystem: making files and renames durable,
// renaming over an existing file, removing a file, and the locks that writers
// of ours take. One implementation per system: file_system_posix.cpp and
// file_system_windows.cpp.
//
// Paths in our strings are the system's bytes elsewhere; on Windows they are
// UTF-8 or Windows-1250 (WidePath of platform/wide_text.h tells which). A
// std::filesystem::path made from a narrow string would take it in the ANSI
// code page on Windows, so paths go through FileSystemPath and back through
// Utf8FromPath, which gives UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zarn {

std::filesystem::path FileSystemPath(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);

// The separator that paths made here put between a folder and a name: '\\'
// on Windows, '/' elsewhere.
extern const char kPathSeparator;

// Makes the content of the (closed) file at path durable. Returns false when
// the file cannot be opened or flushed.
bool SyncFile(const std::string& path);

// Makes the names in folder durable after renames into it. On Windows the
// renames themselves are written through, so there is nothing left to do.
bool SyncFolder(const std::string& folder);

// Renames the file from to the name to, replacing a file there in one step,
// and returns once the rename is on disk (Windows) or made (elsewhere; see
// SyncFolder). Both lie in one folder. On Windows to must not be open
// anywhere: a file that is open cannot be replaced there. On failure returns
// false with errno set.
bool RenameOver(const std::string& from, const std::string& to);

// Removes the file at path (a link itself, not what it points to). On
// failure returns false with errno set.
bool RemoveFile(const std::string& path);

enum class LockWait { kWait, kFailAtOnce };

// An exclusive lock that writers of ours take, held while the object lives;
// two locks of one file conflict whether they come from one process or from
// two. It keeps no one from reading or removing the file.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks the existing file at path, waiting for another holder or not.
  // Returns false when the file cannot be opened or (kFailAtOnce) is locked.
  bool LockFile(const std::string& path, LockWait wait);

  // Locks folder (empty: the working folder) without waiting. A folder
  // cannot be locked on Windows; there the lock is a hidden file
  // "~write.lck" in the folder, opened by no one else and gone when the
  // lock ends (also when its program is killed).
  bool LockFolder(const std::string& folder);

  bool Held() const { return handle_ != kNoHandle; }
  void Unlock();

 private:
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;
};

}  // namespace zarn
