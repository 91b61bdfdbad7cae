/*
 * Builds the register's main window and links it to its RegisterSession. The constructor lays out
 * the menus, a splitter holding the list area and the record area, the two side panels, the record
 * form and the control panel. It then hands the session the window's start-up steps as callbacks.
 * The window's first non-spontaneous show defers onShow to the event loop, and onShow runs the
 * Show and AfterShow parts of the start-up. The list and record states are told apart only by the
 * splitter position. Hiding the window hands the grid's current layout to the session to be saved.
 */
#include "register/main_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "platform/dataset/dataset_model.h"
#include "platform/widgets/busy_window.h"
#include "platform/widgets/delay.h"
#include "platform/widgets/enter_as_tab.h"
#include "platform/widgets/form_storage.h"
#include "platform/widgets/side_panel.h"
#include "platform/widgets/skin.h"
#include "platform/widgets/splash.h"
#include "platform/widgets/splitter.h"
#include "platform/win1250.h"
#include "register/record_form.h"
#include "register/settings_window.h"
#include "register/splash_picture.h"
#include "register/stored_names.h"
#include "services/workstation.h"
#include "services/update_check.h"

namespace zarn {
namespace {

// In the record state the splitter sits this many pixels above the splitter's full height, leaving
// that much room for the record form.
constexpr int kRecordFormHeight = 370;
constexpr int kRecordFormMinimumShown = 300;
constexpr int kSplashMinimumMs = 3000;
constexpr int kSplashPollMs = 500;
constexpr int kControlPanelStart = 57;
// The control panel starts at kControlPanelStart; after the first toggle it is set to the one-row
// or two-row height.
constexpr int kControlPanelOneRow = 60;
constexpr int kControlPanelTwoRows = 94;
constexpr int kSecondRowButtons = 8;

// Captions in this file are written as UTF-8 literals with Czech letters, so they are decoded as
// UTF-8, not Latin-1.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// The list is read-only, and one cell is selected at a time.
QTableView* makeGrid(const char* name, QWidget* parent) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(QLatin1String(name));
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setAlternatingRowColors(true);
  grid->verticalHeader()->setDefaultSectionSize(18);
  grid->verticalHeader()->setFixedWidth(12);
  return grid;
}

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(T(caption), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// With the default empty sequence the item gets no shortcut.
QAction* makeMenuItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {}) {
  QAction* item = menu->addAction(T(caption));
  item->setObjectName(QLatin1String(name));
  item->setShortcut(shortcut);
  return item;
}

// Adds the caption, then a framed, right-aligned value label that starts at "0,00". The skinRole
// property is set so the skin can style it, and 16 pixels of space separate each total from the
// next.
QLabel* makeTotal(QHBoxLayout* bar, const char* caption, const char* name) {
  bar->addWidget(new QLabel(T(caption)));
  auto* value = new QLabel(QStringLiteral("0,00"));
  value->setObjectName(QLatin1String(name));
  value->setProperty("skinRole", QStringLiteral("totals"));
  value->setMinimumWidth(110);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setFrameShape(QFrame::StyledPanel);
  bar->addWidget(value);
  bar->addSpacing(16);
  return value;
}

// Without autoFillBackground the widget would not paint the palette's Window colour, and the
// parent's background would show through.
void Fill(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

// The callbacks reach widgets the constructor builds later, which is why the constructor calls
// runStartup(Create) last, after every widget exists.
StartupScreen MainWindow::startupScreen() {
  return {[this] { showSplash(); },       [this] { takeSkinColours(); }, [this] { setSidePanelWidths(); },
          [this] { waitForSplash(); },    [this] { closeSplash(); },     [this] { showListState(); },
          [this] { checkForNewVersion(); }};
}

MainWindow::MainWindow(bool start_up, QWidget* parent) : QMainWindow(parent), session_(startupScreen()) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(T("Tarvol05 - Evidence licenčních poplatků"));
  // The skin's application style sheet would stop a plain setFont from
  // reaching the controls, so the window's font is given as a sheet too.
  setStyleSheet(QStringLiteral("* { font: bold 8pt \"Tahoma\"; }"));
  setMinimumSize(790, 620);
  resize(881, 663);
  buildMenus();

  auto* central = new QWidget(this);
  auto* body = new QWidget(central);
  body->setObjectName(QStringLiteral("body"));
  auto* body_layout = new QHBoxLayout(body);
  // Insets the splitter by the side panel bar width on both edges, the edges the partner and price
  // list panels are built on.
  body_layout->setContentsMargins(SidePanel::kBarWidth, 0, SidePanel::kBarWidth, 0);
  splitter = new Splitter(body);
  splitter->setObjectName(QStringLiteral("splitter"));
  splitter->SetPanes(buildListArea(), buildRecordArea());
  body_layout->addWidget(splitter);
  buildSidePanels(body);
  // The record form needs both side panels, so buildSidePanels must run before this line.
  recordForm = new RecordForm(session_, *partnerPanel, *priceListPanel, recordArea);
  recordArea->layout()->addWidget(recordForm);
  connectRecordForm();
  buildListMenu();
  connectListGrid();
  // connectListGrid and connectSession run after the record form and the list menu exist, so they
  // can wire those in.
  connectSession();
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(body, 1);
  layout->addWidget(buildControlPanel());
  setCentralWidget(central);

  // The centre code label's caption is bound to its stored key in the main window's section.
  formStorage = new FormStorage(this, stored::kMainWindowSection);
  formStorage->StoredControls = {{centreCodeLabel, StoredProperty::Caption, stored::kCentreCodeKey}};
  new EnterAsTab(this);
  // The window starts in the list state, with the splitter at full height and the record form
  // collapsed.
  showListState();
  if (start_up) session_.runStartup(StartupPart::Create);
}

// The record form and the grid's model go first: both are linked to data
// components of the session.
MainWindow::~MainWindow() {
  delete recordForm;
  delete listModel;
}

void MainWindow::buildMenus() {
  QMenu* main = menuBar()->addMenu(T("Hlavní nabídka"));
  newRecordAction = makeMenuItem(main, "newRecordAction", "Nový doklad", QKeySequence(Qt::CTRL | Qt::Key_N));
  editRecordAction = makeMenuItem(main, "editRecordAction", "Opravit", QKeySequence(Qt::CTRL | Qt::Key_O));
  main->addSeparator();
  exitMenuAction = makeMenuItem(main, "exitMenuAction", "Konec");
  QMenu* service_menu = menuBar()->addMenu(T("Servis"));
  twoButtonRowsAction = makeMenuItem(service_menu, "twoButtonRowsAction", "Dvě řady tlačítek");
  twoButtonRowsAction->setCheckable(true);
  settingsAction = makeMenuItem(service_menu, "settingsAction", "Nastavení programu");
  service_menu->addSeparator();
  forgetListLayoutAction = makeMenuItem(service_menu, "forgetListLayoutAction", "Smazat nastavení seznamu");
  checkVersionAction = makeMenuItem(service_menu, "checkVersionAction", "Kontrola nové verze");
  QMenu* help_menu = menuBar()->addMenu(T("Pomoc"));
  aboutAction = makeMenuItem(help_menu, "aboutAction", "O programu");
  QMenu* exit_menu = menuBar()->addMenu(T("Konec"));
  exitAction = makeMenuItem(exit_menu, "exitAction", "Opravdu");

  // Both exit items and the exit button close the window, which also goes through hideEvent.
  connect(exitMenuAction, &QAction::triggered, this, &QWidget::close);
  connect(exitAction, &QAction::triggered, this, &QWidget::close);
  connect(twoButtonRowsAction, &QAction::triggered, this, &MainWindow::toggleTwoButtonRows);
  connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
  connect(forgetListLayoutAction, &QAction::triggered, this, &MainWindow::forgetListLayout);
  connect(settingsAction, &QAction::triggered, this, &MainWindow::openSettings);
  connect(checkVersionAction, &QAction::triggered, this, &MainWindow::checkForNewVersion);
  // recordForm is read only when the item fires, so it may be created after these connections are
  // made.
  connect(newRecordAction, &QAction::triggered, this, [this] { recordForm->newRecord(); });
  connect(editRecordAction, &QAction::triggered, this, [this] { recordForm->editRecord(); });
}

QWidget* MainWindow::buildListArea() {
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("listArea"));
  listCaptionLabel = new QLabel(T("Seznam - Žadatelé"), area);
  listCaptionLabel->setObjectName(QStringLiteral("listCaptionLabel"));
  listCaptionLabel->setProperty("skinRole", QStringLiteral("caption"));
  listGrid = makeGrid("listGrid", area);
  auto* totals = new QHBoxLayout;
  totals->setContentsMargins(4, 2, 4, 2);
  totals->addStretch();
  totalQuantityLabel = makeTotal(totals, "Množství", "totalQuantityLabel");
  totalFeesLabel = makeTotal(totals, "Poplatky", "totalFeesLabel");
  totalPaidLabel = makeTotal(totals, "Zaplaceno", "totalPaidLabel");
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(listCaptionLabel);
  layout->addWidget(listGrid, 1);
  layout->addLayout(totals);
  return area;
}

