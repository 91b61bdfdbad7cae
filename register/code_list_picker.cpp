#include "register/code_list_picker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "dbf/memtable/mem_table.h"
#include "platform/dataset/dataset_model.h"
#include "platform/widgets/side_panel.h"
#include "platform/win1250.h"

namespace zarn {

CodeListPicker::CodeListPicker(SidePanel& panel, TDsMemTable& code_list, std::vector<PickerColumn> column_list,
                               std::vector<CopiedField> copied_fields)
    : QWidget(panel.Content()),
      panel_(panel),
      code_list_(code_list),
      columns_(std::move(column_list)),
      copied_fields_(std::move(copied_fields)) {
  model_ = new DataSetModel(nullptr, this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setAlternatingRowColors(true);
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->verticalHeader()->setFixedWidth(12);
  grid_->setModel(model_);
  take_button_ = new QPushButton(QString::fromUtf8("Převzít"), this);
  back_button_ = new QPushButton(QString::fromUtf8("Zpět"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(take_button_);
  buttons->addWidget(back_button_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  QLayout* host = panel.Content()->layout();
  if (host == nullptr) host = new QVBoxLayout(panel.Content());
  host->setContentsMargins(0, 0, 0, 0);
  host->addWidget(this);

  connect(take_button_, &QPushButton::clicked, this, &CodeListPicker::take);
  connect(back_button_, &QPushButton::clicked, this, &CodeListPicker::back);
  connect(grid_, &QTableView::doubleClicked, this, &CodeListPicker::take);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &CodeListPicker::titleClicked);
  connect(model_, &DataSetModel::modelReset, this, &CodeListPicker::showColumns);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { model_->SelectRow(current.row()); });
  connect(model_, &DataSetModel::currentRowChanged, this, [this](int row) {
    if (row >= 0 && grid_->currentIndex().row() != row) grid_->selectRow(row);
  });
  model_->SetDataSet(&code_list_);
  showColumns();
}

// Titles and widths go onto the copy's field objects, which only this grid
// shows; fields that are not listed are hidden. A field the code list lacks
// is left out of the grid (taking over a row names it in its error).
void CodeListPicker::showColumns() {
  if (!code_list_.Active()) return;
  for (int i = 0; i < code_list_.FieldCount(); ++i) {
    TField& field = code_list_.Fields()[i];
    const auto listed = std::find_if(columns_.begin(), columns_.end(), [&](const PickerColumn& s) {
      return code_list_.FindField(s.field_name) == &field;
    });
    if (listed == columns_.end()) {
      if (field.Visible()) field.SetVisible(false);
      continue;
    }
    field.SetDisplayLabel(Utf8ToWin1250(listed->heading));
  }
  QHeaderView* header = grid_->horizontalHeader();
  int visual = 0;
  for (const PickerColumn& column_entry : columns_) {
    const int column = model_->ColumnOf(code_list_.FindField(column_entry.field_name));
    if (column < 0) continue;
    header->moveSection(header->visualIndex(column), visual++);
    if (column_entry.width_px > 0) grid_->setColumnWidth(column, column_entry.width_px);
  }
}

void CodeListPicker::slideOut(int width_px) {
  if (width_px > 0) panel_.SetPopWidth(width_px);
  panel_.Pop(false);
  panel_.SetStayOn(true);
  grid_->setFocus();
}

void CodeListPicker::take() {
  if (target == nullptr || !code_list_.Active() || code_list_.IsEmpty()) return;
  if (target->State() != dsEdit && target->State() != dsInsert) target->Edit();
  for (const CopiedField& copied : copied_fields_) {
    target->FieldByName(copied.to).SetAsString(code_list_.FieldByName(copied.from).AsString());
  }
  back();
  if (afterTake) afterTake();
}

void CodeListPicker::back() {
  panel_.SetStayOn(false);
  panel_.Push(false);
}

void CodeListPicker::titleClicked(int column) {
  TField* field = model_->FieldAt(column);
  if (field == nullptr) return;
  code_list_.SortByFields(field->FieldName());
  if (openSearch) openSearch(code_list_, *field);
}

CodeListPicker* makePartnerPicker(SidePanel& panel, TDsMemTable& partners) {
  return new CodeListPicker(
      panel, partners,
      {{"ico", "IČO/stř."},
       {"nazevpodni", "Název"},
       {"sidlo", "Sídlo", 150},
       {"ulicecislo", "Ulice", 150},
       {"psc", "PSČ", 38},
       {"posta", "Pošta", 130},
       {"kodpar", "Kod partnera", 120}},
      {{"ico", "ico"}, {"nazevpodni", "nazevpodni"}, {"kodpar", "kodpar"}, {"zadatel", "zadatel"}});
}

CodeListPicker* makePriceListPicker(SidePanel& panel, TDsMemTable& price_list) {
  return new CodeListPicker(panel, price_list,
                            {{"NOMENKLA", "Nomenklatura", 80},
                             {"NAZEVOSIVA", "Název osiva", 200},
                             {"MJ", "MJ", 25},
                             {"DAN", "dph", 22},
                             {"VAHAO", "Váha obalu", 45}},
                            {{"NOMENKLA", "nomenkla"},
                             {"NAZEVOSIVA", "nazevosiva"},
                             {"MJ", "mj"},
                             {"DRUH", "druh"},
                             {"ODRUDA", "odruda"},
                             {"STUPEN", "stupen"},
                             {"NAZ_DRU", "naz_dru"},
                             {"NAZ_ODRU", "naz_odru"}});
}

}  // namespace zarn
