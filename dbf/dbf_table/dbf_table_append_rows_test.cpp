// The bulk append of a dataset's rows must leave the same files as appending
// the same values through Append, field writes and Post.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/testing/temp_dir.h"
#include "platform/dataset/testing/vector_dataset.h"
#include "platform/datetime.h"

namespace zarn {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::VectorDataSet;

// Every kind of value a source hands over: texts (null, empty, one longer
// than its field, one with a NUL, Windows-1250 letters), numbers (null,
// negative zero, too wide for the field, from an integer), integers from a
// text, dates with and without a time part, booleans and memos.
void FillSource(VectorDataSet& source) {
  source.FieldDefs().Add("KOD", ftString, 6);
  source.FieldDefs().Add("CENA", ftFloat);
  source.FieldDefs().Add("KUSY", ftInteger);
  source.FieldDefs().Add("DATUM", ftDateTime);
  source.FieldDefs().Add("PLATI", ftBoolean);
  source.FieldDefs().Add("POZN", ftString, 300);
  const Variant null = Variant::Null();
  const std::vector<std::vector<Variant>> rows = {
      {Variant("K1"), Variant(12.5), Variant(int32_t{3}), Variant::FromDate(EncodeDate(2024, 2, 29) + 0.75),
       Variant(true), Variant(std::string(280, 'x'))},
      {null, null, null, null, null, null},
      {Variant(""), Variant(-0.0), Variant(int32_t{-7}), Variant::FromDate(EncodeDate(1999, 12, 31)), Variant(false),
       Variant("")},
      {Variant("P\x9A" "enice ozim\xE1"), Variant(1e30), Variant(int32_t{2147483647}), null, Variant(true),
       Variant("kr\xE1tk\xFD")},
      {Variant(std::string("AB\0CD", 5)), Variant(int64_t{-40}), Variant("42"), Variant(EncodeDate(2020, 1, 31)), Variant("T"),
       Variant(std::string(600, 'm'))},
  };
  for (const auto& row : rows) source.AddRow(row);
}

// A source that hands its texts over as bytes, as the server query does.
class HeldTextDataSet : public VectorDataSet {
 public:
  bool GetHeldText(const TField& field, std::string_view* text, bool* is_null) override {
    if (field.DataType() != ftString) return false;
    Variant value;
    *is_null = !GetFieldData(field, value);
    held_ = *is_null ? std::string() : value.ToString();
    *text = held_;
    return true;
  }

 private:
  std::string held_;
};

class AppendRowsOfTest : public ::testing::Test {
 protected:
  AppendRowsOfTest() { database_.SetDatabaseName(dir_.File("")); }

  std::unique_ptr<TDsDbfTable> NewTable(const std::string& name, const TFieldDefs& defs) {
    auto table = std::make_unique<TDsDbfTable>();
    table->SetDatabase(&database_);
    table->SetTableName(name);
    table->FieldDefs().Assign(defs);
    table->FieldDefs()[1].SetSize(2);  // N with two decimals
    table->FieldDefs()[5].SetDataType(ftMemo);
    table->FieldDefs()[5].SetSize(0);
    table->CreateTable();
    table->SetExclusive(true);
    table->Open();
    return table;
  }

  TempDir dir_;
  TDsDatabase database_;
};

TEST_F(AppendRowsOfTest, LeavesTheFilesThatAppendAndPostLeave) {
  VectorDataSet plain;
  HeldTextDataSet held;
  for (VectorDataSet* source : {&plain, static_cast<VectorDataSet*>(&held)}) {
    SCOPED_TRACE(source == &held ? "texts held as bytes" : "texts as values");
    FillSource(*source);
    source->Open();

    // Both tables get one name: the memo file's header holds it.
    auto posted = NewTable("t.dbf", source->FieldDefs());
    for (source->First(); !source->Eof(); source->Next()) {
      posted->Append();
      for (int i = 0; i < source->FieldCount(); ++i)
        posted->Fields()[i].SetAsVariant(source->Fields()[i].AsVariant());
      posted->Post();
    }
    posted->Close();
    const std::string posted_table = ReadFile(dir_.File("t.dbf")), posted_memos = ReadFile(dir_.File("t.dbt"));
    std::filesystem::remove(dir_.File("t.dbf"));
    std::filesystem::remove(dir_.File("t.dbt"));

    auto appended = NewTable("t.dbf", source->FieldDefs());
    std::vector<int32_t> counts;
    EXPECT_EQ(appended->AppendRowsOf(*source, /*by_name=*/false, [&](int32_t n) { counts.push_back(n); }), 5);
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(appended->RecNo(), 1);
    appended->Close();

    EXPECT_TRUE(ReadFile(dir_.File("t.dbf")) == posted_table);
    EXPECT_TRUE(ReadFile(dir_.File("t.dbt")) == posted_memos);
  }
}

TEST_F(AppendRowsOfTest, AValueTheFieldRefusesStopsTheCopyWithTheRowsBeforeIt) {
  VectorDataSet source;
  FillSource(source);
  source.AddRow({Variant("K9"), Variant("no number"), Variant(1), Variant(), Variant(), Variant()});
  source.Open();
  auto table = NewTable("refused.dbf", source.FieldDefs());
  EXPECT_THROW(table->AppendRowsOf(source, /*by_name=*/false, nullptr), EConvertError);
  EXPECT_EQ(table->RecordCount(), 5);
}

}  // namespace
}  // namespace zarn