// The record area holds the heading; the record form goes under it once the
// side panels, which it fills with its pickers, exist.
QWidget* MainWindow::buildRecordArea() {
  recordArea = new QWidget;
  recordArea->setObjectName(QStringLiteral("recordArea"));
  auto* heading = new QLabel(T("Licenční poplatky"), recordArea);
  heading->setObjectName(QStringLiteral("recordHeading"));
  heading->setProperty("skinRole", QStringLiteral("caption"));
  auto* layout = new QVBoxLayout(recordArea);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(heading);
  return recordArea;
}

QWidget* MainWindow::buildControlPanel() {
  controlPanel = new QWidget;
  controlPanel->setObjectName(QStringLiteral("controlPanel"));
  controlPanel->setFixedHeight(kControlPanelStart);
  // The panel's resize events go to eventFilter, which re-checks how much room the record form has
  // left.
  controlPanel->installEventFilter(this);
  auto* title = new QLabel(T("Ovládání programu"), controlPanel);
  title->setProperty("skinRole", QStringLiteral("caption"));
  refreshButton = makeButton("refreshButton", "aktualizovat", controlPanel);
  exitButton = makeButton("exitButton", "konec", controlPanel);
  connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
  connect(refreshButton, &QPushButton::clicked, this, &MainWindow::refreshCodeListsNow);
  centreCodeLabel = new QLabel(QStringLiteral("999"), controlPanel);
  centreCodeLabel->setObjectName(QStringLiteral("centreCodeLabel"));
  centreCodeLabel->setToolTip(T("Středisko"));
  auto* first_row = new QHBoxLayout;
  first_row->addWidget(refreshButton);
  first_row->addWidget(exitButton);
  first_row->addStretch();
  first_row->addWidget(centreCodeLabel);
  secondButtonRow = new QWidget(controlPanel);
  secondButtonRow->setObjectName(QStringLiteral("secondButtonRow"));
  auto* second_row = new QHBoxLayout(secondButtonRow);
  second_row->setContentsMargins(0, 0, 0, 0);
  // The second row holds disabled placeholder buttons and stays hidden until two button rows are
  // chosen.
  for (int i = 0; i < kSecondRowButtons; ++i) {
    auto* reserved = new QPushButton(T("není def."), secondButtonRow);
    reserved->setEnabled(false);
    second_row->addWidget(reserved);
  }
  second_row->addStretch();
  secondButtonRow->hide();
  auto* layout = new QVBoxLayout(controlPanel);
  layout->setContentsMargins(0, 0, 4, 2);
  layout->setSpacing(2);
  layout->addWidget(title);
  layout->addLayout(first_row);
  layout->addWidget(secondButtonRow);
  layout->addStretch();
  return controlPanel;
}

