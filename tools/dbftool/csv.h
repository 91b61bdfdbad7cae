// CSV as dbftool reads and writes it: comma-separated, fields quoted with
// double quotes when they hold a comma, a quote or a line break, quotes
// doubled inside quoted fields, rows ended by LF (CR LF is accepted).
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zarn::dbftool {

// CsvWriter writes rows to a stream through one buffer that goes out in
// large writes: a stream call per row or per cell is what made a long
// listing slow. Only ended rows reach the stream: a row that is not ended
// (its listing stopped on an error) is dropped.
class CsvWriter {
 public:
  explicit CsvWriter(std::ostream& out);
  ~CsvWriter() { Flush(); }
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  void WriteRow(const std::vector<std::string>& cells);

  // Starts the next cell of the current row and returns the string to
  // append its text (UTF-8) to, until the next call; the cells that need
  // quotes get them when the row ends.
  std::string* AddCell() {
    if (!cell_starts_.empty()) buffer_ += ',';
    cell_starts_.push_back(buffer_.size());
    return &buffer_;
  }
  void EndRow();

  // Hands the ended rows to the stream, as a stream tied to it (std::cerr
  // to std::cout) expects before it writes a message.
  void Flush();

 private:
  // Rewrites the current row with the cells that need quotes quoted.
  void QuoteCells();

  std::ostream& out_;
  std::string buffer_;
  size_t row_start_ = 0;             // where the current row starts
  std::vector<size_t> cell_starts_;  // where its cells start
};

// Reads the next row into *cells; false at the end of the input. An
// unterminated quoted field runs to the end of the input.
bool ReadCsvRow(std::istream& in, std::vector<std::string>* cells);

}  // namespace zarn::dbftool
