// The export's copy into a new DBF file without a server: a plain dataset as
// the source, the file read back through the engine.
#include "updater/dbf_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/table_replacement.h"
#include "dbf/table_swap.h"
#include "dbf/testing/temp_dir.h"
#include "platform/dataset/testing/vector_dataset.h"
#include "platform/datetime.h"
#include "platform/testing/file_size_limit.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::VectorDataSet;
using testing::WriteFile;

TEST(serverTimeText, AsTheServerWritesTimeColumns) {
  struct Case {
    double days;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},
      {EncodeTime(8, 5, 0, 0), "08:05:00"},
      {EncodeTime(23, 59, 59, 0), "23:59:59"},
      {1.0, "24:00:00"},
      {1 + EncodeTime(1, 0, 1, 0), "25:00:01"},
      {-EncodeTime(1, 30, 0, 0), "-01:30:00"},
      {(838 * 3600 + 59 * 60 + 59) / 86400.0, "838:59:59"},
      {-(838 * 3600 + 59 * 60 + 59) / 86400.0, "-838:59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(serverTimeText(c.days), c.text) << c.days;
}

// A source of `rows` rows: a code, a time and a long text that becomes a memo.
void FillSource(VectorDataSet& source, int rows, const std::string& memo_prefix) {
  source.FieldDefs().Add("KOD", ftString, 8);
  source.FieldDefs().Add("CAS", ftTime, 0);
  source.FieldDefs().Add("POZNAMKA", ftString, 400);
  for (int i = 0; i < rows; ++i)
    source.AddRow({Variant("K" + std::to_string(i)), i == 1 ? Variant::Null() : Variant::FromDate(i * 0.6 - 0.5),
                   Variant(memo_prefix + std::string(300, static_cast<char>('a' + i % 26)))});
}

class CopyToNewDbfTest : public ::testing::Test {
 protected:
  CopyToNewDbfTest() { folder_.SetDatabaseName(dir_.File("")); }

  void Copy(int rows, const std::string& memo_prefix) {
    VectorDataSet source;
    FillSource(source, rows, memo_prefix);
    source.Open();
    copyToNewDbf(source, folder_, "dealer", nullptr);
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.File(""))) names.insert(entry.path().filename().string());
    return names;
  }

  std::string Table() const { return dir_.File("dealer.dbf"); }

  TempDir dir_;
  TDsDatabase folder_;
};

TEST_F(CopyToNewDbfTest, TimesAsServerTextAndMemosWhole) {
  Copy(4, "new ");
  TDsDbfTable table;
  table.SetDatabase(&folder_);
  table.SetTableName("dealer");
  table.Open();
  ASSERT_EQ(table.RecordCount(), 4);
  const char* const times[] = {"-12:00:00", "", "16:48:00", "31:12:00"};
  for (const char* time : times) {
    EXPECT_EQ(table.FieldByName("CAS").AsString(), time);
    EXPECT_EQ(table.FieldByName("POZNAMKA").AsString().substr(0, 4), "new ");
    EXPECT_EQ(table.FieldByName("POZNAMKA").AsString().size(), 304u);
    table.Next();
  }
  table.Close();
  EXPECT_EQ(Files(), (std::set<std::string>{"dealer.dbf", "dealer.dbt"}));
}

TEST_F(CopyToNewDbfTest, AFullDiskLeavesTheOldPairAndNamesTheFile) {
  Copy(3, "old ");
  const std::string old_table = ReadFile(Table()), old_memo = ReadFile(dir_.File("dealer.dbt"));
  try {
    FileSizeLimit full_disk(old_memo.size() / 2);
    Copy(200, "new ");
    FAIL() << "the copy should not fit";
  } catch (const ETableNotWritten& error) {
    EXPECT_NE(std::string(error.what()).find(Table()), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadFile(Table()), old_table);
  EXPECT_EQ(ReadFile(dir_.File("dealer.dbt")), old_memo);
  EXPECT_EQ(Files(), (std::set<std::string>{"dealer.dbf", "dealer.dbt"}));
}

TEST_F(CopyToNewDbfTest, AnotherWriterInTheFolderMakesItBusy) {
  Copy(3, "old ");
  const std::string old_table = ReadFile(Table());
  {
    FolderWriteLock other_updater(dir_.File(""));
    ASSERT_TRUE(other_updater.held());
    EXPECT_FALSE(FolderWriteLock(dir_.File("")).held());
    EXPECT_THROW(Copy(5, "new "), ETableBusy);
  }
  EXPECT_EQ(ReadFile(Table()), old_table);
  Copy(5, "new ");
  EXPECT_NE(ReadFile(Table()), old_table);
}

TEST_F(CopyToNewDbfTest, WhatAKilledRunLeftIsHealedOrRemoved) {
  Copy(3, "old ");
  // A run killed in the middle of its swap: the marker promises the copy.
  fs::copy_file(Table(), dir_.File("~dealer.dbf"));
  fs::copy_file(dir_.File("dealer.dbt"), dir_.File("~dealer.dbt"));
  WriteFile(SwapMarkerName(Table()), "~dealer.dbf\r\n~dealer.dbt\r\n");
  Copy(2, "new ");
  EXPECT_EQ(Files(), (std::set<std::string>{"dealer.dbf", "dealer.dbt"}));
  // A run killed while writing: its unfinished copy goes.
  WriteFile(dir_.File("~dealer.dbf"), "unfinished");
  WriteFile(dir_.File("~dealer.dbt"), "unfinished");
  Copy(2, "new ");
  EXPECT_EQ(Files(), (std::set<std::string>{"dealer.dbf", "dealer.dbt"}));
}

}  // namespace
}  // namespace zarn
