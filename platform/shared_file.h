// SharedFile is one open file together with its share mode, as the tables
// and memo files are opened: a shared open lets others read and write the
// file too, an exclusive one keeps every other open out. Two opens of one
// file conflict the same way whether they come from one process or from two.
// Windows gives these answers with the share modes of CreateFileW
// (shared_file_windows.cpp); elsewhere advisory locks taken without waiting
// give the same answers (shared_file_posix.cpp): a shared open holds a shared
// lock and an exclusive open an exclusive one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarn {

enum class FileAccess { kRead, kReadWrite };
enum class FileShare { kDenyNone, kExclusive };

class SharedFile {
 public:
  SharedFile() = default;
  ~SharedFile();
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  // Opens an existing file (path in UTF-8). Returns false when the file is
  // missing, cannot be opened with the access asked for, or another open
  // conflicts with the share mode.
  bool Open(const std::string& path, FileAccess access, FileShare share);
  // Creates the file, or empties an existing one once it is held
  // exclusively (so a file in use elsewhere is never cut). A symbolic link
  // at path is never followed: the create fails. Returns false on failure.
  bool Create(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != kNoHandle; }

  // Reads up to count bytes at offset; returns the number read (0 at the end
  // of the file), or -1 on failure.
  int64_t ReadAt(uint64_t offset, void* buffer, size_t count) const;
  // Writes all count bytes at offset; returns false on failure.
  bool WriteAt(uint64_t offset, const void* data, size_t count);
  // Cuts or extends the file to size bytes.
  bool Truncate(uint64_t size);
  // Current size of the file, or -1 when it cannot be determined.
  int64_t Size() const;

 private:
  // The system's handle: a descriptor, or a HANDLE on Windows, where
  // INVALID_HANDLE_VALUE is -1 too.
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;
};

}  // namespace zarn
