// The names Windows gives, against the variables it sets for every process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host.h"
#include "platform/wide_text.h"

namespace zarn {
namespace {

std::string Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? Win1250FromWide(value) : std::string();
}

TEST(HostOnWindows, NamesAreTheLogonAndComputerNames) {
  const std::string user = LogonName();
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(user, Variable(L"USERNAME"));
  const std::string computer = MachineName();
  EXPECT_FALSE(computer.empty());
  EXPECT_LE(computer.size(), 15u);
  EXPECT_EQ(computer, Variable(L"COMPUTERNAME"));
}

}  // namespace
}  // namespace zarn
