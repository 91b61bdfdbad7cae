#include "dbf/dbf_table/dbf_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "dbf/dbf_table/ds_database.h"
#include "dbf/dbf_table/table_path.h"
#include "dbf/expr/expr_errors.h"
#include "dbf/testing/python.h"
#include "dbf/testing/temp_dir.h"
#include "platform/dataset/db_consts.h"
#include "platform/file_system.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

using testing::RunPython;
using testing::TempDir;

std::string W(std::string_view utf8) { return Utf8ToWin1250(utf8); }

template <typename Action>
void ExpectDatabaseError(Action action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "expected \"" << message << "\"";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.what(), message);
  }
}

// A data folder in a private temporary folder, and tables over it.
class DbfTableTest : public ::testing::Test {
 protected:
  DbfTableTest() { database_.SetDatabaseName(Folder()); }
  std::string Folder() const { return std::filesystem::path(dir_.File("x")).parent_path().string(); }

  // A closed table of the folder.
  std::unique_ptr<TDsDbfTable> Table(const std::string& name) {
    auto table = std::make_unique<TDsDbfTable>();
    table->SetDatabase(&database_);
    table->SetTableName(name);
    return table;
  }

  // adresar.dbf: ICO C(8), NAZEV C(20), NC N, appended with the given rows.
  std::unique_ptr<TDsDbfTable> Adresar(const std::vector<std::tuple<std::string, std::string, double>>& rows) {
    auto table = Table("adresar.dbf");
    table->FieldDefs().Add("ICO", ftString, 8);
    table->FieldDefs().Add("NAZEV", ftString, 20);
    table->FieldDefs().Add("NC", ftFloat);
    table->CreateTable();
    table->Open();
    for (const auto& [ico, nazev, nc] : rows) {
      table->Append();
      table->FieldByName("ICO").SetAsString(ico);
      table->FieldByName("NAZEV").SetAsString(nazev);
      table->FieldByName("NC").SetAsFloat(nc);
      table->Post();
    }
    return table;
  }

  static std::vector<std::string> Column(TDataSet& table, const std::string& field) {
    std::vector<std::string> texts;
    for (table.First(); !table.Eof(); table.Next()) texts.push_back(table.FieldByName(field).AsString());
    return texts;
  }

  TempDir dir_;
  TDsDatabase database_;
};

TEST(TablePathTest, FolderAndExtension) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"", "adresar", "adresar.dbf"},
      {"data", "adresar.dbf", "data/adresar.dbf"},
      {"data/", "cenik.txt", "data/cenik.dbf"},
      {".\\data", "adresar.dbf", "./data/adresar.dbf"},
      {"d", "x.y.z", "d:/x.y.dbf"},
      {"D", "adresar", "D:/adresar.dbf"},
      {"my.folder", "t", "my.folder/t.dbf"},
  };
  for (auto [folder, name, path] : cases) {
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    EXPECT_EQ(TablePath(folder, name), path) << folder << " " << name;
  }
}

TEST_F(DbfTableTest, CreatesAppendsAndReadsBack) {
  auto table = Adresar({{"1001", W("Žluťoučký kůň"), 1.5}, {"1002", "Beta", -2.25}});
  EXPECT_EQ(table->RecordCount(), 2);
  table->Close();
  table->Open();
  EXPECT_EQ(Column(*table, "NAZEV"), (std::vector<std::string>{W("Žluťoučký kůň"), "Beta"}));
  table->First();
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_DOUBLE_EQ(table->FieldByName("NC").AsFloat(), 1.5);
  table->Next();
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_DOUBLE_EQ(table->FieldByName("NC").AsFloat(), -2.25);
  EXPECT_EQ(table->FieldDefs()[0].DataType(), ftString);
  EXPECT_EQ(table->FieldDefs()[0].Size(), 8);
  EXPECT_EQ(table->FieldDefs()[2].DataType(), ftFloat);
  EXPECT_EQ(table->FieldDefs()[2].Size(), 0);
}

// The field-change events a control attached to the table receives.
class FieldChangeLog : public TDataLink {
 public:
  void DataEvent(TDataEvent event, TField* field) override {
    if (event == deFieldChange) fields.push_back(field->FieldName());
  }
  std::vector<std::string> fields;
};

