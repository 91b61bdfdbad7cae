// A test fixture for file tests: a fresh folder under the temporary folder,
// removed afterwards, with "zarn.ini" in it as the file under test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace zarn {

class FileFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    do dir_ = std::filesystem::temp_directory_path() / ("file_test_" + std::to_string(seed()));
    while (!std::filesystem::create_directory(dir_));
    path_ = (dir_ / "zarn.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Read() const { return Read(path_); }
  void Write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }

  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace zarn
