/*
 * Tests the day markers on INI files in a working folder owned by the fixture, with Czech date
 * formats in force. SetUp saves the process-wide format settings and TearDown puts them back, so
 * the short date format used to write and compare markers is the same in every test.
 */
#include "services/day_marker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/datetime.h"
#include "platform/ini_file.h"
#include "platform/win1250.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

class DayMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings();
    FormatSettings() = CzechFormatSettings();
  }
  void TearDown() override { FormatSettings() = saved_; }
  TFormatSettings saved_;
  ScratchWorkingFolder folder_{"day_marker"};
};

TEST_F(DayMarkerTest, FirstStartGivesFalseAndSecondStartTrue) {
  EXPECT_FALSE(AlreadyStartedToday("zarn"));
  EXPECT_FALSE(FamilyAlreadyStartedToday());
  EXPECT_EQ(TIniFile("zarn.ini").ReadString("Dnes", "Datum", ""), DateToStr(Date()));
  EXPECT_EQ(TIniFile("../Tarvol05.ini").ReadString("Tarvol-Dnes", "Datum", ""), DateToStr(Date()));
  EXPECT_TRUE(AlreadyStartedToday("zarn"));
  EXPECT_TRUE(FamilyAlreadyStartedToday());
}

TEST_F(DayMarkerTest, YesterdayOrAnotherDateFormatCountsAsFirstStart) {
  TIniFile own("zarn.ini");
  // Yesterday parses but differs from today, and the other two may not parse at all. Each case
  // still counts as a first start and is then replaced by today.
  for (const std::string& stored :
       {DateToStr(Date() - 1), FormatDateTime("yyyy-mm-dd", Date()), std::string("garbage")}) {
    own.WriteString("Dnes", "Datum", stored);
    EXPECT_FALSE(AlreadyStartedToday("zarn")) << stored;
    EXPECT_EQ(own.ReadString("Dnes", "Datum", ""), DateToStr(Date()));
  }
}

TEST_F(DayMarkerTest, MarkerKeepsTheRestOfTheSharedFile) {
  TIniFile shared("../Tarvol05.ini");
  shared.WriteString("LogON", "IP", "10.0.0.5");
  std::string failure;
  FamilyAlreadyStartedToday(&failure);
  EXPECT_EQ(shared.ReadString("LogON", "IP", ""), "10.0.0.5");
  EXPECT_EQ(failure, "");
}

// A marker that cannot be written is told in Czech with the file's name; the
// answer stands (no date was stored, so it is the day's first start).
TEST_F(DayMarkerTest, AMarkerThatCannotBeWrittenNamesTheFile) {
  // A directory at the shared file's path makes the write fail. The last check shows that it stays
  // untouched.
  std::filesystem::create_directory("../Tarvol05.ini");
  std::string failure;
  EXPECT_FALSE(FamilyAlreadyStartedToday(&failure));
  EXPECT_EQ(failure, Utf8ToWin1250("Nelze zapsat do souboru ../Tarvol05.ini. Soubor zůstal beze změny."));
  EXPECT_TRUE(std::filesystem::is_directory("../Tarvol05.ini"));
}

}  // namespace
}  // namespace zarn
