// Query results read back from a real table holding every column type: the
// field type each column becomes, its size, and the decoded values.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/win1250.h"
#include "services/server_query.h"
#include "services/query_result.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

using testing::ServerTest;

// This fixture reads results straight from the connection into a QueryResult, without a
// ServerQuery dataset.
class QueryResultTest : public ServerTest {
 protected:
  QueryResult Read(const std::string& sql) { return db_.Query(sql); }
};

// The table has 30 columns in the same order as the expected table in the test below, and its text
// is stored in cp1250.
const char kAllTypesTable[] =
    "create table all_types ("
    " ti TINYINT, tiu TINYINT UNSIGNED, si SMALLINT, siu SMALLINT UNSIGNED, yr YEAR,"
    " mi MEDIUMINT, miu MEDIUMINT UNSIGNED, i INT, iu INT UNSIGNED, bi BIGINT, biu BIGINT UNSIGNED,"
    " f FLOAT, d DOUBLE, nd DECIMAL(10,2),"
    " dt DATE, tm TIME, dtm DATETIME, ts TIMESTAMP NULL,"
    " tb TINYBLOB, b BLOB, mb MEDIUMBLOB, lb LONGBLOB, tt TINYTEXT, t TEXT, mt MEDIUMTEXT, lt LONGTEXT,"
    " c CHAR(5), vc VARCHAR(20), e ENUM('ano','ne'), s SET('a','b','c'))"
    " default charset cp1250";

