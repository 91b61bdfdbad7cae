#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/win1250.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <functional>
#include <optional>

namespace zarn {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string> SectionOf(const std::string& line) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  const size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line, or nullopt for a comment or a line without '='.
std::optional<std::string> KeyOf(const std::string& line) {
  const std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return std::nullopt;
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return Trim(t.substr(0, eq));
}

std::string ValueOf(const std::string& line) {
  std::string v = Trim(line.substr(line.find('=') + 1));
  // A value enclosed in matching quotes is read without them.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

// Where a section lies in the lines: [begin, end) holds its body, header is
// the index of its "[name]" line. header is npos when the section is absent.
struct SectionSpan {
  size_t header = std::string::npos, begin = 0, end = 0;
};

SectionSpan FindSection(const std::vector<std::string>& lines, const std::string& section) {
  SectionSpan span;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionOf(lines[i]);
    if (!name) continue;
    if (span.header != std::string::npos) {
      span.end = i;
      return span;
    }
    if (SameNoCase(*name, section)) span = {i, i + 1, lines.size()};
  }
  return span;
}

size_t FindKey(const std::vector<std::string>& lines, const SectionSpan& span, const std::string& key) {
  if (span.header == std::string::npos) return std::string::npos;
  for (size_t i = span.begin; i < span.end; ++i) {
    auto k = KeyOf(lines[i]);
    if (k && SameNoCase(*k, key)) return i;
  }
  return std::string::npos;
}

std::optional<long long> ParseInteger(const std::string& text) {
  std::string t = Trim(text);
  int base = 10;
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) negative = t[0] == '-', t.erase(0, 1);
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) base = 16, t.erase(0, 2);
  else if (!t.empty() && t[0] == '$') base = 16, t.erase(0, 1);
  long long v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return negative ? -v : v;
}

// The text of an INI file as it is rewritten: every line with its own line
// end, so that lines the program does not change go back byte for byte
// (a line ended by LF alone, or a last line without an end, stays so).
struct IniText {
  std::vector<std::string> lines;
  std::vector<std::string> ends;
};

IniText SplitLines(const std::string& bytes) {
  IniText text;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    const bool ended = nl != std::string::npos;
    if (!ended) nl = bytes.size();
    const size_t end = nl > start && bytes[nl - 1] == '\r' ? nl - 1 : nl;
    text.lines.push_back(bytes.substr(start, end - start));
    text.ends.push_back(ended ? bytes.substr(end, nl + 1 - end) : std::string());
    start = nl + 1;
  }
  return text;
}

// New lines end in CR LF; a last line that had no end gets one first.
void InsertLine(IniText* text, size_t at, std::string line) {
  if (at == text->lines.size() && at > 0 && text->ends.back().empty()) text->ends.back() = "\r\n";
  text->lines.insert(text->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  text->ends.insert(text->ends.begin() + static_cast<std::ptrdiff_t>(at), "\r\n");
}

void EraseLines(IniText* text, size_t from, size_t to) {
  text->lines.erase(text->lines.begin() + static_cast<std::ptrdiff_t>(from), text->lines.begin() + static_cast<std::ptrdiff_t>(to));
  text->ends.erase(text->ends.begin() + static_cast<std::ptrdiff_t>(from), text->ends.begin() + static_cast<std::ptrdiff_t>(to));
}

// Reads, changes and writes an INI file as one locked step (a missing file
// reads as no lines); a file that cannot be read whole fails the write and
// stays as it was.
bool UpdateIniText(const std::string& path, const std::function<FileUpdate(IniText*)>& change) {
  return UpdateFileAtomically(path, [&change](std::string* bytes, bool) {
    IniText text = SplitLines(*bytes);
    if (change(&text) == FileUpdate::kLeave) return FileUpdate::kLeave;
    bytes->clear();
    for (size_t i = 0; i < text.lines.size(); ++i) *bytes += text.lines[i] + text.ends[i];
    return FileUpdate::kWrite;
  });
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  *lines = SplitLines(bytes).lines;
  return true;
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  return ReplaceFileAtomically(path, JoinCrLf(lines));
}

bool UpdateTextLines(const std::string& path,
                     const std::function<FileUpdate(std::vector<std::string>* lines, bool exists)>& change) {
  return UpdateFileAtomically(path, [&change](std::string* bytes, bool exists) {
    std::vector<std::string> lines = SplitLines(*bytes).lines;
    if (change(&lines, exists) == FileUpdate::kLeave) return FileUpdate::kLeave;
    *bytes = JoinCrLf(lines);
    return FileUpdate::kWrite;
  });
}

std::string CannotWriteFileMessage(const std::string& path) {
  return Utf8ToWin1250("Nelze zapsat do souboru ") + path + Utf8ToWin1250(". Soubor zůstal beze změny.");
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  std::vector<std::string> lines;
  if (!ReadTextLines(path_, &lines)) return def;
  const size_t at = FindKey(lines, FindSection(lines, section), key);
  return at == std::string::npos ? def : ValueOf(lines[at]);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  auto v = ParseInteger(ReadString(section, key, ""));
  return v ? static_cast<int>(*v) : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const std::string& section) const {
  std::vector<std::string> lines;
  return ReadTextLines(path_, &lines) && FindSection(lines, section).header != std::string::npos;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  std::vector<std::string> lines;
  return ReadTextLines(path_, &lines) && FindKey(lines, FindSection(lines, section), key) != std::string::npos;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys, lines;
  if (!ReadTextLines(path_, &lines)) return keys;
  const SectionSpan span = FindSection(lines, section);
  if (span.header == std::string::npos) return keys;
  for (size_t i = span.begin; i < span.end; ++i)
    if (auto k = KeyOf(lines[i])) keys.push_back(*k);
  return keys;
}

// A line break in a section, key or value would end its line early: the rest
// would read as lines of their own (a new key, or a "[LogON]" section that
// was never written) and the value would not read back. Such a write is
// refused (EINVAL) and the file stays as it was.
bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if ((section + key + value).find_first_of("\r\n") != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  return UpdateIniText(path_, [&](IniText* text) {
    std::string line = key + "=" + value;
    const SectionSpan span = FindSection(text->lines, section);
    if (span.header == std::string::npos) {
      if (!text->lines.empty() && !Trim(text->lines.back()).empty()) InsertLine(text, text->lines.size(), "");
      InsertLine(text, text->lines.size(), "[" + section + "]");
      InsertLine(text, text->lines.size(), std::move(line));
      return FileUpdate::kWrite;
    }
    const size_t at = FindKey(text->lines, span, key);
    if (at != std::string::npos) {
      text->lines[at] = std::move(line);
    } else {
      // A new key goes after the last non-blank line of its section.
      size_t insert = span.end;
      while (insert > span.begin && Trim(text->lines[insert - 1]).empty()) --insert;
      InsertLine(text, insert, std::move(line));
    }
    return FileUpdate::kWrite;
  });
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  return UpdateIniText(path_, [&](IniText* text) {
    const size_t at = FindKey(text->lines, FindSection(text->lines, section), key);
    if (at == std::string::npos) return FileUpdate::kLeave;
    EraseLines(text, at, at + 1);
    return FileUpdate::kWrite;
  });
}

bool TIniFile::EraseSection(const std::string& section) {
  return UpdateIniText(path_, [&](IniText* text) {
    const SectionSpan span = FindSection(text->lines, section);
    if (span.header == std::string::npos) return FileUpdate::kLeave;
    EraseLines(text, span.header, span.end);
    return FileUpdate::kWrite;
  });
}

}  // namespace zarn
