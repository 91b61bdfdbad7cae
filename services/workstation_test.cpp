#include "services/workstation.h"

#include <gtest/gtest.h>

#include <regex>

namespace zarn {
namespace {

TEST(Workstation, AddressIsDottedDecimalOrTheFallback) {
  const std::string ip = LocalIpAddress();
  EXPECT_TRUE(
      std::regex_match(ip, std::regex(R"((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3})")))
      << ip;
}

TEST(Workstation, NamesFitTheirBuffersOrAreUnknown) {
  const std::string user = UserName();
  EXPECT_FALSE(user.empty());
  EXPECT_LE(user.size(), 62u);
  const std::string computer = ComputerName();
  const std::string machine = MachineName();
  EXPECT_EQ(computer, machine.size() <= 15 ? machine : std::string("(Unknown)"));
}

TEST(Workstation, VersionOfOurProgramAndOfAFileWithoutOne) {
  EXPECT_EQ(FileVersion(""), ZARN_VERSION_TEXT);
  EXPECT_EQ(FileVersion("  " + RunningProgramPath() + " "), ZARN_VERSION_TEXT);
  EXPECT_EQ(FileVersion("/bin/sh"), "-1.0.0.0");
  EXPECT_EQ(FileVersion("/nonexistent/zarn"), "-1.0.0.0");
}

}  // namespace
}  // namespace zarn
