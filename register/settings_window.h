// SettingsWindow: the settings window "Tarvol05 - servis". Three collapsible groups
// (workstation and issuer, identification of the centre, the period list)
// under one another, only one open at a time, and "OK". The fields are kept
// in zarn.ini, section TFmozno; the register reads three of them at its next
// start. The period list is the text of obdobi.dtx, written back on closing.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zarn {

class FormStorage;

// The period list file, relative to the program folder.
extern const char* const kPeriodListFile;

// Height of the window with every group collapsed, and the height a window
// needs beside an expanded group (the other two headers and "OK").
constexpr int kSettingsCollapsedHeight = 135;
constexpr int kSettingsBesideGroup = 125;
// Expanded heights of the three groups.
constexpr int kSettingsGroupHeights[3] = {105, 330, 165};

// The lines of a text box as they go to obdobi.dtx: one line per line of the
// text, no trailing empty line for a final line break, none for an empty box.
std::vector<std::string> linesOfText(const QString& text);

class SettingsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SettingsWindow(QWidget* parent = nullptr);

  void onShow();
  void onClose();
  void expandWorkstationGroup();
  void expandCentreGroup();
  void expandNotesGroup();
  void ok();  // "OK"

  // The expanded group (0 to 2), or -1.
  int openGroup() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Group {
    QToolButton* header;
    QWidget* body;
  };
  QWidget* buildGroup(int index, const char* caption, QWidget* body);
  QWidget* buildWorkstationGroup();
  QWidget* buildCentreGroup();
  QLineEdit* addEdit(const char* name, int max_length = 0);
  // Expands group `index` (-1: none) and collapses the others; sets the
  // window's height to match.
  void expand(int index);

  // The controls, each named (objectName) as its field.
  // "Číslo PC, vystavuje"
  QLineEdit* workstationEdit;
  QCheckBox* centreModeCheck;
  QLineEdit* issuedByEdit;
  QLineEdit* serverEdit;
  QCheckBox* checkVersionCheck;
  // "Identifikace střediska"
  QLineEdit* companyCodeEdit;
  QLineEdit* icoEdit;
  QLineEdit* vatEdit;
  QLineEdit* nameEdit;
  QLineEdit* seatEdit;
  QLineEdit* streetEdit;
  QLineEdit* postcodeEdit;
  QLineEdit* postOfficeEdit;
  QLineEdit* bankEdit;
  QLineEdit* accountEdit;
  QLineEdit* phoneEdit;
  QLineEdit* faxEdit;
  QLineEdit* registerEdit;
  QLineEdit* emailEdit;
  QLineEdit* issuerEdit;
  // "Období"
  QPlainTextEdit* periodsEdit;
  QPushButton* okButton;  // "OK"

  Group groups_[3] = {};
  bool periods_loaded_ = false;  // obdobi.dtx was read, so closing may write it
  FormStorage* formStorage;
};

}  // namespace zarn
