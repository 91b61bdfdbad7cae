// Advice to the system that a large block of memory may be backed by huge
// pages, which the memory tables' row pools take for their large blocks.
// Linux takes such advice (madvise MADV_HUGEPAGE, huge_pages_posix.cpp).
// Windows has no advice of the kind: its large pages need a privilege that a
// workstation's user does not hold, so there large blocks are ordinary ones
// (huge_pages_windows.cpp).
#pragma once

#include <cstddef>

namespace zarn {

// Whether the system takes the advice; when not, AdviseHugePages does nothing
// and blocks need no huge-page alignment.
extern const bool kAdvisesHugePages;

// Only advice: where huge pages are off, the block takes ordinary pages.
void AdviseHugePages(void* block, std::size_t size);

}  // namespace zarn
