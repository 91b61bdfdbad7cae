#include "register/search_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dbf/memtable/mem_table.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "register/widget_testing.h"

namespace zarn {
namespace {

using testing::Child;

// Enter pressed in `widget`, delivered as the window system would.
void Enter(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

class SearchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.FieldDefs().Add("nazev", ftString, 20);
    list_.FieldDefs().Add("rok", ftInteger);
    list_.Open();
    int year = 2004;
    for (const char* name : {"Agro Brno", "ŠLECHTITEL", "Osiva Šlechtění", "agrotrade"}) {
      list_.Append();
      list_.FieldByName("nazev").SetAsString(Utf8ToWin1250(name));
      list_.FieldByName("rok").SetAsInteger(year++);
      list_.Post();
    }
  }
  TDsMemTable list_;
};

TEST_F(SearchDialogTest, FindsTheTextAnywhereInAValueInAnyCase) {
  const TField& name_column = list_.FieldByName("nazev");
  const struct {
    const char* text;
    int from;
    int row;
  } cases[] = {{"agro", 0, 0}, {"agro", 1, 3}, {"šlecht", 0, 1}, {"ŠLECHTĚ", 0, 2}, {"brno", 1, -1}, {"", 2, 2},
               {"xyz", 0, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(findInList(list_, name_column, Utf8ToWin1250(c.text), c.from), c.row) << c.text << " " << c.from;
  EXPECT_EQ(findInList(list_, list_.FieldByName("rok"), "06"), 2);
}

// Typing moves the list to the first row containing the text; Enter moves it
// to the next one and, past the last, starts from the top again.
TEST_F(SearchDialogTest, TypingMovesTheListAndEnterGoesToTheNextMatch) {
  TestApplication();
  list_.First();
  SearchDialog dialog(list_, {&list_.FieldByName("nazev"), &list_.FieldByName("rok")}, &list_.FieldByName("nazev"));
  dialog.show();
  QLineEdit* text = Child<QLineEdit>(dialog, "textEdit");
  const QLabel* found = Child<QLabel>(dialog, "foundValueLabel");
  text->setFocus();
  text->setText(QStringLiteral("grO"));
  EXPECT_EQ(list_.RecNo(), 1);
  EXPECT_EQ(found->text(), QStringLiteral("Agro Brno"));
  Enter(text);
  EXPECT_EQ(dialog.foundRow(), 3);
  EXPECT_EQ(list_.RecNo(), 4);
  EXPECT_EQ(found->text(), QStringLiteral("agrotrade"));
  Enter(text);  // no match after the last one: the list stays
  EXPECT_EQ(dialog.foundRow(), -1);
  EXPECT_EQ(found->text(), QStringLiteral("nenalezeno"));
  EXPECT_EQ(list_.RecNo(), 4);
  Enter(text);  // and the next Enter starts from the top
  EXPECT_EQ(list_.RecNo(), 1);
  EXPECT_TRUE(dialog.isVisible());  // Enter never closes the dialog
  text->setText(QStringLiteral("xyz"));
  EXPECT_EQ(found->text(), QStringLiteral("nenalezeno"));
  EXPECT_EQ(list_.RecNo(), 1);  // a text not found leaves the list where it is

  Child<QComboBox>(dialog, "columnCombo")->setCurrentIndex(1);
  text->setText(QStringLiteral("07"));
  EXPECT_EQ(list_.RecNo(), 4);
  Child<QPushButton>(dialog, "okButton")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(list_.RecNo(), 4);
}

TEST_F(SearchDialogTest, BackPutsTheListOnItsFormerRow) {
  TestApplication();
  list_.First();
  list_.Next();
  SearchDialog dialog(list_, {&list_.FieldByName("nazev")}, &list_.FieldByName("nazev"));
  Child<QLineEdit>(dialog, "textEdit")->setText(QString::fromUtf8("osiva"));
  EXPECT_EQ(list_.RecNo(), 3);
  Child<QPushButton>(dialog, "backButton")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(list_.RecNo(), 2);
}

}  // namespace
}  // namespace zarn
