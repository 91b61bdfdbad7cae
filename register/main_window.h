// MainWindow: the register's main window. The record list fills its upper area,
// the record form slides up under it, the partner list pops out on the right,
// the price list on the left, and the control panel sits at the bottom. The
// window has two states: the list state (only the list shows, "Nový doklad"
// and "Opravit" enabled) and the record state (the record form shows under
// the list, both items disabled).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>

#include "register/register_session.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace zarn {

class TDataSet;
class TField;
class DataSetModel;
class FormStorage;
class RecordForm;
class SidePanel;
class Splitter;
class SplashScreen;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Lays out the window over a session of its own; with `start_up` it also
  // runs the session's start-up as the program does. Tests of the layout
  // pass false. Every control has an object name by its role ("listGrid",
  // "refreshButton", "addFilterEqualAction"), by which tests find it.
  explicit MainWindow(bool start_up = true, QWidget* parent = nullptr);
  ~MainWindow() override;

  RegisterSession& session() { return session_; }

  // The start-up's parts that wait for the window: its first show runs
  // onShow, which runs afterShow.
  void onShow();
  void afterShow();

  // The window's steps of the start-up.
  void showSplash();
  void takeSkinColours();
  void setSidePanelWidths();
  void waitForSplash();
  void closeSplash();

  // The two states of the window.
  void showListState();
  void showRecordState();
  bool inRecordState() const;

  // Handlers of the controls.
  void toggleTwoButtonRows();
  void layOutControlPanel();
  void showAbout();
  void forgetListLayout();
  void openSettings();
  void checkForNewVersion();   // "Kontrola nové verze"
  void refreshCodeListsNow();  // "aktualizovat": the code-list refresh

  // The record list.
  void reloadList();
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
  // Asks the application to end (a failed save or delete script).
  void endProgram();


 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  StartupScreen startupScreen();
  void buildMenus();
  QWidget* buildListArea();
  QWidget* buildRecordArea();
  QWidget* buildControlPanel();
  void buildSidePanels(QWidget* body);
  void buildListMenu();
  void connectListGrid();
  void connectSession();
  void connectRecordForm();
  // Keeps the grid's layout before the list reloads; shows the reloaded list
  // in that layout with its totals and caption.
  void keepListLayout();
  void showReloadedList();
  void reportStartTiming(qint64 list_ms);
  void addFilterStep(const char* comparison);
  // `text` in the shared box with the warning icon.
  void showWarning(const std::string& text);
  // The application's error display for `message`.
  void showError(const std::string& message);

  RegisterSession session_;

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
  DataSetModel* listModel;    // the session's list query for the grid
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
  bool shown_once_ = false;
};

}  // namespace zarn
