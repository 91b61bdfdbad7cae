// The register's log of refused statements, zarn.err in the program folder:
// each statement of a save or delete that the server refuses adds one block,
// so that whoever looks after the data can see what was half done (a delete
// done, its insert not) on a server that ignores transactions.
#pragma once

#include <string>
#include <vector>

#include "platform/datetime.h"

namespace zarn {

inline constexpr char kErrorLogFile[] = "zarn.err";

// The block one failure adds to the log: a line of 37 hyphens, "Zarn" with
// the moment in the short date and long time formats, "radek" with the index
// of the failing statement (from 0), "chyba" with the server's message, "--",
// then every line of the script.
std::vector<std::string> errorLogBlock(TDateTime moment, int statement_index, const std::string& message,
                                       const std::vector<std::string>& script);

// Appends the block to zarn.err in one locked step (the file is read and
// written back whole), so that two programs failing at once keep both
// blocks. Returns false when the log cannot be read or written; a log that
// exists but cannot be read is left as it is, so no earlier failure is lost.
bool appendToErrorLog(const std::vector<std::string>& block);

}  // namespace zarn
