// The main window's record list: the grid over the list query, its context
// menu, and the handlers that load, filter, sort and search the list. The
// work itself is in register/seznam.*.
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>

#include "platform/dataset/dataset_model.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/win1250.h"
#include "register/record_form.h"
#include "register/export_window.h"
#include "register/search_dialog.h"
#include "register/list_layout.h"
#include "register/print_report.h"
#include "register/record_list.h"
#include "register/main_window.h"
#include "services/saved_filter.h"

namespace zarn {
namespace {

// The saved filter of the record list.
constexpr char kSavedFilterName[] = "zarhla";

QAction* makeListMenuItem(QMenu* menu, const char* name, const char* caption) {
  QAction* item = menu->addAction(QString::fromUtf8(caption));
  item->setObjectName(QLatin1String(name));
  return item;
}

}  // namespace

void MainWindow::buildListMenu() {
  listMenu = new QMenu(listGrid);
  listMenu->setObjectName(QStringLiteral("PopupMenu1"));
  sortByColumnAction = makeListMenuItem(listMenu, "Setditpodlesloupce1", "Setřídit podle sloupce");
  listMenu->addSeparator();
  searchListAction = makeListMenuItem(listMenu, "Hledatvseznamu1", "Hledat v seznamu");
  listMenu->addSeparator();
  exportAction = makeListMenuItem(listMenu, "Exportvybranchdajdo1", "Export vybraných údajů do XLS");
  QMenu* tisk = listMenu->addMenu(QString::fromUtf8("Tisk aktuálního seznamu"));
  printListAction = tisk->menuAction();
  printListAction->setObjectName(QStringLiteral("Tiskaktualnihoseznamu1"));
  printReportAction = makeListMenuItem(tisk, "Sestava1", "Sestava");
  listMenu->addSeparator();
  addFilterEqualAction = makeListMenuItem(listMenu, "Pidatdotdchokle1", "FILTR - přidat =");
  addFilterFromAction = makeListMenuItem(listMenu, "FILTRpidatOd1", "FILTR - přidat Od");
  addFilterToAction = makeListMenuItem(listMenu, "FILTRpidatDo1", "FILTR - přidat Do");
  showFilterAction = makeListMenuItem(listMenu, "Zobrazfiltr1", "FILTR - zobrazit filtr");
  clearFilterAction = makeListMenuItem(listMenu, "Smazatfiltr1", "FILTR - smazat celý filtr");
  removeLastFilterStepAction = makeListMenuItem(listMenu, "FILTRsmazatposledn1", "FILTR - smazat poslední");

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
  const ListTotals soucty = computeTotals(listQuery);
  totalQuantityLabel->setText(FromWin1250(quantityText(soucty.mnozstvi)));
  totalFeesLabel->setText(FromWin1250(feeText(soucty.poplatky)));
  totalPaidLabel->setText(FromWin1250(feeText(soucty.zaplaceno)));
  listGrid->setUpdatesEnabled(true);
  listCaptionLabel->setText(FromWin1250(listCaption({filterSql, filterDescription})));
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
  TField* sloupec = selectedColumn();
  if (sloupec == nullptr) return;
  const ListFilter filtr = addFilterStep({filterSql, filterDescription}, filterOperator, *sloupec, sloupec->DisplayLabel());
  filterSql = filtr.sql;
  filterDescription = filtr.popis;
  AddFilterStep(kSavedFilterName, filterSql, filterDescription);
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
  messageBox.Text = filterDescription;
  messageBox.ButtonCount = 1;
  messageBox.FirstButton = "OK";
  messageBox.Icon = MessageIcon::Information;
  messageBox.Execute(this);
}

void MainWindow::clearFilter() {
  const SavedFilter filtr = ClearFilter(kSavedFilterName);
  filterSql = filtr.condition;
  filterDescription = filtr.description;
  reloadList();
}

void MainWindow::removeLastFilterStep() {
  const SavedFilter filtr = RemoveLastFilterStep(kSavedFilterName);
  filterSql = filtr.condition;
  filterDescription = filtr.description;
  if (filterSql.empty()) clearFilter();
  else reloadList();
}

void MainWindow::sortByColumn() {
  TField* sloupec = selectedColumn();
  if (sloupec == nullptr) return;
  sortOrder = sortClause(sloupec->FieldName());
  reloadList();
}

void MainWindow::searchList() {
  if (TField* sloupec = selectedColumn()) openSearch(listQuery, *sloupec);
}

void MainWindow::openSearch(TDataSet& dataset, TField& column) {
  std::vector<TField*> sloupce;
  for (const auto& field : dataset.Fields())
    if (field->Visible()) sloupce.push_back(field.get());
  SearchDialog hledat(dataset, std::move(sloupce), &column, this);
  hledat.exec();
}

void MainWindow::exportToXls() {
  ExportWindow okno(listQuery, *listGrid, ensureConnected(), this);
  okno.exec();
}

}  // namespace zarn
