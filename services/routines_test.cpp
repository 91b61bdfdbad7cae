#include "services/routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

TEST(SqlDate, WritesNoLeadingZeros) {
  EXPECT_EQ(SqlDate(EncodeDate(2024, 3, 7)), "2024-3-7");
  EXPECT_EQ(SqlDate(EncodeDate(1999, 11, 11) + 0.5), "1999-11-11");
  EXPECT_EQ(SqlDate(0), "1899-12-30");
}

TEST(CreateFolder, CreatesParentsAndAcceptsBothSeparators) {
  ScratchWorkingFolder folder("vytvor");
  EXPECT_FALSE(CreateFolder(""));
  EXPECT_TRUE(CreateFolder("ab"));  // too short to bother: true, nothing made
  EXPECT_FALSE(fs::exists("ab"));
  EXPECT_TRUE(CreateFolder("data\\"));
  EXPECT_TRUE(fs::is_directory("data"));
  EXPECT_TRUE(CreateFolder("data"));  // exists already
  EXPECT_TRUE(CreateFolder("one/two\\three"));
  EXPECT_TRUE(fs::is_directory("one/two/three"));
  const std::string absolute = (folder.root() / "x" / "y").string();
  EXPECT_TRUE(CreateFolder(absolute + "/"));
  EXPECT_TRUE(fs::is_directory(absolute));
}

TEST(CreateFolder, FolderThatCannotBeCreatedGivesFalse) {
  ScratchWorkingFolder folder("vytvor_fail");
  std::ofstream("file") << "x";
  EXPECT_FALSE(CreateFolder("file/sub"));
  EXPECT_FALSE(CreateFolder("/proc/zarn-cannot-be-here/sub"));
}

}  // namespace
}  // namespace zarn
