#include "services/routines.h"

#include <cstdio>

#include "platform/directory.h"

namespace zarn {
namespace {

// Folders written with backslashes (as in the INI files) name the same
// folders with slashes, which every system takes.
std::string ForwardSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

std::string SqlDate(TDateTime date) {
  const DateParts d = DecodeDate(date);
  char text[32];
  std::snprintf(text, sizeof text, "%d-%d-%d", d.year, d.month, d.day);
  return text;
}

bool CreateFolder(const std::string& path) {
  if (path.empty()) return false;
  std::string dir = ForwardSlashes(path);
  if (dir.back() == '/') dir.pop_back();
  if (dir.size() < 3 || IsFolder(dir)) return true;
  const size_t last = dir.find_last_of('/');
  // A path without a separator has no parent to create: the folder goes into
  // the working folder.
  const bool parent_ok = last == std::string::npos || last == 0 || CreateFolder(dir.substr(0, last));
  return parent_ok && MakeFolder(dir);
}

}  // namespace zarn