TEST_F(QueryResultTest, EveryColumnTypeGetsItsFieldTypeSizeAndValueInTheQuery) {
  const std::string czech = Utf8ToWin1250("Žluťoučký kůň");
  // The bytes include a zero byte, so the length 6 is given explicitly; otherwise the string would
  // stop at the first zero.
  const std::string blob("\x00\xFF\x27\x5C" "ab", 6);
  db_.Execute("drop table if exists all_types");
  db_.Execute(kAllTypesTable);
  db_.Execute(
      "insert into all_types values (-128, 255, -32768, 65535, 2024, -8388608, 16777215, -2147483648,"
      " 4294967295, -9223372036854775808, 18446744073709551615, 1.5, -1234.5678, 12345678.91,"
      " '2024-02-29', '-838:59:59', '1999-11-11 08:09:10', '2024-01-02 03:04:05',"
      " x'00FF275C6162', x'01', x'02', x'03', 'tiny', '" + czech + "', 'medium', 'long',"
      " 'ab', 'abcdef', 'ne', 'a,c')");
  // This second row fills only vc and leaves every other column NULL. "xy" sorts after "abcdef",
  // so the fully filled row comes first.
  db_.Execute("insert into all_types (vc) values ('xy')");

  ServerQuery query(db_);
  query.SetText("select * from all_types order by vc");
  query.Open();
  ASSERT_EQ(query.RecordCount(), 2);
  ASSERT_EQ(query.FieldCount(), 30);

  // Dates are platform date values counted in days, with the time of day as the fraction after the
  // point.
  const double dt = EncodeDate(2024, 2, 29);
  const double dtm = EncodeDate(1999, 11, 11) + EncodeTime(8, 9, 10, 0);
  const double ts = EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 0);
  // TIME can be negative and longer than a day. -838:59:59 is 3020399 seconds, about -34.958 days.
  const double tm = -(838 * 3600 + 59 * 60 + 59) / 86400.0;
  struct Expected {
    const char* name;
    TFieldType type;
    unsigned long size;
    Variant value;
  };
  // Unsigned columns move up one field type so their full range fits, e.g. TINYINT UNSIGNED 255
  // becomes ftSmallint. BIGINT UNSIGNED fits no signed integer and becomes ftFloat. DECIMAL comes
  // back as text. The string sizes 3 and 5 are the lengths of 'ano' and 'a,b,c'.
  const Expected expected[] = {
      {"ti", ftSmallint, 0, Variant(int32_t{-128})},
      {"tiu", ftSmallint, 0, Variant(int32_t{255})},
      {"si", ftSmallint, 0, Variant(int32_t{-32768})},
      {"siu", ftInteger, 0, Variant(int32_t{65535})},
      {"yr", ftInteger, 0, Variant(int32_t{2024})},  // the server reports YEAR unsigned
      {"mi", ftInteger, 0, Variant(int32_t{-8388608})},
      {"miu", ftLargeint, 0, Variant(int64_t{16777215})},
      {"i", ftInteger, 0, Variant(int32_t{INT32_MIN})},
      {"iu", ftLargeint, 0, Variant(int64_t{4294967295})},
      {"bi", ftLargeint, 0, Variant(int64_t{INT64_MIN})},
      {"biu", ftFloat, 0, Variant(18446744073709551615.0)},
      {"f", ftFloat, 0, Variant(1.5)},
      {"d", ftFloat, 0, Variant(-1234.5678)},
      {"nd", ftString, 12, Variant("12345678.91")},
      {"dt", ftDate, 0, Variant::FromDate(dt)},
      {"tm", ftTime, 0, Variant::FromDate(tm)},
      {"dtm", ftDateTime, 0, Variant::FromDate(dtm)},
      {"ts", ftDateTime, 0, Variant::FromDate(ts)},
      {"tb", ftBlob, 0, Variant::FromBytes(blob)},
      {"b", ftBlob, 0, Variant::FromBytes("\x01")},
      {"mb", ftBlob, 0, Variant::FromBytes("\x02")},
      {"lb", ftBlob, 0, Variant::FromBytes("\x03")},
      {"tt", ftMemo, 0, Variant("tiny")},
      {"t", ftMemo, 0, Variant(czech)},
      {"mt", ftMemo, 0, Variant("medium")},
      {"lt", ftMemo, 0, Variant("long")},
      {"c", ftString, 5, Variant("ab")},
      {"vc", ftString, 20, Variant("abcdef")},
      {"e", ftString, 3, Variant("ne")},
      {"s", ftString, 5, Variant("a,c")},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    // Field definitions follow the select order, so index i lines up with expected[i].
    const TFieldDef& def = query.FieldDefs()[static_cast<int>(i)];
    EXPECT_EQ(def.Name(), e.name);
    EXPECT_EQ(def.DataType(), e.type) << e.name;
    EXPECT_EQ(def.Size(), static_cast<int>(e.size)) << e.name;
    const TField& field = query.FieldByName(e.name);
    EXPECT_EQ(field.DataType(), e.type) << e.name;
    const Variant value = field.AsVariant();
    // The variant type must match as well, so an int32 value that reads as int64 fails even when
    // the numbers are equal.
    EXPECT_EQ(value.Type(), e.value.Type()) << e.name;
    EXPECT_TRUE(value == e.value) << e.name << ": " << value.ToString() << " != " << e.value.ToString();
    // RowValue reads row 0 directly and must give the same value as the current record.
    EXPECT_TRUE(query.RowValue(0, field) == e.value) << e.name;
    // The second row holds NULL in every column but vc.
    EXPECT_EQ(query.RowValue(1, field).IsNull(), std::string(e.name) != "vc") << e.name;
  }
  EXPECT_EQ(query.FieldByName("t").AsString(), czech);
  EXPECT_EQ(query.FieldByName("e").AsString(), "ne");
  // The longest value counts only what the rows hold: "ne" has 2 characters, while the column size
  // of 3 comes from the declaration.
  EXPECT_EQ(query.LongestValue(query.FieldByName("e")), 2u);
  EXPECT_EQ(query.LongestValue(query.FieldByName("vc")), 6u);  // "abcdef" (and "xy")
  // The cursor moves to the second row, which holds only vc.
  query.Next();
  EXPECT_EQ(query.FieldByName("vc").AsString(), "xy");
  EXPECT_TRUE(query.FieldByName("i").IsNull());
  EXPECT_TRUE(query.FieldByName("t").IsNull());
  EXPECT_TRUE(query.FieldByName("dt").IsNull());
}

