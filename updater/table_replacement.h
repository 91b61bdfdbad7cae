// How the updater replaces a table file that others read: the new content is
// written into an unfinished copy beside it ("~name.dbf", with its memo file)
// and swapped in whole (dbf/table_swap.h) only when complete, so that a kill,
// a full disk or a refused value leaves the old table as it was. One updater
// at a time writes into a folder; a second one is told the table is busy.
#pragma once

#include <stdexcept>
#include <string>

namespace zarn {

// The right to write tables into one folder, held while the object lives.
// Another process holding it makes held() false at once (no waiting).
class FolderWriteLock {
 public:
  explicit FolderWriteLock(const std::string& folder);
  ~FolderWriteLock();
  FolderWriteLock(const FolderWriteLock&) = delete;
  FolderWriteLock& operator=(const FolderWriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The table cannot be written now: another program holds it, or another
// updater writes into its folder. The old table is untouched.
class ETableBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writing the new content failed (a full disk, a refused value, a file that
// cannot be created); the old table is untouched. what() is the Czech
// message, Windows-1250.
class ETableNotWritten : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Soubor <file> se nepodařilo zapsat, jeho dosavadní obsah zůstal beze
// změny.", Windows-1250.
std::string notWrittenMessage(const std::string& table_file);

// The unfinished copy's name beside table_file: the same name with a
// leading "~".
std::string unfinishedPath(const std::string& table_file);

// Under the folder's write lock: completes a swap of table_file that a kill
// interrupted and removes an unfinished copy (and its memo file) that a
// killed run left. Raises ETableBusy when another program carries a swap out.
void clearLeftovers(const std::string& table_file);

// Copies table_file and its memo file, byte for byte, to `copy` (and the
// memo name beside it) in the same folder, as new files. Raises
// std::filesystem_error, also when a name of the copy is taken.
void copyTableFiles(const std::string& table_file, const std::string& copy);

// Removes the unfinished copy and its memo file, unless a swap marker
// already promises them to the table (the next open then completes it).
void deleteUnfinished(const std::string& unfinished, const std::string& table_file);

// Moves the finished, closed copy (and its memo file) over table_file.
// Raises ETableNotWritten when that fails (the copy is then deleted unless
// the swap's marker is already written).
void swapIn(const std::string& unfinished, const std::string& table_file);

}  // namespace zarn
