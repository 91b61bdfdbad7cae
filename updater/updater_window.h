// UpdaterWindow: the updater's window "Aktualizace číselníků". The user picks a table
// in " Soubor ", the extent in " Jak ", optionally "do Tarvolu", and presses
// "aktualizuj"; with tablesToRun set in zembu.ini the window does the same
// for each listed table by itself and closes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "services/server_connection.h"
#include "updater/message_dialog.h"
#include "updater/settings.h"
#include "updater/update_action.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zarn {

class ProgressWindow;

class UpdaterWindow : public QWidget {
  Q_OBJECT

 public:
  // `argument_list` is the command line, the program's name first. With
  // `start_up` the window runs onCreate as the program does; layout tests
  // pass false.
  explicit UpdaterWindow(std::vector<std::string> argument_list, bool start_up = true, QWidget* parent = nullptr);
  ~UpdaterWindow() override;

  // Reads the settings and the command line, connects, sets the DBF folder.
  void onCreate();
  // Hand-over mode set-up; with tablesToRun the automatic run follows
  // as soon as the window is up.
  void onShow();
  // Each listed table in turn with the progress window, then off the screen
  // and closed. An error ends the run at its table; the window then stays.
  void runUnattended();
  // "aktualizuj": the action for the chosen table. Raises what the action
  // raises. Does nothing while a copy runs.
  void run();
  bool copyRunning() const { return copies_running_ > 0; }

  // The chosen table's number in " Soubor ", -1 for none.
  int tableIndex() const;
  void setTableIndex(int index);
  bool selectionOnly() const;  // " Jak " is "výběr"

  UpdaterSettings settings;
  std::vector<std::string> arguments;
  ServerConnection connection;
  UpdateAction action;
  std::string table;  // the chosen table's name

  QPushButton* runButton;
  QGroupBox* tableGroup;
  QButtonGroup* tableButtons;
  QGroupBox* howGroup;
  QRadioButton* wholeRadio;
  QRadioButton* selectionRadio;
  QCheckBox* handOverCheck;
  MessageDialog messages;
  QPointer<ProgressWindow> progressWindow;

 signals:
  // The window has closed for good (a close during a copy waits for it).
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class CopyScope;

  // Runs the button's action; an error is shown in the application's error
  // display. Returns whether the action ended without one.
  bool runAction();
  void showMessage(const std::string& text, MessageIcon icon_kind);
  // While a copy runs (the progress window lets events through), the
  // actions are disabled and a close waits: it happens once the last copy
  // has ended.
  void beginCopy();
  void endCopy();

  bool shown_once_ = false;
  bool action_running_ = false;
  int copies_running_ = 0;
  bool close_pending_ = false;
  bool tarvol_started_ = false;
  std::vector<std::pair<QWidget*, bool>> enabled_before_copy_;
};

}  // namespace zarn
