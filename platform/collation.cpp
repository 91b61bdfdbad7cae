#include "platform/collation.h"

namespace zarn {

std::string CodeUnitKey(const QString& text, bool case_insensitive) {
  const QString units = case_insensitive ? text.toCaseFolded() : text;
  std::string key;
  key.reserve(static_cast<size_t>(units.size()) * 2);
  for (const QChar c : units) {
    key.push_back(static_cast<char>(c.unicode() >> 8));
    key.push_back(static_cast<char>(c.unicode() & 0xFF));
  }
  return key;
}

uint64_t KeyPrefix(const std::string& key) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
  return prefix;
}

}  // namespace zarn
