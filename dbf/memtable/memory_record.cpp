/*
 * Builds and tears down rows laid out in one pool slot as the record, then its blob strings, then
 * its variants, then the data block. Create constructs each part in that order and zeroes the
 * data; Destroy runs the destructors by hand and hands the slot back to the pool that issued it.
 */
#include "dbf/memtable/memory_record.h"

#include <cstring>
#include <new>

namespace zarn {

std::size_t TMemoryRecord::SizeOf(const MemRowShape& shape) {
  return sizeof(TMemoryRecord) + shape.blob_count * sizeof(std::string) + shape.variant_count * sizeof(Variant) +
         shape.data_size;
}

TMemoryRecord::Ptr TMemoryRecord::Create(MemRowPool& pool, const MemRowShape& shape, std::int32_t id) {
  void* memory = pool.Allocate();
  auto* record = new (memory) TMemoryRecord(&pool, id, static_cast<std::uint16_t>(shape.blob_count),
                                            static_cast<std::uint16_t>(shape.variant_count));
  for (int i = 0; i < shape.blob_count; ++i) new (record->Blobs() + i) std::string();
  for (int i = 0; i < shape.variant_count; ++i) new (record->Variants() + i) Variant();
  std::memset(record->Data(), 0, shape.data_size);
  return Ptr(record);
}

void TMemoryRecord::Destroy(TMemoryRecord* record) {
  for (int i = 0; i < record->blob_count_; ++i) record->Blobs()[i].~basic_string();
  for (int i = 0; i < record->variant_count_; ++i) record->Variants()[i].~Variant();
  // Read before the record's destructor runs, since the pool pointer lives in the record itself.
  MemRowPool* pool = record->pool_;
  record->~TMemoryRecord();
  pool->Release(record);
}

}  // namespace zarn
