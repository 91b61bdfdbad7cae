// Copying the memory table out into a DBF table. A destination without
// events or field handlers gets record images filled from the slots and
// appended through its handle; with any of them set each row goes through
// Append, field writes and Post. Both must write the same file, byte for
// byte, so the cases copy each way and compare the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/memtable/mem_table_testing.h"
#include "dbf/testing/temp_dir.h"

namespace zarn {
namespace {

using testing::AppendRow;
using testing::DefineFields;
using testing::ReadFile;
using testing::W;

class MemTableDbfWriteTest : public ::testing::Test {
 protected:
  MemTableDbfWriteTest() {
    database_.SetDatabaseName(std::filesystem::path(dir_.File("x")).parent_path().string());
    // Every slot kind the images are filled from, a logical and a memo that
    // go through the fields, and a name the DBF file cuts to 10 characters.
    DefineFields(rows_, {{"KOD", ftString, 6},
                         {"NAZEV", ftString, 30},
                         {"CENA", ftFloat},
                         {"POCET", ftInteger},
                         {"DAN", ftSmallint},
                         {"PLATNOST", ftDate},
                         {"AKTIVNI", ftBoolean},
                         {"POZN", ftMemo},
                         {"DALSIROZDELENI", ftString, 12}});
    rows_.Open();
    AppendRow(rows_, {"1", W("Pšenice ozimá"), 12.5, 10, 21, Variant::FromDate(45000), true, "memo", W("mořené")});
    AppendRow(rows_, {"2", "", Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                      "", Variant::Null()});
    AppendRow(rows_, {"3-long-code", W("Žito"), -0.125, -2147483647, -32768, Variant::FromDate(2), false, "", "x"});
    AppendRow(rows_, {"4", "a,b", 1e15, 2147483647, 32767, Variant::FromDate(36526.75), true, "", ""});
  }

  // A new DBF table of the memory table's definitions, open and empty.
  std::unique_ptr<TDsDbfTable> NewTable(const std::string& name) {
    auto table = std::make_unique<TDsDbfTable>();
    table->SetDatabase(&database_);
    table->SetTableName(name);
    table->FieldDefs().Assign(rows_.FieldDefs());
    table->CreateTable();
    table->SetExclusive(true);
    table->Open();
    return table;
  }

  zarn::testing::TempDir dir_;
  TDsDatabase database_;
  TDsMemTable rows_;
};

TEST_F(MemTableDbfWriteTest, ImagesAndPostedRowsWriteTheSameFile) {
  for (const bool by_name : {true, false}) {
    SCOPED_TRACE(by_name ? "by name" : "by position");
    auto images = NewTable("images.dbf");
    auto posted = NewTable("posted.dbf");
    int posts = 0;
    posted->AfterPost = [&posts](TDataSet&) { ++posts; };
    std::vector<int32_t> heard;
    EXPECT_EQ(rows_.CopyToDataSet(*images, 0, by_name, [&heard](int32_t copied) { heard.push_back(copied); }), 4);
    EXPECT_EQ(rows_.CopyToDataSet(*posted, 0, by_name), 4);
    EXPECT_EQ(posts, 4);
    EXPECT_EQ(heard, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(images->RecordCount(), 4);
    images->First();
    EXPECT_EQ(images->FieldByName("NAZEV").AsString(), W("Pšenice ozimá"));
    images->Close();
    posted->Close();
    const std::string file = ReadFile(dir_.File("images.dbf"));
    EXPECT_EQ(file, ReadFile(dir_.File("posted.dbf")));
    // The memo files alike but for the table name in their header.
    EXPECT_EQ(ReadFile(dir_.File("images.dbt")).substr(16), ReadFile(dir_.File("posted.dbt")).substr(16));
    EXPECT_NE(ReadFile(dir_.File("images.dbt")).find("memo"), std::string::npos);
    // The file names the last field DALSIROZDE: only a copy by position
    // finds it.
    EXPECT_EQ(file.find(W("mořené")) != std::string::npos, !by_name);
  }
}

TEST_F(MemTableDbfWriteTest, LimitStartsAtTheCurrentRowAndAFilteredDestinationPostsEachRow) {
  auto images = NewTable("images.dbf");
  rows_.First();
  rows_.Next();
  EXPECT_EQ(rows_.CopyToDataSet(*images, 2), 2);
  images->SetFilterText("KOD='3-long'");
  images->SetFiltered(true);
  rows_.First();
  EXPECT_EQ(rows_.CopyToDataSet(*images, 0), 4);
  EXPECT_EQ(images->RecordCount(), 6);
  images->SetFiltered(false);
  std::vector<std::string> codes;
  for (images->First(); !images->Eof(); images->Next()) codes.push_back(images->FieldByName("KOD").AsString());
  EXPECT_EQ(codes, (std::vector<std::string>{"2", "3-long", "1", "2", "3-long", "4"}));
}

}  // namespace
}  // namespace zarn
