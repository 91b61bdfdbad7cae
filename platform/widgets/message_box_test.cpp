/*
 * Tests the shared message box in two ways. A ScriptedMessageBox records each box and answers in
 * order. A real modal dialog is driven from a zero-delay timer that fires inside the dialog's own
 * event loop. The real-box cases check the caption, the text shown, the number of buttons and the
 * result of each way of closing.
 */
#include "platform/widgets/message_box.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "platform/widgets/test_application.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }
};

TEST_F(MessageBoxTest, ScriptAnswersInOrderRecordsEachBoxAndThenAnswersCancel) {
  // Two answers for three boxes: the third finds the script empty and gets mrCancel.
  ScriptedMessageBox script({mrNo, mrOk});
  AppMessageBox box;
  box.Text = Utf8ToWin1250("Zapsat provedené změny?");
  box.ButtonCount = 2;
  box.Icon = MessageIcon::Help;
  EXPECT_EQ(box.Execute(nullptr), mrNo);
  EXPECT_EQ(box.Execute(nullptr), mrOk);
  EXPECT_EQ(box.Execute(nullptr), mrCancel);
  ASSERT_EQ(script.Shown().size(), 3u);
  EXPECT_EQ(script.Shown()[0].text, Utf8ToWin1250("Zapsat provedené změny?"));
  EXPECT_EQ(script.Shown()[0].icon, MessageIcon::Help);
  EXPECT_EQ(script.Shown()[0].buttons, (std::vector<std::string>{"OK", Utf8ToWin1250("Zpět")}));
  EXPECT_EQ(script.AnswersLeft(), 0u);
}

TEST_F(MessageBoxTest, ApplicationErrorIsAStopBoxWithOneOkButton) {
  ScriptedMessageBox script;
  ShowApplicationError(nullptr, "Access denied for user 'x'");
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_EQ(script.Shown()[0].text, "Access denied for user 'x'");
  EXPECT_EQ(script.Shown()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(script.Shown()[0].buttons, std::vector<std::string>{"OK"});
}

// Shows the real box and, once it is up, acts on it as a person would.
ModalResult RunRealBox(const AppMessageBox& box, std::function<void(QDialog&)> act, QString* seen_text = nullptr,
                       int* seen_buttons = nullptr) {
  QWidget owner;
  owner.resize(400, 300);
  owner.show();
  // The zero-delay timer fires once exec() has started its event loop, when the box is the active
  // modal widget.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tarvol05"));
    // The label is found by the object name that BuildBox gives it.
    if (seen_text) *seen_text = dialog->findChild<QLabel*>(QStringLiteral("messageText"))->text();
    if (seen_buttons) *seen_buttons = dialog->findChildren<QPushButton*>().size();
    act(*dialog);
  });
  // owner gives the box a parent window and lives until the box has closed.
  return box.Execute(&owner);
}

void Click(QDialog& dialog, const char* name) { dialog.findChild<QPushButton*>(QLatin1String(name))->click(); }

TEST_F(MessageBoxTest, RealBoxReturnsOkNoOrCancelByHowItIsClosed) {
  AppMessageBox box;
  box.Text = Utf8ToWin1250("Opravdu zrušit záznam?");
  box.ButtonCount = 2;
  const struct {
    const char* how;
    std::function<void(QDialog&)> act;
    ModalResult expected;
  } cases[] = {
      {"first button", [](QDialog& d) { Click(d, "messageButton1"); }, mrOk},
      {"second button", [](QDialog& d) { Click(d, "messageButton2"); }, mrNo},
      {"Escape",
       [](QDialog& d) {
         // Escape rejects the dialog, which Execute maps to mrCancel.
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&d, &escape);
       },
       mrCancel},
      {"title bar close", [](QDialog& d) { d.close(); }, mrCancel},
  };
  // The same box is shown four times, once for each way of closing it.
  for (const auto& c : cases) EXPECT_EQ(RunRealBox(box, c.act), c.expected) << c.how;
}

TEST_F(MessageBoxTest, RealBoxShowsTheTextAndOnlyTheAskedButtons) {
  AppMessageBox box;
  box.Text = Utf8ToWin1250("Kod žadatele 0123 nenalezen!");
  box.Icon = MessageIcon::Warning;
  QString text;
  int buttons = 0;
  EXPECT_EQ(RunRealBox(
                box, [](QDialog& d) { Click(d, "messageButton1"); }, &text, &buttons),
            mrOk);
  EXPECT_EQ(text, QString::fromUtf8("Kod žadatele 0123 nenalezen!"));
  // ButtonCount is left at 1, so only one button is built.
  EXPECT_EQ(buttons, 1);
}

}  // namespace
}  // namespace zarn
