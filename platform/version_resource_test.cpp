#include "platform/version_resource.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/host.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

// This test program carries the build's version: on Windows as its version
// resource, made from cmake/version.rc.in.
TEST(FixedFileVersion, OfThisProgramIsTheBuildsVersion) {
  FixedFileVersion version{};
  ASSERT_TRUE(ReadFixedFileVersion(RunningProgramPath(), &version));
  EXPECT_EQ(version.most_significant >> 16, static_cast<uint32_t>(ZARN_VERSION_MAJOR));
  EXPECT_EQ(version.most_significant & 0xFFFF, static_cast<uint32_t>(ZARN_VERSION_MINOR));
  EXPECT_EQ(version.least_significant >> 16, static_cast<uint32_t>(ZARN_VERSION_PATCH));
  EXPECT_EQ(version.least_significant & 0xFFFF, static_cast<uint32_t>(ZARN_VERSION_TWEAK));
}

TEST(FixedFileVersion, FilesWithoutOneHaveNone) {
  ScratchWorkingFolder folder("verze");
  std::ofstream("text.exe") << "not a program";
  std::ofstream("empty.exe");
  for (const char* path : {PROCESS_CHILD, "text.exe", "empty.exe", "missing.exe", ""}) {
    FixedFileVersion version{};
    EXPECT_FALSE(ReadFixedFileVersion(path, &version)) << path;
  }
}

}  // namespace
}  // namespace zarn
