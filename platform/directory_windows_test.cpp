// Paths are the programs' Windows-1250 text and reach the system through the
// wide calls, whatever the ANSI code page of the workstation.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/directory.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

TEST(DirectoryOnWindows, Windows1250NamesAreTheFoldersWideNames) {
  ScratchWorkingFolder folder("nazvy");
  const std::string name = "\x8Elu\x9Dou\xE8k\xFD";  // "Žluťoučký" in Windows-1250
  ASSERT_TRUE(MakeFolder(name));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(L"\u017Dlu\u0165ou\u010Dk\u00FD")));
  EXPECT_TRUE(IsFolder(name));
  EXPECT_NEAR(FileDate("\x8Elu*"), Now(), 1.0 / 1440);
}

}  // namespace
}  // namespace zarn
