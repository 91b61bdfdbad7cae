/*
 * Implements findInList and the SearchDialog that uses it. Editing the text or changing the column
 * calls textChanged, which searches from row 0. "Další" calls findNext, which searches from the
 * row after found_. find stores the result in found_, shows the found value and moves the list
 * only on a match. A failed search sets found_ to -1, so the next findNext starts again from row
 * 0. start_row_ is taken at construction so that back can return the list to that row.
 */
#include "register/search_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/win1250.h"

namespace zarn {

// Text is compared as QString after conversion from Windows-1250, so case folding covers Czech
// letters ("ŠLECHTĚ" finds "Osiva Šlechtění"). A negative `from` is treated as 0, and a `from`
// past the last row returns -1.
int findInList(TDataSet& list, const TField& field, const std::string& text, int from) {
  const QString wanted = FromWin1250(text);
  const int rows = list.RowCount();
  for (int row = std::max(from, 0); row < rows; ++row)
    if (FromWin1250(field.TextOf(list.RowValue(row, field), true)).contains(wanted, Qt::CaseInsensitive)) return row;
  return -1;
}

SearchDialog::SearchDialog(TDataSet& list, std::vector<TField*> columns, const TField* start, QWidget* parent)
    : QDialog(parent), list_(list), columns_(std::move(columns)), start_row_(list.CurrentRow()) {
  setObjectName(QStringLiteral("searchDialog"));
  setWindowTitle(QStringLiteral("Hledat"));
  columnCombo = new QComboBox(this);
  for (size_t i = 0; i < columns_.size(); ++i) {
    columnCombo->addItem(FromWin1250(columns_[i]->DisplayLabel()));
    // When `start` is not among the columns, the combo keeps its first item.
    if (columns_[i] == start) columnCombo->setCurrentIndex(static_cast<int>(i));
  }
  textEdit = new QLineEdit(this);
  foundValueLabel = new QLabel(this);
  nextButton = new QPushButton(QString::fromUtf8("Další"), this);
  okButton = new QPushButton(QStringLiteral("OK"), this);
  backButton = new QPushButton(QString::fromUtf8("Zpět"), this);
  columnCombo->setObjectName(QStringLiteral("columnCombo"));
  textEdit->setObjectName(QStringLiteral("textEdit"));
  foundValueLabel->setObjectName(QStringLiteral("foundValueLabel"));
  nextButton->setObjectName(QStringLiteral("nextButton"));
  okButton->setObjectName(QStringLiteral("okButton"));
  backButton->setObjectName(QStringLiteral("backButton"));
  // Enter asks for the next match; the dialog closes only by a button.
  nextButton->setDefault(true);
  okButton->setAutoDefault(false);
  backButton->setAutoDefault(false);

  auto* fields = new QFormLayout;
  fields->addRow(QString::fromUtf8("Sloupec"), columnCombo);
  fields->addRow(QString::fromUtf8("Hledat"), textEdit);
  fields->addRow(QString::fromUtf8("Nalezeno"), foundValueLabel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(nextButton);
  buttons->addWidget(okButton);
  buttons->addWidget(backButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(textEdit, &QLineEdit::textChanged, this, &SearchDialog::textChanged);
  // A new column repeats the current text from row 0.
  connect(columnCombo, &QComboBox::currentIndexChanged, this, &SearchDialog::textChanged);
  connect(nextButton, &QPushButton::clicked, this, &SearchDialog::findNext);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(backButton, &QPushButton::clicked, this, &SearchDialog::back);
}

TField* SearchDialog::selectedColumn() const {
  const int index = columnCombo->currentIndex();
  // An empty combo (index -1) gives nullptr, which find reports as not found.
  return index >= 0 && index < static_cast<int>(columns_.size()) ? columns_[index] : nullptr;
}

void SearchDialog::find(int from) {
  TField* field = selectedColumn();
  // found_ is overwritten on failure too; that -1 is what makes the next findNext start at row 0.
  found_ = field != nullptr ? findInList(list_, *field, ToWin1250(textEdit->text()), from) : -1;
  if (found_ < 0) {
    foundValueLabel->setText(QString::fromUtf8("nenalezeno"));
    return;
  }
  foundValueLabel->setText(FromWin1250(field->TextOf(list_.RowValue(found_, *field), true)));
  // The list moves only on a match; a failed search leaves it on its current row.
  list_.GotoRow(found_);
}

void SearchDialog::textChanged() { find(0); }

// After a match in row 3 of 4 rows, this searches from 4 and fails; found_ becomes -1, so the
// following call searches from 0.
void SearchDialog::findNext() { find(found_ + 1); }

void SearchDialog::back() {
  // A negative start_row_ (no current row at construction) leaves the list where it is.
  if (start_row_ >= 0) list_.GotoRow(start_row_);
  reject();
}

}  // namespace zarn
