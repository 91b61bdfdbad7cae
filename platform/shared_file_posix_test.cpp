#include "platform/shared_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/file_folder_test.h"

namespace zarn {
namespace {

class SharedFileTest : public FileFolderTest {};

// A link planted under a new table's name: the create fails and the link's
// target keeps its bytes.
TEST_F(SharedFileTest, CreateNeverWritesThroughALink) {
  const std::filesystem::path victim = dir_ / "victim";
  std::ofstream(victim, std::ios::binary) << "secret";
  std::filesystem::create_symlink(victim, dir_ / "~adresar.dbf");
  SharedFile file;
  EXPECT_FALSE(file.Create((dir_ / "~adresar.dbf").string()));
  EXPECT_EQ(Read(victim), "secret");
}

}  // namespace
}  // namespace zarn
