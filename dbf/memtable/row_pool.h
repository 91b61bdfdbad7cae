// MemRowPool: the memory of the rows of one memory table. Every row of a
// table has one shape and so one size, so rows are carved one after another
// out of blocks that double with the table up to kLargeBlockSize, and the
// room of a released row serves the next new one; the blocks go back when
// the table closes. A table of a million rows then costs about a hundred
// allocations rather than a million, and no allocator header per row.
//
// Where the system takes advice on huge pages (Linux), large blocks are
// aligned to one and offered as huge pages: a freshly loaded table touches
// all of its memory at once, and taking that from the system 4 KiB at a
// time costs more than filling the rows.
#pragma once

#include <cstddef>
#include <vector>

namespace zarn {

class MemRowPool {
 public:
  // The size of the large blocks: one huge page.
  static constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;
  // Room of the first block; small tables stay within it.
  static constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;
  // Rows are sized to a multiple of this, and start on it.
  static constexpr std::size_t kRowAlignment = alignof(void*);

  MemRowPool() = default;
  ~MemRowPool();
  MemRowPool(const MemRowPool&) = delete;
  MemRowPool& operator=(const MemRowPool&) = delete;

  // Gives the memory back and sets the row size for the rows to come. No row
  // of the pool may be alive.
  void Reset(std::size_t row_size);
  // Gives the memory back; the row size stays. No row may be alive.
  void Clear();

  // Room for one row of the pool's size, kRowAlignment aligned.
  void* Allocate();
  // Takes back the room of a row that was destroyed.
  void Release(void* row);

 private:
  struct Block {
    char* data;
    std::size_t size;
  };

  // Starts the next block: twice the last one's size, up to a large block.
  void AddBlock();

  std::size_t row_size_ = kRowAlignment;
  std::vector<Block> blocks_;
  // The unused room of the newest block.
  char* next_ = nullptr;
  char* end_ = nullptr;
  // Released rows, each holding the address of the one released before it.
  void* released_ = nullptr;
};

}  // namespace zarn
