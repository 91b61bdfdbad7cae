// The main window's record list: the grid over the list query, its context
// menu, and the handlers that load, filter, sort and search the list. The
// list's statement and totals are in register/record_list.*.
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <utility>

#include "platform/dataset/dataset_model.h"
#include "platform/win1250.h"
#include "register/export_window.h"
#include "register/list_layout.h"
#include "register/main_window.h"
#include "register/print_report.h"
#include "register/record_form.h"
#include "register/record_list.h"
#include "register/search_dialog.h"

namespace zarn {
namespace {

// Adds a menu item with a UTF-8 caption and gives it an object name, so the item can be looked up
// by name like the other list actions; the menu owns the returned action.
QAction* makeListMenuItem(QMenu* menu, const char* name, const char* caption) {
  QAction* item = menu->addAction(QString::fromUtf8(caption));
  item->setObjectName(QLatin1String(name));
  return item;
}

}  // namespace

void MainWindow::buildListMenu() {
  // Parented to the grid, so the menu is destroyed along with the grid.
  listMenu = new QMenu(listGrid);
  listMenu->setObjectName(QStringLiteral("listMenu"));
  sortByColumnAction = makeListMenuItem(listMenu, "sortByColumnAction", "Setřídit podle sloupce");
  listMenu->addSeparator();
  searchListAction = makeListMenuItem(listMenu, "searchListAction", "Hledat v seznamu");
  listMenu->addSeparator();
  exportAction = makeListMenuItem(listMenu, "exportAction", "Export vybraných údajů do XLS");
  QMenu* print_menu = listMenu->addMenu(QString::fromUtf8("Tisk aktuálního seznamu"));
  // The submenu appears in the list menu through its menu action, which is named here so it can be
  // looked up like the plain items.
  printListAction = print_menu->menuAction();
  printListAction->setObjectName(QStringLiteral("printListAction"));
  printReportAction = makeListMenuItem(print_menu, "printReportAction", "Sestava");
  listMenu->addSeparator();
  addFilterEqualAction = makeListMenuItem(listMenu, "addFilterEqualAction", "FILTR - přidat =");
  addFilterFromAction = makeListMenuItem(listMenu, "addFilterFromAction", "FILTR - přidat Od");
  addFilterToAction = makeListMenuItem(listMenu, "addFilterToAction", "FILTR - přidat Do");
  showFilterAction = makeListMenuItem(listMenu, "showFilterAction", "FILTR - zobrazit filtr");
  clearFilterAction = makeListMenuItem(listMenu, "clearFilterAction", "FILTR - smazat celý filtr");
  removeLastFilterStepAction = makeListMenuItem(listMenu, "removeLastFilterStepAction", "FILTR - smazat poslední");

  connect(sortByColumnAction, &QAction::triggered, this, &MainWindow::sortByColumn);
  connect(searchListAction, &QAction::triggered, this, &MainWindow::searchList);
  connect(exportAction, &QAction::triggered, this, &MainWindow::exportToXls);
  // The report is built from the list query together with the grid as it is shown.
  connect(printReportAction, &QAction::triggered, this,
          [this] { showPrintPreview(this, session_.listQuery(), *listGrid); });
  connect(addFilterEqualAction, &QAction::triggered, this, &MainWindow::addFilterEqual);
  connect(addFilterFromAction, &QAction::triggered, this, &MainWindow::addFilterFrom);
  connect(addFilterToAction, &QAction::triggered, this, &MainWindow::addFilterTo);
  connect(showFilterAction, &QAction::triggered, this, &MainWindow::showFilter);
  connect(clearFilterAction, &QAction::triggered, this, &MainWindow::clearFilter);
  connect(removeLastFilterStepAction, &QAction::triggered, this, &MainWindow::removeLastFilterStep);
}

// The grid and the list query keep one current row: a selected cell makes its
// row current, and a row made current elsewhere (the search) is selected.
void MainWindow::connectListGrid() {
  // The model must be set before the selection model is connected below, because setModel gives
  // the view a new selection model.
  listModel = new DataSetModel(&session_.listQuery(), this);
  listModel->setObjectName(QStringLiteral("listModel"));
  listGrid->setModel(listModel);
  enableColumnEditing(*listGrid);
  listGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The requested position is in viewport coordinates, so it is mapped to global coordinates
  // before the popup.
  connect(listGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { listMenu->popup(listGrid->viewport()->mapToGlobal(at)); });
  connect(listGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { listModel->SelectRow(current.row()); });
  connect(listModel, &DataSetModel::currentRowChanged, this, [this](int row) {
    const QModelIndex current = listGrid->currentIndex();
    // A negative row means the list has no current row. An equal row stops the loop back from
    // currentChanged: clicking row 2 calls SelectRow(2), which emits currentRowChanged(2), and
    // that returns here.
    if (row < 0 || current.row() == row) return;
    // The column is kept when the row moves. If the search makes row 5 current while cell (2,3) is
    // current, cell (5,3) becomes current; with no current cell, column 0 is used.
    listGrid->setCurrentIndex(listModel->index(row, current.isValid() ? current.column() : 0));
  });
  connect(listGrid, &QAbstractItemView::doubleClicked, this, [this] { recordForm->editSelected(); });
}

void MainWindow::connectSession() {
  // Before a reload the grid's layout is stored in the session, and once the list is reloaded
  // showReloadedList applies it again.
  connect(&session_, &RegisterSession::listAboutToReload, this, &MainWindow::keepListLayout);
  connect(&session_, &RegisterSession::listReloaded, this, &MainWindow::showReloadedList);
  connect(&session_, &RegisterSession::warningRaised, this, &MainWindow::showWarning);
  connect(&session_, &RegisterSession::errorRaised, this, &MainWindow::showError);
}

void MainWindow::reloadList() { session_.reloadList(); }

void MainWindow::keepListLayout() {
  // Only a non-empty layout replaces the stored one; an empty result leaves it as it was.
  if (ListLayout shown = gridLayout(*listGrid); !shown.empty()) session_.listLayout() = std::move(shown);
}

void MainWindow::showReloadedList() {
  applyGridLayout(session_.listLayout(), *listGrid);
  // Repaints are held off while the three totals are computed and set. The totals come as
  // Windows-1250 text and are converted for the labels.
  listGrid->setUpdatesEnabled(false);
  const ListTotals totals = computeTotals(session_.listQuery());
  totalQuantityLabel->setText(FromWin1250(quantityText(totals.quantity)));
  totalFeesLabel->setText(FromWin1250(feeText(totals.fees)));
  totalPaidLabel->setText(FromWin1250(feeText(totals.paid)));
  listGrid->setUpdatesEnabled(true);
  // The caption is rebuilt from the current filter, so it follows every reload.
  listCaptionLabel->setText(FromWin1250(listCaption(session_.filter())));
}

// Returns the field of the current cell's column. With no current cell, it returns the first
// column that is not hidden, in visual order, so a column moved to the front is chosen. It returns
// nullptr when every column is hidden or there are none.
TField* MainWindow::selectedColumn() const {
  const QModelIndex current = listGrid->currentIndex();
  if (current.isValid()) return listModel->FieldAt(current.column());
  const QHeaderView* header = listGrid->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual)
    if (!header->isSectionHidden(header->logicalIndex(visual))) return listModel->FieldAt(header->logicalIndex(visual));
  return nullptr;
}

