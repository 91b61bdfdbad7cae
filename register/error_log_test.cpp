#include "register/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/format_settings.h"
#include "platform/ini_file.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override { FormatSettings() = CzechFormatSettings(); }

  ScratchWorkingFolder folder_{"zarn_err_test"};
};

TEST_F(ErrorLogTest, BlockNamesTheStatementAndCarriesTheWholeScript) {
  const TDateTime moment = EncodeDate(2006, 3, 5) + EncodeTime(14, 3, 9, 0);
  const std::vector<std::string> block = errorLogBlock(moment, 2, "Duplicate entry", {"BEGIN;", "x", "COMMIT;"});
  const std::vector<std::string> expected = {std::string(37, '-'), "Zarn 5.3.2006 14:03:09", "radek 2",
                                             "chyba Duplicate entry", "--", "BEGIN;", "x", "COMMIT;"};
  EXPECT_EQ(block, expected);
}

TEST_F(ErrorLogTest, EachFailureAppendsABlockInWindowsLines) {
  ASSERT_TRUE(WriteTextLines(kErrorLogFile, {"older line"}));
  EXPECT_TRUE(appendToErrorLog({"first", "block"}));
  EXPECT_TRUE(appendToErrorLog({"second"}));
  std::ifstream log(kErrorLogFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "older line\r\nfirst\r\nblock\r\nsecond\r\n");
}

TEST_F(ErrorLogTest, UnwritableLogIsReportedAndLeftAsItIs) {
  std::filesystem::create_directory(kErrorLogFile);  // a folder in the log's place
  EXPECT_FALSE(appendToErrorLog({"lost"}));
  EXPECT_TRUE(std::filesystem::is_directory(kErrorLogFile));
}

}  // namespace
}  // namespace zarn
