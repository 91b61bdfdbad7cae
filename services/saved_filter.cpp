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

bool Failed(const std::string& path, std::string* failure) {
  if (failure != nullptr && failure->empty()) *failure = CannotWriteFileMessage(path);
  return false;
}

// Appends a line in one locked step, creating a missing file.
bool AppendLine(const std::string& path, const std::string& line, std::string* failure) {
  return UpdateTextLines(path,
                         [&line](std::vector<std::string>* lines, bool) {
                           lines->push_back(EncodeEntry(line));
                           return FileUpdate::kWrite;
                         }) ||
         Failed(path, failure);
}

bool WriteEmpty(const std::string& path, std::string* failure) {
  return WriteTextLines(path, {}) || Failed(path, failure);
}

// Removes the last line of an existing file in one locked step and gives its
// new last line; `none` when no line remains or the file is missing (it then
// stays missing) or cannot be rewritten.
std::string DropLastLine(const std::string& path, const std::string& none, std::string* failure) {
  std::string result = none;
  const bool written = UpdateTextLines(path, [&](std::vector<std::string>* lines, bool exists) {
    if (!exists) return FileUpdate::kLeave;
    if (lines->size() < 2) {
      lines->clear();
      return FileUpdate::kWrite;
    }
    lines->pop_back();
    result = DecodeEntry(lines->back());
    return FileUpdate::kWrite;
  });
  if (!written) Failed(path, failure);
  return written ? result : none;
}

// The saved steps of one file: none for a missing file. False when the file
// exists and cannot be read.
bool ReadSteps(const std::string& path, std::vector<std::string>* lines) {
  lines->clear();
  std::error_code ignored;
  return ReadTextLines(path, lines) || !std::filesystem::exists(path, ignored);
}

}  // namespace

bool AddFilterStep(const std::string& name, const std::string& condition, const std::string& description,
                   std::string* failure) {
  if (!AppendLine(ConditionFile(name), condition, failure)) return false;
  if (AppendLine(DescriptionFile(name), description, failure)) return true;
  // The step's condition goes again, so that the two files keep one line per step.
  DropLastLine(ConditionFile(name), "", nullptr);
  return false;
}

SavedFilter CurrentFilter(const std::string& name, bool* dropped, std::string* failure) {
  *dropped = false;
  std::vector<std::string> conditions, descriptions;
  if (!ReadSteps(ConditionFile(name), &conditions) || !ReadSteps(DescriptionFile(name), &descriptions)) return {};
  if (conditions.size() != descriptions.size()) {
    *dropped = true;
    return ClearFilter(name, failure);
  }
  if (conditions.empty()) return {};
  return {DecodeEntry(conditions.back()), DecodeEntry(descriptions.back())};
}

SavedFilter ClearFilter(const std::string& name, std::string* failure) {
  WriteEmpty(ConditionFile(name), failure);
  WriteEmpty(DescriptionFile(name), failure);
  return {"", kNoFilter};
}

SavedFilter RemoveLastFilterStep(const std::string& name, std::string* failure) {
  return {DropLastLine(ConditionFile(name), "", failure), DropLastLine(DescriptionFile(name), kNoFilter, failure)};
}

}  // namespace zarn
