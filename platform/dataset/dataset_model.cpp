/*
 * Presents an open TDataSet to Qt views as a flat table with one column per visible field. A data
 * link passes every dataset event to OnDataEvent, which either rebuilds the cached state with a
 * model reset, or emits dataChanged for the current row or for all rows. It then announces any
 * move of the current record through currentRowChanged. The cached columns_, row_count_,
 * current_row_ and active_ change only in Rebuild and OnDataEvent. Cell texts come from RowValue
 * for each row, except the row being edited, which shows the field's typed value.
 */
#include "platform/dataset/dataset_model.h"

#include "platform/dataset/dataset.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

// Rows and fields can be read: open and no longer opening.
bool IsReadable(const TDataSet* dataset) {
  // A null dataset, a closed one and one still opening all count as unreadable.
  return dataset && dataset->Active() && dataset->State() != dsOpening;
}

}  // namespace

// link_ is built in the initializer list before SetDataSet binds it and rebuilds the model.
DataSetModel::DataSetModel(TDataSet* dataset, QObject* parent) : QAbstractTableModel(parent), link_(*this) {
  SetDataSet(dataset);
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::SetDataSet(TDataSet* dataset) {
  link_.SetDataSet(dataset);
  Rebuild();
}

TField* DataSetModel::FieldAt(int column) const {
  // Negative or too-large columns, including the -1 of an invalid index, give nullptr.
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column] : nullptr;
}

int DataSetModel::ColumnOf(const TField* field) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == field) return static_cast<int>(i);
  return -1;
}

void DataSetModel::SelectRow(int row) {
  TDataSet* dataset = DataSet();
  // Nothing happens when the row is already current, so a view echoing the model's own row does
  // not move the cursor.
  if (!IsReadable(dataset) || row < 0 || row >= row_count_ || row == dataset->CurrentRow()) return;
  dataset->GotoRow(row);
}

// Bracketed by begin/endResetModel. An unreadable dataset leaves zero rows and columns. Columns
// follow the dataset's field order and skip hidden fields.
void DataSetModel::Rebuild() {
  beginResetModel();
  columns_.clear();
  row_count_ = 0;
  current_row_ = -1;
  active_ = IsReadable(DataSet());
  if (active_) {
    TDataSet* dataset = DataSet();
    for (const auto& field : dataset->Fields())
      if (field->Visible()) columns_.push_back(field.get());
    row_count_ = dataset->RowCount();
    current_row_ = dataset->CurrentRow();
  }
  endResetModel();
}

void DataSetModel::CurrentRowValuesChanged() {
  // Guards the current_row_ of -1 and an empty column list, for which index() would give invalid
  // indexes.
  if (current_row_ >= 0 && current_row_ < row_count_ && !columns_.empty())
    emit dataChanged(index(current_row_, 0), index(current_row_, columnCount() - 1));
}

void DataSetModel::OnDataEvent(TDataEvent event, TField* field) {
  (void)field;
  TDataSet* dataset = DataSet();
  // When the dataset stops being readable, the model resets once and then ignores further events.
  if (!IsReadable(dataset)) {
    if (active_) Rebuild();
    return;
  }
  // Layout changes always rebuild. A state update rebuilds a model that was empty and otherwise
  // refreshes the current row. A dataset change rebuilds when the row count differs and otherwise
  // refreshes every cell. A scroll only goes on to the current-row check.
  switch (event) {
    case deLayoutChange:
      Rebuild();
      break;
    case deUpdateState:
      if (!active_) Rebuild();
      else CurrentRowValuesChanged();
      break;
    case deDataSetChange:
      if (dataset->RowCount() != row_count_) {
        Rebuild();
      } else if (row_count_ > 0 && !columns_.empty()) {
        emit dataChanged(index(0, 0), index(row_count_ - 1, columnCount() - 1));
      }
      break;
    case deDataSetScroll:
      break;
    case deFieldChange:
    case deRecordChange:
      // Field and record changes touch only the current row and cannot move the cursor, so the
      // current-row check is skipped.
      CurrentRowValuesChanged();
      return;
    default:
      return;
  }
  const int row = dataset->CurrentRow();
  // A dataset change is announced even when the row number is unchanged.
  if (row != current_row_ || event == deDataSetChange) {
    current_row_ = row;
    emit currentRowChanged(row);
  }
}

// Flat table: a valid parent has no children.
int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : row_count_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  TField* field = FieldAt(index.column());
  if (!field || index.row() < 0 || index.row() >= row_count_) return {};
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment((field->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  TDataSet& dataset = *DataSet();
  // The record being edited shows what is typed, the others what is stored.
  const bool edited = dataset.State() == dsEdit && index.row() == current_row_;
  // The edited row reads the field's current value; every other row reads the stored value for
  // that row.
  const Variant value = edited ? field->AsVariant() : dataset.RowValue(index.row(), *field);
  // DisplayRole applies the display format and EditRole does not. FromWin1250 turns the field's
  // text into a QString.
  return FromWin1250(field->TextOf(value, role == Qt::DisplayRole));
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    if (TField* field = FieldAt(section)) return FromWin1250(field->DisplayLabel());
  // Grids keep a narrow record indicator at the left instead of row numbers.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
  // Other roles and orientations get the base class defaults.
  return QAbstractTableModel::headerData(section, orientation, role);
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
  // Descending order is passed to SortRows as true; a column outside the range does nothing.
  if (TField* field = FieldAt(column)) DataSet()->SortRows(*field, order == Qt::DescendingOrder);
}

}  // namespace zarn
