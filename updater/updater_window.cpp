/*
 * Qt window for the updater: the run button, the eight table choices, whole or selection, and the
 * hand-over box. The constructor builds the layout and routes the action's messages and progress
 * to the window. onCreate reads the settings and connects. The first show applies the hand-over
 * mode and, when tables are set, schedules runUnattended, which runs each table through runAction
 * and then closes. beginCopy and endCopy keep a counter, disabling the controls and restoring
 * their earlier states. closeEvent defers a close while a copy runs and, in hand-over mode, starts
 * the seed-trading program once.
 */
#include "updater/updater_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <initializer_list>

#include "platform/widgets/message_box.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/win1250.h"
#include "updater/hand_over.h"
#include "updater/progress_window.h"
#include "updater/tables.h"

namespace zarn {

namespace {
// Far above any screen: the automatic run ends with the window out of sight.
constexpr int kOffScreen = -3000;
// The choices of " Soubor " that the hand-over cannot take.
constexpr int kNoHandOver[] = {2, 3, 4};  // prace, okres, ku
}  // namespace

// Marks a copy as running for as long as it lives.
class UpdaterWindow::CopyScope {
 public:
  // Pairs beginCopy with endCopy on every exit, exceptions included.
  explicit CopyScope(UpdaterWindow* window) : window_(window) { window_->beginCopy(); }
  ~CopyScope() { window_->endCopy(); }
  CopyScope(const CopyScope&) = delete;
  CopyScope& operator=(const CopyScope&) = delete;

 private:
  UpdaterWindow* window_;
};

UpdaterWindow::UpdaterWindow(std::vector<std::string> argument_list, bool start_up, QWidget* parent)
    : QWidget(parent),
      arguments(std::move(argument_list)),
      action(connection),
      runButton(new QPushButton(QStringLiteral("aktualizuj"))),
      tableGroup(new QGroupBox(QStringLiteral(" Soubor "))),
      tableButtons(new QButtonGroup(this)),
      howGroup(new QGroupBox(QStringLiteral(" Jak "))),
      wholeRadio(new QRadioButton(QStringLiteral("celý"))),
      selectionRadio(new QRadioButton(QStringLiteral("výběr"))),
      handOverCheck(new QCheckBox(QStringLiteral("do Tarvolu"))),
      messages(Utf8ToWin1250("Aktualizace DBF z SQL")) {
  setObjectName(QStringLiteral("updaterWindow"));
  setWindowTitle(QStringLiteral("Aktualizace číselníků"));
  runButton->setObjectName(QStringLiteral("runButton"));
  tableGroup->setObjectName(QStringLiteral("tableGroup"));
  howGroup->setObjectName(QStringLiteral("howGroup"));
  handOverCheck->setObjectName(QStringLiteral("handOverCheck"));

  auto* file_names = new QGridLayout(tableGroup);
  // Button ids are indexes into kTables, which tableIndex and setTableIndex use. Rows come from i
  // % 4 and columns from i / 4, so index 5, "dealertopc", sits in row 1, column 1.
  for (int i = 0; i < static_cast<int>(kTables.size()); ++i) {
    auto* choice_value = new QRadioButton(QString::fromLatin1(kTables[i]));
    tableButtons->addButton(choice_value, i);
    file_names->addWidget(choice_value, i % 4, i / 4);
  }
  auto* how = new QVBoxLayout(howGroup);
  how->addWidget(wholeRadio);
  how->addWidget(selectionRadio);
  how->addStretch();
  wholeRadio->setChecked(true);

  runButton->setMinimumHeight(32);
  auto* right_aligned = new QVBoxLayout;
  right_aligned->addWidget(howGroup);
  right_aligned->addWidget(handOverCheck);
  right_aligned->addStretch();
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setHorizontalSpacing(12);
  layout->addWidget(runButton, 0, 0, 1, 2);
  layout->addWidget(tableGroup, 1, 0);
  layout->addLayout(right_aligned, 1, 1);
  setFixedSize(340, 230);

  connect(runButton, &QPushButton::clicked, this, [this] { runAction(); });
  action.report = [this](const std::string& text, MessageIcon icon_kind) { showMessage(text, icon_kind); };
  // Progress is shown only while a progress window exists; the QPointer turns null once that
  // window is deleted.
  action.progress = [this](int done, int total_rows) {
    if (progressWindow) progressWindow->showProgress(done, total_rows);
  };
  // Without start_up the settings are not read and no connection is made.
  if (start_up) onCreate();
}

UpdaterWindow::~UpdaterWindow() = default;

void UpdaterWindow::onCreate() {
  connection.Disconnect();
  settings = readUpdaterSettings();
  action.folder.SetDatabaseName(settings.dataFolder);
  action.onlyChanged = onlyChangedFromArguments(arguments);
  // A set tables-to-run text makes the run automatic, which shows no completion messages.
  action.interactive = settings.tablesToRun.empty();
  // A failed connection is only reported; the window stays usable.
  try {
    connection.Settings() = connectionSettings(settings);
    WaitCursor wait_for_end;
    connection.Connect();
    connection.RunConnectionSetup();
  } catch (const std::exception& error_text) {
    ShowApplicationError(this, error_text.what());
  }
}

void UpdaterWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // showEvent fires on every show, so onShow runs only the first time.
  if (shown_once_) return;
  shown_once_ = true;
  onShow();
}