// Texts go into the record without a Variant; the checks, the validation
// and the notices of a field write must all still happen.
TEST_F(DbfTableTest, TextWritesCheckTheFieldAndTellWhoWatches) {
  auto table = Adresar({{"1", "a", 1}});
  FieldChangeLog log;
  log.SetDataSet(table.get());
  TField& ico = table->FieldByName("ICO");
  TField& nazev = table->FieldByName("NAZEV");
  std::vector<std::string> validated, changed;
  nazev.OnValidate = [&](TField&, const Variant& value) {
    validated.push_back(value.ToString());
    if (value.ToString() == "zle") throw EDatabaseError("zla hodnota");
  };
  nazev.OnChange = [&](TField& field) { changed.push_back(field.AsString()); };
  ExpectDatabaseError([&] { ico.SetAsString("2"); }, kSNotEditing);
  table->Edit();
  nazev.SetAsString(W("Žluťoučký kůň"));
  EXPECT_THROW(nazev.SetAsString("zle"), EDatabaseError);
  ico.SetAsString("123456789");  // longer than the field: cut
  ico.SetReadOnly(true);
  ExpectDatabaseError([&] { ico.SetAsString("2"); }, FormatMessage(kSFieldReadOnly, {"ICO"}));
  EXPECT_TRUE(table->Modified());
  table->Post();
  table->Close();
  table->Open();
  EXPECT_EQ(Column(*table, "NAZEV"), std::vector<std::string>{W("Žluťoučký kůň")});
  EXPECT_EQ(Column(*table, "ICO"), std::vector<std::string>{"12345678"});
  EXPECT_EQ(validated, (std::vector<std::string>{W("Žluťoučký kůň"), "zle"}));
  EXPECT_EQ(changed, std::vector<std::string>{W("Žluťoučký kůň")});
  EXPECT_EQ(log.fields, (std::vector<std::string>{"NAZEV", "ICO"}));
}

