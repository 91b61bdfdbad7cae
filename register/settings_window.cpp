/*
 * A fixed-width settings dialog with three collapsible groups: workstation, centre identification
 * and periods. At most one group is open at a time, and opening a group sets the window height to
 * suit that group. The constructor builds the groups first and then registers their edits and
 * check boxes with a FormStorage under the settings section. Each non-spontaneous show collapses
 * the groups and reads the period list file into the text box. Each hide writes the box back to
 * that file, but only when the read succeeded.
 */
#include "register/settings_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ini_file.h"
#include "platform/widgets/form_storage.h"
#include "platform/widgets/message_box.h"
#include "platform/win1250.h"
#include "register/stored_names.h"

namespace zarn {
namespace {

constexpr int kWidth = 420;
constexpr int kHeaderHeight = 22;

// Turns a UTF-8 literal into a QString for captions and labels.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace


// Splits at '\n' and drops one trailing empty line, so "a\nb\n" gives two lines and an empty text
// gives none; each line is converted to Windows-1250.
std::vector<std::string> linesOfText(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.back().isEmpty()) lines.removeLast();
  std::vector<std::string> result;
  for (const QString& line : lines) result.push_back(ToWin1250(line));
  return result;
}

SettingsWindow::SettingsWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(T("Tarvol05 - servis"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The window starts collapsed; expand changes only its height afterwards.
  setFixedSize(kWidth, kSettingsCollapsedHeight);

  periodsEdit = new QPlainTextEdit;
  periodsEdit->setObjectName(QStringLiteral("periodsEdit"));
  periodsEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  okButton = new QPushButton(T("OK"));
  okButton->setObjectName(QStringLiteral("okButton"));
  connect(okButton, &QPushButton::clicked, this, &SettingsWindow::ok);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(2);
  layout->addWidget(buildGroup(0, "Číslo PC, vystavuje", buildWorkstationGroup()));
  layout->addWidget(buildGroup(1, "Identifikace střediska", buildCentreGroup()));
  layout->addWidget(buildGroup(2, "Období", periodsEdit));
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);
  layout->addLayout(buttons);

  // Created after the groups are built, because the stored controls list the edit pointers that
  // the build methods assign.
  formStorage = new FormStorage(this, stored::kSettingsSection);
  formStorage->StoredControls = {
      {workstationEdit, StoredProperty::Text, stored::kWorkstationKey},
      {serverEdit, StoredProperty::Text, stored::kServerKey},
      {issuedByEdit, StoredProperty::Text, stored::kIssuedByKey},
      {companyCodeEdit, StoredProperty::Text, stored::kCompanyCodeKey},
      {icoEdit, StoredProperty::Text, stored::kIcoKey},
      {vatEdit, StoredProperty::Text, stored::kVatKey},
      {nameEdit, StoredProperty::Text, stored::kNameKey},
      {seatEdit, StoredProperty::Text, stored::kSeatKey},
      {streetEdit, StoredProperty::Text, stored::kStreetKey},
      {postcodeEdit, StoredProperty::Text, stored::kPostcodeKey},
      {postOfficeEdit, StoredProperty::Text, stored::kPostOfficeKey},
      {bankEdit, StoredProperty::Text, stored::kBankKey},
      {accountEdit, StoredProperty::Text, stored::kAccountKey},
      {phoneEdit, StoredProperty::Text, stored::kPhoneKey},
      {faxEdit, StoredProperty::Text, stored::kFaxKey},
      {registerEdit, StoredProperty::Text, stored::kRegisterKey},
      {emailEdit, StoredProperty::Text, stored::kEmailKey},
      {issuerEdit, StoredProperty::Text, stored::kIssuerKey},
      {centreModeCheck, StoredProperty::Checked, stored::kCentreModeKey},
      {checkVersionCheck, StoredProperty::Checked, stored::kCheckVersionKey},
  };
}

QLineEdit* SettingsWindow::addEdit(const char* name, int max_length) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  // A max_length of 0 or less sets no length limit.
  if (max_length > 0) edit->setMaxLength(max_length);
  return edit;
}

