/*
 * Checks the value forms and the scripts that save and delete a fee record, reading the record
 * from an in-memory buffer whose one appended row the tests fill. Czech settings make typed
 * numbers use the decimal comma, so the tests show how that comma reaches the statement as a
 * point. The edit test compares both views of one script: the lines the error log keeps and the
 * texts sent to the server.
 */
#include "register/record_sql.h"

#include <gtest/gtest.h>

#include "dbf/memtable/mem_table.h"
#include "dbf/memtable/mem_table_testing.h"
#include "register/fee_record.h"

namespace zarn {
namespace {

using testing::W;

class RecordSqlTest : public ::testing::Test {
 protected:
  // Every text column is 60 characters wide, two columns are dates, three are floats and id is an
  // integer; Append leaves one empty row that each test fills and feeRecordFrom reads.
  void SetUp() override {
    FormatSettings() = CzechFormatSettings();
    for (const char* name :
         {"zadatel", "ico", "nazevpodni", "kodpar", "rok", "obdobi", "partie", "nomenkla", "nazevosiva", "druh",
          "odruda", "stupen", "naz_dru", "naz_odru", "poznamka", "faktura", "smlouva", "mj", "identifik"})
      buffer_.FieldDefs().Add(name, ftString, 60);
    for (const char* name : {"porizeno", "zaplacena"}) buffer_.FieldDefs().Add(name, ftDate);
    for (const char* name : {"mnozstvi", "poplatek", "suma"}) buffer_.FieldDefs().Add(name, ftFloat);
    buffer_.FieldDefs().Add("id", ftInteger);
    buffer_.Open();
    buffer_.Append();
  }

  TField& F(const char* name) { return buffer_.FieldByName(name); }

