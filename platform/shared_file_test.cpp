#include "platform/shared_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/file_folder_test.h"

namespace zarn {
namespace {

class SharedFileTest : public FileFolderTest {};

// Two opens of one file, as two programs make them: shared opens go
// together, an exclusive one goes with no other open, and a create (which
// empties the file) waits for no one: it fails while the file is open.
TEST_F(SharedFileTest, OpensConflictAsTheirShareModesSay) {
  Write("bytes");
  struct Case {
    FileShare first;
    FileShare second;
    bool both_open;
  } cases[] = {
      {FileShare::kDenyNone, FileShare::kDenyNone, true},
      {FileShare::kDenyNone, FileShare::kExclusive, false},
      {FileShare::kExclusive, FileShare::kDenyNone, false},
      {FileShare::kExclusive, FileShare::kExclusive, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
    SharedFile first, second, creator;
    ASSERT_TRUE(first.Open(path_, FileAccess::kReadWrite, c.first));
    EXPECT_EQ(second.Open(path_, FileAccess::kRead, c.second), c.both_open);
    EXPECT_FALSE(creator.Create(path_));
    first.Close();
    second.Close();
    EXPECT_TRUE(second.Open(path_, FileAccess::kRead, c.second)) << "the closed open no longer counts";
  }
  EXPECT_EQ(Read(), "bytes");
}

// Reads and writes at offsets, a read past the end, and the size as the
// file is cut and extended; a create empties what was there.
TEST_F(SharedFileTest, ReadsAndWritesAtOffsets) {
  Write("old bytes");
  SharedFile file;
  ASSERT_TRUE(file.Create(path_));
  EXPECT_EQ(file.Size(), 0);
  ASSERT_TRUE(file.WriteAt(0, "0123456789", 10));
  ASSERT_TRUE(file.WriteAt(12, "xy", 2));
  EXPECT_EQ(file.Size(), 14);
  char buffer[8] = {};
  EXPECT_EQ(file.ReadAt(8, buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer, 6), std::string("89\0\0xy", 6));
  EXPECT_EQ(file.ReadAt(20, buffer, sizeof buffer), 0);
  ASSERT_TRUE(file.Truncate(4));
  EXPECT_EQ(file.Size(), 4);
  file.Close();
  EXPECT_EQ(Read(), "0123");
  EXPECT_FALSE(file.Open((dir_ / "missing.dbf").string(), FileAccess::kRead, FileShare::kDenyNone));
  EXPECT_EQ(file.ReadAt(0, buffer, 1), -1);
}

}  // namespace
}  // namespace zarn
