#include "register/main_window.h"

#include <QAction>
#include <QApplication>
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
#include <exception>
#include <filesystem>

#include "platform/dataset/dataset_model.h"
#include "platform/ini_file.h"
#include "platform/widgets/busy_window.h"
#include "platform/widgets/delay.h"
#include "platform/widgets/enter_as_tab.h"
#include "platform/widgets/form_storage.h"
#include "platform/widgets/side_panel.h"
#include "platform/widgets/skin.h"
#include "platform/widgets/splash.h"
#include "platform/widgets/splitter.h"
#include "platform/win1250.h"
#include "register/code_list_refresh.h"
#include "register/record_form.h"
#include "register/record_form_host.h"
#include "register/settings_window.h"
#include "register/splash_picture.h"
#include "register/stored_names.h"
#include "services/day_marker.h"
#include "services/routines.h"
#include "services/saved_filter.h"
#include "services/update_check.h"
#include "services/usage_log.h"
#include "services/workstation.h"

namespace zarn {
namespace {

constexpr int kRecordFormHeight = 370;
constexpr int kRecordFormMinimumShown = 300;
constexpr int kSplashMinimumMs = 3000;
constexpr int kSplashPollMs = 500;
constexpr int kControlPanelStart = 57;
constexpr int kControlPanelOneRow = 60;
constexpr int kControlPanelTwoRows = 94;
constexpr int kSecondRowButtons = 8;

QString T(const char* utf8) { return QString::fromUtf8(utf8); }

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

QAction* makeMenuItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {}) {
  QAction* item = menu->addAction(T(caption));
  item->setObjectName(QLatin1String(name));
  item->setShortcut(shortcut);
  return item;
}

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

void Fill(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// What the record form uses of the main window.
class MainWindowRecordHost : public RecordFormHost {
 public:
  explicit MainWindowRecordHost(MainWindow& form) : form_(form) {}

  // The form keeps the connection for its script runner; the work query,
  // which reads the record before any script runs, opens it when needed.
  TServerConnection& connection() override { return form_.connection; }
  TServerQuery& workQuery() override {
    form_.ensureConnected();
    return form_.workQuery;
  }
  std::optional<std::string> selectedId() override {
    TField* id = form_.listQuery.Active() && form_.listQuery.RowCount() > 0 ? form_.listQuery.FindField("id") : nullptr;
    if (id == nullptr) return std::nullopt;
    return id->AsString();
  }
  TDsDatabase& dataFolderDatabase() override { return form_.dataFolderDatabase; }
  TDsMemTable& partnerList() override { return form_.partnerList; }
  TDsMemTable& priceList() override { return form_.priceList; }
  SidePanel& partnerPanel() override { return *form_.partnerPanel; }
  SidePanel& priceListPanel() override { return *form_.priceListPanel; }
  std::string workstationNumber() override { return form_.workstationNumber; }
  void showRecordState() override { form_.showRecordState(); }
  void showListState() override { form_.showListState(); }
  void reloadList() override { form_.reloadList(); }
  void openSearch(TDataSet& dataset, TField& column) override { form_.openSearch(dataset, column); }
  void endProgram() override { form_.endProgram(); }

 private:
  MainWindow& form_;
};

}  // namespace

const std::vector<StartupStep>& MainWindow::startupSequence() {
  static const std::vector<StartupStep> steps = {
      // onCreate
      {1, "make sure the server connection is closed", &MainWindow::closeConnection},
      {2, "show the splash", &MainWindow::showSplash},
      {3, "remember the start time", &MainWindow::rememberStartTime},
      {4, "read zarn.ini and [LogON] of ../Tarvol05.ini (steps 4 to 6)", &MainWindow::readSettings},
      {7, "connect and write the usage row (WriteUsageHistory)", &MainWindow::connectAndLogUsage},
      {8, "take the skin colours", &MainWindow::takeSkinColours},
      {9, "create the data folder", &MainWindow::createDataFolder},
      {10, "point dataFolderDatabase at the data folder", &MainWindow::openDataFolder},
      {11, "set the widths of the two side panels", &MainWindow::setSidePanelWidths},
      {12, "load the list column layout from zarn.slo", &MainWindow::loadListLayout},
      // onShow
      {13, "copy adresar.dbf and cenik.dbf into the memory tables", &MainWindow::loadCodeLists},
      {14, "keep the splash up for 3 seconds from the start", &MainWindow::waitForSplash},
      {15, "close the splash", &MainWindow::closeSplash},
      {16, "hide the record form", &MainWindow::hideRecordForm},
      {17, "code-list refresh at the family's first start today (FamilyAlreadyStartedToday)",
       &MainWindow::refreshCodeListsFirstToday},
      {18, "record today's start (AlreadyStartedToday \"zarn\")", &MainWindow::recordTodaysStart},
      {19, "version check at the first start today when checkVersion", &MainWindow::checkVersionFirstToday},
      // afterShow
      {20, "load the saved filter of the list", &MainWindow::loadSavedFilter},
      {21, "take the stored centre code", &MainWindow::applyCentreCode},
      {22, "load the record list (reloadList; a refused saved filter is dropped)", &MainWindow::loadListAtStart},
  };
  return steps;
}

MainWindow::MainWindow(bool start_up, QWidget* parent) : QMainWindow(parent) {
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
  body_layout->setContentsMargins(SidePanel::kBarWidth, 0, SidePanel::kBarWidth, 0);
  splitter = new Splitter(body);
  splitter->setObjectName(QStringLiteral("splitter"));
  splitter->SetPanes(buildListArea(), buildRecordArea());
  body_layout->addWidget(splitter);
  buildSidePanels(body);
  host_ = std::make_unique<MainWindowRecordHost>(*this);
  recordForm = new RecordForm(*host_, recordArea);
  recordArea->layout()->addWidget(recordForm);
  buildListMenu();
  connectListGrid();
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(body, 1);
  layout->addWidget(buildControlPanel());
  setCentralWidget(central);

  formStorage = new FormStorage(this, stored::kMainWindowSection);
  formStorage->StoredControls = {{centreCodeLabel, StoredProperty::Caption, stored::kCentreCodeKey}};
  new EnterAsTab(this);
  showListState();
  if (start_up) onCreate();
}

// The record form and the grid's model go first: both are linked to data
// components that are members of this window.
MainWindow::~MainWindow() {
  forgetListLayoutIfAsked();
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

  connect(exitMenuAction, &QAction::triggered, this, &QWidget::close);
  connect(exitAction, &QAction::triggered, this, &QWidget::close);
  connect(twoButtonRowsAction, &QAction::triggered, this, &MainWindow::toggleTwoButtonRows);
  connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
  connect(forgetListLayoutAction, &QAction::triggered, this, &MainWindow::forgetListLayout);
  connect(settingsAction, &QAction::triggered, this, &MainWindow::openSettings);
  connect(checkVersionAction, &QAction::triggered, this, &MainWindow::checkForNewVersion);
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
  auto* second_row = new QHBoxLayout(secondButtonRow);
  second_row->setContentsMargins(0, 0, 0, 0);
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

void MainWindow::buildSidePanels(QWidget* body) {
  partnerPanel = new SidePanel(SidePanel::Edge::Right, Utf8ToWin1250("Adresář partnerů"), body);
  partnerPanel->setObjectName(QStringLiteral("partnerPanel"));
  priceListPanel = new SidePanel(SidePanel::Edge::Left, Utf8ToWin1250("Ceník nomenklatur"), body);
  priceListPanel->setObjectName(QStringLiteral("priceListPanel"));
  priceListPanel->SetAnimationStep(15);
}

// Runs the steps numbered first..last in their order. An error abandons the
// rest of the sequence: the caller (or the application's error display) shows it.
void MainWindow::runSteps(int first, int last) {
  for (const StartupStep& step : startupSequence())
    if (step.number >= first && step.number <= last) (this->*step.run)();
}

void MainWindow::onCreate() { runSteps(1, 12); }

// A step that fails abandons the start-up; the splash, which stays on top of
// every window, is closed first so that the error and the window can be seen.
void MainWindow::onShow() {
  try {
    runSteps(13, 19);
  } catch (...) {
    closeSplash();
    throw;
  }
  afterShow();
}

void MainWindow::afterShow() { runSteps(20, 22); }

// Only a layout that the grid showed or that was loaded is written, so a run
// in which the list never loaded keeps the file as it was.
void MainWindow::saveListLayout() {
  ListLayout layout_columns = gridLayout(*listGrid);
  if (layout_columns.empty()) layout_columns = listLayout;
  if (!layout_columns.empty()) saveListLayoutFile(kListLayoutFile, layout_columns);
}

void MainWindow::forgetListLayoutIfAsked() {
  if (!forgetListLayoutOnExit) return;
  std::error_code ignored;
  std::filesystem::remove(kListLayoutFile, ignored);
}

void MainWindow::showSplash() {
  splash = new SplashScreen(this);
  splash->Bitmap = SplashPicture();
  splash->Text1 = "Evidence";
  splash->Text2 = Utf8ToWin1250(" licenčních poplatků");
  splash->Text1y = 200;
  splash->Text2y = 245;
  splash->ShowVersion = true;
  splash->Version = FileVersion("");
  splash->Show();
}

void MainWindow::rememberStartTime() {
  startTime = Now() - static_cast<int>(Now());
  since_start_.start();
}

void MainWindow::closeConnection() { connection.Disconnect(); }

void MainWindow::readSettings() {
  startSettings = readStartSettings();
  workstationNumber = startSettings.workstationNumber;
  checkVersion = startSettings.checkVersion;
}

// Connects and writes the usage row. An unreachable server is not an error
// here (the list then shows the server's message); a server that refuses the
// usage row is told, and the start goes on.
void MainWindow::connectAndLogUsage() {
  TConnectionSettings& settings = connection.Settings();
  settings.HostName = startSettings.HostName;
  settings.User = startSettings.User;
  settings.Password = startSettings.Password;
  settings.Database = startSettings.Database;
  const std::string stredisko =
      TIniFile("zarn.ini").ReadString(stored::kMainWindowSection, stored::kCentreCodeKey, "999");
  try {
    ApplyLinkKeys(startSettings.link, settings);
    WriteUsageHistory(connection, startSettings.SqlPort, startSettings.OpenPort, workstationNumber, stredisko,
                      Utf8ToWin1250("Evidence licencí Zarn"));
  } catch (const std::exception& error) {
    ShowApplicationError(this, error.what());
  }
}

TServerConnection& MainWindow::ensureConnected() {
  EnsureConnected(connection);
  return connection;
}

void MainWindow::openDataFolder() { dataFolderDatabase.SetDatabaseName(dataFolder); }

// A missing or unreadable zarn.slo leaves the default columns.
void MainWindow::loadListLayout() {
  if (std::optional<ListLayout> layout_columns = loadListLayoutFile(kListLayoutFile)) listLayout = *layout_columns;
}

// The tables are closed again at once, so that the updater can replace their
// files. A table that cannot be opened leaves the copy as it was (closed at
// start) and gives the engine's message.
std::optional<std::string> MainWindow::copyCodeList(TDsDbfTable& table, const char* name, TDsMemTable& copy) {
  try {
    table.Close();
    table.SetDatabase(&dataFolderDatabase);
    table.SetTableName(name);
    table.SetExclusive(false);
    table.SetCodePage(ascii_ANSI);
    table.Open();
  } catch (const std::exception& error) {
    table.Close();
    return std::string(error.what());
  }
  try {
    copy.CopyFromDataSet(table, 0, cmReplace);
    copy.Open();
    table.Close();
    return std::nullopt;
  } catch (const std::exception& error) {
    table.Close();
    copy.Close();
    return std::string(error.what());
  }
}

MainWindow::CodeLists MainWindow::codeLists() {
  return {{{partnerTable, "adresar.dbf", partnerList}, {priceTable, "cenik.dbf", priceList}}};
}

// A new workstation has no code lists before its first code-list refresh, and
// a damaged one is written anew by it: a list that cannot be opened runs the
// refresh, which copies the lists again. One that still cannot be opened is
// named in a message and the start goes on: the record list works, only its
// picker stays empty.
void MainWindow::loadCodeLists() {
  bool complete = true;
  for (const CodeList& list : codeLists()) complete = !copyCodeList(list.table, list.name, list.copy) && complete;
  if (complete) return;
  closeSplash();
  codeListsRefreshedAtStart = true;
  try {
    refreshCodeListsAndCopies();
  } catch (const std::exception& error) {
    ShowApplicationError(this, error.what());
  }
}

// The updater has replaced the files before the statements run, so the
// copies are made again also when a statement fails. A list whose new file
// cannot be opened keeps the copy it had.
void MainWindow::refreshCodeListsAndCopies() {
  std::exception_ptr failure;
  try {
    refreshCodeLists(workQuery);
  } catch (...) {
    failure = std::current_exception();
  }
  for (const CodeList& list : codeLists()) {
    const std::optional<std::string> error = copyCodeList(list.table, list.name, list.copy);
    if (error && !list.copy.Active())
      tellCodeListMissing((std::filesystem::path(dataFolder) / list.name).string(), *error);
  }
  if (failure) std::rethrow_exception(failure);
}

void MainWindow::tellCodeListMissing(const std::string& path, const std::string& error) {
  const std::string text = Utf8ToWin1250("Číselník ") + ToWin1250(QString::fromStdString(path)) +
                           Utf8ToWin1250(" nelze otevřít ani po aktualizaci číselníků:\n") + error +
                           Utf8ToWin1250("\n\nSeznam záznamů funguje, jen výběr z tohoto číselníku zůstane "
                                         "prázdný. Zkontrolujte spojení se serverem a spusťte aktualizaci "
                                         "tlačítkem „aktualizovat“ a program znovu; když se soubor ani potom "
                                         "neotevře, obraťte se na správce programu.");
  ShowNotice(this, text, MessageIcon::Warning);
}

// The family's marker is always asked, since asking records today; a refresh
// that start-up already ran for missing code lists is not run twice.
void MainWindow::refreshCodeListsFirstToday() {
  std::string failure;
  const bool started_today = FamilyAlreadyStartedToday(&failure);
  showFileFailure(failure);
  if (!started_today && !codeListsRefreshedAtStart) refreshCodeListsNow();
}

void MainWindow::checkVersionFirstToday() {
  if (!startedEarlierToday && checkVersion) checkForNewVersion();
}

// The program folder is the working folder (the program makes it so at its
// start), so the data folder is "data" below it. A folder that cannot be made
// is not reported here: opening the code lists then fails with the DBF error.
void MainWindow::createDataFolder() {
  dataFolder = (std::filesystem::current_path() / "data").string();
  CreateFolder(dataFolder);
}

void MainWindow::recordTodaysStart() {
  std::string failure;
  startedEarlierToday = AlreadyStartedToday("zarn", &failure);
  showFileFailure(failure);
}

// A pair of filter files that has parted (a write cut off between the two
// files) is dropped by CurrentFilter; the user is told, as the list then
// shows no filter.
void MainWindow::loadSavedFilter() {
  bool dropped = false;
  std::string failure;
  const SavedFilter filter = CurrentFilter(stored::kSavedFilterName, &dropped, &failure);
  filterSql = filter.condition;
  filterDescription = filter.description;
  if (dropped)
    showWarning(Utf8ToWin1250("Uložený filtr seznamu byl zrušen, protože soubory zarhla.Fi_ a zarhla.Te_ spolu "
                              "nesouhlasí (jejich zápis byl přerušen); seznam je zobrazen bez filtru."));
  showFileFailure(failure);
}

void MainWindow::showWarning(const std::string& text) {
  ShowNotice(this, text, MessageIcon::Warning);
}

void MainWindow::showFileFailure(const std::string& failure) {
  if (!failure.empty()) ShowApplicationError(this, failure);
}

void MainWindow::takeSkinColours() {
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
  if (!since_start_.isValid() || !splash) return;
  while (since_start_.elapsed() < kSplashMinimumMs) {
    if (splash && splash->Window() != nullptr) splash->Window()->raise();
    Delay(kSplashPollMs);
  }
}

void MainWindow::closeSplash() {
  if (splash) splash->Close();
}

void MainWindow::hideRecordForm() { showListState(); }

void MainWindow::applyCentreCode() { centreCode = ToWin1250(centreCodeLabel->text()); }

void MainWindow::showListState() {
  splitter->SetPosition(splitter->height());
  newRecordAction->setEnabled(true);
  editRecordAction->setEnabled(true);
}

void MainWindow::showRecordState() {
  splitter->SetPosition(splitter->height() - kRecordFormHeight);
  newRecordAction->setEnabled(false);
  editRecordAction->setEnabled(false);
}

bool MainWindow::inRecordState() const { return splitter->Position() < splitter->height(); }

void MainWindow::toggleTwoButtonRows() {
  const bool two_rows = twoButtonRowsAction->isChecked();
  secondButtonRow->setVisible(two_rows);
  controlPanel->setFixedHeight(two_rows ? kControlPanelTwoRows : kControlPanelOneRow);
}

// A record form squeezed to less than 300 pixels by a taller control panel
// is hidden altogether.
void MainWindow::layOutControlPanel() {
  if (splitter->Position() > splitter->height() - kRecordFormMinimumShown) splitter->SetPosition(splitter->height());
}

void MainWindow::showAbout() {
  ShowNotice(this, "Verze " + FileVersion(""), MessageIcon::Information);
}

// Forgets the list's column layout: the window closes, and destroying it
// deletes zarn.slo, so the next start shows every column of the table.
void MainWindow::forgetListLayout() {
  forgetListLayoutOnExit = true;
  close();
}

void MainWindow::openSettings() {
  SettingsWindow frame_window(this);
  frame_window.exec();
}

void MainWindow::checkForNewVersion() {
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
  ui.keep_alive = [] {
    QCoreApplication::processEvents();
    return !QCoreApplication::closingDown();
  };
  ui.show_information = [this](const std::string& text) { ShowNotice(this, text, MessageIcon::Information); };
  ui.show_stop = [this](const std::string& text) { ShowNotice(this, text, MessageIcon::Stop); };
  ui.end_application = [this] { endProgram(); };
  CheckForNewVersion(ui);
}

// The updater runs while the window waits; then the list shows the sums.
void MainWindow::refreshCodeListsNow() {
  refreshCodeListsAndCopies();
  reloadList();
}

void MainWindow::endProgram() {
  QCoreApplication::processEvents();
  close();
  QCoreApplication::quit();
}

void MainWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (!event->spontaneous()) saveListLayout();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || shown_once_) return;
  shown_once_ = true;
  QTimer::singleShot(0, this, &MainWindow::onShow);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == controlPanel && event->type() == QEvent::Resize) layOutControlPanel();
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace zarn
