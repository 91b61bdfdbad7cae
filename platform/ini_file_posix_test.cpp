// What only POSIX systems can play for the INI files: a full disk as a file
// size limit, two processes, and a file that its writer may not read.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/child_process.h"
#include "platform/testing/file_folder_test.h"
#include "platform/testing/file_size_limit.h"

namespace zarn {
namespace {

class IniFileTest : public FileFolderTest {};

TEST_F(IniFileTest, AWriteOnAFullDiskLeavesTheFileWhole) {
  const std::string before = "[UpdateTable]\r\nadresar=" + std::string(200, '1') + "\r\n";
  Write(before);
  TIniFile ini(path_);
  {
    FileSizeLimit full_disk(100);
    EXPECT_FALSE(ini.WriteString("UpdateTable", "cenik", "2"));
    EXPECT_FALSE(WriteTextLines(path_, {"x", std::string(200, 'y')}));
  }
  EXPECT_EQ(Read(), before);
}

// Two programs that write one file at once keep each other's keys: every
// write reads the file afresh under the lock that both take.
TEST_F(IniFileTest, TwoProcessesWritingOneFileKeepEachOthersKeys) {
  Write("[LogON]\r\nIP=10.0.0.1\r\n");
  auto writer = [this](const std::string& prefix) {
    return [this, prefix] {
      TIniFile ini(path_);
      for (int i = 0; i < 200; ++i)
        if (!ini.WriteString("Keys", prefix + std::to_string(i), std::to_string(i))) return false;
      return true;
    };
  };
  const pid_t first = StartChild(writer("a")), second = StartChild(writer("b"));
  EXPECT_TRUE(ChildSucceeded(first));
  EXPECT_TRUE(ChildSucceeded(second));
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadSection("Keys").size(), 400u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(ini.ReadString("Keys", "a" + std::to_string(i), ""), std::to_string(i));
    EXPECT_EQ(ini.ReadString("Keys", "b" + std::to_string(i), ""), std::to_string(i));
  }
  EXPECT_EQ(ini.ReadString("LogON", "IP", ""), "10.0.0.1");
}

// A file that exists but cannot be read (here one that the writing user may
// write but not read) is never taken for an empty one and rewritten: every
// line of it stays byte for byte.
TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverRewritten) {
  const std::string shared = "[LogON]\r\nIP=10.0.0.1\r\nUser=zarn\r\nPassword=tajne\r\n[Tarvol-Dnes]\r\nDatum=1.12.2026\r\n";
  Write(shared);
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path_.c_str(), 0222), 0);
  EXPECT_TRUE(RunInChild(
      [this] {
        TIniFile ini(path_);
        return !ini.WriteString("Tarvol-Dnes", "Datum", "13.12.2026") && !ini.DeleteKey("LogON", "IP") &&
               !ini.EraseSection("LogON");
      },
      true));
  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  EXPECT_EQ(Read(), shared);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

}  // namespace
}  // namespace zarn
