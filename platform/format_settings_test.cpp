#include "platform/format_settings.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <optional>

#include "platform/datetime.h"

namespace zarn {
namespace {

class LocaleChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    FormatSettings() = saved_;
  }
  const TFormatSettings saved_ = FormatSettings();
};

TEST_F(LocaleChoiceTest, NoLocaleGivesCzechFiguresAndCzechOrder) {
  QLocale::setDefault(QLocale::c());
  InitFormatSettingsFromLocale();
  EXPECT_EQ(QLocale().language(), QLocale::Czech);
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(FormatSettings().ThousandSeparator, '\xA0');
  // Czech order: "Č" sorts between "C" and "D", not after "Z" as its bytes do.
  QCollator collator;
  EXPECT_LT(collator.compare(QString::fromUtf8("Čáslav"), QStringLiteral("Dačice")), 0);
  EXPECT_LT(collator.compare(QStringLiteral("Cukrovar"), QString::fromUtf8("Čáslav")), 0);
  // and "Ch" is a letter of its own after "H".
  EXPECT_LT(collator.compare(QStringLiteral("Hodonín"), QStringLiteral("Cheb")), 0);
}

TEST_F(LocaleChoiceTest, ALocaleTheUserChoseIsKept) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  InitFormatSettingsFromLocale();
  EXPECT_EQ(QLocale().language(), QLocale::English);
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings().ThousandSeparator, ',');
}

// Slovak writes "d. M. yyyy", and so does Czech on some systems (Wine's):
// the stored short date keeps one dot between the parts and reads back.
TEST_F(LocaleChoiceTest, BlanksAfterTheSeparatorsLeaveTheShortDate) {
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  InitFormatSettingsFromLocale();
  EXPECT_EQ(FormatSettings().ShortDateFormat, "d.M.yyyy");
  EXPECT_EQ(FormatSettings().DateSeparator, '.');
  const TDateTime date = EncodeDate(2026, 12, 13);
  EXPECT_EQ(DateToStr(date), "13.12.2026");
  EXPECT_EQ(TryStrToDate(DateToStr(date)), std::optional<TDateTime>(date));
}

}  // namespace
}  // namespace zarn
