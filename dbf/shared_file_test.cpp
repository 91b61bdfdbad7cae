#include "dbf/shared_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dbf/testing/temp_dir.h"

namespace zarn {
namespace {

// A link planted under a new table's name: the create fails and the link's
// target keeps its bytes; a plain file under the name is emptied as before.
TEST(SharedFileTest, CreateEmptiesAFileButNeverWritesThroughALink) {
  testing::TempDir dir;
  const std::string victim = dir.File("victim");
  std::ofstream(victim, std::ios::binary) << "secret";
  std::filesystem::create_symlink(victim, dir.File("~adresar.dbf"));
  SharedFile file;
  EXPECT_FALSE(file.Create(dir.File("~adresar.dbf")));
  EXPECT_EQ(testing::ReadFile(victim), "secret");

  std::ofstream(dir.File("old.dbf"), std::ios::binary) << "old bytes";
  ASSERT_TRUE(file.Create(dir.File("old.dbf")));
  file.Close();
  EXPECT_EQ(testing::ReadFile(dir.File("old.dbf")), "");
}

}  // namespace
}  // namespace zarn
