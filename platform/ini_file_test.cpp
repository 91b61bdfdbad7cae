#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/testing/child_process.h"
#include "platform/testing/file_size_limit.h"

namespace zarn {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ini_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "zarn.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("LogON", "IP", "localhost"), "localhost");
  Write("[LogON]\r\nIP=10.0.0.1\r\n");
  EXPECT_EQ(ini.ReadString("Other", "IP", "x"), "x");
  EXPECT_EQ(ini.ReadString("LogON", "User", "root"), "root");
  EXPECT_EQ(ini.ReadInteger("LogON", "IP", 7), 7);  // not a number
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndBlanks) {
  Write("; comment\r\n[logon]\r\n  sqlPORT = 3307 \r\nPassword=\"a b\"\r\n[Dnes]\nDatum=1.2.2026\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("LogON", "SQLport", 3306), 3307);
  EXPECT_EQ(ini.ReadString("LOGON", "password", ""), "a b");
  EXPECT_EQ(ini.ReadString("dnes", "DATUM", ""), "1.2.2026");
  EXPECT_EQ(ini.ReadSection("LogON"), (std::vector<std::string>{"sqlPORT", "Password"}));
}

TEST_F(IniFileTest, WritingAKeyKeepsEveryOtherLine) {
  Write("; kept\r\n[TForm1]\r\nEditIP_Text=old\r\nOther=1\r\n\r\n[UpdateTable]\r\nadresar=x\r\n");
  TIniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("tform1", "EditIP_Text", "10.1.1.1"));
  ASSERT_TRUE(ini.WriteString("TForm1", "New", "n"));
  ASSERT_TRUE(ini.WriteString("Dnes", "Datum", "11.12.2026"));
  EXPECT_EQ(Read(),
            "; kept\r\n[TForm1]\r\nEditIP_Text=10.1.1.1\r\nOther=1\r\nNew=n\r\n\r\n[UpdateTable]\r\nadresar=x\r\n"
            "\r\n[Dnes]\r\nDatum=11.12.2026\r\n");
}

TEST_F(IniFileTest, LinesThatAWriteDoesNotChangeKeepTheirBytes) {
  // Another program's section with LF line ends and a last line without an end.
  const std::string foreign = "[Tarvol]\nCesta=c:\\tromix\n\n[Dnes]\r\nDatum=1.2.2026\r\n[Konec]\nx=1";
  Write(foreign);
  TIniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("Dnes", "Datum", "11.12.2026"));
  EXPECT_EQ(Read(), "[Tarvol]\nCesta=c:\\tromix\n\n[Dnes]\r\nDatum=11.12.2026\r\n[Konec]\nx=1");
  ASSERT_TRUE(ini.WriteString("Konec", "y", "2"));
  EXPECT_EQ(Read(), "[Tarvol]\nCesta=c:\\tromix\n\n[Dnes]\r\nDatum=11.12.2026\r\n[Konec]\nx=1\r\ny=2\r\n");
  ASSERT_TRUE(ini.DeleteKey("Dnes", "Datum"));
  ASSERT_TRUE(ini.EraseSection("Konec"));
  EXPECT_EQ(Read(), "[Tarvol]\nCesta=c:\\tromix\n\n[Dnes]\r\n");
}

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

TEST_F(IniFileTest, WritingCreatesTheFileAndKeepsWindows1250Bytes) {
  TIniFile ini(path_);
  const std::string value = "\x8E\xE1" "dn\xFD";  // Žádný
  ASSERT_TRUE(ini.WriteString("A", "k", value));
  EXPECT_EQ(Read(), "[A]\r\nk=" + value + "\r\n");
  EXPECT_EQ(ini.ReadString("a", "K", ""), value);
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

// A line break would let a value write lines of its own, such as a
// "[LogON]" section of the family's shared file.
TEST_F(IniFileTest, ALineBreakInASectionKeyOrValueIsRefused) {
  const std::string before = "[LogON]\r\nIP=10.0.0.1\r\n";
  Write(before);
  TIniFile ini(path_);
  EXPECT_FALSE(ini.WriteString("TForm1", "Label1_Caption", "999\r\n[LogON]\r\nIP=10.6.6.6"));
  EXPECT_FALSE(ini.WriteString("TForm1", "a\nIP", "x"));
  EXPECT_FALSE(ini.WriteString("TForm1]\n[LogON", "IP", "x"));
  EXPECT_EQ(Read(), before);
}

TEST_F(IniFileTest, UnwritableFileReportsFailure) {
  TIniFile ini((dir_ / "missing-folder" / "x.ini").string());
  EXPECT_FALSE(ini.WriteString("A", "k", "v"));
  EXPECT_EQ(ini.ReadString("A", "k", "def"), "def");
}

}  // namespace
}  // namespace zarn