void UpdaterWindow::onShow() {
  if (settings.handOverMode()) {
    howGroup->setEnabled(false);
    handOverCheck->setChecked(true);
    // Ids 2, 3 and 4 (prace, okres, ku) are turned off for the hand-over.
    for (int index : kNoHandOver) tableButtons->button(index)->setEnabled(false);
    // In hand-over mode the current folder replaces dataFolder.
    action.folder.SetDatabaseName("./");
  }
  if (settings.tablesToRun.empty()) return;
  // After the window has painted, as the user would see it start.
  QTimer::singleShot(0, this, &UpdaterWindow::runUnattended);
}

void UpdaterWindow::runUnattended() {
  {
    CopyScope copying(this);
    progressWindow = new ProgressWindow(this);
    // For example, "10" runs adresar (0) and then cenik (1).
    for (int number : tableNumbers(settings.tablesToRun)) {
      setTableIndex(number);
      progressWindow->setCaption("Aktualizuji " + upperCase(kTables[number]));
      progressWindow->showNow();
      QApplication::processEvents();
      // The first failure ends the run with the window still on screen and open.
      if (!runAction()) {
        delete progressWindow;
        return;
      }
    }
    // The progress window is deleted inside the scope, before endCopy restores the controls.
    delete progressWindow;
  }
  move(x(), kOffScreen);
  QApplication::processEvents();
  // The close comes after the copy scope has ended, so endCopy has already run.
  close();
}

void UpdaterWindow::run() {
  // A click that arrives while a copy lets events through finds the button
  // disabled; anything else that calls in meanwhile is turned away here.
  if (action_running_) return;
  // Resets to false on every exit, a throw included.
  const QScopedValueRollback<bool> running(action_running_, true);
  const int index = tableIndex();
  // checkedId is -1 when no table is chosen.
  if (index < 0) {
    showMessage(Utf8ToWin1250("Vyberte číselník, který se má aktualizovat."), MessageIcon::Stop);
    return;
  }
  table = kTables[index];
  // A press by hand gets its own progress window; the automatic run has one.
  const bool own_progress = progressWindow == nullptr;
  if (own_progress) {
    progressWindow = new ProgressWindow(this);
    progressWindow->setCaption("Aktualizuji " + upperCase(table));
    progressWindow->showNow();
  }
  // Declared before copying, so it is destroyed after it: endCopy runs before the window run()
  // made itself is deleted, on return or throw.
  struct Cleanup {
    QPointer<ProgressWindow>& frame_window;
    bool own_file;
    ~Cleanup() {
      if (own_file) delete frame_window;
    }
  } cleanup{progressWindow, own_progress};
  CopyScope copying(this);
  WaitCursor wait_for_end;
  exportTable(action, table, selectionOnly(), handOverCheck->isChecked());
}

void UpdaterWindow::beginCopy() {
  // In nested scopes (runUnattended, then run) only the outermost saves states and disables the
  // controls.
  if (copies_running_++ > 0) return;
  enabled_before_copy_.clear();
  // The saved states keep the controls that the hand-over mode turned off still off after a copy.
  for (QWidget* control : std::initializer_list<QWidget*>{runButton, tableGroup, howGroup, handOverCheck}) {
    enabled_before_copy_.emplace_back(control, control->isEnabled());
    control->setEnabled(false);
  }
}

void UpdaterWindow::endCopy() {
  // Only the last endCopy restores the controls and carries out a deferred close.
  if (--copies_running_ > 0) return;
  for (const auto& [control, enabled] : enabled_before_copy_) control->setEnabled(enabled);
  // Closed from the event loop, once the copy's own code has returned.
  if (close_pending_) QTimer::singleShot(0, this, &QWidget::close);
}

bool UpdaterWindow::runAction() {
  try {
    run();
    return true;
  } catch (const std::exception& error_text) {
    // Hidden so that the error dialog is not covered.
    if (progressWindow) progressWindow->hide();
    ShowApplicationError(this, error_text.what());
    return false;
  }
}

void UpdaterWindow::showMessage(const std::string& text, MessageIcon icon_kind) {
  // The progress window stays on top and would cover the message.
  if (progressWindow) progressWindow->hide();
  messages.ShowMessage(this, text, icon_kind);
}

int UpdaterWindow::tableIndex() const { return tableButtons->checkedId(); }

void UpdaterWindow::setTableIndex(int index) {
  if (QAbstractButton* choice_value = tableButtons->button(index)) choice_value->setChecked(true);
}

bool UpdaterWindow::selectionOnly() const { return selectionRadio->isChecked(); }

void UpdaterWindow::closeEvent(QCloseEvent* event) {
  if (copyRunning()) {
    close_pending_ = true;
    // The ignored close is remembered, and endCopy issues it again.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  // tarvol_started_ keeps a repeated close from starting the program twice.
  if (settings.handOverMode() && !tarvol_started_) {
    tarvol_started_ = true;
    startTarvol(settings.tarvolFolder);
  }
  emit closed();
}

}  // namespace zarn
