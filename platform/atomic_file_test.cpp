#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/file_size_limit.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("atomic_file_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "zarn.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t FilesInFolder() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
  std::string path_;
};

TEST_F(AtomicFileTest, ReplacesTheContentAndKeepsPermissions) {
  ASSERT_TRUE(ReplaceFileAtomically(path_, "old\r\n"));
  ::chmod(path_.c_str(), 0640);
  ASSERT_TRUE(ReplaceFileAtomically(path_, "new\r\n"));
  EXPECT_EQ(Read(path_), "new\r\n");
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file stays behind";
}

TEST_F(AtomicFileTest, ASymbolicLinkStaysAndItsTargetChanges) {
  fs::create_directories(dir_ / "real");
  const fs::path target = dir_ / "real" / "Tarvol05.ini";
  ASSERT_TRUE(ReplaceFileAtomically(target.string(), "a"));
  fs::create_symlink("real/Tarvol05.ini", dir_ / "link.ini");
  ASSERT_TRUE(ReplaceFileAtomically((dir_ / "link.ini").string(), "b"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
  EXPECT_EQ(Read(target), "b");
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileWhole) {
  const std::string old_text(100, 'o');
  ASSERT_TRUE(ReplaceFileAtomically(path_, old_text));
  {
    FileSizeLimit full_disk(64);
    errno = 0;
    EXPECT_FALSE(ReplaceFileAtomically(path_, std::string(200, 'n')));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(Read(path_), old_text);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileTest, WhatAKilledWriteLeftIsTakenUpByTheNextWrite) {
  std::ofstream(path_ + ".~tmp", std::ios::binary) << "half of an older write";
  ASSERT_TRUE(ReplaceFileAtomically(path_, "whole"));
  EXPECT_EQ(Read(path_), "whole");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileTest, TwoWritersOfOneFileTakeTurns) {
  const std::string a(4096, 'a'), b(8192, 'b');
  auto write_many = [this](const std::string& text, bool* all_ok) {
    for (int i = 0; i < 200; ++i) *all_ok = ReplaceFileAtomically(path_, text) && *all_ok;
  };
  bool a_ok = true, b_ok = true;
  std::thread first(write_many, a, &a_ok), second(write_many, b, &b_ok);
  for (int i = 0; i < 200; ++i) {
    const std::string now = Read(path_);
    EXPECT_TRUE(now.empty() || now == a || now == b) << now.size();
  }
  first.join();
  second.join();
  EXPECT_TRUE(a_ok && b_ok);
  const std::string last = Read(path_);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileTest, AMissingFolderIsAFailure) {
  EXPECT_FALSE(ReplaceFileAtomically((dir_ / "missing" / "x.ini").string(), "x"));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace zarn