QWidget* SettingsWindow::buildGroup(int index, const char* caption, QWidget* body) {
  auto* group = new QWidget;
  // Groups are named settingsGroup1 to settingsGroup3 after their index.
  group->setObjectName(QStringLiteral("settingsGroup%1").arg(index + 1));
  auto* header = new QToolButton(group);
  header->setText(T(caption));
  header->setCheckable(true);
  header->setArrowType(Qt::RightArrow);
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  header->setFixedHeight(kHeaderHeight);
  body->setParent(group);
  // The header plus the body together fill the group's height from kSettingsGroupHeights.
  body->setFixedHeight(kSettingsGroupHeights[index] - kHeaderHeight);
  body->hide();
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header);
  layout->addWidget(body);
  groups_[index] = {header, body};
  // `index` must be 0, 1 or 2; it picks the expand method belonging to this group.
  void (SettingsWindow::*const pops[3])() = {&SettingsWindow::expandWorkstationGroup,
                                             &SettingsWindow::expandCentreGroup, &SettingsWindow::expandNotesGroup};
  // Checking a header opens its group through expand, which unchecks the others; unchecking the
  // open header collapses every group.
  connect(header, &QToolButton::clicked, this, [this, pop = pops[index]](bool checked) {
    if (checked)
      (this->*pop)();
    else
      expand(-1);
  });
  return group;
}

QWidget* SettingsWindow::buildWorkstationGroup() {
  auto* body = new QWidget;
  workstationEdit = addEdit("workstationEdit", 2);
  // The workstation number and server address cannot be edited here; "00" and "localhost" are the
  // defaults that a restored value overwrites.
  workstationEdit->setReadOnly(true);
  workstationEdit->setFixedWidth(40);
  workstationEdit->setText(QStringLiteral("00"));
  serverEdit = addEdit("serverEdit");
  serverEdit->setReadOnly(true);
  serverEdit->setText(QStringLiteral("localhost"));
  issuedByEdit = addEdit("issuedByEdit");
  centreModeCheck = new QCheckBox(T("režim CENTRUM"));
  centreModeCheck->setObjectName(QStringLiteral("centreModeCheck"));
  checkVersionCheck = new QCheckBox(T("test verze při spuštění"));
  checkVersionCheck->setObjectName(QStringLiteral("checkVersionCheck"));
  // The version check starts checked unless a stored value says otherwise.
  checkVersionCheck->setChecked(true);

  auto* layout = new QGridLayout(body);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setVerticalSpacing(4);
  layout->addWidget(new QLabel(T("číslo počítače")), 0, 0);
  layout->addWidget(workstationEdit, 0, 1);
  layout->addWidget(new QLabel(T("IP serveru")), 0, 2);
  layout->addWidget(serverEdit, 0, 3);
  layout->addWidget(new QLabel(T("vystavuje")), 1, 0);
  layout->addWidget(issuedByEdit, 1, 1, 1, 3);
  layout->addWidget(centreModeCheck, 2, 0, 1, 2);
  layout->addWidget(checkVersionCheck, 2, 2, 1, 2);
  layout->setColumnStretch(3, 1);
  return body;
}