TEST_F(DbfTableTest, EditPostsInPlaceAndInsertGoesToTheEnd) {
  auto table = Adresar({{"1", "a", 1}, {"2", "b", 2}, {"3", "c", 3}});
  table->First();
  table->Next();
  table->Edit();
  table->FieldByName("NAZEV").SetAsString("bb");
  table->Post();
  EXPECT_EQ(table->RecNo(), 2);
  table->Insert();  // in the middle: still appended
  table->FieldByName("ICO").SetAsString("4");
  table->Post();
  EXPECT_EQ(table->RecNo(), 4);
  table->Close();
  table->Open();
  EXPECT_EQ(Column(*table, "ICO"), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(Column(*table, "NAZEV"), (std::vector<std::string>{"a", "bb", "c", ""}));
}

TEST_F(DbfTableTest, DeletedRecordsAreHiddenButCounted) {
  auto table = Adresar({{"1", "a", 1}, {"2", "b", 2}, {"3", "c", 3}});
  table->First();
  table->Next();
  table->Delete();
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "3");
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(table->RecordCount(), 3);
  EXPECT_EQ(Column(*table, "ICO"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(table->RowCount(), 2);
  table->SetShowDeleted(true);
  EXPECT_EQ(Column(*table, "ICO"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(table->RowCount(), 3);
}

TEST_F(DbfTableTest, MissingPropertiesAndFiles) {
  TDsDbfTable table;
  ExpectDatabaseError([&] { table.Open(); }, "Missing Database property");
  table.SetDatabase(&database_);
  ExpectDatabaseError([&] { table.Open(); }, "Missing TableName property");
  table.SetTableName("chybi.dbf");
  ExpectDatabaseError([&] { table.Open(); }, "Cannot open file");
  EXPECT_FALSE(table.Active());

  TDsDatabase unnamed;
  TDsDbfTable orphan;
  orphan.SetDatabase(&unnamed);
  orphan.SetTableName("x");
  ExpectDatabaseError([&] { orphan.Open(); }, "Database name missing");
}

TEST_F(DbfTableTest, RefusedFileLeavesTheTableClosed) {
  testing::WriteFile(dir_.File("bad.dbf"), std::string(40, 'x'));
  auto table = Table("bad");
  ExpectDatabaseError([&] { table->Open(); }, "Invalid database file");
  EXPECT_FALSE(table->Active());
  EXPECT_FALSE(table->Handle());
}

TEST_F(DbfTableTest, UnknownFieldNameIsTheFrameworksError) {
  auto table = Adresar({{"1", "a", 1}});
  ExpectDatabaseError([&] { table->FieldByName("NIC"); }, "Field 'NIC' not found");
  ExpectDatabaseError([&] { table->Lookup("ICO", "1", "NIC"); }, "Field 'NIC' not found");
}

TEST_F(DbfTableTest, ReadOnlyTableRefusesWritesAndLeavesTheFile) {
  Adresar({{"1", "a", 1}})->Close();
  const std::string before = testing::ReadFile(dir_.File("adresar.dbf"));
  auto table = Table("adresar");
  table->SetReadOnly(true);
  table->Open();
  EXPECT_FALSE(table->CanModify());
  ExpectDatabaseError([&] { table->Edit(); }, kSDataSetReadOnly);
  ExpectDatabaseError([&] { table->Append(); }, kSDataSetReadOnly);
  table->Close();
  EXPECT_EQ(testing::ReadFile(dir_.File("adresar.dbf")), before);
}

TEST_F(DbfTableTest, ExclusiveOpeningShutsOthersOut) {
  Adresar({{"1", "a", 1}})->Close();
  auto first = Table("adresar");
  first->SetExclusive(true);
  first->Open();
  auto second = Table("adresar");
  ExpectDatabaseError([&] { second->Open(); }, "Cannot open file");
  EXPECT_FALSE(second->Active());
  first->Close();
  second->Open();
  EXPECT_TRUE(second->Active());
}

TEST_F(DbfTableTest, FolderFlagsForceTheTableFlags) {
  Adresar({{"1", "a", 1}})->Close();
  database_.SetExclusive(true);
  auto table = Table("adresar");
  table->SetExclusive(false);
  EXPECT_TRUE(table->Exclusive());
  table->Open();
  auto other = Table("adresar");
  ExpectDatabaseError([&] { other->Open(); }, "Cannot open file");
  database_.Close();  // closes every table of the folder
  EXPECT_FALSE(table->Active());
}

TEST_F(DbfTableTest, EmptyTableNeedsExclusive) {
  auto table = Adresar({{"1", "a", 1}, {"2", "b", 2}});
  ExpectDatabaseError([&] { table->EmptyTable(); }, "Table is busy");
  EXPECT_EQ(table->RecordCount(), 2);
  table->Close();
  table->SetExclusive(true);
  table->Open();
  table->EmptyTable();
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_EQ(table->RecordCount(), 0);
  EXPECT_EQ(table->RowCount(), 0);
}

TEST_F(DbfTableTest, CreateRefusesUnsupportedTypesBeforeTouchingTheFile) {
  Adresar({{"1", "a", 1}})->Close();
  const std::string before = testing::ReadFile(dir_.File("adresar.dbf"));
  auto table = Table("adresar");
  table->FieldDefs().Add("A", ftString, 10);
  table->FieldDefs().Add("B", ftFixedChar, 10);
  ExpectDatabaseError([&] { table->CreateTable(); }, "Invalid field type");
  EXPECT_EQ(testing::ReadFile(dir_.File("adresar.dbf")), before);
}

TEST_F(DbfTableTest, DuplicateFieldNamesGetCounters) {
  // Two descriptors named NAME: the second becomes NAME_1.
  auto table = Table("dup");
  table->FieldDefs().Add("NAME", ftString, 5);
  table->FieldDefs().Add("NAMX", ftString, 5);
  table->CreateTable();
  std::string bytes = testing::ReadFile(dir_.File("dup.dbf"));
  const size_t second = bytes.find("NAMX");
  ASSERT_NE(second, std::string::npos);
  bytes[second + 3] = 'E';
  testing::WriteFile(dir_.File("dup.dbf"), bytes);
  table->FieldDefs().Clear();
  table->FieldDefs().Update();
  ASSERT_EQ(table->FieldDefs().Count(), 2);
  EXPECT_EQ(table->FieldDefs()[0].Name(), "NAME");
  EXPECT_EQ(table->FieldDefs()[1].Name(), "NAME_1");
}

TEST_F(DbfTableTest, LocateWithAndWithoutOptions) {
  auto table = Adresar({{"1001", "Alfa", 1}, {"1002", "Beta", 2}, {"1003", "Betonarna", 3}});
  struct Case {
    std::string fields;
    Variant values;
    TLocateOptions options;
    std::string found_ico;  // empty: not found
  };
  const std::vector<Case> cases = {
      {"ICO", Variant("1002"), 0, "1002"},
      {"NAZEV", Variant("beta"), 0, ""},
      {"NAZEV", Variant("beta"), loCaseInsensitive, "1002"},
      // The partial-key option matches the key as the start of the field,
      // and lets it be a pattern of the expression language; without it the
      // key is compared as plain text.
      {"NAZEV", Variant("Beto*"), 0, ""},
      {"NAZEV", Variant("Bet"), 0, ""},
      {"NAZEV", Variant("Bet"), loPartialKey, "1002"},
      {"NAZEV", Variant("Beto"), loPartialKey, "1003"},
      {"NAZEV", Variant("beto"), loPartialKey | loCaseInsensitive, "1003"},
      {"NAZEV", Variant("Betonarna!"), loPartialKey, ""},
      {"NAZEV", Variant("Beto*"), loPartialKey, "1003"},
      {"NAZEV", Variant("b?ta"), loPartialKey | loCaseInsensitive, "1002"},
      {"ICO;NAZEV", Variant::Array({Variant("1003"), Variant("Betonarna")}), 0, "1003"},
      {"ICO;NAZEV", Variant("1003"), 0, ""},  // one value for two fields: invalid, not found
      {"NIC;ICO", Variant("1002"), 0, "1002"},  // names that are no fields are skipped
      {"NC", Variant(3.0), 0, "1003"},
  };
  for (const Case& c : cases) {
    table->First();
    const bool found = table->Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, !c.found_ico.empty()) << c.fields;
    EXPECT_EQ(table->FieldByName("ICO").AsString(), c.found_ico.empty() ? "1001" : c.found_ico) << c.fields;
  }
}

TEST_F(DbfTableTest, LookupMovesToTheRecordFound) {
  auto table = Adresar({{"1001", "Alfa", 1}, {"1002", "Beta", 2}});
  table->First();
  EXPECT_EQ(table->Lookup("ICO", "1002", "NAZEV").ToString(), "Beta");
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_TRUE(table->Lookup("ICO", "9999", "NAZEV").IsNull());
}

TEST_F(DbfTableTest, FilterByExpression) {
  auto table = Adresar({{"1", "Alfa", 1}, {"2", "Beta", 2}, {"3", "Gama", 3}});
  table->SetFilterText("NC>1");
  EXPECT_EQ(Column(*table, "ICO").size(), 3u);  // not filtered yet
  table->SetFiltered(true);
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "2");  // moved to the first record
  EXPECT_EQ(Column(*table, "ICO"), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(table->RecordCount(), 3);
  EXPECT_EQ(table->RowCount(), 2);
  table->First();
  EXPECT_EQ(table->RecNo(), 2);

  ExpectDatabaseError([&] { table->SetFilterText("NC>"); }, kSInvalidFilter);
  EXPECT_EQ(table->Filter(), "NC>1");
  EXPECT_EQ(Column(*table, "ICO"), (std::vector<std::string>{"2", "3"}));

  table->SetFilterText("NC+1");  // a number: accepted, lets nothing through
  EXPECT_TRUE(table->IsEmpty());
  table->SetFilterText("");
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "1");
  EXPECT_EQ(Column(*table, "ICO").size(), 3u);
}

TEST_F(DbfTableTest, InvalidFilterIsCheckedOnlyWhenSwitchedOn) {
  auto table = Adresar({{"1", "Alfa", 1}});
  table->SetFilterText("NC>");
  ExpectDatabaseError([&] { table->SetFiltered(true); }, kSInvalidFilter);
  EXPECT_FALSE(table->Filtered());
  table->Close();
  TDataSet& base = *table;
  base.SetFiltered(true);
  ExpectDatabaseError([&] { table->Open(); }, kSInvalidFilter);
  EXPECT_FALSE(table->Active());
}

// A filter is refused for its syntax and kinds only, never for what one
// record makes of it; an error that a record raises ends the fetch.
TEST_F(DbfTableTest, FilterErrorsOfTheDataReachTheCaller) {
  auto table = Adresar({{"150", "Alfa", 2}, {"abc", "Beta", 0}, {"50", "Gama", 1}});
  table->Close();
  table->SetFilterText("STRTOINT(ICO)>100");  // ICO is text: not a number on every record
  table->SetFiltered(true);
  table->Open();
  EXPECT_EQ(Column(*table, "ICO"), (std::vector<std::string>{"150"}));
  table->SetFilterText("2/NC>0");
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "150");
  EXPECT_THROW(table->Next(), EZeroDivide);  // Beta's NC is 0
  EXPECT_THROW(table->RowCount(), EZeroDivide);
  EXPECT_THROW(table->Locate("NAZEV", Variant("Gama"), 0), EZeroDivide);
  table->SetFilterText("NC>0");
  EXPECT_EQ(Column(*table, "ICO"), (std::vector<std::string>{"150", "50"}));
}

// The bulk read hands over the records Next visits (here across several
// read-ahead windows, deleted records skipped) and leaves the table where
// Next calls to the end leave it; a failure leaves it on the last record
// handed over.
TEST_F(DbfTableTest, BulkReadVisitsWhatNextVisitsAndEndsWhereNextEnds) {
  std::vector<std::tuple<std::string, std::string, double>> rows;
  for (int i = 1; i <= 3000; ++i) rows.emplace_back(std::to_string(i), "n", i % 7);
  auto table = Adresar(rows);
  for (const char* ico : {"1", "1500", "3000"}) {
    ASSERT_TRUE(table->Locate("ICO", Variant(ico), 0));
    table->Delete();
  }
  const std::vector<std::string> expected = Column(*table, "ICO");
  ASSERT_EQ(expected.size(), 2997u);
  auto code_of = [](const char* image) {
    std::string code(image + 1, 8);  // after the deletion flag
    return code.substr(0, code.find(' '));
  };
  std::vector<std::string> seen;
  auto collect = [&](const char* image) { seen.push_back(code_of(image)); };

  table->First();
  table->MoveBy(10);
  EXPECT_EQ(table->ReadRecordImages(collect), 2987);
  EXPECT_EQ(seen, std::vector<std::string>(expected.begin() + 10, expected.end()));
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "2999");
  table->Prior();
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "2998");
  EXPECT_EQ(table->ReadRecordImages(collect), 2);  // from the current record on

  table->First();
  int visits = 0;
  EXPECT_THROW(table->ReadRecordImages([&](const char*) {
    if (++visits == 2000) throw std::runtime_error("full");
  }),
               std::runtime_error);
  EXPECT_FALSE(table->Eof());
  EXPECT_EQ(table->FieldByName("ICO").AsString(), expected[1999]);
  table->Next();
  EXPECT_EQ(table->FieldByName("ICO").AsString(), expected[2000]);

  table->SetFilterText("2/NC>0");  // raises on the first record whose NC is 0
  table->SetFiltered(true);
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "2");
  seen.clear();
  EXPECT_THROW(table->ReadRecordImages(collect), EZeroDivide);
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "3", "4", "5", "6"}));
  EXPECT_EQ(table->FieldByName("ICO").AsString(), "6");
}

