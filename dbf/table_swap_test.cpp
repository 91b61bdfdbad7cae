#include "dbf/table_swap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/errors.h"
#include "dbf/table_api.h"
#include "dbf/testing/temp_dir.h"
#include "platform/file_system.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// A table with one memo field whose records hold texts; without texts and
// with a text field instead, a table that has no memo file.
void CreateMemoTable(const std::string& path, const std::vector<std::string>& texts, TFieldType type = ftMemo) {
  DbfOpenOptions options;
  options.create = true;
  TDbfHandlePtr handle;
  ASSERT_EQ(OpenTable(path, false, true, &options, &handle), kDbfOk);
  ASSERT_EQ(DefineField(handle.get(), "POZN", type, 10, 0, false), kDbfOk);
  ASSERT_EQ(WriteNewTable(handle.get()), kDbfOk);
  std::vector<char> record(handle->GetRecordSize());
  for (const std::string& text : texts) {
    ASSERT_EQ(InitRecord(handle.get(), record.data()), kDbfOk);
    ASSERT_EQ(WriteBlob(handle.get(), record.data(), 1, 0, text.data(), static_cast<uint32_t>(text.size())), kDbfOk);
    ASSERT_EQ(AppendRecord(handle.get(), record.data()), kDbfOk);
  }
  ASSERT_EQ(CloseTable(&handle), kDbfOk);
}

// The memo texts of every record, or the open's error code as text.
std::vector<std::string> ReadMemos(const std::string& path) {
  TDbfHandlePtr handle;
  const int code = OpenTable(path, true, false, nullptr, &handle);
  if (code != kDbfOk) return {"error " + std::to_string(code)};
  std::vector<std::string> texts;
  std::vector<char> record(handle->GetRecordSize());
  MoveFirst(handle.get());
  while (ReadNext(handle.get(), record.data(), nullptr) == kDbfOk) {
    uint32_t size = 0, read = 0;
    GetBlobSize(handle.get(), record.data(), 1, &size);
    std::string text(size, '\0');
    ReadBlob(handle.get(), record.data(), 1, 0, text.data(), size, &read);
    texts.push_back(text.substr(0, read));
  }
  CloseTable(&handle);
  return texts;
}

std::vector<std::string> Folder(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(dir.File("x")).parent_path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> kOld = {"stará poznámka 1", "stará 2"};
const std::vector<std::string> kNew = {"nová 1", "nová poznámka číslo 2 je delší než blok? ne", "nová 3"};

class TableSwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMemoTable(target_, kOld);
    CreateMemoTable(source_, kNew);
  }
  TempDir dir_;
  const std::string target_ = dir_.File("cenik.dbf");
  const std::string source_ = dir_.File("~cenik.dbf");
};

TEST_F(TableSwapTest, ReplacesBothFilesAndLeavesNothingElse) {
  ASSERT_EQ(ReplaceTableFiles(source_, target_), kDbfOk);
  EXPECT_EQ(ReadMemos(target_), kNew);
  EXPECT_EQ(Folder(dir_), (std::vector<std::string>{"cenik.dbf", "cenik.dbt"}));
}

TEST(TableSwap, UpperCaseNamesKeepTheirUpperCaseMemoFiles) {
  TempDir dir;
  CreateMemoTable(dir.File("CENIK.DBF"), kOld);
  CreateMemoTable(dir.File("~CENIK.DBF"), kNew);
  ASSERT_EQ(ReplaceTableFiles(dir.File("~CENIK.DBF"), dir.File("CENIK.DBF")), kDbfOk);
  EXPECT_EQ(ReadMemos(dir.File("CENIK.DBF")), kNew);
  EXPECT_EQ(Folder(dir), (std::vector<std::string>{"CENIK.DBF", "CENIK.DBT"}));
}

TEST_F(TableSwapTest, ANewTableWithoutMemosTakesTheOldMemoFilesAway) {
  fs::remove(dir_.File("~cenik.dbt"));
  CreateMemoTable(source_, {}, ftString);
  WriteFile(dir_.File("cenik.fpt"), "a stray memo of an older format");
  ASSERT_EQ(ReplaceTableFiles(source_, target_), kDbfOk);
  EXPECT_EQ(Folder(dir_), (std::vector<std::string>{"cenik.dbf"}));
}

// A kill can stop the swap after any of its steps; each state below is what
// the folder holds then. The next open of the table completes the swap, so it
// reads the whole new pair, and nothing of the swap is left.
TEST_F(TableSwapTest, AnOpenAfterAKillAtAnyStepReadsTheWholeNewPair) {
  const std::string marker = SwapMarkerName(target_);
  const std::string plan = "~cenik.dbf\r\n~cenik.dbt\r\n";
  for (int steps_done = 0; steps_done <= 3; ++steps_done) {
    SCOPED_TRACE(steps_done);
    CreateMemoTable(target_, kOld);
    CreateMemoTable(source_, kNew);
    WriteFile(marker, plan);
    if (steps_done >= 1) fs::rename(dir_.File("~cenik.dbt"), dir_.File("cenik.dbt"));
    if (steps_done >= 2) fs::rename(source_, target_);
    if (steps_done >= 3) fs::remove(marker);
    EXPECT_EQ(ReadMemos(target_), kNew);
    EXPECT_EQ(Folder(dir_), (std::vector<std::string>{"cenik.dbf", "cenik.dbt"}));
  }
}

TEST_F(TableSwapTest, AKillBeforeTheMarkerLeavesTheOldPair) {
  EXPECT_EQ(ReadMemos(target_), kOld);
}

TEST_F(TableSwapTest, AnOpenDuringSomeoneElsesSwapIsRefusedNotRaced) {
  const std::string marker = SwapMarkerName(target_);
  WriteFile(marker, "~cenik.dbf\r\n~cenik.dbt\r\n");
  FileLock someone_elses;
  ASSERT_TRUE(someone_elses.LockFile(marker, LockWait::kFailAtOnce));
  EXPECT_EQ(CompleteInterruptedSwap(target_), kDbfTableBusy);
  EXPECT_EQ(ReadMemos(target_), std::vector<std::string>{"error " + std::to_string(kDbfCannotOpen)});
  someone_elses.Unlock();
  EXPECT_EQ(CompleteInterruptedSwap(target_), kDbfOk);
  EXPECT_EQ(ReadMemos(target_), kNew);
}

TEST_F(TableSwapTest, TheCopyMustLieInTheTargetsFolder) {
  TempDir other;
  CreateMemoTable(other.File("~cenik.dbf"), kNew);
  EXPECT_EQ(ReplaceTableFiles(other.File("~cenik.dbf"), target_), kDbfInvalidParameter);
  EXPECT_EQ(ReadMemos(target_), kOld);
}

}  // namespace
}  // namespace zarn
