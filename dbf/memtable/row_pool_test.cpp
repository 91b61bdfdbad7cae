#include "dbf/memtable/row_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace zarn {
namespace {

// Rows handed out stay apart and keep what was written into them, through
// the small blocks and the large ones; released rows are handed out again
// before new room is taken.
TEST(MemRowPoolTest, RowsStayApartAndReleasedRoomIsReused) {
  constexpr std::size_t kRowSize = 166;  // rounded up to 168
  constexpr int kRows = 40000;           // about 6.5 MB: several large blocks
  MemRowPool pool;
  pool.Reset(kRowSize);
  std::vector<char*> rows;
  for (int i = 0; i < kRows; ++i) {
    auto* row = static_cast<char*>(pool.Allocate());
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(row) % MemRowPool::kRowAlignment, 0u);
    std::memset(row, i % 251, kRowSize);
    rows.push_back(row);
  }
  for (int i = 0; i < kRows; ++i)
    for (std::size_t b : {std::size_t{0}, kRowSize - 1})
      ASSERT_EQ(static_cast<unsigned char>(rows[i][b]), i % 251) << "row " << i << " byte " << b;
  // No room between rows of a block but the rounding to the alignment.
  EXPECT_EQ(rows[1] - rows[0], 168);

  const std::set<char*> released = {rows[7], rows[20000], rows[kRows - 1]};
  for (char* row : released) pool.Release(row);
  std::set<char*> again;
  for (std::size_t i = 0; i < released.size(); ++i) again.insert(static_cast<char*>(pool.Allocate()));
  EXPECT_EQ(again, released);
  char* fresh = static_cast<char*>(pool.Allocate());
  EXPECT_EQ(released.count(fresh), 0u);
}

}  // namespace
}  // namespace zarn
