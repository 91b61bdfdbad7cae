// The parts of the atomic replacement that only POSIX systems have: the
// permission bits, symbolic links, a full disk played by a file size limit,
// pipes and other users.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/child_process.h"
#include "platform/testing/file_folder_test.h"
#include "platform/testing/file_size_limit.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public FileFolderTest {};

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

// Whatever lies under the temporary name when a write starts (what a kill
// left, or what someone who may write the folder planted) is removed or
// passed by, never written through; the settings are written all the same,
// as a regular file of ours with the settings file's own permissions.
TEST_F(AtomicFileTest, WhatLiesUnderTheTemporaryNameIsNeverWrittenThrough) {
  const std::string temporary = path_ + ".~tmp";
  const fs::path victim = dir_ / "private";
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool stays;  // cannot be removed: the write passes it by
  } cases[] = {
      {"a link to another user's private file", [&] { fs::create_symlink(victim, temporary); }, false},
      {"a link to no file yet", [&] { fs::create_symlink(dir_ / "made_through_link", temporary); }, false},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(temporary.c_str(), 0666), 0); }, false},
      {"an empty folder", [&] { fs::create_directory(temporary); }, false},
      {"another user's file", [&] {
         std::ofstream(temporary, std::ios::binary) << "left by someone else";
         ASSERT_EQ(::chmod(temporary.c_str(), 0600), 0);
         if (CanActAsOtherUser()) {
           ASSERT_EQ(::chown(temporary.c_str(), kOtherUser, kOtherUser), 0);
         }
       }, false},
      {"a folder with a file in it", [&] {
         fs::create_directory(temporary);
         std::ofstream(fs::path(temporary) / "inside") << "x";
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(victim, std::ios::binary) << "secret";
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    if (CanActAsOtherUser()) {
      ASSERT_EQ(::chown(victim.c_str(), kOtherUser, kOtherUser), 0);
    }
    ASSERT_TRUE(ReplaceFileAtomically(path_, "old"));
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    c.plant();

    ASSERT_TRUE(ReplaceFileAtomically(path_, "[LogON]\r\nIP=10.0.0.1\r\n"));
    EXPECT_EQ(Read(path_), "[LogON]\r\nIP=10.0.0.1\r\n");
    struct stat st;
    ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(Read(victim), "secret");
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(fs::exists(dir_ / "made_through_link"));
    EXPECT_EQ(fs::exists(fs::symlink_status(temporary)), c.stays);
    EXPECT_EQ(FilesInFolder(), c.stays ? 3u : 2u) << "no temporary file stays behind";
  }
}

// A temporary that another user left in a folder with the sticky bit cannot
// be removed by us; writing goes on through a temporary of its own name.
TEST_F(AtomicFileTest, ATemporaryThatCannotBeRemovedDoesNotBlockWriting) {
  if (!CanActAsOtherUser()) GTEST_SKIP() << "needs root to leave a file of another user";
  ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
  ASSERT_TRUE(ReplaceFileAtomically(path_, "old"));
  ASSERT_EQ(::chown(path_.c_str(), kOtherUser, kOtherUser), 0);
  std::ofstream(path_ + ".~tmp", std::ios::binary) << "root's";
  EXPECT_TRUE(RunInChild([this] { return ReplaceFileAtomically(path_, "written"); }, true));
  EXPECT_EQ(Read(path_), "written");
  EXPECT_EQ(Read(path_ + ".~tmp"), "root's");
  EXPECT_EQ(FilesInFolder(), 2u);
}

// A link at the settings file's own name is followed when we, the
// administrator or the folder's owner made it; one that another user put
// there fails the write and its target stays as it was.
TEST_F(AtomicFileTest, ALinkThatAnotherUserPutAtTheTargetIsNotFollowed) {
  if (!CanActAsOtherUser()) GTEST_SKIP() << "needs root to make a link of another user";
  const fs::path victim = dir_ / "private";
  std::ofstream(victim, std::ios::binary) << "secret";
  fs::create_symlink(victim, path_);
  ASSERT_EQ(::lchown(path_.c_str(), kOtherUser, kOtherUser), 0);
  errno = 0;
  EXPECT_FALSE(ReplaceFileAtomically(path_, "x"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(Read(victim), "secret");
  EXPECT_TRUE(fs::is_symlink(path_));
}

// Downloads replace a link at their target instead of following it.
TEST_F(AtomicFileTest, AReplacementThatReplacesLinksPutsAFileInPlaceOfTheLink) {
  const fs::path victim = dir_ / "private";
  std::ofstream(victim, std::ios::binary) << "secret";
  fs::create_symlink(victim, path_);
  FileReplacement replacement(path_, TargetLink::kReplace);
  ASSERT_TRUE(replacement.Write("downloaded") && replacement.Commit());
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(Read(path_), "downloaded");
  EXPECT_EQ(Read(victim), "secret");
}

// A writer that found no file, and so locked nothing, finishes after another
// has made the file and begun to replace it under the lock: it waits for the
// lock instead of renaming over the file that the other is working on, and
// both writes take their turn.
TEST_F(AtomicFileTest, AWriterThatFoundNoFileWaitsForTheLockOfOneThatMadeIt) {
  FileReplacement late(path_);
  ASSERT_TRUE(late.Write("late"));
  ASSERT_TRUE(ReplaceFileAtomically(path_, "made meanwhile"));
  bool late_committed = false;
  std::thread late_commit;
  {
    FileReplacement locked(path_);
    ASSERT_TRUE(locked.Write("locked"));
    late_commit = std::thread([&] { late_committed = late.Commit(); });
    // Let the late commit reach the file first, as the scheduler may.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Read(path_), "made meanwhile");
    ASSERT_TRUE(locked.Commit());
    EXPECT_EQ(Read(path_), "locked");
  }
  late_commit.join();
  EXPECT_TRUE(late_committed);
  EXPECT_EQ(Read(path_), "late");
  EXPECT_EQ(FilesInFolder(), 1u);
}

// An update of a file that is no regular file (a pipe would make a read
// wait for ever) fails at once.
TEST_F(AtomicFileTest, AnUpdateRefusesAPipe) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0666), 0);
  errno = 0;
  EXPECT_FALSE(UpdateFileAtomically(path_, [](std::string*, bool) { return FileUpdate::kWrite; }));
  EXPECT_EQ(errno, EINVAL);
  std::string bytes;
  EXPECT_FALSE(ReadWholeFile(path_, &bytes));
}

}  // namespace
}  // namespace zarn