void MainWindow::addFilterStep(const char* comparison) {
  // Does nothing when no column can be chosen. The spaced operator is passed on as it is, giving
  // statements such as "where zadatel = '0123' AND rok >= '2007'".
  if (TField* column_entry = selectedColumn()) session_.addFilterStep(comparison, *column_entry);
}

void MainWindow::addFilterEqual() { addFilterStep(" = "); }
void MainWindow::addFilterFrom() { addFilterStep(" >= "); }
void MainWindow::addFilterTo() { addFilterStep(" <= "); }

// Shows the filter's description in an information box.
void MainWindow::showFilter() { ShowNotice(this, session_.filter().description, MessageIcon::Information); }
void MainWindow::clearFilter() { session_.clearFilter(); }
void MainWindow::removeLastFilterStep() { session_.removeLastFilterStep(); }

void MainWindow::sortByColumn() {
  // The sort replaces any earlier sort rather than adding to it.
  if (TField* column_entry = selectedColumn()) session_.sortBy(*column_entry);
}

void MainWindow::searchList() {
  if (TField* column_entry = selectedColumn()) openSearch(session_.listQuery(), *column_entry);
}

void MainWindow::openSearch(TDataSet& dataset, TField& column) {
  std::vector<TField*> column_list;
  // The search offers only the visible fields and starts on the chosen column.
  for (const auto& field : dataset.Fields())
    if (field->Visible()) column_list.push_back(field.get());
  SearchDialog search(dataset, std::move(column_list), &column, this);
  // The dialog is modal and lives on the stack, so it is destroyed when it closes.
  search.exec();
}

// The window needs the server only for the choice that reads the whole table.
void MainWindow::exportToXls() {
  ExportWindow frame_window(session_.listQuery(), *listGrid, session_.connection(), this);
  // Runs modally; the list query and grid passed in must outlive the call, which they do as
  // members of the window.
  frame_window.exec();
}

}  // namespace zarn