QWidget* SettingsWindow::buildCentreGroup() {
  auto* body = new QWidget;
  companyCodeEdit = addEdit("companyCodeEdit", 4);
  icoEdit = addEdit("icoEdit", 10);
  vatEdit = addEdit("vatEdit", 10);
  nameEdit = addEdit("nameEdit");
  seatEdit = addEdit("seatEdit");
  streetEdit = addEdit("streetEdit");
  postcodeEdit = addEdit("postcodeEdit", 6);
  postOfficeEdit = addEdit("postOfficeEdit");
  bankEdit = addEdit("bankEdit");
  accountEdit = addEdit("accountEdit");
  phoneEdit = addEdit("phoneEdit", 24);
  faxEdit = addEdit("faxEdit", 24);
  registerEdit = addEdit("registerEdit");
  emailEdit = addEdit("emailEdit");
  issuerEdit = addEdit("issuerEdit");
  companyCodeEdit->setFixedWidth(60);
  postcodeEdit->setFixedWidth(70);
  auto pair = [](QLineEdit* first, QLineEdit* second) {
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    return row;
  };
  auto* layout = new QFormLayout(body);
  layout->setContentsMargins(8, 3, 8, 3);
  layout->setVerticalSpacing(2);
  layout->setLabelAlignment(Qt::AlignRight);
  layout->addRow(T("Číslo žadatele"), companyCodeEdit);
  layout->addRow(T("IČO, DIČ"), pair(icoEdit, vatEdit));
  layout->addRow(T("Název podniku"), nameEdit);
  layout->addRow(T("Sídlo"), seatEdit);
  layout->addRow(T("Ulice a číslo"), streetEdit);
  layout->addRow(T("PSČ, pošta"), pair(postcodeEdit, postOfficeEdit));
  layout->addRow(T("Banka"), bankEdit);
  layout->addRow(T("Účet"), accountEdit);
  layout->addRow(T("Telefon, fax"), pair(phoneEdit, faxEdit));
  layout->addRow(T("Firma zapsána"), registerEdit);
  layout->addRow(T("Email"), emailEdit);
  layout->addRow(T("Místo vystavení"), issuerEdit);
  return body;
}

// The stored values are already in the controls (the storage restores them
// before this runs). A period list that cannot be read is reported and the
// window closes without touching the file.
void SettingsWindow::onShow() {
  // Every show starts with all groups collapsed.
  expand(-1);
  std::vector<std::string> lines;
  // The result decides in onClose whether the file may be written.
  periods_loaded_ = ReadTextLines(stored::kPeriodListFile, &lines);
  if (!periods_loaded_) {
    ShowApplicationError(this, Utf8ToWin1250("Nelze otevřít soubor ") + stored::kPeriodListFile);
    // Queued, so the dialog is rejected after the show event has returned rather than from inside
    // it.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  QStringList text;
  for (const std::string& line : lines) text.push_back(FromWin1250(line));
  // Joined with '\n', the form that linesOfText splits again when the list is saved.
  periodsEdit->setPlainText(text.join(QLatin1Char('\n')));
}

void SettingsWindow::onClose() {
  // When the read failed, the box does not hold the list, and writing it would replace the file
  // with that content.
  if (!periods_loaded_) return;
  // Written beside the old list and renamed over it: a write that fails half
  // way (a full disk, a file that cannot be replaced) leaves the old list
  // whole instead of cut short.
  if (!WriteTextLines(stored::kPeriodListFile, linesOfText(periodsEdit->toPlainText())))
    ShowApplicationError(this, Utf8ToWin1250("Nelze zapsat do souboru ") + stored::kPeriodListFile +
                                   Utf8ToWin1250(". Seznam období zůstal beze změny."));
}

void SettingsWindow::expandWorkstationGroup() { expand(0); }
void SettingsWindow::expandCentreGroup() { expand(1); }
void SettingsWindow::expandNotesGroup() { expand(2); }
// Closing hides the window, and hideEvent saves the period list.
void SettingsWindow::ok() { close(); }

// expand keeps at most one header checked, so the first checked header found is the open group.
int SettingsWindow::openGroup() const {
  for (int i = 0; i < 3; ++i)
    if (groups_[i].header->isChecked()) return i;
  return -1;
}

void SettingsWindow::expand(int index) {
  for (int i = 0; i < 3; ++i) {
    groups_[i].header->setChecked(i == index);
    groups_[i].header->setArrowType(i == index ? Qt::DownArrow : Qt::RightArrow);
    groups_[i].body->setVisible(i == index);
  }
  // Collapsed, the window uses kSettingsCollapsedHeight; open, it uses the group's height plus
  // kSettingsBesideGroup.
  setFixedHeight(index < 0 ? kSettingsCollapsedHeight : kSettingsGroupHeights[index] + kSettingsBesideGroup);
}

void SettingsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows from the window system do not reload the list, so unsaved edits in the box
  // are kept.
  if (!event->spontaneous()) onShow();
}

void SettingsWindow::hideEvent(QHideEvent* event) {
  // Runs on every hide, including OK and a reject; after a failed read, periods_loaded_ keeps it
  // from writing.
  onClose();
  QDialog::hideEvent(event);
}

}  // namespace zarn
