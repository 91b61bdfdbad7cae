#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/testing/file_folder_test.h"

namespace zarn {
namespace {

class IniFileTest : public FileFolderTest {};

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

TEST_F(IniFileTest, WritingCreatesTheFileAndKeepsWindows1250Bytes) {
  TIniFile ini(path_);
  const std::string value = "\x8E\xE1" "dn\xFD";  // Žádný
  ASSERT_TRUE(ini.WriteString("A", "k", value));
  EXPECT_EQ(Read(), "[A]\r\nk=" + value + "\r\n");
  EXPECT_EQ(ini.ReadString("a", "K", ""), value);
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

// Two writers that write one file at once keep each other's keys: every
// write reads the file afresh under the lock that both take. Two threads
// take the lock as two programs do.
TEST_F(IniFileTest, TwoWritersOfOneFileKeepEachOthersKeys) {
  Write("[LogON]\r\nIP=10.0.0.1\r\n");
  auto write_keys = [this](const std::string& prefix, bool* all_written) {
    TIniFile ini(path_);
    for (int i = 0; i < 100; ++i)
      *all_written = ini.WriteString("Keys", prefix + std::to_string(i), std::to_string(i)) && *all_written;
  };
  bool a_written = true, b_written = true;
  std::thread first(write_keys, "a", &a_written), second(write_keys, "b", &b_written);
  first.join();
  second.join();
  EXPECT_TRUE(a_written && b_written);
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadSection("Keys").size(), 200u);
  EXPECT_EQ(ini.ReadString("Keys", "a99", ""), "99");
  EXPECT_EQ(ini.ReadString("Keys", "b99", ""), "99");
  EXPECT_EQ(ini.ReadString("LogON", "IP", ""), "10.0.0.1");
  EXPECT_EQ(FilesInFolder(), 1u);
}

}  // namespace
}  // namespace zarn