TEST_F(QueryResultTest, ComputedTextWiderThanItsColumnWidensTheStringSize) {
  db_.Execute("drop table if exists words");
  db_.Execute("create table words (w varchar(3))");
  db_.Execute("insert into words values ('a'), ('abc')");
  const QueryResult result = Read("select w, concat(w, w) as ww, '' as empty from words order by w");
  // The size of a plain column comes from its declared width, varchar(3).
  EXPECT_EQ(result.Column(0).field.size, 3u);
  EXPECT_EQ(result.Column(0).longest, 3u);
  EXPECT_EQ(result.Column(1).longest, 6u);
  // concat(w, w) gives 'abcabc', 6 characters. Its size must grow to at least that, whatever width
  // the server reports.
  EXPECT_GE(result.Column(1).field.size, 6u);
  EXPECT_EQ(result.Column(2).field.type, ftString);
  // A constant empty string is still a string column; its longest value is 0.
  EXPECT_EQ(result.Column(2).longest, 0u);
  // Rows are ordered 'a', 'abc', so row 1 column 1 is 'abcabc'.
  EXPECT_EQ(result.Text(1, 1), "abcabc");
  EXPECT_EQ(result.Text(0, 2), "");
}

TEST_F(QueryResultTest, ZeroAndPartialDatesReadAsNullAndTimesKeepFractions) {
  db_.Execute("drop table if exists days");
  db_.Execute("create table days (d DATE, dtm DATETIME(3), t TIME(2))");
  db_.Execute("insert into days values ('0000-00-00', '0000-00-00 00:00:00', '00:00:00'),"
              " ('2024-05-00', '1899-12-29 18:00:00.500', '25:30:00.25')");
  const QueryResult result = Read("select * from days");
  // The all-zero date and datetime have no platform value, so they read as NULL.
  EXPECT_TRUE(result.IsNull(0, 0));
  EXPECT_TRUE(result.IsNull(0, 1));
  // A zero TIME is a real duration, so it reads as 0.0, not NULL.
  EXPECT_FALSE(result.IsNull(0, 2));
  EXPECT_EQ(result.Number(0, 2), 0.0);
  // A date with day 00 is partial and also reads as NULL.
  EXPECT_TRUE(result.IsNull(1, 0));
  // Before day 0 the time of day counts away from zero, as the platform keeps it.
  EXPECT_DOUBLE_EQ(result.Number(1, 1), -1.0 - (18 * 3600 + 0.5) / 86400.0);
  // A TIME over 24 hours stays above 1: 91800.25 s gives about 1.0625 days, keeping the quarter
  // second.
  EXPECT_DOUBLE_EQ(result.Number(1, 2), (25 * 3600 + 30 * 60 + 0.25) / 86400.0);
}

TEST_F(QueryResultTest, EmptyResultHasColumnsAndNoRows) {
  // The where clause removes every row, yet the result still describes both columns.
  const QueryResult result = Read("select 1 as one, 'x' as two from dual where 1 = 0");
  EXPECT_EQ(result.RowCount(), 0u);
  ASSERT_EQ(result.ColumnCount(), 2u);
  EXPECT_EQ(result.Column(1).name, "two");
}

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

class QueryTest : public ServerTest {
 protected:
  // The base set-up may skip the test; the table is then left alone and the body does not run.
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    db_.Execute("drop table if exists lots");
    // Four rows are created, and row D4 holds a NULL quantity for the NULL checks below.
    db_.Execute("create table lots (id int primary key, partie varchar(10), mnozstvi double) default charset cp1250");
    db_.Execute("insert into lots values (1, 'A1', 1.5), (2, 'B2', 2.5), (3, 'C3', 4), (4, 'D4', null)");
  }
};

TEST_F(QueryTest, WalksTheRowsBothWaysAndJumpsToAnyRow) {
  ServerQuery query(db_);
  query.SQL() = {"select id, partie, mnozstvi", "from lots", "order by id"};
  query.Open();
  EXPECT_EQ(query.RecordCount(), 4);
  std::string seen;
  double sum = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    seen += query.FieldByName("partie").AsString();
    sum += query.FieldByName("mnozstvi").AsFloat();
  }
  EXPECT_EQ(seen, "A1B2C3D4");
  // 1.5 + 2.5 + 4 = 8; the NULL quantity of D4 adds 0 through AsFloat.
  EXPECT_DOUBLE_EQ(sum, 8.0);
  // RecNo counts from 1, so the last row reads 4, while CurrentRow and GotoRow count from 0.
  EXPECT_EQ(query.RecNo(), 4);
  query.Last();
  query.Prior();
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 3);
  // The bookmark records row id 3; GotoBookmark below returns to it after the jump to row 0.
  const TBookmark mark = query.GetBookmark();
  query.GotoRow(0);
  EXPECT_EQ(query.CurrentRow(), 0);
  EXPECT_EQ(query.FieldByName("partie").AsString(), "A1");
  query.GotoBookmark(mark);
  EXPECT_EQ(query.RecNo(), 3);
  query.SetRecNo(2);
  EXPECT_EQ(query.FieldByName("partie").AsString(), "B2");
  EXPECT_TRUE(query.Locate("partie", Variant("D4"), 0));
  // Locate moved the cursor to D4, the fourth row, which CurrentRow reports as 3 below.
  EXPECT_TRUE(query.FieldByName("mnozstvi").IsNull());
  // Random access for grids leaves the current record alone.
  EXPECT_EQ(query.RowValue(2, query.FieldByName("partie")).ToString(), "C3");
  EXPECT_EQ(query.CurrentRow(), 3);
  // Only rows 0 to 3 exist, so row 4 raises.
  EXPECT_THROW(query.GotoRow(4), EDatabaseError);
}

