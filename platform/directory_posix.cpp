#include <glob.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/directory.h"

namespace zarn {

bool IsFolder(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(path));
}

TDateTime FileDate(const std::string& path) {
  glob_t found{};
  if (glob(path.c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &found) != 0 || found.gl_pathc == 0) {
    globfree(&found);
    return 0;
  }
  struct stat st{};
  const bool ok = stat(found.gl_pathv[0], &st) == 0;
  globfree(&found);
  if (!ok) return 0;
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
}

}  // namespace zarn
