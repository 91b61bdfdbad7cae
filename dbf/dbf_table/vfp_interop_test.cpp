// Visual FoxPro tables against the independent Python DBF modules: tables
// that python3-dbf writes as Visual FoxPro read here as it reads them, and
// tables created here as Visual FoxPro read right in python3-dbf and
// python3-dbfread.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/table_api.h"
#include "dbf/testing/python.h"
#include "dbf/testing/temp_dir.h"
#include "dbf/vfp_field.h"
#include "platform/datetime.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

using testing::RunPython;
using testing::TempDir;

class VfpInteropTest : public ::testing::Test {
 protected:
  VfpInteropTest() {
    database_.SetDatabaseName(std::filesystem::path(dir_.File("x")).parent_path().string());
    table_.SetDatabase(&database_);
  }

  // The record's values as text, "null" for a null field.
  std::vector<std::string> Row() {
    std::vector<std::string> cells;
    for (const auto& field : table_.Fields()) {
      if (field->IsNull()) {
        cells.push_back("null");
      } else if (field->DataType() == ftDateTime) {
        cells.push_back(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", field->AsDateTime()));
      } else if (field->DataType() == ftDate) {
        cells.push_back(FormatDateTime("yyyy-mm-dd", field->AsDateTime()));
      } else if (field->DataType() == ftFloat || field->DataType() == ftCurrency) {
        char number[32];
        std::snprintf(number, sizeof number, "%.15g", field->AsFloat());
        cells.push_back(number);
      } else {
        cells.push_back(Win1250ToUtf8(field->AsString()));
      }
    }
    return cells;
  }

  TempDir dir_;
  TDsDatabase database_;
  TDsDbfTable table_;
};

TEST_F(VfpInteropTest, ReadsTablesOfPythonDbfAsItReadsThem) {
  if (!testing::HavePython("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  int exit_code = -1;
  const std::string out = RunPython(dir_, R"(
import sys, dbf, datetime, decimal
t = dbf.Table(sys.argv[1], 'NAZEV C(10) NULL; KS I NULL; CENA B NULL; MENA Y NULL; KDY T NULL; POZN M NULL; '
              'DATUM D; OK L; NC N(8,2); OBR G', dbf_type='vfp', codepage='cp1250')
t.open(dbf.READ_WRITE)
t.append(('\u017dlu\u0165', 5, 3.25, decimal.Decimal('12.3456'), datetime.datetime(2024, 2, 29, 13, 45, 30, 250000),
          'dlouh\u00fd text', datetime.date(2024, 1, 2), True, 1.5, b'\x01\x02'))
t.append((dbf.Null, dbf.Null, dbf.Null, dbf.Null, dbf.Null, dbf.Null, None, None, None, b''))
t.append(('abc', -2147483647, -1e300, decimal.Decimal('-9876543210.1234'), datetime.datetime(1899, 12, 29, 6, 0),
          '', datetime.date(1999, 11, 11), False, -2.25, b''))
t.close()
t.open()
for r in t:
    print(repr([r[f] for f in t.field_names]))
)", dir_.File("py_vfp.dbf"), &exit_code);
  ASSERT_EQ(exit_code, 0) << out;
  // What python3-dbf reads back, for the record.
  EXPECT_NE(out.find("[<null>, <null>, <null>, <null>, <null>, <null>, None, None, None, b'']"), std::string::npos)
      << out;

  table_.SetTableName("py_vfp");
  table_.Open();
  std::vector<std::string> names;
  for (const auto& field : table_.Fields()) names.push_back(field->FieldName());
  EXPECT_EQ(names, (std::vector<std::string>{"NAZEV", "KS", "CENA", "MENA", "KDY", "POZN", "DATUM", "OK", "NC", "OBR"}));
  const std::vector<TFieldType> types = {ftString,   ftInteger, ftFloat, ftCurrency, ftDateTime,
                                         ftMemo,     ftDate,    ftBoolean, ftFloat,  ftDBaseOle};
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(table_.Fields()[i].DataType(), types[i]) << names[i];
  const std::vector<std::vector<std::string>> rows = {
      {"Žluť", "5", "3.25", "12.3456", "2024-02-29 13:45:30.250", "dlouhý text", "2024-01-02", "True", "1.5",
       "\x01\x02"},
      // The engine has no empty memo apart from null: python3-dbf's '' and b''.
      {"null", "null", "null", "null", "null", "null", "null", "null", "null", "null"},
      {"abc", "-2147483647", "-1e+300", "-9876543210.1234", "1899-12-29 06:00:00.000", "null", "1999-11-11", "False",
       "-2.25", "null"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Row(), row);
    table_.Next();
  }
  EXPECT_TRUE(table_.Eof());
}

// A table created here as Visual FoxPro, filled through the dataset: every
// value, null and memo reads back in both Python modules.
TEST_F(VfpInteropTest, CreatedTablesReadRightInPythonDbfAndDbfread) {
  if (!testing::HavePython("dbf") || !testing::HavePython("dbfread")) GTEST_SKIP() << "the Python DBF modules are missing";
  const std::string path = dir_.File("novy.dbf");
  {
    DbfOpenOptions options;
    options.create = true;
    options.table_level = kTableLevelVisualFoxPro;
    TDbfHandle creator(path, false, true, &options);
    creator.DefineField("NAZEV", ftString, 12, 0, false);
    creator.DefineField("KS", ftInteger, 0, 0, false);
    creator.DefineField("CENA", ftFloat, 0, 0, false);
    creator.DefineField("MENA", ftCurrency, 0, 0, false);
    creator.DefineField("KDY", ftDateTime, 0, 0, false);
    creator.DefineField("POZN", ftMemo, 0, 0, false);
    creator.DefineField("DATUM", ftDate, 0, 0, false);
    creator.DefineField("OK", ftBoolean, 0, 0, false);
    creator.DefineField("ID", ftAutoInc, 0, 0, false);
    ASSERT_EQ(creator.WriteNewTable(), 0);
  }
  table_.SetTableName("novy");
  table_.Open();
  table_.Append();
  table_.FieldByName("NAZEV").SetAsString(Utf8ToWin1250("Žluťoučký"));
  table_.FieldByName("KS").SetAsInteger(5);
  table_.FieldByName("CENA").SetAsFloat(-1234.5);
  table_.FieldByName("MENA").SetAsFloat(12.3456);
  table_.FieldByName("KDY").SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 250));
  table_.FieldByName("POZN").SetAsString(Utf8ToWin1250("dlouhý text"));
  table_.FieldByName("DATUM").SetAsDateTime(EncodeDate(2023, 12, 31));
  table_.FieldByName("OK").SetAsBoolean(false);
  table_.Post();
  table_.Append();  // a record of nulls
  table_.Post();
  table_.Append();
  table_.FieldByName("KS").SetAsInteger(0);  // zero is a value, not null
  table_.FieldByName("KDY").SetAsDateTime(-1.25);  // 29 December 1899 6:00: day -1, a quarter into it
  table_.Post();
  table_.Close();

  int exit_code = -1;
  const std::string out = RunPython(dir_, R"(
import sys, dbf, dbfread
t = dbf.Table(sys.argv[1])
t.open()
print(t.codepage.name, t.field_names)
for r in t:
    print(repr([r[f] for f in t.field_names]))
t.close()
d = dbfread.DBF(sys.argv[1], char_decode_errors='strict')
print(d.encoding, [(f.name, f.type, f.length) for f in d.fields])
for r in d:
    print(repr(list(r.values())))
)", path, &exit_code);
  ASSERT_EQ(exit_code, 0) << out;
  EXPECT_EQ(out,
            "cp1250 ['nazev', 'ks', 'cena', 'mena', 'kdy', 'pozn', 'datum', 'ok', 'id']\n"
            "['Žluťoučký   ', 5, -1234.5, Decimal('12.3456'), datetime.datetime(2024, 2, 29, 13, 45, 30, 250000), "
            "'dlouhý text', datetime.date(2023, 12, 31), False, 1]\n"
            "[<null>, <null>, <null>, <null>, <null>, <null>, <null>, <null>, 2]\n"
            "[<null>, 0, <null>, <null>, datetime.datetime(1899, 12, 29, 6, 0), <null>, <null>, <null>, 3]\n"
            "cp1250 [('NAZEV', 'C', 12), ('KS', 'I', 4), ('CENA', 'B', 8), ('MENA', 'Y', 8), ('KDY', 'T', 8), "
            "('POZN', 'M', 4), ('DATUM', 'D', 8), ('OK', 'L', 1), ('ID', 'I', 4), ('_NullFlags', '0', 1)]\n"
            "['Žluťoučký', 5, -1234.5, Decimal('12.3456'), datetime.datetime(2024, 2, 29, 13, 45, 30, 250000), "
            "'dlouhý text', datetime.date(2023, 12, 31), False, 1, b'\\x00']\n"
            "['', 0, 0.0, Decimal('0'), None, None, None, None, 2, b'\\xff']\n"
            "['', 0, 0.0, Decimal('0'), datetime.datetime(1899, 12, 29, 6, 0), None, None, None, 3, b'\\xed']\n");
}

}  // namespace
}  // namespace zarn
