/*
 * Checks the record list's helpers against an in-memory table under Czech number and date
 * settings: the three-line statement, the totals and their texts, the caption, and the filter
 * steps built from a cell. Each test appends rows through Row and moves to the record it wants. A
 * filter step reads the current record's field, so the position chosen beforehand decides which
 * cell it takes. The format settings are swapped in for each test and put back afterwards.
 */
#include "register/record_list.h"

#include <gtest/gtest.h>

#include "dbf/memtable/mem_table.h"
#include "platform/datetime.h"
#include "platform/format_settings.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

class RecordListTest : public ::testing::Test {
 protected:
  // The Czech settings must be in place before any field renders its displayed text, since the
  // descriptions are compared with "1,5" and "5.3.2006"; the saved copy lets TearDown restore the
  // earlier settings.
  void SetUp() override {
    saved_ = FormatSettings();
    FormatSettings() = CzechFormatSettings();
    list_.FieldDefs().Add("id", ftInteger);
    list_.FieldDefs().Add("zadatel", ftString, 10);
    list_.FieldDefs().Add("mnozstvi", ftFloat);
    list_.FieldDefs().Add("suma", ftFloat);
    list_.FieldDefs().Add("zaplacena", ftDate);
    list_.Open();
  }
  void TearDown() override { FormatSettings() = saved_; }

  // A payment_date of 0 leaves zaplacena unset, so the row counts as unpaid and a filter step on
  // it sees an empty cell.
  void Row(int id, const std::string& applicant, double quantity, double sum_value, TDateTime payment_date) {
    list_.Append();
    list_.FieldByName("id").SetAsInteger(id);
    list_.FieldByName("zadatel").SetAsString(applicant);
    list_.FieldByName("mnozstvi").SetAsFloat(quantity);
    list_.FieldByName("suma").SetAsFloat(sum_value);
    if (payment_date != 0) list_.FieldByName("zaplacena").SetAsDateTime(payment_date);
    list_.Post();
  }

  TFormatSettings saved_;
  TDsMemTable list_;
};

TEST_F(RecordListTest, StatementIsAlwaysThreeLines) {
  EXPECT_EQ(listStatement("", ""), (std::vector<std::string>{"select * from zarnzada", "", ""}));
  EXPECT_EQ(listStatement("where rok = '2006'", sortClause("zadatel")),
            (std::vector<std::string>{"select * from zarnzada", "where rok = '2006'", "order by zadatel"}));
}

// Paid means a payment date after 11 November 1999; empty dates are unpaid.
TEST_F(RecordListTest, TotalsCountOnlyPaymentsAfterTheEleventhOfNovember1999) {
  Row(1, "a", 1000.5, 100.25, EncodeDate(1999, 11, 11));
  Row(2, "b", 234, 20, EncodeDate(1999, 11, 12));
  Row(3, "c", 0.125, 3.5, 0);
  Row(4, "d", 1, 1000, EncodeDate(2006, 3, 5));
  // Leaving the list on its last row lets the record number check below show that computeTotals
  // moves back to the first row.
  list_.Last();
  const ListTotals totals = computeTotals(list_);
  // 1000.5 + 234 + 0.125 + 1 = 1235.625 and 100.25 + 20 + 3.5 + 1000 = 1123.75; only rows 2 and 4
  // have dates after 11 November 1999, so paid is 20 + 1000 = 1020.
  EXPECT_DOUBLE_EQ(totals.quantity, 1235.625);
  EXPECT_DOUBLE_EQ(totals.fees, 1123.75);
  EXPECT_DOUBLE_EQ(totals.paid, 1020);
  EXPECT_EQ(list_.RecNo(), 1);  // back on the first row
  EXPECT_EQ(quantityText(totals.quantity), "1 235,6250");
  EXPECT_EQ(feeText(totals.fees), "1 123,75");
}

TEST_F(RecordListTest, TotalsRoundToTheirSignificantDigits) {
  EXPECT_EQ(quantityText(0), "0,0000");
  EXPECT_EQ(quantityText(123456.123456), "123 456,1235");
  // 12345678.12345 kept to 10 significant digits is 12345678.12, which the four-decimal pattern
  // pads to ",1200".
  EXPECT_EQ(quantityText(12345678.12345), "12 345 678,1200");  // 10 digits kept
  EXPECT_EQ(feeText(1234567890.129), "1 234 567 890,13");
  EXPECT_EQ(feeText(-1234.5), "-1 234,50");
}

