#include "updater/table_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dbf/testing/temp_dir.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A name of the copy that someone took after the leftovers were cleared, a
// link to another file among them, fails the copy: the link's target keeps
// its bytes. With the names free the pair is copied byte for byte.
TEST(TableReplacement, CopiesAreMadeNewNeverThroughAPlantedLink) {
  TempDir dir;
  const std::string table = dir.File("t.dbf"), copy = dir.File("~t.dbf");
  WriteFile(table, "table bytes");
  WriteFile(dir.File("t.dbt"), "memo bytes");
  WriteFile(dir.File("victim"), "keep");
  for (const char* planted : {"~t.dbf", "~t.dbt"}) {
    SCOPED_TRACE(planted);
    fs::create_symlink(dir.File("victim"), dir.File(planted));
    EXPECT_THROW(copyTableFiles(table, copy), fs::filesystem_error);
    EXPECT_EQ(ReadFile(dir.File("victim")), "keep");
    fs::remove(dir.File(planted));
    fs::remove(copy);
  }
  copyTableFiles(table, copy);
  EXPECT_EQ(ReadFile(copy), "table bytes");
  EXPECT_EQ(ReadFile(dir.File("~t.dbt")), "memo bytes");
}

}  // namespace
}  // namespace zarn
