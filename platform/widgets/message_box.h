// The shared message box (`AppMessageBox`): every question and notice of the programs
// goes through it, so that tests can answer it without a person.
#pragma once

#include <deque>
#include <string>
#include <vector>

class QWidget;

namespace zarn {

enum class MessageIcon { Help, Information, Stop, Warning };

// The results a modal window gives back, with the platform's numbers.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrNo = 7 };

// One use of the box: the caller sets the text, one or two buttons with their
// captions and an icon, then calls Execute. All texts are Windows-1250.
class AppMessageBox {
 public:
  AppMessageBox();

  std::string Text;
  std::string Caption;       // window caption, "Tarvol05" unless set
  int ButtonCount = 1;       // number of buttons, 1 or 2
  std::string FirstButton;   // "OK" unless set
  std::string SecondButton;  // "Zpět" unless set
  MessageIcon Icon = MessageIcon::Information;

  // Shows the box modally with its caption, centred on `parent`'s
  // window (on the screen without one). The first button gives mrOk, the
  // second mrNo; Escape or the title bar's close button give mrCancel. While
  // a ScriptedMessageBox exists no window opens: the box is recorded and answered
  // from the script.
  ModalResult Execute(QWidget* parent) const;
};

// A notice: `text` (Windows-1250) in the shared box with `icon` and one
// button "OK", centred on `parent`'s window.
void ShowNotice(QWidget* parent, const std::string& text, MessageIcon icon);

// The application's standard error display: `message` (Windows-1250) in the
// shared box with the stop icon and one button "OK".
void ShowApplicationError(QWidget* parent, const std::string& message);

// What one box would have shown, as a scripted answer records it.
struct ShownMessageBox {
  std::string text;
  MessageIcon icon = MessageIcon::Information;
  std::vector<std::string> buttons;  // captions, in order
};

// While an object of this class lives, every box of the process is answered
// from `answers` in order instead of being shown; once the answers run out a
// box is answered mrCancel, as if the person had closed it. Only one script
// may be active at a time.
class ScriptedMessageBox {
 public:
  explicit ScriptedMessageBox(std::deque<ModalResult> answers = {});
  ~ScriptedMessageBox();
  ScriptedMessageBox(const ScriptedMessageBox&) = delete;
  ScriptedMessageBox& operator=(const ScriptedMessageBox&) = delete;

  const std::vector<ShownMessageBox>& Shown() const { return shown_; }
  size_t AnswersLeft() const { return answers_.size(); }

 private:
  friend class AppMessageBox;
  ModalResult Answer(const AppMessageBox& box);

  std::deque<ModalResult> answers_;
  std::vector<ShownMessageBox> shown_;
};

}  // namespace zarn
