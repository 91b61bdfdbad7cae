/*
 * Reads and writes the list grid's column layout as a text file, and moves that layout between the
 * file and a QTableView over a DataSetModel. loadListLayoutFile and saveListLayoutFile handle the
 * file: each line is split at tabs on the way in, and names and titles are cleared of separators
 * on the way out. gridLayout reads the header sections in visual order. applyGridLayout writes a
 * layout back into those sections and into the fields' display labels. fillColumnMenu and
 * enableColumnEditing let the user change the same header state by hand.
 */
#include "register/list_layout.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/dataset_model.h"
#include "platform/dataset/field.h"
#include "platform/dataset/number_text.h"

namespace zarn {
namespace {

// Must match the whole first line exactly once a trailing CR is dropped, so "ZARN-SLO 2" or a line
// with trailing spaces makes the whole file unreadable.
constexpr char kMarker[] = "ZARN-SLO 1";

// std::getline with '\t' as the delimiter yields every field, including empty ones between two
// tabs: "a\t\t5\t1" gives four parts, the second one empty.
std::vector<std::string> splitAtTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, '\t')) parts.push_back(part);
  return parts;
}

// A column line needs exactly four parts, a non-empty name, a width that parses to zero or more,
// and a visibility of exactly "0" or "1". For example, "id\tid\t10" has three parts and is
// rejected, and "id\tid\tx\t1" fails at the width. An empty title is accepted.
std::optional<ListColumn> readColumn(const std::string& line) {
  const std::vector<std::string> parts = splitAtTabs(line);
  if (parts.size() != 4 || parts[0].empty() || (parts[3] != "0" && parts[3] != "1")) return std::nullopt;
  const std::optional<int32_t> width = TryStrToInt(parts[2]);
  if (!width || *width < 0) return std::nullopt;
  return ListColumn{parts[0], parts[1], *width, parts[3] == "1"};
}

// Titles and names are one line each: a tab or line break would break the file.
std::string withoutSeparators(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

// Returns null when the grid has no model or its model is not a DataSetModel; both layout
// functions then leave the grid as it is.
const DataSetModel* Model(const QTableView& grid) { return qobject_cast<const DataSetModel*>(grid.model()); }

// Counts the sections still on screen. The column menu uses it to stop the user from hiding the
// last one.
int shownColumns(const QHeaderView& header) { return header.count() - header.hiddenSectionCount(); }

}  // namespace

std::optional<ListLayout> loadListLayoutFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Strips a trailing CR, so files with CR LF and files with bare LF line ends both read the same.
  auto next_line = [&] {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  // A missing or empty file fails the first read and returns nullopt, the same as a wrong marker.
  // A file holding only the marker gives an empty layout, not nullopt.
  if (!next_line() || line != kMarker) return std::nullopt;
  ListLayout layout_columns;
  while (next_line()) {
    // Blank lines are skipped, but any other malformed line rejects the whole file rather than
    // loading part of it.
    if (line.empty()) continue;
    std::optional<ListColumn> column_entry = readColumn(line);
    if (!column_entry) return std::nullopt;
    layout_columns.push_back(*column_entry);
  }
  return layout_columns;
}

// The file is replaced whole, so a full disk or a kill while it is written
// leaves the previous layout.
bool saveListLayoutFile(const std::string& path, const ListLayout& layout_columns) {
  std::ostringstream out;
  out << kMarker << "\r\n";
  for (const ListColumn& s : layout_columns)
    out << withoutSeparators(s.name) << '\t' << withoutSeparators(s.title) << '\t' << s.width << '\t'
        << (s.visible ? '1' : '0') << "\r\n";
  return ReplaceFileAtomically(path, out.str());
}

ListLayout gridLayout(const QTableView& grid) {
  ListLayout layout_columns;
  const DataSetModel* model = Model(grid);
  if (model == nullptr) return layout_columns;
  const QHeaderView* header = grid.horizontalHeader();
  // Walks the visual positions and maps each to its logical column, so the layout lists columns in
  // the order the user sees them, not the model's order.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    const TField* field = model->FieldAt(column);
    // Columns that have no field in the model are left out of the layout.
    if (field == nullptr) continue;
    layout_columns.push_back(
        {field->FieldName(), field->DisplayLabel(), header->sectionSize(column), !header->isSectionHidden(column)});
  }
  return layout_columns;
}

void applyGridLayout(const ListLayout& layout_columns, QTableView& grid) {
  auto* model = qobject_cast<DataSetModel*>(grid.model());
  if (model == nullptr || model->columnCount() == 0) return;
  QHeaderView* header = grid.horizontalHeader();
  // Only columns that are found advance this position. The named columns therefore pack to the
  // front in layout order, and the rest keep their former relative order behind them. Example: on
  // id, zadatel, rok, suma, the layout suma, gone, id moves suma to 0, skips gone, and moves id to
  // 1, giving suma, id, zadatel, rok.
  int visual = 0;
  for (const ListColumn& s : layout_columns) {
    TField* field = model->DataSet()->FindField(s.name);
    const int column = model->ColumnOf(field);
    if (column < 0) continue;
    field->SetDisplayLabel(s.title);
    header->moveSection(header->visualIndex(column), visual++);
    // A width of 0 leaves the section at its current size instead of collapsing it.
    if (s.width > 0) header->resizeSection(column, s.width);
    header->setSectionHidden(column, !s.visible);
  }
  // The titles were changed on the fields, not through the model, so the whole header is told to
  // fetch its texts again.
  emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
}

void fillColumnMenu(QMenu& menu, QTableView& grid) {
  // Clearing removes and deletes the actions the menu created earlier, and their toggled
  // connections go with them, so the menu can be refilled.
  menu.clear();
  QHeaderView* header = grid.horizontalHeader();
  const bool last_step = shownColumns(*header) <= 1;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    QAction* item = menu.addAction(grid.model()->headerData(column, Qt::Horizontal).toString());
    item->setCheckable(true);
    item->setChecked(!header->isSectionHidden(column));
    // Only the single still-shown column is disabled, and only when it is the last one; hidden
    // columns always stay available to be shown again.
    item->setEnabled(!(last_step && item->isChecked()));
    QObject::connect(item, &QAction::toggled, header, [header, column](bool shown) {
      // The count is checked again when the item fires, because it may have changed since the menu
      // was filled. A toggle that would hide the last shown column does nothing, even on a
      // disabled item.
      if (shown || shownColumns(*header) > 1) header->setSectionHidden(column, !shown);
    });
  }
}

void enableColumnEditing(QTableView& grid) {
  QHeaderView* header = grid.horizontalHeader();
  header->setSectionsMovable(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  // The connection's context object is the header, so the lambda is dropped together with the
  // header. It builds a fresh menu on each request, which reflects the current hidden state.
  QObject::connect(header, &QWidget::customContextMenuRequested, header, [&grid, header](const QPoint& at) {
    QMenu menu(header);
    fillColumnMenu(menu, grid);
    menu.exec(header->mapToGlobal(at));
  });
}

}  // namespace zarn
