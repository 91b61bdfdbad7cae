// Links planted under the names of a table's copy; only POSIX systems let
// anyone but an administrator make them.
#include "dbf/table_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dbf/testing/temp_dir.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A link planted under a name of the copy after the leftovers were cleared
// fails the copy: the link's target keeps its bytes.
TEST(TableReplacement, CopiesAreNeverMadeThroughAPlantedLink) {
  TempDir dir;
  const std::string table = dir.File("t.dbf"), copy = dir.File("~t.dbf");
  WriteFile(table, "table bytes");
  WriteFile(dir.File("t.dbt"), "memo bytes");
  WriteFile(dir.File("victim"), "keep");
  TableReplacement replacement(table);
  ASSERT_EQ(replacement.unfinished(), copy);
  for (const char* planted : {"~t.dbf", "~t.dbt"}) {
    SCOPED_TRACE(planted);
    fs::create_symlink(dir.File("victim"), dir.File(planted));
    EXPECT_THROW(replacement.copyTable(), fs::filesystem_error);
    EXPECT_EQ(ReadFile(dir.File("victim")), "keep");
    fs::remove(dir.File(planted));
    fs::remove(copy);
  }
}

}  // namespace
}  // namespace zarn