TEST_F(RecordListTest, CaptionNamesTheFilterOnlyWhileOneIsSet) {
  EXPECT_EQ(listCaption({"", ""}), Utf8ToWin1250("Seznam - Žadatelé"));
  // While the SQL is empty, the description is ignored even when it holds text.
  EXPECT_EQ(listCaption({"", Utf8ToWin1250("Žádný filtr")}), Utf8ToWin1250("Seznam - Žadatelé"));
  EXPECT_EQ(listCaption({"where rok = 2006", "rok = 2006"}), Utf8ToWin1250("Seznam - Žadatelé - filtr: rok = 2006"));
}

// The worked example: a text cell, then a date cell; the first description
// shows the displayed value, later ones the value text.
TEST_F(RecordListTest, FilterStepsJoinWithAndAndQuoteAllButIntegers) {
  Row(7, "0123", 1.5, 10, EncodeDate(2006, 3, 5));
  list_.First();
  ListFilter filter = addFilterStep({}, " = ", list_.FieldByName("zadatel"), "zadatel");
  filter = addFilterStep(filter, " >= ", list_.FieldByName("zaplacena"), "zaplacena");
  EXPECT_EQ(filter.sql, "where zadatel = '0123' AND zaplacena >= '2006-3-5'");
  EXPECT_EQ(filter.description, "zadatel = 0123, zaplacena >= 2006-3-5");

  const ListFilter date_value = addFilterStep({}, " <= ", list_.FieldByName("zaplacena"), "Zaplaceno");
  EXPECT_EQ(date_value.sql, "where zaplacena <= '2006-3-5'");
  // As a first step, the description takes the date's displayed Czech text, while the SQL gets the
  // SqlDate text.
  EXPECT_EQ(date_value.description, "Zaplaceno <= 5.3.2006");
  const ListFilter whole = addFilterStep({}, " = ", list_.FieldByName("id"), "id");
  // An integer column goes into the statement unquoted.
  EXPECT_EQ(whole.sql, "where id = 7");
}

// The server would read the Czech "1,5" as 1: the statement carries the number
// with "." and no grouping, the first description the number as shown.
TEST_F(RecordListTest, FractionalNumbersGoToTheServerWithADecimalPoint) {
  struct Case {
    double value;
    const char* sql;
    const char* shown;
  };
  const Case cases[] = {
      {1.5, "'1.5'", "1,5"},
      {-2.25, "'-2.25'", "-2,25"},
      {1234567.125, "'1234567.125'", "1234567,125"},
      {0.1, "'0.1'", "0,1"},
      {3, "'3'", "3"},
  };
  for (const Case& c : cases) {
    // Every case appends another row and moves to it, so the step always reads the value just
    // stored.
    Row(1, "a", c.value, 0, 0);
    list_.Last();
    const ListFilter first_index = addFilterStep({}, " = ", list_.FieldByName("mnozstvi"), "mnozstvi");
    EXPECT_EQ(first_index.sql, std::string("where mnozstvi = ") + c.sql) << c.value;
    // A decimal is quoted in the statement like text, but the first description keeps the Czech
    // comma.
    EXPECT_EQ(first_index.description, std::string("mnozstvi = ") + c.shown) << c.value;
    const ListFilter following =
        addFilterStep({"where id = 1", "id = 1"}, " >= ", list_.FieldByName("mnozstvi"), "mnozstvi");
    EXPECT_EQ(following.sql, std::string("where id = 1 AND mnozstvi >= ") + c.sql) << c.value;
  }
}

TEST_F(RecordListTest, ApostrophesAndBackslashesCannotEndTheQuotedValue) {
  Row(1, "O'Neil\\", 0, 0, 0);
  list_.First();
  const ListFilter filter = addFilterStep({}, " = ", list_.FieldByName("zadatel"), "zadatel");
  // Both the apostrophe and the trailing backslash are doubled, so the value ends at the last
  // quote; the description keeps the raw text.
  EXPECT_EQ(filter.sql, "where zadatel = 'O''Neil\\\\'");
  EXPECT_EQ(filter.description, "zadatel = O'Neil\\");
}

TEST_F(RecordListTest, AStepOnAnEmptyListTakesTheEmptyCell) {
  // The list holds no rows, so every field reads as empty.
  const ListFilter filter{"where rok = '2006'", "rok = 2006"};
  EXPECT_EQ(addFilterStep(filter, " = ", list_.FieldByName("id"), "id").sql, "where rok = '2006' AND id = 0");
  EXPECT_EQ(addFilterStep(filter, " = ", list_.FieldByName("zaplacena"), "z").sql,
            "where rok = '2006' AND zaplacena = '1899-12-30'");
  const ListFilter text = addFilterStep(filter, " = ", list_.FieldByName("zadatel"), "Žadatel");
  EXPECT_EQ(text.sql, "where rok = '2006' AND zadatel = ''");
  // A later step appends the value text, here empty, so the description ends right after the
  // comparison.
  EXPECT_EQ(text.description, "rok = 2006, Žadatel = ");
}

}  // namespace
}  // namespace zarn
