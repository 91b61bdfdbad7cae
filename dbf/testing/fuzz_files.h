// Files for the fuzz targets that go through the file layer: one private
// folder per process (in memory where /dev/shm exists) and a way to store
// an input's bytes in it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace zarn::testing {

inline std::string FuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/dev/shm/dbffuzzXXXXXX";
    if (const char* made = mkdtemp(pattern)) return std::string(made);
    char fallback[] = "/tmp/dbffuzzXXXXXX";
    const char* made = mkdtemp(fallback);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

inline void StoreFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace zarn::testing
