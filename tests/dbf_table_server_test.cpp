// The register's edit buffer: zarnzada.dbf created from the columns of a
// server query, one record appended and filled by name from the query's row.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/testing/temp_dir.h"
#include "platform/datetime.h"
#include "platform/win1250.h"
#include "services/kopiruj_zaznam.h"
#include "services/server_query.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

using testing::ServerTest;

// The fixture adds nothing of its own, so db_ comes from ServerTest.
class DbfTableServerTest : public ServerTest {};

TEST_F(DbfTableServerTest, EditBufferFromAQueryRow) {
  // Czech text with diacritics is converted to cp1250, the table's charset, so the round trip
  // shows whether the bytes pass through unchanged.
  const std::string czech = Utf8ToWin1250("Žluťoučký kůň");
  db_.Execute("drop table if exists zarnzada");
  // One column each of integer, varchar, decimal, double, date and text, so every kind of field
  // goes through the copy.
  db_.Execute(
      "create table zarnzada (id INT, zadatel VARCHAR(10), nazev VARCHAR(40), mnozstvi DECIMAL(10,2),"
      " poplatek DOUBLE, zaplaceno DATE, poznamka TEXT) default charset cp1250");
  db_.Execute("insert into zarnzada values (7, 'Z001', '" + czech +
              "', 1234.50, 0.25, '2024-03-07', 'dlouha poznamka')");

  ServerQuery query(db_);
  query.SetText("select * from zarnzada where id=7");
  query.Open();
  ASSERT_EQ(query.RecordCount(), 1);

  testing::TempDir dir;
  TDsDatabase database;
  // The database is the temporary folder, found as the parent of a path inside it.
  database.SetDatabaseName(std::filesystem::path(dir.File("x")).parent_path().string());
  TDsDbfTable buffer;
  buffer.SetDatabase(&database);
  buffer.SetTableName("zarnzada.dbf");
  // The DBF takes the query's field definitions, so its field names and types follow the server's
  // columns.
  buffer.FieldDefs().Assign(query.FieldDefs());
  buffer.CreateTable();
  buffer.Open();
  buffer.Append();
  // The copy is made between Append and Post so the values land in the new record; Close and Open
  // then make the checks read what was written to the file.
  KopirujZaznam(query, buffer, true);
  buffer.Post();
  buffer.Close();

  buffer.Open();
  ASSERT_EQ(buffer.RecordCount(), 1);
  EXPECT_EQ(buffer.FieldByName("ID").AsInteger(), 7);
  EXPECT_EQ(buffer.FieldByName("ZADATEL").AsString(), "Z001");
  EXPECT_EQ(buffer.FieldByName("NAZEV").AsString(), czech);
  EXPECT_EQ(buffer.FieldByName("MNOZSTVI").AsString(), "1234.50");  // DECIMAL comes as text
  EXPECT_DOUBLE_EQ(buffer.FieldByName("POPLATEK").AsFloat(), 0.25);
  EXPECT_EQ(buffer.FieldByName("ZAPLACENO").AsDateTime(), EncodeDate(2024, 3, 7));
  EXPECT_EQ(buffer.FieldByName("POZNAMKA").AsString(), "dlouha poznamka");
}

}  // namespace
}  // namespace zarn