TEST_F(QueryTest, UniDirectionalQueryReadsALongResultOnceBatchByBatch) {
  // Two full batches plus 5 rows make the read cross two batch boundaries and end on a short
  // batch.
  const int rows = 2 * static_cast<int>(QueryStream::kBatchRows) + 5;
  ServerQuery query(db_);
  query.SetText("select cast(seq as signed) as n, concat('r', seq) as name from seq_1_to_" + std::to_string(rows));
  query.SetUniDirectional(true);
  query.Open();
  // The mode cannot change once the query is open.
  EXPECT_THROW(query.SetUniDirectional(false), EDatabaseError);
  // While streaming, the total is unknown, so RecordCount reports -1.
  EXPECT_EQ(query.RecordCount(), -1);
  EXPECT_EQ(query.RowCount(), 0);  // no rows at random while streaming
  int expected = 0;
  int wrong = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    ++expected;
    if (query.Fields()[0].AsInteger() != expected || query.Fields()[1].AsString() != "r" + std::to_string(expected))
      ++wrong;
  }
  EXPECT_EQ(expected, rows);
  EXPECT_EQ(wrong, 0);
  // Earlier batches are dropped as the read moves on, so neither end can be reached again.
  EXPECT_THROW(query.First(), EDatabaseError);  // the first batch is gone
  EXPECT_THROW(query.Last(), EDatabaseError);
  query.Close();
  // Closing must read off or drop the rest of the result, or the session could not take the next
  // statement.
  EXPECT_EQ(db_.Query("select 1").RowCount(), 1u);  // the session takes statements again

  // Closed half-way, the rest is dropped and the session is free as well.
  query.Open();
  // From row 1 the move lands on row kBatchRows + 11, inside the second batch, so its value n
  // equals that row number.
  query.MoveBy(static_cast<int>(QueryStream::kBatchRows) + 10);
  EXPECT_EQ(query.Fields()[0].AsInteger(), static_cast<int>(QueryStream::kBatchRows) + 11);
  query.Close();
  // Closing half-way must also free the session.
  EXPECT_EQ(db_.Query("select 2").Integer(0, 0), 2);
}

TEST_F(QueryTest, UniDirectionalQueryWithinOneBatchGoesBackToItsFirstRow) {
  ServerQuery query(db_);
  query.SetText("select partie, mnozstvi from lots order by id");
  query.SetUniDirectional(true);
  query.Open();
  std::string seen;
  // All four rows fit in one batch, so First can go back to the first row and both passes see
  // every row.
  for (int pass = 0; pass < 2; ++pass)
    for (query.First(); !query.Eof(); query.Next()) seen += query.FieldByName("partie").AsString();
  EXPECT_EQ(seen, "A1B2C3D4A1B2C3D4");
  // At Eof the cursor stays on D4, whose quantity is NULL.
  EXPECT_TRUE(query.FieldByName("mnozstvi").IsNull());  // the last row stays current at the end
  query.Prior();
  EXPECT_EQ(query.FieldByName("partie").AsString(), "C3");
}

