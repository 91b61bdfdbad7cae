/*
 * Chooses the export's columns, either from a grid's header or from all of a dataset's fields, and
 * maps each field type to a spreadsheet column kind. DataSetXlsSource then feeds the workbook
 * writer row by row, reading values by row index through the dataset's row interface. Columns()
 * must run before NextRow(), because it fills the per-column kinds that NextRow uses.
 */
#include "register/list_export.h"

#include <QHeaderView>
#include <QTableView>

#include "platform/dataset/dataset.h"
#include "platform/dataset/dataset_model.h"
#include "platform/win1250.h"

namespace zarn {

// "Evidence licenčních poplatků" in Windows-1250.
const char* const kExportSheetName = "Evidence licen\xE8n\xED" "ch poplatk\xF9";

std::vector<ExportColumn> GridColumns(const QTableView& grid) {
  std::vector<ExportColumn> columns;
  const auto* model = qobject_cast<const DataSetModel*>(grid.model());
  // A grid over any other model yields no columns.
  if (model == nullptr) return columns;
  const QHeaderView& header = *grid.horizontalHeader();
  // Walks the header in visual order and maps each position to its logical column, so columns the
  // user moved are exported where they appear.
  for (int visual = 0; visual < header.count(); ++visual) {
    const int logical = header.logicalIndex(visual);
    if (header.isSectionHidden(logical)) continue;
    const TField* field = model->FieldAt(logical);
    if (field == nullptr) continue;
    // The header's title, which may be a display label such as "Poplatky celkem", is converted to
    // Windows-1250 like every other export text.
    columns.push_back({field, ToWin1250(model->headerData(logical, Qt::Horizontal).toString())});
  }
  return columns;
}

std::vector<ExportColumn> AllColumns(const TDataSet& dataset) {
  std::vector<ExportColumn> columns;
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    const TField& field = dataset.Fields()[i];
    // The title is the bare field name, for example "id", rather than any display label.
    columns.push_back({&field, field.FieldName()});
  }
  return columns;
}

XlsColumnKind ExportKindOf(const TField& field) {
  switch (FamilyOf(field.DataType())) {
    case TFieldFamily::Integer: case TFieldFamily::Float: return XlsColumnKind::kNumber;
    case TFieldFamily::Date: case TFieldFamily::Time: case TFieldFamily::DateTime: return XlsColumnKind::kDate;
    case TFieldFamily::Bytes: return XlsColumnKind::kNull;
    case TFieldFamily::Blob:
      // Memo blobs are text; other blobs, like byte fields, give no cells.
      return field.DataType() == ftMemo || field.DataType() == ftFmtMemo ? XlsColumnKind::kText : XlsColumnKind::kNull;
    default: return XlsColumnKind::kText;
  }
}

std::vector<XlsColumn> DataSetXlsSource::Columns() {
  std::vector<XlsColumn> sheet_columns;
  // Rebuilt on every call, so calling Columns() again does not duplicate the kinds.
  kinds_.clear();
  for (const ExportColumn& column : columns_) {
    kinds_.push_back(ExportKindOf(*column.field));
    sheet_columns.push_back({column.title, kinds_.back()});
  }
  return sheet_columns;
}

bool DataSetXlsSource::NextRow(std::span<XlsValue> values) {
  // Reads by row index up to RowCount, so the dataset's current record is never moved.
  if (next_row_ >= dataset_.RowCount()) return false;
  for (size_t c = 0; c < columns_.size(); ++c) {
    const Variant value = dataset_.RowValue(next_row_, *columns_[c].field);
    // Each cell is reset first, so null values and kNull columns come out as empty cells.
    values[c] = XlsValue{};
    if (value.IsClear() || kinds_[c] == XlsColumnKind::kNull) continue;
    if (kinds_[c] == XlsColumnKind::kText) {
      // The text is kept in texts_ so that the value's view into it stays valid until the next row
      // replaces it.
      texts_[c] = value.ToString();
      values[c] = {false, 0, texts_[c]};
    } else {
      values[c] = {false, kinds_[c] == XlsColumnKind::kDate ? value.ToDateTime() : value.ToDouble(), {}};
    }
  }
  ++next_row_;
  return true;
}

XlsWriteResult ExportDataSetToXls(const std::filesystem::path& target, TDataSet& dataset,
                                  std::vector<ExportColumn> columns, const XlsProgress& progress) {
  DataSetXlsSource source(dataset, std::move(columns));
  return WriteXlsWorkbook(target, kExportSheetName, source, progress);
}

}  // namespace zarn
