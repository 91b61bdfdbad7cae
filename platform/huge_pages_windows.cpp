#include "platform/huge_pages.h"

namespace zarn {

const bool kAdvisesHugePages = false;
void AdviseHugePages(void*, std::size_t) {}

}  // namespace zarn
