#include "tools/dbftool/csv.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zarn::dbftool {
namespace {

// A row as the CSV rules write it, cell by cell.
std::string ExpectedRow(const std::vector<std::string>& cells) {
  std::string row;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) row += ',';
    if (cells[i].find_first_of(",\"\r\n") == std::string::npos) {
      row += cells[i];
      continue;
    }
    row += '"';
    for (char c : cells[i]) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  return row + '\n';
}

TEST(CsvWriter, QuotesTheCellsThatNeedIt) {
  std::ostringstream out;
  {
    CsvWriter csv(out);
    csv.WriteRow({"a", "b,c", "say \"hi\"", "two\nlines", "cr\r", ""});
    csv.WriteRow({});
    csv.WriteRow({"", ""});
    csv.WriteRow({"a long cell of more than sixteen bytes, with a comma", "x"});
    *csv.AddCell() += "sixteen bytes, !";
    *csv.AddCell() += "0123456789abcdef\"";
    csv.EndRow();
  }
  EXPECT_EQ(out.str(),
            "a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",\n"
            "\n"
            ",\n"
            "\"a long cell of more than sixteen bytes, with a comma\",x\n"
            "\"sixteen bytes, !\",\"0123456789abcdef\"\"\"\n");
}

// Cells of every length, with the bytes that need quotes anywhere in them,
// over many flushes of the buffer; read back they are the same cells.
TEST(CsvWriter, WritesRowsAsTheRulesSayAndReadsThemBack) {
  std::mt19937 random(16);
  const std::string alphabet = std::string("ab ,\"\r\n0.-") + "\x9A\xE1";
  std::vector<std::vector<std::string>> rows(20000);
  std::string expected;
  for (auto& row : rows) {
    row.resize(random() % 15);
    for (std::string& cell : row) {
      const size_t length = random() % 3 == 0 ? random() % 60 : random() % 6;
      for (size_t i = 0; i < length; ++i) cell += random() % 8 == 0 ? alphabet[random() % alphabet.size()] : 'x';
    }
    expected += ExpectedRow(row);
  }
  std::ostringstream out;
  {
    CsvWriter csv(out);
    for (const auto& row : rows) {
      for (const std::string& cell : row) *csv.AddCell() += cell;
      csv.EndRow();
    }
  }
  ASSERT_EQ(out.str(), expected);

  std::istringstream in(out.str());
  std::vector<std::string> cells;
  for (const auto& row : rows) {
    ASSERT_TRUE(ReadCsvRow(in, &cells));
    // A row of no cells reads as one empty cell, as does a row of one.
    if (row.empty()) EXPECT_EQ(cells, std::vector<std::string>{""});
    else EXPECT_EQ(cells, row);
  }
  EXPECT_FALSE(ReadCsvRow(in, &cells));
}

TEST(CsvWriter, DropsARowThatIsNotEndedAndFlushesEndedOnes) {
  std::ostringstream out;
  {
    CsvWriter csv(out);
    csv.WriteRow({"a", "b"});
    csv.Flush();
    EXPECT_EQ(out.str(), "a,b\n");
    *csv.AddCell() += "c,d";
    csv.Flush();
    EXPECT_EQ(out.str(), "a,b\n");
    *csv.AddCell() += "e";
    csv.EndRow();
    *csv.AddCell() += "unfinished";
  }
  EXPECT_EQ(out.str(), "a,b\n\"c,d\",e\n");
}

}  // namespace
}  // namespace zarn::dbftool
