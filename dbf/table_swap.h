// Replacing a table by a finished copy of it. A table is a pair of files, the
// DBF file and its memo file, and no single rename moves both; so before the
// renames a swap marker is written beside the table ("name.dbf-swap"). It
// names the finished copy, and it is written only once the copy is complete
// and on disk. Whoever opens the table next and finds the marker completes the
// swap first, so after a kill at any instant the table reads as the whole old
// pair or the whole new pair, never as one file of each.
#pragma once

#include <string>

#include "platform/shared_file.h"

namespace zarn {

// The marker that stands beside table_file while its files are swapped.
std::string SwapMarkerName(const std::string& table_file);

// Moves the finished table source_file (and its memo file, .dbt or .fpt, if it
// has one) over target_file, in the same folder. A memo file of the target
// that the new table has no use for is removed. The source files must be
// closed, and in the target's folder (kDbfInvalidParameter otherwise). On
// failure returns non-OK (kDbfCannotWrite): when no marker could be written
// the target is untouched; otherwise the marker stays and the next open of
// the target completes the swap. hold, when given, is the old table held
// open against other programs; it is closed once the marker keeps them out,
// before the renames.
int ReplaceTableFiles(const std::string& source_file, const std::string& target_file,
                      SharedFile* hold = nullptr);

// Completes a swap of target_file's pair that a kill interrupted. Returns
// kDbfOk when there was none or it is now complete, kDbfTableBusy while
// another program carries the swap out, kDbfCannotWrite when a rename failed
// (the marker then stays for the next try).
int CompleteInterruptedSwap(const std::string& target_file);

}  // namespace zarn
