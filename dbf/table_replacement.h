// How a table file that others read is replaced: the new content is written
// into an unfinished copy beside it ("~name.dbf", with its memo file) and
// swapped in whole (dbf/table_swap.h) only when complete, so that a kill, a
// full disk or a refused value leaves the old table as it was. One writer at
// a time replaces tables in a folder; a second one is told the table is busy.
//
//   TableReplacement replacement(table_file);  // folder taken, leftovers gone
//   replacement.holdIfPresent();
//   ... write the new table into replacement.unfinished() ...
//   replacement.swapIn();
#pragma once

#include <stdexcept>
#include <string>

#include "platform/file_system.h"
#include "platform/shared_file.h"

namespace zarn {

// The right to write tables into one folder, held while the object lives.
// Another process holding it makes held() false at once (no waiting).
class FolderWriteLock {
 public:
  explicit FolderWriteLock(const std::string& folder) { lock_.LockFolder(folder); }
  bool held() const { return lock_.Held(); }

 private:
  FileLock lock_;
};

// The table cannot be written now: another program holds it, or another
// writer replaces tables in its folder. The old table is untouched.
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

// One replacement of table_file, from taking its folder to the swap. The
// folder stays taken, and the old table held, until the object goes.
class TableReplacement {
 public:
  // Takes the folder's write lock, completes a swap of table_file that a
  // kill interrupted and removes an unfinished copy (and its memo file) that
  // a killed run left. Another writer in the folder raises ETableBusy with
  // busy_message (the engine's "table busy" message when it is empty);
  // another program carrying a swap out raises ETableBusy; a swap that
  // cannot be completed raises ETableNotWritten.
  explicit TableReplacement(std::string table_file, const std::string& busy_message = {});

  // Hold the old table open for reading, shared with no one: another
  // program that has it open makes this fail before anything is written,
  // and cannot open it until the new content has taken its place.
  // holdIfPresent: a missing table is fine (it is new); one held elsewhere
  // raises ETableBusy. holdExisting: a missing or held table raises
  // EDatabaseError, both with the engine's "cannot open" message.
  void holdIfPresent();
  void holdExisting();

  const std::string& unfinished() const { return unfinished_; }

  // Copies the table and its memo file, byte for byte, to the unfinished
  // copy, as new files. Raises std::filesystem_error, also when a name of
  // the copy is taken (a link planted there is never written through).
  void copyTable() const;

  // Removes the unfinished copy and its memo file, unless a swap marker
  // already promises them to the table (the next open then completes it).
  void abandon() const;

  // Moves the finished, closed copy (and its memo file) over the table,
  // letting the old table go once the swap's marker keeps other programs
  // out. Raises ETableNotWritten when that fails (the copy is then removed
  // unless the swap's marker is already written).
  void swapIn();

 private:
  std::string table_file_;
  std::string unfinished_;
  FolderWriteLock folder_lock_;
  SharedFile held_;
};

}  // namespace zarn
