// MainWindow: the register's main window. The record list fills its upper area,
// the record form slides up under it, the partner list pops out on the right,
// the price list on the left, and the control panel sits at the bottom. The
// window has two states: the list state (only the list shows, "Nový doklad"
// and "Opravit" enabled) and the record state (the record form shows under
// the list, both items disabled).
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/memtable/mem_table.h"
#include "platform/datetime.h"
#include "platform/widgets/message_box.h"
#include "register/list_layout.h"
#include "register/start_settings.h"
#include "services/connection.h"
#include "services/server_query.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace zarn {

class TDataSetModel;
class FormStorage;
class RecordForm;
class RecordFormHost;
class SidePanel;
class Splitter;
class SplashScreen;
class MainWindow;

// One step of the start-up sequence: its number, what it does, and the
// member function that does it.
struct StartupStep {
  int number;
  const char* what;
  void (MainWindow::*run)();
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Lays out the window; with `start_up` it also runs onCreate, as the
  // program does. Tests of the layout pass false.
  explicit MainWindow(bool start_up = true, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up sequence in its order: onCreate runs steps 1 to 12,
  // onShow 13 to 19, afterShow 20 to 22.
  static const std::vector<StartupStep>& startupSequence();

  void onCreate();
  void onShow();
  void afterShow();

  // Steps of the start-up sequence.
  void closeConnection();
  void showSplash();
  void rememberStartTime();
  void readSettings();
  void connectAndLogUsage();
  void takeSkinColours();
  void setSidePanelWidths();
  void waitForSplash();
  void closeSplash();
  void hideRecordForm();
  void applyCentreCode();
  void createDataFolder();
  void openDataFolder();
  void loadListLayout();
  void loadCodeLists();
  void refreshCodeListsFirstToday();
  void recordTodaysStart();
  void checkVersionFirstToday();
  void loadSavedFilter();
  // Loads the record list; a saved filter that the server refuses is
  // dropped, and the list loads unfiltered with a message.
  void loadListAtStart();
  // Saves the list's column layout to zarn.slo.
  void saveListLayout();
  // Deletes zarn.slo when forgetListLayoutOnExit is set.
  void forgetListLayoutIfAsked();

  // The two states of the window.
  void showListState();
  void showRecordState();
  bool inRecordState() const;

  // Handlers of the controls built so far.
  void toggleTwoButtonRows();
  void layOutControlPanel();
  void showAbout();
  void forgetListLayout();
  void openSettings();
  void checkForNewVersion();   // "Kontrola nové verze"
  void refreshCodeListsNow();  // "aktualizovat": the code-list refresh

  // The record list.
  void reloadList();
  void applyFilter();
  void addFilterEqual();        // "FILTR - přidat ="
  void addFilterFrom();         // "FILTR - přidat Od"
  void addFilterTo();           // "FILTR - přidat Do"
  void showFilter();            // "FILTR - zobrazit filtr"
  void clearFilter();           // "FILTR - smazat celý filtr"
  void removeLastFilterStep();  // "FILTR - smazat poslední"
  void sortByColumn();          // "Setřídit podle sloupce"
  void searchList();            // "Hledat v seznamu"
  void exportToXls();           // "Export vybraných údajů do XLS"
  // The search dialog over `dataset` (the list or a code list), at `column`.
  void openSearch(TDataSet& dataset, TField& column);
  // The list column that the grid's selected cell is in; the first shown
  // column without a selection; nullptr while the list has no columns.
  TField* selectedColumn() const;
  // The server session, opened again (with its set-up) when it is closed or
  // the server dropped it (EnsureConnected).
  TServerConnection& ensureConnected();
  // Asks the application to end (a failed save or delete script).
  void endProgram();

  // Window state (texts Windows-1250).
  std::string filterSql;
  std::string filterDescription;
  std::string filterOperator = " = ";
  std::string sortOrder;
  std::string centreCode;
  std::string workstationNumber;
  bool checkVersion = true;
  bool forgetListLayoutOnExit = false;
  TDateTime startTime = 0;           // time of day at which start-up began
  StartSettings startSettings;       // server settings read at start
  std::string dataFolder;            // the code lists and the edit buffer
  bool startedEarlierToday = false;  // the register had started earlier today
  bool codeListsRefreshedAtStart = false;  // missing code lists made start-up refresh them

  // Data components.
  TServerConnection connection;
  TServerQuery listQuery{connection};  // the record list
  TServerQuery workQuery{connection};  // single records, the aggregation
  TDsDatabase dataFolderDatabase;      // the data folder
  TDsDbfTable partnerTable;            // adresar.dbf
  TDsDbfTable priceTable;              // cenik.dbf
  TDsMemTable partnerList;             // copy of adresar.dbf
  TDsMemTable priceList;               // copy of cenik.dbf
  ListLayout listLayout;               // the list's column layout

  // Menu items.
  QAction* newRecordAction;
  QAction* editRecordAction;
  QAction* exitMenuAction;
  QAction* twoButtonRowsAction;
  QAction* settingsAction;
  QAction* forgetListLayoutAction;
  QAction* checkVersionAction;
  QAction* aboutAction;
  QAction* exitAction;
  // The list's context menu.
  QMenu* listMenu;
  QAction* sortByColumnAction;
  QAction* searchListAction;
  QAction* exportAction;
  QAction* printListAction;
  QAction* printReportAction;
  QAction* addFilterEqualAction;
  QAction* addFilterFromAction;
  QAction* addFilterToAction;
  QAction* showFilterAction;
  QAction* clearFilterAction;
  QAction* removeLastFilterStepAction;

  // Controls.
  SidePanel* partnerPanel;    // "Adresář partnerů", right edge
  SidePanel* priceListPanel;  // price list, left edge
  Splitter* splitter;
  QLabel* listCaptionLabel;    // the list bar
  QTableView* listGrid;        // the record list
  TDataSetModel* listModel;    // listQuery for the grid
  QLabel* totalQuantityLabel;  // after "Množství"
  QLabel* totalFeesLabel;      // after "Poplatky"
  QLabel* totalPaidLabel;      // after "Zaplaceno"
  QWidget* recordArea;
  RecordForm* recordForm;  // the record form in the record area
  QWidget* controlPanel;   // "Ovládání programu"
  QWidget* secondButtonRow;
  QPushButton* refreshButton;  // "aktualizovat"
  QPushButton* exitButton;     // "konec"
  QLabel* centreCodeLabel;     // centre code, kept in zarn.ini
  FormStorage* formStorage;
  QPointer<SplashScreen> splash;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  QWidget* buildListArea();
  QWidget* buildRecordArea();
  QWidget* buildControlPanel();
  void buildSidePanels(QWidget* body);
  void buildListMenu();
  void connectListGrid();
  // A local code list: its table, its file in the data folder and its copy.
  struct CodeList {
    TDsDbfTable& table;
    const char* name;
    TDsMemTable& copy;
  };
  using CodeLists = std::array<CodeList, 2>;
  CodeLists codeLists();
  // Opens a code list of the data folder and copies it into `copy`; the
  // engine's message when it cannot be opened.
  std::optional<std::string> copyCodeList(TDsDbfTable& table, const char* name, TDsMemTable& copy);
  // The code-list refresh, then adresar.dbf and cenik.dbf copied into the
  // memory tables again; the refresh's error is raised afterwards.
  void refreshCodeListsAndCopies();
  // The Czech message for a code list `path` that cannot be opened.
  void tellCodeListMissing(const std::string& path, const std::string& error);
  void runSteps(int first, int last);
  // `text` in the shared box with the warning icon.
  void showWarning(const std::string& text);
  // The application's error display for a file that could not be written;
  // nothing for an empty `failure`.
  void showFileFailure(const std::string& failure);

  std::unique_ptr<RecordFormHost> host_;
  QElapsedTimer since_start_;
  bool shown_once_ = false;
};

}  // namespace zarn
