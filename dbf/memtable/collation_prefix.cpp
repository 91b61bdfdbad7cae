/*
 * Opens an ICU collator for the default Qt locale and turns the first eight bytes of a text's sort
 * key into one integer. The constructor configures the collator once, Of reads with it, and the
 * destructor closes it. A null collator stands for "no prefixes".
 */
#include "dbf/memtable/collation_prefix.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <QLocale>

namespace zarn {

CollationPrefix::CollationPrefix(bool case_insensitive) {
  const QLocale locale;
  if (locale.language() == QLocale::C) return;
  UErrorCode status = U_ZERO_ERROR;
  // BCP 47 tags use hyphens where ICU locale ids use underscores, so de-CH becomes de_CH.
  collator_ = ucol_open(locale.bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
  ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  ucol_setAttribute(collator_, UCOL_STRENGTH, case_insensitive ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH, &status);
  ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
  ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  // One status is threaded through every call, and ICU calls return at once when it already holds
  // a failure, so this single check covers the open and all four settings.
  if (U_FAILURE(status)) {
    ucol_close(collator_);
    collator_ = nullptr;
  }
}

CollationPrefix::~CollationPrefix() {
  if (collator_) ucol_close(collator_);
}

uint64_t CollationPrefix::Of(const QString& text) const {
  if (!collator_) return 0;
  UCharIterator iterator;
  uiter_setString(&iterator, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  uint32_t state[2] = {0, 0};
  uint8_t bytes[8] = {};
  UErrorCode status = U_ZERO_ERROR;
  ucol_nextSortKeyPart(collator_, &iterator, state, bytes, sizeof bytes, &status);
  if (U_FAILURE(status)) return 0;
  uint64_t prefix = 0;
  // Each byte enters from the low end, so bytes[0] ends up on top: {0x2A, 0x01, 0, ...} gives
  // 0x2A01000000000000.
  for (uint8_t byte : bytes) prefix = prefix << 8 | byte;
  return prefix;
}

}  // namespace zarn
