#include "platform/host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zarn {
namespace {

TEST(Host, ResolvesNamesToTheirFirstIpv4Address) {
  EXPECT_EQ(FirstIpv4Address("localhost"), "127.0.0.1");
  EXPECT_EQ(FirstIpv4Address("10.1.2.3"), "10.1.2.3");
  EXPECT_EQ(FirstIpv4Address(""), "");
  EXPECT_FALSE(HostName().empty());
}

TEST(Host, LoopbackAndMalformedAddressesAreNoOutwardInterface) {
  EXPECT_FALSE(IsOutwardInterfaceAddress("127.0.0.1"));
  EXPECT_FALSE(IsOutwardInterfaceAddress("256.1.1.1"));
  EXPECT_FALSE(IsOutwardInterfaceAddress(""));
}

TEST(Host, RunningProgramIsThisTest) {
  const std::filesystem::path program = RunningProgramPath();
  EXPECT_TRUE(program.is_absolute()) << program;
  EXPECT_EQ(program.stem().string(), "platform_core_host_test");
  EXPECT_TRUE(std::filesystem::is_regular_file(program));
}

}  // namespace
}  // namespace zarn
