/*
 * Converts between Windows-1250 bytes and Unicode. A 128-entry table gives the code points of the
 * bytes 0x80..0xFF, and the bytes below 0x80 map to themselves. The reverse direction sorts that
 * table once into (code point, byte) pairs and searches it by binary search. UTF-8 output goes
 * through a per-byte table of encodings built once from the same mapping. UTF-8 input is decoded
 * one sequence at a time, and each code point is looked up in reverse.
 */
#include "platform/win1250.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zarn {
namespace {

// Code points of the bytes 0x80..0xFF.
constexpr char16_t kHighHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

using ReverseEntry = std::pair<char16_t, unsigned char>;

// The high half sorted by code point, built once for the reverse lookup.
const std::array<ReverseEntry, 128>& ReverseTable() {
  static const std::array<ReverseEntry, 128> table = [] {
    std::array<ReverseEntry, 128> t{};
    // Each entry pairs a code point with its byte, 0x80 + i.
    for (int i = 0; i < 128; ++i) t[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
    // Pairs sort by code point first, which is the order lower_bound needs.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Worked case: 0x100 gives 0xC0 | 4 = 0xC4, then 0x80 | 0 = 0x80.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Code points reaching this function are at most 0xFFFF, so three bytes always suffice.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[*pos]; advances *pos. Returns U+FFFD for
// a malformed sequence (one byte consumed).
char32_t NextUtf8(std::string_view text, size_t* pos) {
  const auto lead = static_cast<unsigned char>(text[*pos]);
  // The lead byte's top bits give the number of continuation bytes: 110xxxxx one, 1110xxxx two,
  // 11110xxx three; a stray continuation byte or any other lead gives -1.
  const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) { ++*pos; return lead; }
  if (extra < 0 || *pos + extra >= text.size()) { ++*pos; return 0xFFFD; }
  // Worked case: lead 0xC4 with one extra byte keeps 0xC4 & 0x1F = 4, and a following 0x80 gives
  // (4 << 6) | 0 = 0x100.
  char32_t cp = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto c = static_cast<unsigned char>(text[*pos + i]);
    if ((c & 0xC0) != 0x80) { ++*pos; return 0xFFFD; }
    cp = (cp << 6) | (c & 0x3F);
  }
  *pos += extra + 1;
  return cp;
}

// The UTF-8 of each byte, made once: up to three bytes and their count, four
// bytes in all, so that a conversion stores each character with one write
// and no branch on its kind.
struct Utf8Form {
  char bytes[3];
  uint8_t length;
};
// Each form is copied as one 4-byte block, so the struct must have no padding.
static_assert(sizeof(Utf8Form) == 4);

const std::array<Utf8Form, 256>& Utf8Forms() {
  static const std::array<Utf8Form, 256> forms = [] {
    std::array<Utf8Form, 256> made{};
    for (size_t byte = 0; byte < made.size(); ++byte) {
      std::string bytes;
      // Every code point of the code page fits in 16 bits, so each form takes one to three bytes.
      AppendUtf8(bytes, Win1250ToUnicode(static_cast<unsigned char>(byte)));
      std::copy(bytes.begin(), bytes.end(), made[byte].bytes);
      made[byte].length = static_cast<uint8_t>(bytes.size());
    }
    return made;
  }();
  return forms;
}

}  // namespace

char16_t Win1250ToUnicode(unsigned char byte) {
  // Bytes below 0x80 map to themselves; the others index the table by byte - 0x80.
  return byte < 0x80 ? byte : kHighHalf[byte - 0x80];
}

unsigned char UnicodeToWin1250(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  const auto& table = ReverseTable();
  // The byte 0 in the key sorts the probe before any real entry with the same code point, so
  // lower_bound finds that entry.
  auto it = std::lower_bound(table.begin(), table.end(), ReverseEntry{static_cast<char16_t>(cp), 0});
  // The cast to char16_t cuts code points above 0xFFFF, so this check keeps a cut-down value from
  // matching.
  if (cp <= 0xFFFF && it != table.end() && it->first == cp) return it->second;
  return '?';
}

QString FromWin1250(std::string_view text) {
  // Each byte becomes exactly one 16-bit QChar, so the length is known up front and every slot is
  // written in the loop.
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* data = out.data();
  for (size_t i = 0; i < text.size(); ++i)
    data[i] = QChar(Win1250ToUnicode(static_cast<unsigned char>(text[i])));
  return out;
}

std::string ToWin1250(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  // toUcs4 joins surrogate pairs, so a character outside the 16-bit range becomes a single '?'.
  for (uint cp : text.toUcs4()) out += static_cast<char>(UnicodeToWin1250(cp));
  return out;
}

// Text goes through a buffer on the stack in parts. Each character's form
// is stored whole; the next character overwrites what lies past its length.
void AppendWin1250AsUtf8(std::string_view text, std::string* out) {
  constexpr size_t kPart = 256;
  const std::array<Utf8Form, 256>& forms = Utf8Forms();
  // The 4-byte copy of the last character may reach 3 × 255 + 4 = 769 = 3 × 256 + 1 bytes, so the
  // buffer has one byte to spare.
  char utf8[3 * kPart + 1];
  for (size_t at = 0; at < text.size(); at += kPart) {
    char* p = utf8;
    for (char c : text.substr(at, kPart)) {
      const Utf8Form& form = forms[static_cast<unsigned char>(c)];
      // The length byte and any unused bytes are copied too; p advances only by the length, so the
      // next character writes over them.
      std::memcpy(p, &form, sizeof form);
      p += form.length;
    }
    out->append(utf8, static_cast<size_t>(p - utf8));
  }
}

std::string Win1250ToUtf8(std::string_view text) {
  std::string out;
  AppendWin1250AsUtf8(text, &out);
  return out;
}

std::string Utf8ToWin1250(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) out += static_cast<char>(UnicodeToWin1250(NextUtf8(text, &pos)));
  return out;
}

}  // namespace zarn
