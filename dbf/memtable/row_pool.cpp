#include "dbf/memtable/row_pool.h"

#include <algorithm>
#include <new>

#include "platform/huge_pages.h"

namespace zarn {
namespace {

// Where the system takes advice on huge pages, a large block is aligned to
// one, so that huge pages can back it from its first byte. Elsewhere large
// blocks are ordinary ones.
constexpr std::align_val_t kHugePageAlignment{MemRowPool::kLargeBlockSize};

bool TakesHugePages(std::size_t block_size) {
  return kAdvisesHugePages && block_size >= MemRowPool::kLargeBlockSize;
}

char* NewBlock(std::size_t size) {
  if (!TakesHugePages(size)) return static_cast<char*>(::operator new(size));
  auto* block = static_cast<char*>(::operator new(size, kHugePageAlignment));
  AdviseHugePages(block, size);
  return block;
}

void DeleteBlock(char* block, std::size_t size) {
  if (TakesHugePages(size)) ::operator delete(block, kHugePageAlignment);
  else ::operator delete(block);
}

}  // namespace

MemRowPool::~MemRowPool() { Clear(); }

void MemRowPool::Reset(std::size_t row_size) {
  Clear();
  row_size_ = (std::max(row_size, sizeof(void*)) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

void MemRowPool::Clear() {
  for (const Block& block : blocks_) DeleteBlock(block.data, block.size);
  blocks_.clear();
  next_ = end_ = nullptr;
  released_ = nullptr;
}

void* MemRowPool::Allocate() {
  if (released_) {
    void* row = released_;
    released_ = *static_cast<void**>(row);
    return row;
  }
  if (static_cast<std::size_t>(end_ - next_) < row_size_) AddBlock();
  void* row = next_;
  next_ += row_size_;
  return row;
}

void MemRowPool::Release(void* row) {
  *static_cast<void**>(row) = released_;
  released_ = row;
}

void MemRowPool::AddBlock() {
  const std::size_t last = blocks_.empty() ? 0 : blocks_.back().size;
  const std::size_t size = std::max(std::min(std::max(2 * last, kFirstBlockSize), kLargeBlockSize), row_size_);
  blocks_.reserve(blocks_.size() + 1);
  blocks_.push_back({NewBlock(size), size});
  next_ = blocks_.back().data;
  end_ = next_ + size;
}

}  // namespace zarn