void MainWindow::connectRecordForm() {
  connect(recordForm, &RecordForm::opened, this, &MainWindow::showRecordState);
  connect(recordForm, &RecordForm::closed, this, &MainWindow::showListState);
  connect(recordForm, &RecordForm::searchWanted, this, &MainWindow::openSearch);
  connect(recordForm, &RecordForm::endWanted, this, &MainWindow::endProgram);
}

void MainWindow::buildSidePanels(QWidget* body) {
  // SidePanel takes its title as Windows-1250 text, so the UTF-8 literals are converted.
  partnerPanel = new SidePanel(SidePanel::Edge::Right, Utf8ToWin1250("Adresář partnerů"), body);
  partnerPanel->setObjectName(QStringLiteral("partnerPanel"));
  priceListPanel = new SidePanel(SidePanel::Edge::Left, Utf8ToWin1250("Ceník nomenklatur"), body);
  priceListPanel->setObjectName(QStringLiteral("priceListPanel"));
  priceListPanel->SetAnimationStep(15);
}

// A step that fails abandons the start-up; the splash, which stays on top of
// every window, is closed first so that the error and the window can be seen.
void MainWindow::onShow() {
  try {
    session_.runStartup(StartupPart::Show);
  } catch (...) {
    closeSplash();
    throw;
  }
  afterShow();
}