TEST_F(DbfTableTest, GridRowsFollowTheData) {
  std::vector<std::tuple<std::string, std::string, double>> rows;
  for (int i = 1; i <= 300; ++i) rows.emplace_back(std::to_string(i), "n" + std::to_string(i), i);
  auto table = Adresar(rows);
  ASSERT_EQ(table->RowCount(), 300);
  EXPECT_EQ(table->RowValue(0, table->FieldByName("ICO")).ToString(), "1");
  EXPECT_EQ(table->RowValue(299, table->FieldByName("NAZEV")).ToString(), "n300");
  EXPECT_DOUBLE_EQ(table->RowValue(150, table->FieldByName("NC")).ToDouble(), 151);
  table->GotoRow(200);
  EXPECT_EQ(table->RecNo(), 201);
  EXPECT_EQ(table->CurrentRow(), 200);
  table->Edit();
  table->FieldByName("NAZEV").SetAsString("zmena");
  table->Post();
  EXPECT_EQ(table->RowValue(200, table->FieldByName("NAZEV")).ToString(), "zmena");
  table->Delete();
  EXPECT_EQ(table->RowCount(), 299);
  EXPECT_EQ(table->RowValue(200, table->FieldByName("ICO")).ToString(), "202");
  EXPECT_EQ(table->CurrentRow(), 200);
}

TEST_F(DbfTableTest, MemoFieldsThroughBlobStreams) {
  auto table = Table("memo");
  table->FieldDefs().Add("ID", ftInteger);
  table->FieldDefs().Add("POZN", ftMemo);
  table->CreateTable();
  table->Open();
  table->Append();
  table->FieldByName("ID").SetAsInteger(1);
  table->FieldByName("POZN").SetAsString(W("Dlouhá poznámka"));
  table->Post();
  table->Append();
  table->FieldByName("ID").SetAsInteger(2);
  table->Post();
  table->Close();
  table->Open();
  EXPECT_EQ(table->FieldByName("POZN").AsString(), W("Dlouhá poznámka"));
  EXPECT_EQ(table->RowValue(0, table->FieldByName("POZN")).ToString(), W("Dlouhá poznámka"));
  table->Next();
  EXPECT_TRUE(table->FieldByName("POZN").IsNull());
  ExpectDatabaseError([&] { table->CreateBlobStream(table->FieldByName("POZN"), bmWrite); }, kSNotEditing);
}

}  // namespace
}  // namespace zarn
