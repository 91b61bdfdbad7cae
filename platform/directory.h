// Folders and what a directory search finds: whether a folder is there,
// making one, and the date of the first entry that matches a pattern. Paths
// are Windows-1250 text on Windows and the system's own bytes elsewhere. One
// implementation per system (directory_posix.cpp, directory_windows.cpp).
#pragma once

#include <string>

#include "platform/datetime.h"

namespace zarn {

// Whether path names an existing folder.
bool IsFolder(const std::string& path);

// Creates the folder path, whose parent must exist. Returns whether the
// folder is there afterwards, made now or already before.
bool MakeFolder(const std::string& path);

// Last-write time (local time) of the first entry that a directory search for
// path finds (path may hold the wildcards * and ?; entries of any kind
// count); 0, the zero date, when none is found.
TDateTime FileDate(const std::string& path);

}  // namespace zarn