// Times only the AfterShow part, in milliseconds, and passes it on as list_ms.
void MainWindow::afterShow() {
  QElapsedTimer list_load;
  list_load.start();
  session_.runStartup(StartupPart::AfterShow);
  reportStartTiming(list_load.elapsed());
}

// Benchmarks time the start up to the list on the screen: with
// ZARN_START_REPORT naming a file, the list is painted at once and one line
// with its size and times is appended to that file, which the benchmark
// waits for (bench/zarn_start_timing).
void MainWindow::reportStartTiming(qint64 list_ms) {
  const QString path = qEnvironmentVariable("ZARN_START_REPORT");
  if (path.isEmpty()) return;
  // Forces the grid to paint synchronously, so the report line is written only after the list is
  // on screen.
  listGrid->viewport()->repaint();
  QFile report(path);
  // Append mode creates the file if it is missing. An unopenable file skips the report silently. A
  // typical line reads "records 1200 since_start_ms 4100 list_ms 350".
  if (!report.open(QIODevice::Append)) return;
  report.write(QStringLiteral("records %1 since_start_ms %2 list_ms %3\n")
                   .arg(session_.listQuery().RowCount())
                   .arg(session_.msSinceStart())
                   .arg(list_ms)
                   .toUtf8());
}

void MainWindow::showSplash() {
  // splash is a QPointer, so it becomes null if the splash window is destroyed, and every later
  // use checks it.
  splash = new SplashScreen(this);
  splash->setObjectName(QStringLiteral("splash"));
  splash->Bitmap = SplashPicture();
  splash->Text1 = "Evidence";
  splash->Text2 = Utf8ToWin1250(" licenčních poplatků");
  splash->Text1y = 200;
  splash->Text2y = 245;
  splash->ShowVersion = true;
  splash->Version = FileVersion("");
  splash->Show();
}

void MainWindow::showWarning(const std::string& text) { ShowNotice(this, text, MessageIcon::Warning); }

void MainWindow::showError(const std::string& message) { ShowApplicationError(this, message); }

void MainWindow::takeSkinColours() {
  // These colours are read from the skin at start-up, after the skin has been applied in main.
  Fill(recordArea, SkinThemeColor(15));
  Fill(controlPanel, SkinThemeColor(15));
  splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }").arg(SkinThemeColor(31).name()));
}

void MainWindow::setSidePanelWidths() {
  partnerPanel->SetPopWidth(455);
  priceListPanel->SetPopWidth(385);
}

// Waits in steps of 500 ms, keeping the windows alive, until the splash has
// been up for 3 seconds. The monotonic clock is used so that a start just
// before midnight does not wait on for a day.
void MainWindow::waitForSplash() {
  // A negative time since start, or no splash, skips the wait. Example: starting at 1200 ms, the
  // loop polls at about 1700, 2200, 2700 and 3200 ms, then returns.
  if (session_.msSinceStart() < 0 || !splash) return;
  while (session_.msSinceStart() < kSplashMinimumMs) {
    // The splash is raised on each round, so windows opened meanwhile do not cover it.
    if (splash && splash->Window() != nullptr) splash->Window()->raise();
    Delay(kSplashPollMs);
  }
}

