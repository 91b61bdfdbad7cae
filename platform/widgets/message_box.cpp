/*
 * Builds and runs the shared message box as a modal QDialog, or hands it to the active
 * ScriptedMessageBox. g_script is the one link between the two: the script's constructor sets it,
 * its destructor clears it, and Execute checks it before any window is made. Texts arrive as
 * Windows-1250 and are converted to QString only when the dialog is built.
 */
#include "platform/widgets/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cassert>

#include "platform/win1250.h"

namespace zarn {
namespace {

// The live script, or null while boxes are really shown.
ScriptedMessageBox* g_script = nullptr;

QStyle::StandardPixmap PixmapOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Help:
      return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Information:
      return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Stop:
      return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Warning:
      return QStyle::SP_MessageBoxWarning;
  }
  // Reached only for a value outside the enum.
  return QStyle::SP_MessageBoxInformation;
}

// Line breaks of the texts are CR LF or LF; the label wants LF only.
QString LabelText(const std::string& text) {
  return FromWin1250(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Builds the box's window: icon and text side by side, the buttons centred
// below them. The buttons end the dialog with mrOk and mrNo.
void BuildBox(QDialog& box, const AppMessageBox& message, const std::vector<std::string>& captions) {
  box.setWindowTitle(FromWin1250(message.Caption));
  box.setObjectName(QStringLiteral("messageBox"));
  auto* icon = new QLabel;
  // The icon size follows the current style's metric for message box icons.
  const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  icon->setPixmap(box.style()->standardIcon(PixmapOf(message.Icon)).pixmap(size, size));
  icon->setAlignment(Qt::AlignTop);
  auto* text = new QLabel(LabelText(message.Text));
  text->setObjectName(QStringLiteral("messageText"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setMinimumWidth(220);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(10);
  top->addWidget(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Button i ends the dialog with results[i]; Execute passes at most two captions, matching this
  // array.
  const ModalResult results[] = {mrOk, mrNo};
  for (size_t i = 0; i < captions.size(); ++i) {
    auto* button = new QPushButton(FromWin1250(captions[i]));
    // The names messageButton1 and messageButton2 let tests find the buttons.
    button->setObjectName(QStringLiteral("messageButton%1").arg(i + 1));
    button->setMinimumWidth(75);
    const ModalResult result = results[i];
    QObject::connect(button, &QPushButton::clicked, &box, [&box, result] { box.done(result); });
    buttons->addWidget(button);
    // The first button is the default, so Enter presses it.
    if (i == 0) button->setDefault(true);
  }
  buttons->addStretch();
  auto* layout = new QVBoxLayout(&box);
  layout->setContentsMargins(14, 14, 14, 10);
  layout->addLayout(top);
  layout->addSpacing(10);
  layout->addLayout(buttons);
  // Fixed to its natural size so that the box cannot be resized.
  box.setFixedSize(box.sizeHint());
}

}  // namespace

// The second caption is written in UTF-8 here and converted, since every text field holds
// Windows-1250.
AppMessageBox::AppMessageBox() : Caption("Tarvol05"), FirstButton("OK"), SecondButton(Utf8ToWin1250("Zpět")) {}

ModalResult AppMessageBox::Execute(QWidget* parent) const {
  if (g_script != nullptr) return g_script->Answer(*this);
  std::vector<std::string> captions = {FirstButton};
  if (ButtonCount >= 2) captions.push_back(SecondButton);
  // Parented to the top-level window of `parent`, so the box centres on that window.
  QDialog box(parent != nullptr ? parent->window() : nullptr,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  BuildBox(box, *this, captions);
  // reject() (Escape, the title bar) gives QDialog::Rejected, which is 0.
  const int result = box.exec();
  // Only mrOk and mrNo come from the buttons; any other code, such as 0 from reject(), is reported
  // as mrCancel.
  return result == mrOk || result == mrNo ? static_cast<ModalResult>(result) : mrCancel;
}

void ShowNotice(QWidget* parent, const std::string& text, MessageIcon icon) {
  AppMessageBox box;
  box.Text = text;
  box.Icon = icon;
  box.Execute(parent);
}

void ShowApplicationError(QWidget* parent, const std::string& message) {
  ShowNotice(parent, message, MessageIcon::Stop);
}

ScriptedMessageBox::ScriptedMessageBox(std::deque<ModalResult> answers) : answers_(std::move(answers)) {
  // Only one script may exist at a time.
  assert(g_script == nullptr);
  g_script = this;
}

ScriptedMessageBox::~ScriptedMessageBox() { g_script = nullptr; }

ModalResult ScriptedMessageBox::Answer(const AppMessageBox& box) {
  ShownMessageBox shown{box.Text, box.Icon, {box.FirstButton}};
  if (box.ButtonCount >= 2) shown.buttons.push_back(box.SecondButton);
  shown_.push_back(std::move(shown));
  // The box is recorded even when no answer is left.
  if (answers_.empty()) return mrCancel;
  const ModalResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace zarn
