#include <windows.h>

#include <QLocale>

#include "platform/collation.h"

namespace zarn {

// What QCollator hands CompareStringW for the default locale: the locale's
// identifier, and NORM_IGNORECASE when case-insensitive.
struct Collation::Collator {
  LCID locale = 0;
  DWORD flags = 0;
};

Collation::Collation(bool case_insensitive) : case_insensitive_(case_insensitive) {
  const QLocale locale;
  if (locale.language() == QLocale::C) return;
  const std::wstring name = locale.bcp47Name().toStdWString();
  const LCID id = LocaleNameToLCID(name.c_str(), 0);
  if (id == 0) return;
  collator_ = std::make_unique<Collator>();
  collator_->locale = id;
  collator_->flags = LCMAP_SORTKEY | (case_insensitive ? NORM_IGNORECASE : 0);
}

Collation::~Collation() = default;

std::string Collation::KeyOf(const QString& text) const {
  if (!collator_) return CodeUnitKey(text, case_insensitive_);
  if (text.isEmpty()) return std::string();
  const auto* units = reinterpret_cast<const wchar_t*>(text.utf16());
  const int length = static_cast<int>(text.size());
  // For LCMAP_SORTKEY the destination is bytes and its size counts bytes.
  std::string key(64, '\0');
  int size = LCMapStringW(collator_->locale, collator_->flags, units, length, reinterpret_cast<wchar_t*>(key.data()),
                          static_cast<int>(key.size()));
  if (size == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    key.resize(static_cast<size_t>(LCMapStringW(collator_->locale, collator_->flags, units, length, nullptr, 0)));
    size = LCMapStringW(collator_->locale, collator_->flags, units, length, reinterpret_cast<wchar_t*>(key.data()),
                        static_cast<int>(key.size()));
  }
  key.resize(size > 0 ? static_cast<size_t>(size) - 1 : 0);  // without the terminating zero
  return key;
}

uint64_t Collation::PrefixOf(const QString& text) const { return KeyPrefix(KeyOf(text)); }

}  // namespace zarn
