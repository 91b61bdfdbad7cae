#include "tools/dbftool/csv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zarn::dbftool {

namespace {

// Rows are handed to the stream once this much has gathered.
constexpr size_t kFlushSize = 64 * 1024;

bool NeedsQuotes(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// True when the only bytes of row that would make a cell quoted are its
// separators: as many commas as separators, and no quote or line break.
// Sixteen bytes are compared at once (SSE2 on x86-64; elsewhere the
// compiler splits the vectors); a compared byte is 0xFF where it matched.
bool OnlySeparators(std::string_view row, size_t separators) {
  using Bytes = char __attribute__((vector_size(16)));
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  // The low bits of the matched bytes, added up by the product in its top byte.
  const auto count = [](uint64_t matches) { return ((matches & kOnes) * kOnes) >> 56; };
  size_t commas = 0;
  size_t at = 0;
  for (; at + sizeof(Bytes) <= row.size(); at += sizeof(Bytes)) {
    Bytes bytes;
    std::memcpy(&bytes, row.data() + at, sizeof bytes);
    const auto stops = (bytes == '"') | (bytes == '\r') | (bytes == '\n');
    const auto commas_here = bytes == ',';
    uint64_t halves[2];
    std::memcpy(halves, &stops, sizeof halves);
    if ((halves[0] | halves[1]) != 0) return false;
    std::memcpy(halves, &commas_here, sizeof halves);
    commas += count(halves[0]) + count(halves[1]);
  }
  for (char c : row.substr(at)) {
    if (c == ',') ++commas;
    else if (NeedsQuotes(c)) return false;
  }
  return commas == separators;
}

}  // namespace

CsvWriter::CsvWriter(std::ostream& out) : out_(out) { buffer_.reserve(2 * kFlushSize); }

void CsvWriter::WriteRow(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) AddCell()->append(cell);
  EndRow();
}

void CsvWriter::EndRow() {
  const std::string_view row = std::string_view(buffer_).substr(row_start_);
  if (!OnlySeparators(row, cell_starts_.empty() ? 0 : cell_starts_.size() - 1)) QuoteCells();
  cell_starts_.clear();
  buffer_ += '\n';
  row_start_ = buffer_.size();
  if (row_start_ >= kFlushSize) Flush();
}

void CsvWriter::QuoteCells() {
  std::string row;
  for (size_t i = 0; i < cell_starts_.size(); ++i) {
    const size_t end = i + 1 < cell_starts_.size() ? cell_starts_[i + 1] - 1 : buffer_.size();
    const std::string_view cell(buffer_.data() + cell_starts_[i], end - cell_starts_[i]);
    if (i > 0) row += ',';
    if (std::none_of(cell.begin(), cell.end(), [](char c) { return NeedsQuotes(c); })) {
      row += cell;
      continue;
    }
    row += '"';
    for (char c : cell) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  buffer_.replace(row_start_, std::string::npos, row);
}

void CsvWriter::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(row_start_));
  buffer_.erase(0, row_start_);
  for (size_t& start : cell_starts_) start -= row_start_;
  row_start_ = 0;
}

bool ReadCsvRow(std::istream& in, std::vector<std::string>* cells) {
  cells->clear();
  if (in.peek() == std::char_traits<char>::eof()) return false;
  std::string cell;
  bool quoted = false;
  int c;
  while ((c = in.get()) != std::char_traits<char>::eof()) {
    if (quoted) {
      if (c == '"') {
        if (in.peek() == '"') {
          cell += static_cast<char>(in.get());
        } else {
          quoted = false;
        }
      } else {
        cell += static_cast<char>(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells->push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n') {
      break;
    } else if (c != '\r' || in.peek() != '\n') {
      cell += static_cast<char>(c);
    }
  }
  cells->push_back(std::move(cell));
  return true;
}

}  // namespace zarn::dbftool
