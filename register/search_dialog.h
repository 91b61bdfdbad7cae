// SearchDialog: the search dialog "Hledat" over a list. The user picks a column
// (the list's selected column to begin with) and types; each change moves the
// list to the first row whose shown value contains the text anywhere,
// ignoring case, and Enter or "Další" moves it to the next such row (after
// the last one the search starts again from the top). "OK" keeps the list on
// the found row; "Zpět" puts it back on the row it was on before.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zarn {

class TDataSet;
class TField;

// The first row from `from` on whose displayed value of `field` contains
// `text` (Windows-1250) in any letter case; -1 when none does. An empty text
// matches every row.
int findInList(TDataSet& list, const TField& field, const std::string& text, int from = 0);

class SearchDialog : public QDialog {
  Q_OBJECT

 public:
  // `columns` are the fields offered, `start` the one chosen first.
  SearchDialog(TDataSet& list, std::vector<TField*> columns, const TField* start, QWidget* parent = nullptr);

  void textChanged();  // finds from the first row
  void findNext();     // "Další" and Enter: finds from the row after the last found
  void back();         // puts the list back and closes

  // The row found last, or -1.
  int foundRow() const { return found_; }

 private:
  void find(int from);
  TField* selectedColumn() const;

  // The controls, each named (objectName) as its field.
  QComboBox* columnCombo;
  QLineEdit* textEdit;  // "Hledat"
  QLabel* foundValueLabel;  // the found value, or that nothing was found
  QPushButton* nextButton;
  QPushButton* okButton;
  QPushButton* backButton;

  TDataSet& list_;
  std::vector<TField*> columns_;
  int start_row_;
  int found_ = -1;
};

}  // namespace zarn
