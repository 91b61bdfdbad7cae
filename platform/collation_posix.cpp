#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <QLocale>

#include "platform/collation.h"

namespace zarn {

// QCollator's ICU collator for the default locale: strength tertiary, or
// secondary when case-insensitive; normalisation on; numbers and
// punctuation not treated specially.
struct Collation::Collator {
  UCollator* ucol = nullptr;
  ~Collator() { ucol_close(ucol); }
};

Collation::Collation(bool case_insensitive) : case_insensitive_(case_insensitive) {
  const QLocale locale;
  if (locale.language() == QLocale::C) return;
  UErrorCode status = U_ZERO_ERROR;
  UCollator* ucol = ucol_open(locale.bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
  ucol_setAttribute(ucol, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  ucol_setAttribute(ucol, UCOL_STRENGTH, case_insensitive ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH, &status);
  ucol_setAttribute(ucol, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
  ucol_setAttribute(ucol, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  if (U_FAILURE(status)) {
    ucol_close(ucol);
    return;
  }
  collator_ = std::make_unique<Collator>();
  collator_->ucol = ucol;
}

Collation::~Collation() = default;

std::string Collation::KeyOf(const QString& text) const {
  if (!collator_) return CodeUnitKey(text, case_insensitive_);
  const auto* units = reinterpret_cast<const UChar*>(text.utf16());
  const auto length = static_cast<int32_t>(text.size());
  std::string key(64, '\0');
  int32_t size = ucol_getSortKey(collator_->ucol, units, length, reinterpret_cast<uint8_t*>(key.data()),
                                 static_cast<int32_t>(key.size()));
  if (size > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(size));
    size = ucol_getSortKey(collator_->ucol, units, length, reinterpret_cast<uint8_t*>(key.data()), size);
  }
  key.resize(size > 0 ? static_cast<size_t>(size) - 1 : 0);  // without the terminating zero
  return key;
}

// Only the beginning of the key is made: ICU stops after 8 bytes.
uint64_t Collation::PrefixOf(const QString& text) const {
  if (!collator_) return KeyPrefix(CodeUnitKey(text, case_insensitive_));
  UCharIterator iterator;
  uiter_setString(&iterator, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  uint32_t state[2] = {0, 0};
  uint8_t bytes[8] = {};
  UErrorCode status = U_ZERO_ERROR;
  ucol_nextSortKeyPart(collator_->ucol, &iterator, state, bytes, sizeof bytes, &status);
  if (U_FAILURE(status)) return 0;
  uint64_t prefix = 0;
  for (uint8_t byte : bytes) prefix = prefix << 8 | byte;
  return prefix;
}

}  // namespace zarn