void MainWindow::closeSplash() {
  if (splash) splash->Close();
}

void MainWindow::showListState() {
  // Putting the splitter at its full height collapses the record pane; inRecordState relies on
  // exactly that position.
  splitter->SetPosition(splitter->height());
  newRecordAction->setEnabled(true);
  editRecordAction->setEnabled(true);
}

void MainWindow::showRecordState() {
  // With a splitter 600 high, this puts the position at 230, leaving 370 pixels for the record
  // form.
  splitter->SetPosition(splitter->height() - kRecordFormHeight);
  newRecordAction->setEnabled(false);
  editRecordAction->setEnabled(false);
}

bool MainWindow::inRecordState() const { return splitter->Position() < splitter->height(); }

void MainWindow::toggleTwoButtonRows() {
  const bool two_rows = twoButtonRowsAction->isChecked();
  secondButtonRow->setVisible(two_rows);
  // The panel's resize then reaches eventFilter, which may collapse the record form.
  controlPanel->setFixedHeight(two_rows ? kControlPanelTwoRows : kControlPanelOneRow);
}

// A record form squeezed to less than 300 pixels by a taller control panel
// is hidden altogether.
void MainWindow::layOutControlPanel() {
  // With a splitter 600 high, any position above 300 leaves less than 300 pixels, so a position of
  // 350 is pushed to 600.
  if (splitter->Position() > splitter->height() - kRecordFormMinimumShown) splitter->SetPosition(splitter->height());
}

void MainWindow::showAbout() {
  ShowNotice(this, "Verze " + FileVersion(""), MessageIcon::Information);
}

// Forgets the list's column layout: the window closes, and the end of its
// session deletes zarn.slo, so the next start shows every column of the table.
void MainWindow::forgetListLayout() {
  session_.forgetListLayoutOnExit();
  close();
}

void MainWindow::openSettings() {
  // Runs the settings dialog modally, on the stack, and destroys it on return.
  SettingsWindow frame_window(this);
  frame_window.exec();
}

void MainWindow::checkForNewVersion() {
  // busy owns the busy window, which show_busy replaces on each call. Because it is a local, the
  // window is also destroyed when the check returns.
  std::unique_ptr<BusyWindow> busy;
  UpdateCheckUi ui;
  ui.show_busy = [&](const std::string& text) {
    busy = std::make_unique<BusyWindow>(this);
    busy->SetText(text);
    busy->ShowNow();
    QCoreApplication::processEvents();
  };
  ui.close_busy = [&] {
    if (busy) busy->close();
  };
  // Lets the check keep the interface responsive, and returns false once the application is
  // closing down so the check can stop.
  ui.keep_alive = [] {
    QCoreApplication::processEvents();
    return !QCoreApplication::closingDown();
  };
  ui.show_information = [this](const std::string& text) { ShowNotice(this, text, MessageIcon::Information); };
  ui.show_stop = [this](const std::string& text) { ShowNotice(this, text, MessageIcon::Stop); };
  ui.end_application = [this] { endProgram(); };
  CheckForNewVersion(ui);
}

void MainWindow::refreshCodeListsNow() { session_.refreshCodeListsNow(); }

void MainWindow::endProgram() {
  // Pending events are handled first. close() then triggers hideEvent, which saves the list layout
  // before quit() ends the event loop.
  QCoreApplication::processEvents();
  close();
  QCoreApplication::quit();
}

void MainWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // Non-spontaneous hides come from close() or hide(), not from the window system. Closing the
  // window therefore saves the list layout, while minimising does not.
  if (!event->spontaneous()) session_.saveListLayout(gridLayout(*listGrid));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // shown_once_ makes the start-up run on the first real show only.
  if (event->spontaneous() || shown_once_) return;
  shown_once_ = true;
  // The zero timer runs onShow from the event loop after showEvent returns, so the window is
  // already shown when the Show part starts.
  QTimer::singleShot(0, this, &MainWindow::onShow);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes of the control panel are handled here; every event still goes on to the base
  // filter.
  if (watched == controlPanel && event->type() == QEvent::Resize) layOutControlPanel();
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace zarn
