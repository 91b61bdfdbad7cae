// Small routines shared by both programs: the date text of SQL statements and
// folder creation. Starting another program is RunProgram of
// platform/process.h.
#pragma once

#include <string>

#include "platform/datetime.h"

namespace zarn {

// Year, month and day without leading zeros joined by "-": 7 March 2024 gives
// "2024-3-7".
std::string SqlDate(TDateTime date);

// Creates a folder and its missing parents; both separators are accepted. An
// empty path gives false; one trailing separator is ignored; a path shorter
// than 3 characters or an existing folder gives true. Otherwise returns
// whether the parent (when the path names one) and the folder were created.
bool CreateFolder(const std::string& path);

}  // namespace zarn
