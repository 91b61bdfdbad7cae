#include "dbf/table_replacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/table_swap.h"
#include "dbf/testing/temp_dir.h"
#include "platform/shared_file.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A name of the copy that someone took after the leftovers were cleared
// fails the copy, and what lies there keeps its bytes: a file, or a link
// planted to another file, which is never written through (only POSIX
// systems let anyone but an administrator make links). With the names free
// the pair is copied byte for byte.
TEST(TableReplacement, CopiesAreMadeNewNeverOverATakenName) {
  TempDir dir;
  const std::string table = dir.File("t.dbf"), copy = dir.File("~t.dbf"), victim = dir.File("victim");
  WriteFile(table, "table bytes");
  WriteFile(dir.File("t.dbt"), "memo bytes");
  WriteFile(victim, "someone's");
  TableReplacement replacement(table);
  ASSERT_EQ(replacement.unfinished(), copy);
  std::vector<bool> as_link{false};
#ifndef _WIN32
  as_link.push_back(true);
#endif
  for (const bool link : as_link) {
    for (const char* taken : {"~t.dbf", "~t.dbt"}) {
      SCOPED_TRACE(std::string(taken) + (link ? " as a link" : " as a file"));
      const std::string occupant = link ? victim : dir.File(taken);
      if (link) {
        fs::create_symlink(victim, dir.File(taken));
      } else {
        WriteFile(occupant, "someone's");
      }
      EXPECT_THROW(replacement.copyTable(), fs::filesystem_error);
      EXPECT_EQ(ReadFile(occupant), "someone's");
      fs::remove(dir.File(taken));
      fs::remove(copy);
    }
  }
  replacement.copyTable();
  EXPECT_EQ(ReadFile(copy), "table bytes");
  EXPECT_EQ(ReadFile(dir.File("~t.dbt")), "memo bytes");
}

// What a killed run left (an unfinished copy with its memo file, a swap
// marker that was being written) is gone once the replacement has begun;
// another table's marker stays. A second writer in the folder is turned away
// with the message it was given, and the table stays as it was.
TEST(TableReplacement, ClearsLeftoversAndTurnsASecondWriterAway) {
  TempDir dir;
  const std::string table = dir.File("t.dbf");
  WriteFile(table, "old");
  WriteFile(dir.File("~t.dbf"), "left");
  WriteFile(dir.File("~t.dbt"), "left");
  WriteFile(SwapMarkerName(table) + ".~tmpAb12Cd", "half a marker");
  WriteFile(SwapMarkerName(dir.File("u.dbf")) + ".~tmpAb12Cd", "another table's");
  TableReplacement replacement(table);
  EXPECT_FALSE(fs::exists(dir.File("~t.dbf")));
  EXPECT_FALSE(fs::exists(dir.File("~t.dbt")));
  EXPECT_FALSE(fs::exists(SwapMarkerName(table) + ".~tmpAb12Cd"));
  EXPECT_TRUE(fs::exists(SwapMarkerName(dir.File("u.dbf")) + ".~tmpAb12Cd"));
  try {
    TableReplacement second(table, "busy");
    ADD_FAILURE() << "the folder was taken twice";
  } catch (const ETableBusy& error) {
    EXPECT_STREQ(error.what(), "busy");
  }
  EXPECT_EQ(ReadFile(table), "old");
}

// The held table keeps other programs out until the new content has taken
// its place, and is then replaced although it was held open; the swap
// leaves nothing but the pair behind.
TEST(TableReplacement, AHeldTableIsReplacedAndOthersWaitForTheNewOne) {
  TempDir dir;
  const std::string table = dir.File("t.dbf");
  WriteFile(table, "old table");
  WriteFile(dir.File("t.dbt"), "old memo");
  {
    TableReplacement replacement(table);
    replacement.holdIfPresent();
    SharedFile other;
    EXPECT_FALSE(other.Open(table, FileAccess::kRead, FileShare::kDenyNone));
    WriteFile(replacement.unfinished(), "new table");
    WriteFile(dir.File("~t.dbt"), "new memo");
    replacement.swapIn();
    EXPECT_TRUE(other.Open(table, FileAccess::kRead, FileShare::kDenyNone));
  }
  EXPECT_EQ(ReadFile(table), "new table");
  EXPECT_EQ(ReadFile(dir.File("t.dbt")), "new memo");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(table).parent_path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"t.dbf", "t.dbt"}));
}

}  // namespace
}  // namespace zarn
