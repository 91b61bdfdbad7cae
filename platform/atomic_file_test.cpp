#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/file_system.h"
#include "platform/testing/file_folder_test.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public FileFolderTest {};

// The temporary name is taken up under the target's lock, so a killed write
// of a file that did not exist yet leaves its copy until the file exists.
TEST_F(AtomicFileTest, WhatAKilledWriteLeftIsTakenUpByTheNextWrite) {
  std::ofstream(path_ + ".~tmp", std::ios::binary) << "half of the first write";
  ASSERT_TRUE(ReplaceFileAtomically(path_, "first"));
  EXPECT_EQ(Read(path_), "first");
  std::ofstream(path_ + ".~tmp", std::ios::binary) << "half of a later write";
  ASSERT_TRUE(ReplaceFileAtomically(path_, "whole"));
  EXPECT_EQ(Read(path_), "whole");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileTest, TwoWritersOfOneFileTakeTurns) {
  const std::string a(4096, 'a'), b(8192, 'b');
  // Each writer keeps the errno of its first failure (0: none).
  auto write_many = [this](const std::string& text, int* first_error) {
    for (int i = 0; i < 200; ++i)
      if (!ReplaceFileAtomically(path_, text) && *first_error == 0) *first_error = errno;
  };
  int a_error = 0, b_error = 0;
  std::thread first(write_many, a, &a_error), second(write_many, b, &b_error);
  for (int i = 0; i < 200; ++i) {
    const std::string now = Read(path_);
    EXPECT_TRUE(now.empty() || now == a || now == b) << now.size();
  }
  first.join();
  second.join();
  EXPECT_EQ(a_error, 0) << std::strerror(a_error);
  EXPECT_EQ(b_error, 0) << std::strerror(b_error);
  const std::string last = Read(path_);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileTest, AMissingFolderIsAFailure) {
  EXPECT_FALSE(ReplaceFileAtomically((dir_ / "missing" / "x.ini").string(), "x"));
  EXPECT_EQ(errno, ENOENT);
}

// A name outside the ANSI code page of Windows is written and read under
// exactly that name.
TEST_F(AtomicFileTest, ANameOutsideTheAnsiCodePageKeepsItsLetters) {
  const std::string name = "Nastaven\u00ed \u017dlu\u0165ou\u010dk\u00fd \u0142\u03b1.ini";
  const std::string path = Utf8FromPath(dir_ / FileSystemPath(name));
  ASSERT_TRUE(ReplaceFileAtomically(path, "a"));
  ASSERT_TRUE(ReplaceFileAtomically(path, "b"));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, &bytes));
  EXPECT_EQ(bytes, "b");
  ASSERT_EQ(FilesInFolder(), 1u);
  EXPECT_EQ(Utf8FromPath(fs::directory_iterator(dir_)->path().filename()), name);
}

// A folder under the temporary name is removed when empty and passed by
// when it has content; the file is written all the same.
TEST_F(AtomicFileTest, AFolderUnderTheTemporaryNameDoesNotBlockWriting) {
  const fs::path temporary = path_ + ".~tmp";
  for (const bool with_content : {false, true}) {
    SCOPED_TRACE(with_content);
    fs::remove_all(temporary);
    ASSERT_TRUE(ReplaceFileAtomically(path_, "old"));
    fs::create_directory(temporary);
    if (with_content) std::ofstream(temporary / "inside") << "x";
    ASSERT_TRUE(ReplaceFileAtomically(path_, "[LogON]\r\nIP=10.0.0.1\r\n"));
    EXPECT_EQ(Read(path_), "[LogON]\r\nIP=10.0.0.1\r\n");
    EXPECT_EQ(fs::exists(temporary), with_content);
    EXPECT_EQ(FilesInFolder(), with_content ? 2u : 1u) << "no temporary file stays behind";
  }
}

// Downloads write through a stdio stream; the file appears whole at commit
// and not before, and an uncommitted one leaves nothing behind.
TEST_F(AtomicFileTest, AStreamWrittenReplacementAppearsOnlyWhenCommitted) {
  ASSERT_TRUE(ReplaceFileAtomically(path_, "old"));
  {
    FileReplacement replacement(path_, TargetLink::kReplace);
    std::FILE* stream = replacement.Stream();
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(std::fputs("downloaded", stream), 0);
    ASSERT_EQ(std::fflush(stream), 0);
    EXPECT_EQ(Read(path_), "old");
  }
  EXPECT_EQ(Read(path_), "old");
  EXPECT_EQ(FilesInFolder(), 1u);
  FileReplacement replacement(path_, TargetLink::kReplace);
  ASSERT_GE(std::fputs("downloaded", replacement.Stream()), 0);
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(Read(path_), "downloaded");
}

// An update that leaves a missing file leaves it missing; one that writes
// gets the file's bytes and whether it existed.
TEST_F(AtomicFileTest, AnUpdateSeesTheFileAndLeavesAMissingFileMissing) {
  bool existed = true;
  EXPECT_TRUE(UpdateFileAtomically(path_, [&](std::string*, bool exists) {
    existed = exists;
    return FileUpdate::kLeave;
  }));
  EXPECT_FALSE(existed);
  EXPECT_EQ(FilesInFolder(), 0u);
  Write("a");
  EXPECT_TRUE(UpdateFileAtomically(path_, [&](std::string* bytes, bool exists) {
    existed = exists;
    *bytes += "b";
    return FileUpdate::kWrite;
  }));
  EXPECT_TRUE(existed);
  EXPECT_EQ(Read(), "ab");
  EXPECT_EQ(FilesInFolder(), 1u);
}

}  // namespace
}  // namespace zarn
