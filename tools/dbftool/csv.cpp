#include "tools/dbftool/csv.h"

namespace zarn::dbftool {

namespace {

bool NeedsQuotes(const std::string& cell) {
  for (char c : cell)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

}  // namespace

// The row is put together first and handed to the stream in one write: a
// stream call per cell and character is what made a long listing slow.
void WriteCsvRow(std::ostream& out, const std::vector<std::string>& cells) {
  thread_local std::string row;
  row.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) row += ',';
    const std::string& cell = cells[i];
    if (!NeedsQuotes(cell)) {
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
  row += '\n';
  out.write(row.data(), static_cast<std::streamsize>(row.size()));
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
