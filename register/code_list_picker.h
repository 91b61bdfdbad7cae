// CodeListPicker is the content of a code-list picker panel: a read-only grid over a
// memory copy of a code list and the buttons "Převzít" and "Zpět". Taking a
// row over copies chosen fields, as text, into the record being edited. The
// partner list and the price list are two pickers of this one kind, made by
// makePartnerPicker and makePriceListPicker.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QTableView;

namespace zarn {

class TDataSet;
class DataSetModel;
class TDsMemTable;
class TField;
class SidePanel;

// A column of the grid: field, title (UTF-8 source text) and width in pixels
// (0: the grid's default).
struct PickerColumn {
  const char* field_name;
  const char* heading;
  int width_px = 0;
};

// A field of the code list and the field of the record it is copied into.
struct CopiedField {
  const char* from;
  const char* to;
};

class CodeListPicker : public QWidget {
  Q_OBJECT

 public:
  // Places itself into the panel's content area. The grid shows only the
  // listed columns, in the listed order.
  CodeListPicker(SidePanel& panel, TDsMemTable& code_list, std::vector<PickerColumn> column_list,
                 std::vector<CopiedField> copied_fields);

  SidePanel& panel() const { return panel_; }
  TDsMemTable& codeList() const { return code_list_; }
  QTableView* grid() const { return grid_; }
  QPushButton* takeButton() const { return take_button_; }
  QPushButton* backButton() const { return back_button_; }

  // The record that "Převzít" fills, and what follows the copy (focus).
  TDataSet* target = nullptr;
  std::function<void()> afterTake;
  // The search dialog opened after a title click sorted the list.
  std::function<void(TDataSet&, TField&)> openSearch;

  // "<" beside the record field: with a width, the panel takes it first;
  // then it slides out at once, stays pinned and the grid takes the focus.
  void slideOut(int width_px = 0);
  // "Převzít" or a double click: copies the current row's listed fields as
  // text into target (put into edit mode first), closes the panel and runs
  // afterTake.
  void take();
  // "Zpět": unpinned, the panel slides back at once.
  void back();
  // A click on a column title: sorts the list by that column, ascending and
  // case-sensitive, then opens the search dialog at that column.
  void titleClicked(int column);

 private:
  void showColumns();

  SidePanel& panel_;
  TDsMemTable& code_list_;
  std::vector<PickerColumn> columns_;
  std::vector<CopiedField> copied_fields_;
  DataSetModel* model_;
  QTableView* grid_;
  QPushButton* take_button_;
  QPushButton* back_button_;
};

// The partner list over the copy of adresar.dbf: takes over ico, nazevpodni,
// kodpar and zadatel.
CodeListPicker* makePartnerPicker(SidePanel& panel, TDsMemTable& partners);
// The price list over the copy of cenik.dbf: takes over the nomenclature, the
// seed name, the unit, species, variety and grade with their names; never the
// fee.
CodeListPicker* makePriceListPicker(SidePanel& panel, TDsMemTable& price_list);

}  // namespace zarn
