// Whole-file replacement that a kill, a full disk or a power cut cannot leave
// half done: the new bytes go to a temporary file beside the target
// ("<target>.~tmp"), reach the disk, and only then take the target's name in
// one rename. Readers see either the old file or the new one, never a mixture
// or an empty file.
//
// Every writer of ours locks the target for the whole step, so two programs
// that read, change and write one file take turns instead of losing each
// other's changes. The temporary file is always created new and never opened
// through a link: what lies under its name (a file a kill left, or a link,
// folder or pipe that someone planted) is removed under the lock, not
// followed, and when it cannot be removed the write goes through a temporary
// of a name of its own.
//
// How the lock is taken differs by system. Elsewhere than on Windows it is an
// advisory lock on the target itself (atomic_file_posix.cpp). Windows cannot
// rename a file over one that is open anywhere, even with FILE_SHARE_DELETE
// (only the newer POSIX rename of NTFS can, and neither FAT, network shares
// nor Wine offer it), so a lock held on the target would keep the rename out.
// There the lock is a file of its own beside the target, "<target>.~lck",
// which only its holder can open and which goes when it is closed
// (atomic_file_windows.cpp).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include <cstdint>

namespace zarn {

// What a replacement does with a symbolic link at its target: follow it (the
// link stays and the file it points to is replaced; a link that someone
// other than us, the administrator or the folder's owner made fails the
// write instead), or replace the link itself by the new file. On Windows,
// where only administrators make links, a link is always replaced.
enum class TargetLink { kFollow, kReplace };

// What a replacement does when its target does not exist yet: lock nothing
// and give the new file a temporary name of its own (enough for a whole new
// file, and a program opening the target meanwhile still finds no file; a
// target that another writer makes meanwhile is locked at the commit), or
// create the target empty to carry the lock, which an update that reads the
// file first needs so that two updates of a new file take turns. On Windows
// the lock file carries the lock in both cases.
enum class MissingTarget { kNewName, kLockEmpty };

// A new file for a target: created beside it, written, and put in its place
// by Commit. While the object lives an existing target is locked against
// every other writer of ours. Destroying an uncommitted replacement removes
// its temporary file (and an empty target that it made to carry the lock)
// and leaves the target as it was. The replaced file keeps its permission
// bits, a new one gets 0666 less the umask (on Windows both get the
// folder's inherited permissions).
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path, TargetLink link = TargetLink::kFollow,
                           MissingTarget missing = MissingTarget::kNewName);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Whether the target is locked, or is missing and may be created; when
  // not, errno says why, and every other call fails.
  bool Ready() const { return ready_; }
  // Whether the target existed before this replacement.
  bool TargetExisted() const { return target_existed_; }

  // Reads the locked target whole. Fails (errno set, EIO for a short read)
  // when it cannot be read to its end; a missing target reads as empty.
  bool ReadTarget(std::string* bytes) const;

  // Appends bytes to the new file. On failure returns false with errno set.
  bool Write(std::string_view bytes);
  // The new file as a stdio stream, for writers that want one; owned by this
  // object. nullptr (errno set) when the file cannot be created.
  std::FILE* Stream();

  // Makes the new file durable and renames it over the target. On failure
  // returns false with errno set and leaves the target as it was.
  bool Commit();

 private:
  bool CreateTemporary();
  void Abandon();

  // The system's handles: descriptors, or HANDLEs on Windows, where
  // INVALID_HANDLE_VALUE is -1 too.
  static constexpr intptr_t kNoHandle = -1;

  std::string target_;
  TargetLink link_ = TargetLink::kFollow;
  std::string temporary_;
  intptr_t lock_ = kNoHandle;  // the locked target, or on Windows the lock file
  bool ready_ = false;
  bool target_existed_ = false;
  bool created_target_ = false;
  intptr_t temporary_file_ = kNoHandle;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Reads the file at path whole. Fails (errno set) for a missing file, for
// anything but a regular file (a pipe is not waited on), and for a read that
// ends before the file's end (EIO).
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Replaces (or creates) the file at path with bytes, as FileReplacement does.
// On failure returns false with errno set, leaves the old file as it was and
// removes the temporary file.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// What an update makes of the file it was given.
enum class FileUpdate { kWrite, kLeave };

// Reads, changes and writes the file at path as one locked step: `change`
// gets the file's bytes (empty when it does not exist; `exists` says which)
// and either changes them in place and returns kWrite, or returns kLeave to
// leave the file as it is (a missing file then stays missing). A file that
// exists and cannot be read whole is never rewritten: the update fails and
// the file stays byte for byte. On failure returns false with errno set.
bool UpdateFileAtomically(const std::string& path,
                          const std::function<FileUpdate(std::string* bytes, bool exists)>& change);

}  // namespace zarn
