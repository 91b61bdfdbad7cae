#include "platform/file_system.h"

#include <string_view>

namespace zarn {

// A char8_t source is UTF-8 on every system: std::filesystem converts it to
// the wide names of Windows and keeps its bytes elsewhere.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace zarn
