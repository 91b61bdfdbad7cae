// Test helpers: a private temporary folder and whole-file access.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace zarn::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  // A name that create_directory finds free is ours alone.
  TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    do path_ = std::filesystem::temp_directory_path() / ("dbftest" + std::to_string(random()));
    while (!std::filesystem::create_directory(path_));
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace zarn::testing
