/*
 * Tests DateEdit, a date field made of a line edit, a button and a calendar popup, against the
 * Czech short date format. The fixture swaps the process-wide format settings for the Czech ones
 * before each test and puts the previous ones back afterwards. Expected texts such as "5.3.2006"
 * therefore do not depend on the machine's locale.
 */
#include "platform/widgets/date_edit.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/format_settings.h"
#include "platform/widgets/test_application.h"

namespace zarn {
namespace {

class DateEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // Saved by value so that TearDown can restore it even when a test fails.
    saved = FormatSettings();
    FormatSettings() = CzechFormatSettings();
  }
  void TearDown() override { FormatSettings() = saved; }
  TFormatSettings saved;
};

TEST_F(DateEditTest, ShowsTheShortDateAndReadsTypedDates) {
  DateEdit edit;
  edit.SetDate(EncodeDate(2006, 3, 5));
  EXPECT_EQ(edit.Edit()->text(), "5.3.2006");
  edit.Edit()->setText("10.11.1999");
  EXPECT_EQ(edit.Date(), EncodeDate(1999, 11, 10));
  EXPECT_TRUE(edit.IsValid());
}

TEST_F(DateEditTest, ZeroDateIsAnEmptyFieldAndBadTextIsKeptButMarked) {
  DateEdit edit;
  edit.SetDate(0);
  EXPECT_TRUE(edit.IsEmpty());
  EXPECT_EQ(edit.Date(), 0);
  // February 31 is not a real date, so the text stays as typed and Date() falls back to 0. The
  // line edit also gets the "invalidDate" property, which a correct date clears again.
  edit.Edit()->setText("31.2.2006");
  EXPECT_FALSE(edit.IsValid());
  EXPECT_EQ(edit.Date(), 0);
  EXPECT_EQ(edit.Edit()->text(), "31.2.2006");
  EXPECT_TRUE(edit.Edit()->property("invalidDate").toBool());
  edit.Edit()->setText("28.2.2006");
  EXPECT_FALSE(edit.Edit()->property("invalidDate").toBool());
}

TEST_F(DateEditTest, CalendarOpensOnTheFieldsDateAndAPickedDayIsTaken) {
  DateEdit edit;
  edit.show();
  edit.SetDate(EncodeDate(2006, 3, 5));
  // -1 marks that DateChanged was never emitted, since no valid date here is -1.
  TDateTime changed = -1;
  QObject::connect(&edit, &DateEdit::DateChanged, [&](TDateTime d) { changed = d; });
  edit.Button()->click();
  ASSERT_NE(edit.Calendar(), nullptr);
  EXPECT_EQ(edit.Calendar()->selectedDate(), QDate(2006, 3, 5));
  emit edit.Calendar()->clicked(QDate(2007, 7, 6));
  EXPECT_EQ(edit.Date(), EncodeDate(2007, 7, 6));
  EXPECT_EQ(changed, EncodeDate(2007, 7, 6));
  // The calendar counts as gone only once the deferred deletions have been run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(edit.Calendar(), nullptr);
}

TEST_F(DateEditTest, LeavingTheFieldIsReportedOnce) {
  QWidget window;
  auto* date = new DateEdit(&window);
  auto* next = new QLineEdit(&window);
  next->move(0, 40);
  window.show();
  QApplication::setActiveWindow(&window);
  int exits = 0;
  QObject::connect(date, &DateEdit::Exited, [&] { ++exits; });
  date->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), date->Edit());
  // Moving the focus to a sibling field must emit Exited exactly once, not once per inner widget.
  next->setFocus();
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace zarn
