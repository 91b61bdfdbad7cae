#include "platform/directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

TEST(FileDate, OfAMissingFileIsTheZeroDate) {
  EXPECT_EQ(FileDate("/nonexistent/zarn.exe"), 0);
  EXPECT_EQ(FileDate("missing.*"), 0);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", FileDate("/nonexistent")), "1899-12-30 00:00:00");
}

TEST(FileDate, IsTheLocalLastWriteTimeOfTheFirstEntryFound) {
  ScratchWorkingFolder folder("datum_souboru");
  std::ofstream("setupzar.ver") << "x";
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time("setupzar.ver", when);
  const TDateTime expected = Now() - 2;
  EXPECT_NEAR(FileDate("setupzar.ver"), expected, 1.0 / 1440);
  EXPECT_NEAR(FileDate("setupzar.*"), expected, 1.0 / 1440);
  EXPECT_NEAR(FileDate("setupzar.v?r"), expected, 1.0 / 1440);
  fs::create_directory("data");
  EXPECT_NEAR(FileDate("data"), Now(), 1.0 / 1440);  // a folder is an entry too
}

TEST(MakeFolder, MakesOneFolderWhoseParentExists) {
  ScratchWorkingFolder folder("slozka");
  EXPECT_FALSE(IsFolder("data"));
  EXPECT_TRUE(MakeFolder("data"));
  EXPECT_TRUE(IsFolder("data"));
  EXPECT_TRUE(MakeFolder("data"));  // there already
  EXPECT_FALSE(MakeFolder("no/parent"));
  std::ofstream("file") << "x";
  EXPECT_FALSE(IsFolder("file"));
  EXPECT_FALSE(MakeFolder("file"));
}

}  // namespace
}  // namespace zarn
