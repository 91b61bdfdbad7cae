// The main window's record list: the grid over the list query, its context
// menu, and the handlers that load, filter, sort and search the list. The
// list's statement and totals are in register/record_list.*.
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <utility>

#include "platform/dataset/dataset_model.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/win1250.h"
#include "register/export_window.h"
#include "register/list_layout.h"
#include "register/main_window.h"
#include "register/print_report.h"
#include "register/record_form.h"
#include "register/record_list.h"
#include "register/search_dialog.h"
#include "register/stored_names.h"
#include "services/saved_filter.h"

namespace zarn {
namespace {

// The saved filter of the record list.

QAction* makeListMenuItem(QMenu* menu, const char* name, const char* caption) {
  QAction* item = menu->addAction(QString::fromUtf8(caption));
  item->setObjectName(QLatin1String(name));
  return item;
}

}  // namespace

void MainWindow::buildListMenu() {
  listMenu = new QMenu(listGrid);
  listMenu->setObjectName(QStringLiteral("listMenu"));
  sortByColumnAction = makeListMenuItem(listMenu, "sortByColumnAction", "Setřídit podle sloupce");
  listMenu->addSeparator();
  searchListAction = makeListMenuItem(listMenu, "searchListAction", "Hledat v seznamu");
  listMenu->addSeparator();
  exportAction = makeListMenuItem(listMenu, "exportAction", "Export vybraných údajů do XLS");
  QMenu* print_menu = listMenu->addMenu(QString::fromUtf8("Tisk aktuálního seznamu"));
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
  connect(printReportAction, &QAction::triggered, this, [this] { showPrintPreview(this, listQuery, *listGrid); });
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
  listModel = new TDataSetModel(&listQuery, this);
  listGrid->setModel(listModel);
  enableColumnEditing(*listGrid);
  listGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(listGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { listMenu->popup(listGrid->viewport()->mapToGlobal(at)); });
  connect(listGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { listModel->SelectRow(current.row()); });
  connect(listModel, &TDataSetModel::currentRowChanged, this, [this](int row) {
    const QModelIndex current = listGrid->currentIndex();
    if (row < 0 || current.row() == row) return;
    listGrid->setCurrentIndex(listModel->index(row, current.isValid() ? current.column() : 0));
  });
  connect(listGrid, &QAbstractItemView::doubleClicked, this, [this] { recordForm->editSelected(); });
}

// The layout the grid shows is kept over the reload, which gives the grid new
// columns. A refused statement leaves the list empty and the error raised.
void MainWindow::reloadList() {
  WaitCursor wait;
  if (ListLayout shown = gridLayout(*listGrid); !shown.empty()) listLayout = std::move(shown);
  listQuery.Close();
  listQuery.SQL() = listStatement(filterSql, sortOrder);
  ensureConnected();
  listQuery.Open();
  applyGridLayout(listLayout, *listGrid);
  listGrid->setUpdatesEnabled(false);
  const ListTotals totals = computeTotals(listQuery);
  totalQuantityLabel->setText(FromWin1250(quantityText(totals.quantity)));
  totalFeesLabel->setText(FromWin1250(feeText(totals.fees)));
  totalPaidLabel->setText(FromWin1250(feeText(totals.paid)));
  listGrid->setUpdatesEnabled(true);
  listCaptionLabel->setText(FromWin1250(listCaption({filterSql, filterDescription})));
}

// A saved filter that the server refuses (a file from an older version, one
// edited by hand, a column since removed) would leave the list empty at every
// start. It is dropped only when the server refused the statement itself and
// the list loads without it: with the link down, the server not ready, a
// login refused, or a list that fails without the filter too, the filter is
// kept for the next start and the error shown.
void MainWindow::loadListAtStart() {
  try {
    reloadList();
  } catch (const EServerError& error) {
    if (filterSql.empty() || ClassifyServerError(error.Code()) != ServerFailure::kStatement) throw;
    const std::string saved_sql = std::exchange(filterSql, std::string());
    try {
      reloadList();
    } catch (const EServerError&) {
      filterSql = saved_sql;
      throw;
    }
    std::string failure;
    const SavedFilter cleared = ClearFilter(stored::kSavedFilterName, &failure);
    filterSql = cleared.condition;
    filterDescription = cleared.description;
    showWarning(Utf8ToWin1250("Uložený filtr seznamu server odmítl, a proto byl zrušen; seznam je zobrazen "
                              "bez filtru.\n\n") +
                error.what());
    showFileFailure(failure);
  }
}

TField* MainWindow::selectedColumn() const {
  const QModelIndex current = listGrid->currentIndex();
  if (current.isValid()) return listModel->FieldAt(current.column());
  const QHeaderView* header = listGrid->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual)
    if (!header->isSectionHidden(header->logicalIndex(visual))) return listModel->FieldAt(header->logicalIndex(visual));
  return nullptr;
}

// The step is saved before the list loads, so a step the server refuses is
// there at the next start too, and "FILTR - smazat poslední" removes it.
void MainWindow::applyFilter() {
  TField* column_entry = selectedColumn();
  if (column_entry == nullptr) return;
  const ListFilter filter =
      addFilterStep({filterSql, filterDescription}, filterOperator, *column_entry, column_entry->DisplayLabel());
  filterSql = filter.sql;
  filterDescription = filter.description;
  std::string failure;
  AddFilterStep(stored::kSavedFilterName, filterSql, filterDescription, &failure);
  showFileFailure(failure);
  reloadList();
}

void MainWindow::addFilterEqual() {
  filterOperator = " = ";
  applyFilter();
}

void MainWindow::addFilterFrom() {
  filterOperator = " >= ";
  applyFilter();
}

void MainWindow::addFilterTo() {
  filterOperator = " <= ";
  applyFilter();
}

void MainWindow::showFilter() {
  ShowNotice(this, filterDescription, MessageIcon::Information);
}

void MainWindow::clearFilter() {
  std::string failure;
  const SavedFilter filter = ClearFilter(stored::kSavedFilterName, &failure);
  filterSql = filter.condition;
  filterDescription = filter.description;
  showFileFailure(failure);
  reloadList();
}

void MainWindow::removeLastFilterStep() {
  std::string failure;
  const SavedFilter filter = RemoveLastFilterStep(stored::kSavedFilterName, &failure);
  filterSql = filter.condition;
  filterDescription = filter.description;
  showFileFailure(failure);
  if (filterSql.empty())
    clearFilter();
  else
    reloadList();
}

void MainWindow::sortByColumn() {
  TField* column_entry = selectedColumn();
  if (column_entry == nullptr) return;
  sortOrder = sortClause(column_entry->FieldName());
  reloadList();
}

void MainWindow::searchList() {
  if (TField* column_entry = selectedColumn()) openSearch(listQuery, *column_entry);
}

void MainWindow::openSearch(TDataSet& dataset, TField& column) {
  std::vector<TField*> column_list;
  for (const auto& field : dataset.Fields())
    if (field->Visible()) column_list.push_back(field.get());
  SearchDialog search(dataset, std::move(column_list), &column, this);
  search.exec();
}

// The window needs the server only for the choice that reads the whole table.
void MainWindow::exportToXls() {
  ExportWindow frame_window(listQuery, *listGrid, connection, this);
  frame_window.exec();
}

}  // namespace zarn
