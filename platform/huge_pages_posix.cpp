#include "platform/huge_pages.h"

#include <sys/mman.h>

namespace zarn {

#if defined(MADV_HUGEPAGE)
const bool kAdvisesHugePages = true;
void AdviseHugePages(void* block, std::size_t size) { ::madvise(block, size, MADV_HUGEPAGE); }
#else
const bool kAdvisesHugePages = false;
void AdviseHugePages(void*, std::size_t) {}
#endif

}  // namespace zarn