  TDsMemTable buffer_;
};

TEST_F(RecordSqlTest, ValueFormsOfTheScript) {
  // Numbers as the buffer's field holds them, typed with the decimal comma.
  struct Case {
    const char* typed;
    const char* sql;
  } numbers[] = {{"12,5", "012.5"}, {"", "0"}, {"0", "00"}, {"-3,5", "0-3.5"}, {"250", "0250"}};
  for (const Case& c : numbers) {
    F("suma").SetAsString(c.typed);
    EXPECT_EQ(numberSql(feeRecordFrom(buffer_).sum), c.sql) << c.typed;
  }

  EXPECT_EQ(dateSql(EncodeDate(2006, 3, 5)), "'2006-3-5'");
  // A cleared date reads as 0, which SqlDate writes as 1899-12-30.
  F("porizeno").Clear();
  EXPECT_EQ(dateSql(feeRecordFrom(buffer_).entryDate), "'1899-12-30'");

  // Quotes are doubled; a trailing backslash must not swallow the closing
  // quote under the connection's empty sql_mode.
  const std::pair<const char*, const char*> texts[] = {
      {"O'Neil", "'O''Neil'"}, {"", "''"}, {"C:\\", "'C:\\\\'"}};
  for (const auto& [text, sql] : texts) EXPECT_EQ(textSql(text), sql) << text;
}

TEST_F(RecordSqlTest, IdentifierHasTheWorkstationTwiceAndTheMoment) {
  const TDateTime moment = EncodeDate(2006, 3, 5) + EncodeTime(14, 3, 9, 0);
  EXPECT_EQ(recordIdentifier("07", moment), "0707060305140309");
  // A one-character number gives 1 + 1 + 12 characters.
  EXPECT_EQ(recordIdentifier("7", moment).size(), 14u);
}

// An edit's script as the log keeps it, line by line, and the statements as
// they go to the server: each without its ';', the lines of a statement
// joined by line breaks.
TEST_F(RecordSqlTest, EditIsBeginDeleteInsertCommitWithEveryValueInColumnOrder) {
  // The note and the invoice carry a quote, a ';', a comment marker and a trailing backslash, all
  // of which must stay inside their quotes.
  const char* texts[][2] = {{"zadatel", "0123"},   {"ico", "12345678"}, {"nazevpodni", "Osiva a.s."},
                            {"kodpar", "P1"},       {"rok", "2006"},     {"obdobi", "0  běžný příjem"},
                            {"partie", "L-1"},      {"nomenkla", "N1"},  {"nazevosiva", "Pšenice"},
                            {"druh", "123"},        {"odruda", "O1"},    {"stupen", "C1"},
                            {"naz_dru", "pšenice"}, {"naz_odru", "Bohemia"}, {"poznamka", "O'Neil; -- x"},
                            {"faktura", "F\\"},     {"smlouva", "S1"},   {"mj", "t"}};
  for (const auto& [name, value] : texts) F(name).SetAsString(W(value));
  F("id").SetAsInteger(41);
  F("porizeno").SetAsDateTime(EncodeDate(2006, 3, 5));
  // 1900-1-1 is a real date, so it is written as such, unlike the 1899-12-30 of a cleared field.
  F("zaplacena").SetAsDateTime(EncodeDate(1900, 1, 1));
  // The typed "2,5" is read through the Czech comma and comes out as "02.5".
  F("mnozstvi").SetAsString("2,5");
  F("poplatek").SetAsFloat(100);
  F("suma").SetAsFloat(250);

  const RecordScript script = replaceScript(feeRecordFrom(buffer_), "0707060305140309");
  const std::vector<std::string> insert = {
      "insert into zarnzada ",
      "(zadatel,ico,nazevpodni,kodpar,rok,obdobi,porizeno,",
      "partie,nomenkla,nazevosiva,druh,odruda,stupen,naz_dru,naz_odru,",
      "mnozstvi,poplatek,suma,poznamka,faktura,zaplacena,smlouva,identifik,mj)",
      " values(",
      "'0123',", "'12345678',", "'Osiva a.s.',", "'P1',", "'2006',", W("'0  běžný příjem',"),
      "'2006-3-5',",
      "'L-1',", "'N1',", W("'Pšenice',"), "'123',", "'O1',", "'C1',", W("'pšenice',"), "'Bohemia',",
      "02.5,", "0100,", "0250,",
      "'O''Neil; -- x',", "'F\\\\',",
      "'1900-1-1',",
      "'S1',",
      "'0707060305140309',",
      "'t')",
  };
  // The delete's ';' stands on a line of its own, while BEGIN and COMMIT carry theirs on the same
  // line.
  std::vector<std::string> lines = {"BEGIN;", "delete from zarnzada where id = 41", ";"};
  lines.insert(lines.end(), insert.begin(), insert.end());
  lines.insert(lines.end(), {";", "COMMIT;"});
  EXPECT_EQ(scriptLines(script), lines);

  std::string joined_insert;
  for (const std::string& line : insert) joined_insert += (joined_insert.empty() ? "" : "\n") + line;
  std::vector<std::string> sent;
  for (const ScriptStatement& statement : script) sent.push_back(statement.sql);
  // The sent texts have no ';', and the insert's lines are joined by line breaks.
  EXPECT_EQ(sent, (std::vector<std::string>{"BEGIN", "delete from zarnzada where id = 41", joined_insert, "COMMIT"}));
  EXPECT_TRUE(script[1].deletesRecord);
  // Only the delete carries the flag.
  EXPECT_FALSE(script[2].deletesRecord);
}

TEST_F(RecordSqlTest, NewRecordAndDeleteScripts) {
  const FeeRecord record = feeRecordFrom(buffer_);
  const RecordScript insert = insertScript(record, "x");
  ASSERT_EQ(insert.size(), 2u);
  // rfind at position 0 checks that the text starts with the first two lines joined by a line
  // break.
  EXPECT_EQ(insert[0].sql.rfind("insert into zarnzada \n(", 0), 0u);
  EXPECT_EQ(insert[1].lines, std::vector<std::string>{"COMMIT;"});

  const RecordScript remove = removeScript("42");
  EXPECT_EQ(scriptLines(remove),
            (std::vector<std::string>{"BEGIN;", "delete from zarnzada where id = 42", ";", "COMMIT;"}));
  // The delete is the second statement, after BEGIN.
  EXPECT_TRUE(remove[1].deletesRecord);
}

}  // namespace
}  // namespace zarn
