// Collation: the order of texts in the user's default locale, as sort keys
// that compare byte by byte. Two texts' keys compare as QCollator, with the
// same case sensitivity, compares the texts, so a sort can make each text's
// key once and then compare plain bytes.
//
// QCollatorSortKey would serve, but on Windows Qt 6.4 keeps the key bytes of
// LCMapStringW in a QString twice the key's length and compares them as
// 16-bit units: the second half is uninitialised and byte pairs compare in
// the wrong order. The keys here come straight from the system's collator:
// ICU set up as QCollator sets it up (collation_posix.cpp), or LCMapStringW
// with the flags QCollator gives CompareStringW (collation_windows.cpp). In
// the C locale a key is the text's UTF-16 code units, most significant byte
// first, which is QString's own order.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

namespace zarn {

class Collation {
 public:
  explicit Collation(bool case_insensitive);
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // The whole sort key of `text`.
  std::string KeyOf(const QString& text) const;

  // The first 8 bytes of the sort key of `text` as one number, the first
  // byte highest, zero-filled after a shorter key: two texts whose prefixes
  // differ are in the order of their prefixes, so only texts with equal
  // prefixes need their whole keys compared. A text whose key is empty (a
  // text of characters the locale ignores) has the prefix 0.
  uint64_t PrefixOf(const QString& text) const;

 private:
  struct Collator;  // the system's collator; none in the C locale
  std::unique_ptr<Collator> collator_;
  bool case_insensitive_;
};

// The key of a text in the C locale.
std::string CodeUnitKey(const QString& text, bool case_insensitive);

// The number made of the first 8 bytes of `key`, the first byte highest.
uint64_t KeyPrefix(const std::string& key);

}  // namespace zarn