TEST_F(QueryTest, IsReadOnly) {
  ServerQuery query(db_);
  query.SetText("select * from lots");
  query.Open();
  EXPECT_FALSE(query.CanModify());
  // Each change attempt raises, and the field value below must stay unchanged.
  EXPECT_THROW(query.Edit(), EDatabaseError);
  EXPECT_THROW(query.Append(), EDatabaseError);
  EXPECT_THROW(query.Delete(), EDatabaseError);
  EXPECT_THROW(query.FieldByName("partie").SetAsString("X"), EDatabaseError);
  EXPECT_EQ(query.FieldByName("partie").AsString(), "A1");
}

TEST_F(QueryTest, WorkQueryIsReusedForStatementsAndQueries) {
  ServerQuery work(db_);
  work.SetText("update lots set mnozstvi = 10 where id = 1");
  // ExecSQL returns the changed-row count. Row 1 now holds 10, so the total below is 10 + 2.5 + 4
  // = 16.5.
  EXPECT_EQ(work.ExecSQL(), 1u);
  work.Close();
  // Clear empties the text, so a new statement starts clean.
  work.Clear();
  EXPECT_EQ(work.Text(), "");
  work.SetText("select sum(mnozstvi) as total from lots");
  work.Open();
  EXPECT_DOUBLE_EQ(work.FieldByName("total").AsFloat(), 16.5);
  work.Close();
  work.Clear();
  work.SQL() = {"select partie", "from lots where id = 2"};
  work.Open();
  EXPECT_EQ(work.FieldCount(), 1);
  EXPECT_EQ(work.FieldByName("partie").AsString(), "B2");
  // The previous result's field "total" is gone, because fields are rebuilt from each result.
  EXPECT_EQ(work.FindField("total"), nullptr);  // the fields follow each result
  work.Close();
  EXPECT_FALSE(work.Active());
}

TEST_F(QueryTest, FailingOpenRaisesTheServerMessageAndLeavesTheQueryClosed) {
  ServerQuery query(db_);
  query.SetText("select * from no_such_table");
  try {
    query.Open();
    FAIL() << "opening a query on a missing table must raise";
  } catch (const EServerError& error) {
    // The server's message must name the missing table.
    EXPECT_NE(std::string(error.what()).find("no_such_table"), std::string::npos) << error.what();
  }
  // The failed open must leave the query closed, so it can take a new text and open again.
  EXPECT_FALSE(query.Active());
  query.SetText("select id from lots");
  query.Open();
  EXPECT_EQ(query.RecordCount(), 4);
  // A statement without rows cannot be opened; ExecSQL is for that.
  query.Close();
  query.SetText("delete from lots where id = 4");
  // The delete has no rows to open, so Open raises and the query stays closed.
  EXPECT_THROW(query.Open(), EServerError);
  EXPECT_FALSE(query.Active());
}

TEST_F(QueryTest, DuplicateColumnNamesGetTheirOwnFields) {
  ServerQuery query(db_);
  // The join pairs each row with the next id. The first row therefore has a.id 1 and b.id 2.
  query.SetText("select a.id, b.id, a.partie from lots a join lots b on b.id = a.id + 1 order by a.id");
  query.Open();
  ASSERT_EQ(query.FieldCount(), 3);
  // The second "id" gets the suffix "_1", so both values can be reached by name.
  EXPECT_EQ(query.Fields()[1].FieldName(), "id_1");
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  EXPECT_EQ(query.FieldByName("id_1").AsInteger(), 2);
}

TEST_F(QueryTest, CalculatedFieldsAreComputedPerRecord) {
  ServerQuery query(db_);
  query.SetText("select id, mnozstvi from lots order by id");
  // Fields added before Open are persistent. The query fills them from the result, and they stay
  // after Close.
  query.AddField("id", ftInteger);
  query.AddField("mnozstvi", ftFloat);
  query.AddField("double_qty", ftFloat, 0, fkCalculated);
  // The handler runs for each record that becomes current and fills the calculated field from that
  // record's quantity.
  query.OnCalcFields = [](TDataSet& ds) {
    ds.FieldByName("double_qty").SetAsFloat(ds.FieldByName("mnozstvi").AsFloat() * 2);
  };
  query.Open();
  query.Next();
  // After Next the current row is id 2, whose quantity 2.5 doubles to 5.0.
  EXPECT_DOUBLE_EQ(query.FieldByName("double_qty").AsFloat(), 5.0);
  query.Close();
  EXPECT_EQ(query.FieldCount(), 3);  // persistent fields stay
}

}  // namespace
}  // namespace zarn
