#include "platform/collation.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

namespace zarn {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

class CollationTest : public ::testing::TestWithParam<QLocale::Language> {
 protected:
  void SetUp() override {
    saved_ = QLocale();
    QLocale::setDefault(QLocale(GetParam(), GetParam() == QLocale::Czech ? QLocale::CzechRepublic : QLocale::AnyTerritory));
  }
  void TearDown() override { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

// Texts where Czech differs from code-unit order, case and accents that tie
// at lower strengths, a prefix of another text and texts longer than a prefix.
const char16_t* const kTexts[] = {
    u"", u"a", u"A", u"á", u"b", u"c", u"C", u"č", u"Č", u"d", u"h", u"ch", u"Ch", u"CH", u"i", u"r", u"ř",
    u"s", u"š", u"z", u"ž", u"Žatec", u"zatec", u"Chomutov", u"Hodonín", u"Cheb", u"Čáslav", u"Cáslav",
    u"pšenice ozimá", u"pšenice ozimá 2024", u"Pšenice ozimá", u"123", u"12", u"-", u" ", u"a b", u"ab"};

TEST_P(CollationTest, KeysCompareAsTheCollatorComparesTheTexts) {
  for (const bool case_insensitive : {false, true}) {
    const Collation collation(case_insensitive);
    QCollator collator;
    collator.setCaseSensitivity(case_insensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    for (const char16_t* a : kTexts) {
      for (const char16_t* b : kTexts) {
        const QString ta = QString::fromUtf16(a), tb = QString::fromUtf16(b);
        EXPECT_EQ(Sign(collation.KeyOf(ta).compare(collation.KeyOf(tb))), Sign(collator.compare(ta, tb)))
            << ta.toStdString() << " / " << tb.toStdString() << (case_insensitive ? " ignoring case" : "");
      }
    }
  }
}

TEST_P(CollationTest, PrefixIsTheBeginningOfTheKey) {
  for (const bool case_insensitive : {false, true}) {
    const Collation collation(case_insensitive);
    for (const char16_t* text : kTexts) {
      const QString t = QString::fromUtf16(text);
      EXPECT_EQ(collation.PrefixOf(t), KeyPrefix(collation.KeyOf(t))) << t.toStdString();
      if (!t.isEmpty()) {
        EXPECT_NE(collation.PrefixOf(t), 0u) << t.toStdString();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, CollationTest, ::testing::Values(QLocale::Czech, QLocale::C),
                         [](const auto& info) { return info.param == QLocale::C ? "C" : "Czech"; });

}  // namespace
}  // namespace zarn
