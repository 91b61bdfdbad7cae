#include "services/saved_filter.h"

#include <filesystem>
#include <vector>

#include "platform/ini_file.h"

namespace zarn {
namespace {

// "Žádný filtr" in Windows-1250.
const char kNoFilter[] = "\x8E\xE1" "dn\xFD filtr";

// An entry holding a line break (a cell's text can) would split into two
// lines of the line-based files, and only the last fragment would be read
// back. Such an entry, and one that begins with the marker byte ESC, is
// stored as ESC followed by the entry with "\\", "\r" and "\n" for
// backslash, CR and LF; every other entry is stored as it is, so files of
// plain entries stay byte for byte as they always were.
constexpr char kEscapedEntry = '\x1B';

std::string EncodeEntry(const std::string& entry) {
  if (entry.find_first_of("\r\n") == std::string::npos && (entry.empty() || entry[0] != kEscapedEntry)) return entry;
  std::string line(1, kEscapedEntry);
  for (const char c : entry) {
    if (c == '\\')
      line += "\\\\";
    else if (c == '\r')
      line += "\\r";
    else if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  return line;
}

std::string DecodeEntry(const std::string& line) {
  if (line.empty() || line[0] != kEscapedEntry) return line;
  std::string entry;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      entry += line[i];
      continue;
    }
    const char code = line[++i];
    entry += code == 'r' ? '\r' : code == 'n' ? '\n' : code;
  }
  return entry;
}

std::string ConditionFile(const std::string& name) { return name + ".Fi_"; }
std::string DescriptionFile(const std::string& name) { return name + ".Te_"; }

void AppendLine(const std::string& path, const std::string& line) {
  std::vector<std::string> lines;
  ReadTextLines(path, &lines);
  lines.push_back(EncodeEntry(line));
  WriteTextLines(path, lines);
}

std::string LastLine(const std::string& path) {
  std::vector<std::string> lines;
  return ReadTextLines(path, &lines) && !lines.empty() ? DecodeEntry(lines.back()) : std::string();
}

// Removes the last line of an existing file; returns the new last line when
// one remains. A missing file stays missing.
std::string DropLastLine(const std::string& path, const std::string& none) {
  std::vector<std::string> lines;
  if (!std::filesystem::exists(path) || !ReadTextLines(path, &lines)) return none;
  if (lines.size() < 2) {
    WriteTextLines(path, {});
    return none;
  }
  lines.pop_back();
  WriteTextLines(path, lines);
  return DecodeEntry(lines.back());
}

}  // namespace

void AddFilterStep(const std::string& name, const std::string& condition, const std::string& description) {
  AppendLine(ConditionFile(name), condition);
  AppendLine(DescriptionFile(name), description);
}

SavedFilter CurrentFilter(const std::string& name) {
  return {LastLine(ConditionFile(name)), LastLine(DescriptionFile(name))};
}

SavedFilter ClearFilter(const std::string& name) {
  WriteTextLines(ConditionFile(name), {});
  WriteTextLines(DescriptionFile(name), {});
  return {"", kNoFilter};
}

SavedFilter RemoveLastFilterStep(const std::string& name) {
  return {DropLastLine(ConditionFile(name), ""), DropLastLine(DescriptionFile(name), kNoFilter)};
}

}  // namespace zarn
