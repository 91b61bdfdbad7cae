/*
 * Edits one licence-fee record in a form over a local copy of its server row. newRecord or
 * editSelected reads the row through the session's work query into the DBF buffer zarnzada.dbf,
 * then openRecord fills the period list and loads every control; each control is bound to a buffer
 * field by a RecordFieldLink. Leaving some controls runs handlers that look up the applicant,
 * recompute the sum or replace early dates, and the two pickers write partner and price-list
 * values into the same buffer. save posts the buffer, asks, and hands a FeeRecord to a
 * RecordStore; the outcome closes the form, keeps it open with a notice, or ends the program, and
 * mode chooses between insert and replace.
 */
#include "register/record_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dbf/memtable/mem_table.h"
#include "platform/ini_file.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/side_panel.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/win1250.h"
#include "register/code_list_picker.h"
#include "register/fee_record.h"
#include "register/number_validator.h"
#include "register/record_dates.h"
#include "register/record_field_link.h"
#include "register/register_session.h"
#include "register/stored_names.h"
#include "services/kopiruj_zaznam.h"
#include "services/server_query.h"

namespace zarn {
namespace {

// The local edit buffer in the data folder. It is created again on every open with the field
// definitions of the row just read.
constexpr char kBuffer[] = "zarnzada.dbf";
constexpr int kPartnerPanelWidth = 900;
// Pixel width of the applicant code edit, which sits beside its picker button and the ICO edit.
constexpr int kZadatelWidth = 41;

QString T(const char* utf8) { return QString::fromUtf8(utf8); }

QPushButton* makeFormButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(T(caption), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// The "<" buttons that open the pickers: narrow, so without the skin's
// padding. A click focuses them, Tab and Enter pass them by, so that Enter in
// "Žadatel" goes on to the next field and looks the code up on the way.
QPushButton* makeArrowButton(const char* name, QWidget* parent) {
  QPushButton* button = makeFormButton(name, "<", parent);
  button->setFocusPolicy(Qt::ClickFocus);
  button->setFixedSize(24, 22);
  button->setStyleSheet(QStringLiteral("padding: 0px;"));
  return button;
}

QFrame* makeGroup(const char* name) {
  auto* group = new QFrame;
  group->setObjectName(QLatin1String(name));
  group->setFrameShape(QFrame::StyledPanel);
  group->setFrameShadow(QFrame::Sunken);
  return group;
}

QLabel* makeLabel(const char* caption, QWidget* parent) { return new QLabel(T(caption), parent); }

}  // namespace

// The group builders run first because they create the controls and fill fieldLinks_ in order. The
// binding loop and the wiring below need those controls and links to exist already.
RecordForm::RecordForm(RegisterSession& session, SidePanel& partner_panel, SidePanel& price_list_panel,
                       QWidget* parent)
    : QWidget(parent), session_(session), partnerPanel_(partner_panel) {
  setObjectName(QStringLiteral("recordForm"));
  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("tabs"));
  basicTab = new QWidget;
  basicTab->setObjectName(QStringLiteral("basicTab"));
  tabs->addTab(basicTab, T("  Základní údaje  "));
  auto* groups = new QGridLayout(basicTab);
  groups->setContentsMargins(6, 6, 6, 6);
  groups->addWidget(buildApplicantGroup(), 0, 0);
  groups->addWidget(buildCropGroup(), 0, 1);
  // The amounts group spans both columns of the second row; the stretch in row 2 keeps the groups
  // at the top.
  groups->addWidget(buildAmountsGroup(), 1, 0, 1, 2);
  groups->setRowStretch(2, 1);

  saveButton = makeFormButton("saveButton", "Zapsat", this);
  backButton = makeFormButton("backButton", "Zpět", this);
  clearTextButton = makeFormButton("clearTextButton", "Smazat text", this);
  deleteButton = makeFormButton("deleteButton", "Zrušit", this);
  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(6, 24, 6, 6);
  for (QPushButton* button : {saveButton, backButton, clearTextButton, deleteButton}) {
    button->setMinimumWidth(95);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(tabs, 1);
  layout->addLayout(buttons);

  partnerPicker = makePartnerPicker(partner_panel, session.partnerList());
  partnerPicker->setObjectName(QStringLiteral("partnerPicker"));
  priceListPicker = makePriceListPicker(price_list_panel, session.priceList());
  priceListPicker->setObjectName(QStringLiteral("priceListPicker"));
  // Both pickers write the chosen row straight into the buffer; afterTake then moves the focus to
  // the next field the person fills.
  partnerPicker->target = &recordBuffer;
  priceListPicker->target = &recordBuffer;
  partnerPicker->afterTake = [this] { contractEdit->setFocus(); };
  priceListPicker->afterTake = [this] { quantityEdit->setFocus(); };
  // Neither picker searches by itself; a search request is passed on through the form's
  // searchWanted signal.
  for (CodeListPicker* selection_only : {partnerPicker.data(), priceListPicker.data()}) {
    selection_only->openSearch = [this](TDataSet& dataset, TField& column) { emit searchWanted(dataset, column); };
  }

  // Every link reads and writes recordBuffer. Index 0 is the applicant link, because
  // buildApplicantGroup runs first and adds that link before any other.
  for (RecordFieldLink* link : fieldLinks_) link->SetDataSet(&recordBuffer);
  fieldLinks_[0]->onLeave = [this] { applicantLeft(); };

  // The arrow buttons exist only after the builders above have run.
  connect(pickApplicantButton, &QPushButton::clicked, this, &RecordForm::pickApplicant);
  connect(pickNomenclatureButton, &QPushButton::clicked, this, &RecordForm::pickNomenclature);
  connect(saveButton, &QPushButton::clicked, this, &RecordForm::save);
  connect(backButton, &QPushButton::clicked, this, &RecordForm::back);
  connect(clearTextButton, &QPushButton::clicked, this, &RecordForm::clearText);
  connect(deleteButton, &QPushButton::clicked, this, &RecordForm::deleteRecord);
}

// The links go before the buffer, which would otherwise tell them it is gone
// after their controls were freed; pickers that outlive the form forget it.
RecordForm::~RecordForm() {
  for (RecordFieldLink* link : fieldLinks_) link->SetDataSet(nullptr);
  for (CodeListPicker* selection_only : {partnerPicker.data(), priceListPicker.data()}) {
    // A picker that is already deleted gives null here and is skipped.
    if (selection_only == nullptr) continue;
    selection_only->target = nullptr;
    selection_only->afterTake = nullptr;
    selection_only->openSearch = nullptr;
  }
}

// Each call appends a link that the edit owns, so the order of calls sets the order of
// fieldLinks_. A read-only edit only shows a field that a picker or a computation fills.
QLineEdit* RecordForm::addFieldEdit(QWidget* parent, const char* name, const char* field, bool read_only) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(read_only);
  fieldLinks_.push_back(new RecordFieldLink(edit, field));
  return edit;
}

// Like addFieldEdit, but for a date field; the DateEdit reports its own exit, so the link needs no
// focus filter.
DateEdit* RecordForm::addDateEdit(QWidget* parent, const char* name, const char* field) {
  auto* edit = new DateEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setFixedWidth(110);
  fieldLinks_.push_back(new RecordFieldLink(edit, field));
  return edit;
}

QWidget* RecordForm::buildApplicantGroup() {
  QFrame* group = makeGroup("applicantGroup");
  applicantEdit = addFieldEdit(group, "applicantEdit", "zadatel");  // first binding: applicantLeft
  applicantEdit->setFixedWidth(kZadatelWidth);
  pickApplicantButton = makeArrowButton("pickApplicantButton", group);
  icoEdit = addFieldEdit(group, "icoEdit", "ico");
  companyNameEdit = addFieldEdit(group, "companyNameEdit", "nazevpodni", true);
  partnerCodeEdit = addFieldEdit(group, "partnerCodeEdit", "kodpar", true);
  contractEdit = addFieldEdit(group, "contractEdit", "smlouva");
  yearEdit = addFieldEdit(group, "yearEdit", "rok");
  // At most four characters for the year.
  yearEdit->setMaxLength(4);
  yearEdit->setFixedWidth(48);
  periodCombo = new QComboBox(group);
  periodCombo->setObjectName(QStringLiteral("periodCombo"));
  periodCombo->setEditable(true);
  // A typed period stays edit text and is not added to the list, which openRecord refills from the
  // period file on each open.
  periodCombo->setInsertPolicy(QComboBox::NoInsert);
  fieldLinks_.push_back(new RecordFieldLink(periodCombo, "obdobi"));
  entryDateEdit = addDateEdit(group, "entryDateEdit", "porizeno");
  // back() is the date link added one line up, so leaving the entry date runs entryDateLeft.
  fieldLinks_.back()->onLeave = [this] { entryDateLeft(); };

  auto* grid = new QGridLayout(group);
  auto* applicant = new QHBoxLayout;
  applicant->addWidget(applicantEdit);
  applicant->addWidget(pickApplicantButton);
  applicant->addWidget(icoEdit, 1);
  grid->addWidget(makeLabel("Žadatel", group), 0, 0);
  grid->addLayout(applicant, 0, 1, 1, 3);
  grid->addWidget(companyNameEdit, 1, 1, 1, 3);
  grid->addWidget(partnerCodeEdit, 2, 1, 1, 3);
  grid->addWidget(makeLabel("Smlouva", group), 3, 0);
  grid->addWidget(contractEdit, 3, 1, 1, 3);
  grid->addWidget(makeLabel("Rok", group), 4, 0);
  grid->addWidget(yearEdit, 4, 1);
  grid->addWidget(makeLabel("Období", group), 4, 2, Qt::AlignRight);
  grid->addWidget(periodCombo, 4, 3);
  grid->addWidget(makeLabel("Datum", group), 5, 0);
  grid->addWidget(entryDateEdit, 5, 1, 1, 2);
  grid->setColumnStretch(3, 1);
  return group;
}

QWidget* RecordForm::buildCropGroup() {
  QFrame* group = makeGroup("cropGroup");
  lotEdit = addFieldEdit(group, "lotEdit", "partie");
  // The nomenclature and the crop, variety and grade fields after it are read-only; only the
  // price-list picker fills them.
  nomenclatureEdit = addFieldEdit(group, "nomenclatureEdit", "nomenkla", true);
  nomenclatureEdit->setFixedWidth(100);
  pickNomenclatureButton = makeArrowButton("pickNomenclatureButton", group);
  seedNameEdit = addFieldEdit(group, "seedNameEdit", "nazevosiva", true);
  cropEdit = addFieldEdit(group, "cropEdit", "druh", true);
  cropNameEdit = addFieldEdit(group, "cropNameEdit", "naz_dru", true);
  varietyEdit = addFieldEdit(group, "varietyEdit", "odruda", true);
  varietyNameEdit = addFieldEdit(group, "varietyNameEdit", "naz_odru", true);
  gradeEdit = addFieldEdit(group, "gradeEdit", "stupen", true);
  gradeEdit->setFixedWidth(48);

  auto* grid = new QGridLayout(group);
  grid->addWidget(makeLabel("Partie", group), 0, 0);
  grid->addWidget(lotEdit, 0, 1, 1, 3);
  grid->addWidget(makeLabel("Nomenklatura", group), 1, 0);
  auto* nomenclature = new QHBoxLayout;
  nomenclature->addWidget(nomenclatureEdit);
  nomenclature->addWidget(pickNomenclatureButton);
  grid->addLayout(nomenclature, 1, 1, Qt::AlignLeft);
  grid->addWidget(seedNameEdit, 2, 1, 1, 3);
  grid->addWidget(makeLabel("Druh", group), 3, 0);
  grid->addWidget(cropEdit, 3, 1);
  grid->addWidget(cropNameEdit, 3, 2, 1, 2);
  grid->addWidget(makeLabel("Odrůda", group), 4, 0);
  grid->addWidget(varietyEdit, 4, 1);
  grid->addWidget(varietyNameEdit, 4, 2);
  grid->addWidget(gradeEdit, 4, 3);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(5, 1);
  return group;
}

QWidget* RecordForm::buildAmountsGroup() {
  QFrame* group = makeGroup("amountsGroup");
  quantityEdit = addFieldEdit(group, "quantityEdit", "mnozstvi");
  // The validator lets an unfinished number stand while typing; the link refuses it in Czech when
  // the control is left or the buffer posts.
  quantityEdit->setValidator(new NumberValidator(quantityEdit));
  // Quantity and fee both recompute the sum when they are left, so changing either one keeps suma
  // current.
  fieldLinks_.back()->onLeave = [this] { quantityLeft(); };
  unitEdit = addFieldEdit(group, "unitEdit", "mj", true);
  unitEdit->setFixedWidth(40);
  feeEdit = addFieldEdit(group, "feeEdit", "poplatek");
  feeEdit->setValidator(new NumberValidator(feeEdit));
  fieldLinks_.back()->onLeave = [this] { quantityLeft(); };
  sumEdit = addFieldEdit(group, "sumEdit", "suma", true);
  noteEdit = addFieldEdit(group, "noteEdit", "poznamka");
  invoiceEdit = addFieldEdit(group, "invoiceEdit", "faktura");
  paymentDateEdit = addDateEdit(group, "paymentDateEdit", "zaplacena");
  // Leaving the payment date puts noDate in place of an empty or early date.
  fieldLinks_.back()->onLeave = [this] { paymentDateLeft(); };

  auto* grid = new QGridLayout(group);
  grid->addWidget(makeLabel("Množství", group), 0, 0);
  grid->addWidget(quantityEdit, 0, 1);
  grid->addWidget(unitEdit, 0, 2);
  grid->addWidget(makeLabel("Poplatek", group), 1, 0);
  grid->addWidget(feeEdit, 1, 1);
  grid->addWidget(makeLabel("Suma", group), 2, 0);
  grid->addWidget(sumEdit, 2, 1);
  grid->addWidget(makeLabel("Poznámka", group), 0, 4);
  grid->addWidget(noteEdit, 0, 5);
  grid->addWidget(makeLabel("Faktura", group), 1, 4);
  grid->addWidget(invoiceEdit, 1, 5);
  grid->addWidget(makeLabel("Zaplacena", group), 2, 4);
  grid->addWidget(paymentDateEdit, 2, 5, Qt::AlignLeft);
  grid->setColumnMinimumWidth(3, 24);
  grid->setColumnStretch(5, 1);
  return group;
}

// --- opening ---------------------------------------------------------------

void RecordForm::newRecord() {
  WaitCursor wait;
  mode = RecordMode::New;
  // A new record starts from the selected row when there is one, so its buffer carries that row's
  // values and id until they are overwritten.
  prepareBuffer(session_.selectedId());
  openRecord();
}

void RecordForm::editSelected() {
  const std::optional<std::string> id = session_.selectedId();
  // Without a selected row there is nothing to edit.
  if (!id) return;
  WaitCursor wait;
  mode = RecordMode::Edit;
  prepareBuffer(id);
  openRecord();
}

void RecordForm::prepareBuffer(const std::optional<std::string>& id) {
  // The record is read before any script runs, so the connection is opened
  // here when needed.
  session_.ensureConnected();
  ServerQuery& query = session_.workQuery();
  recordBuffer.Close();
  query.Close();
  query.Clear();
  // Without an id the query returns no rows but still gives the table's field definitions for the
  // buffer.
  query.SetText(id ? "select * from zarnzada where id = " + *id : "select * from zarnzada limit 0,0");
  query.Open();
  // An edit needs its row: a row that another workstation replaced meanwhile
  // would give a blank record whose save deletes nothing.
  if (mode == RecordMode::Edit && query.IsEmpty()) {
    query.Close();
    throw EDatabaseError(Utf8ToWin1250("Záznam ") + *id + Utf8ToWin1250(" již není na serveru."));
  }
  // The buffer gets every field of the server row, in the data folder, opened exclusively.
  recordBuffer.SetDatabase(&session_.dataFolderDatabase());
  recordBuffer.SetTableName(kBuffer);
  recordBuffer.SetCodePage(ascii_ANSI);
  recordBuffer.SetExclusive(true);
  recordBuffer.FieldDefs().Assign(query.FieldDefs());
  recordBuffer.CreateTable();
  recordBuffer.Open();
  recordBuffer.Append();
  // The copy goes by name into the appended record, while the buffer is still in insert state.
  KopirujZaznam(query, recordBuffer, true);
  // A new record is dated today; an edit keeps its stored entry date.
  if (mode == RecordMode::New) recordBuffer.FieldByName("porizeno").SetAsDateTime(Date());
  // Posting leaves the buffer browsing with one record; openRecord puts it back into edit mode.
  recordBuffer.Post();
  query.Close();
}

void RecordForm::openRecord() {
  tabs->setCurrentWidget(basicTab);
  periodCombo->clear();
  std::vector<std::string> periods;
  // When the period file cannot be read, the combo stays empty and the period can still be typed.
  if (ReadTextLines(stored::kPeriodListFile, &periods)) {
    for (const std::string& line : periods) periodCombo->addItem(FromWin1250(line));
  } else {
    ShowApplicationError(this, Utf8ToWin1250("Seznam období obdobi.dtx nelze přečíst; období lze jen napsat."));
  }
  emit opened();
  partnerPanel_.setVisible(true);
  // The buffer is put into edit mode before the controls load, so that a link writing a field
  // finds it editable.
  recordBuffer.Edit();
  for (RecordFieldLink* link : fieldLinks_) link->load();
  applicantEdit->setFocus();
}

// --- leaving fields --------------------------------------------------------

void RecordForm::applicantLeft() {
  // Leaving toward Zpět or the picker button skips the lookup, so going back or picking by hand
  // raises no warning.
  const QWidget* next = QApplication::focusWidget();
  if (next == backButton || next == pickApplicantButton) return;
  const std::string applicant = recordBuffer.FieldByName("zadatel").AsString();
  if (applicant.empty()) return;
  // The partner list is closed when adresar.dbf could not be opened at start.
  TDsMemTable& partners = session_.partnerList();
  // Locate moves the partner list onto the matching row, and take copies that row into the buffer
  // and focuses the contract.
  if (partners.Active() && partners.Locate("zadatel", Variant(applicant), 0)) {
    partnerPicker->take();
    return;
  }
  // An unknown code stays in the buffer; the warning only tells of it.
  ShowNotice(this, Utf8ToWin1250("Kod žadatele ") + applicant + " nenalezen!", MessageIcon::Warning);
}

void RecordForm::quantityLeft() {
  // A field can only be written in edit or insert state.
  editBuffer();
  // AsFloat of an empty field is 0.
  recordBuffer.FieldByName("suma").SetAsFloat(recordBuffer.FieldByName("mnozstvi").AsFloat() *
                                              recordBuffer.FieldByName("poplatek").AsFloat());
}

void RecordForm::fixNoDate(const char* field_name) {
  TField& field = recordBuffer.FieldByName(field_name);
  // A date on the cut-off itself is kept. An empty or earlier date becomes noDate; noDate is
  // itself earlier, so it is written again on each leave.
  if (!field.IsNull() && field.AsDateTime() >= paymentCutOffDate()) return;
  editBuffer();
  field.SetAsDateTime(noDate());
}

void RecordForm::entryDateLeft() { fixNoDate("porizeno"); }
void RecordForm::paymentDateLeft() { fixNoDate("zaplacena"); }

// The partner panel opens wide enough for the partner list's columns.
void RecordForm::pickApplicant() { partnerPicker->slideOut(kPartnerPanelWidth); }
void RecordForm::pickNomenclature() { priceListPicker->slideOut(); }

// --- saving and deleting ---------------------------------------------------

void RecordForm::editBuffer() {
  if (recordBuffer.State() != dsEdit && recordBuffer.State() != dsInsert) recordBuffer.Edit();
}

std::string RecordForm::bufferId() const { return recordBuffer.FieldByName("id").AsString(); }

// OK gives mrOk. save goes on unless it gets mrNo, while clearText and deleteRecord go on only on
// mrOk, so closing the box saves but neither clears nor deletes.
ModalResult RecordForm::ask(const char* utf8_text) {
  AppMessageBox box;
  box.Text = Utf8ToWin1250(utf8_text);
  box.ButtonCount = 2;
  box.FirstButton = "OK";
  box.SecondButton = Utf8ToWin1250("Zpět");
  box.Icon = MessageIcon::Help;
  return box.Execute(this);
}

// A new store is made for each save or delete, over the session's current connection and
// workstation number.
RecordStore RecordForm::recordStore() { return RecordStore(session_.connection(), session_.workstationNumber()); }

// A save that the server never got (it cannot be reached, the session broke
// off or went silent, the server is not in a state to take it), that met
// another workstation's locks, or that would replace a record another
// workstation changed writes nothing and keeps the form open with every
// typed value; only a statement the server refuses ends the program.
void RecordForm::save() {
  // Posting makes each link write its control's text, so text still in the focused control is
  // saved too; a text the field refuses raises here, before the question.
  if (recordBuffer.State() == dsEdit || recordBuffer.State() == dsInsert) recordBuffer.Post();
  // Closing the box saves as "OK" does; only "Zpět" keeps the form open.
  if (ask("Zapsat provedené změny?") == mrNo) return;
  const FeeRecord record = feeRecordFrom(recordBuffer);
  StoreResult result;
  {
    WaitCursor wait;
    RecordStore store = recordStore();
    // An edit replaces the row it was read from, and a new record is inserted.
    result = mode == RecordMode::Edit ? store.replace(record) : store.insert(record);
  }
  switch (result.outcome) {
    case StoreOutcome::Saved:
      // Only a successful save closes the form.
      back();
      return;
    case StoreOutcome::ChangedElsewhere:
      keepForm(recordGoneText());
      // The notice comes first and the list is then reloaded, while the form stays open over the
      // typed values.
      session_.reloadList();
      return;
    case StoreOutcome::LockConflict:
      keepForm(lockConflictText("záznam nebyl zapsán. Hodnoty zůstávají ve formuláři; zapište záznam znovu.",
                                result.message));
      return;
    case StoreOutcome::Unreachable:
      keepForm(unreachableText("záznam nebyl zapsán. Hodnoty zůstávají ve formuláři, zapište je znovu, až bude "
                               "server dostupný.",
                               result.message));
      return;
    case StoreOutcome::Interrupted:
      // The write may have reached the server, so the text asks the person to check the list
      // before saving again.
      keepForm(Utf8ToWin1250("Spojení se serverem se během zápisu přerušilo. Hodnoty zůstávají ve formuláři; "
                             "než záznam zapíšete znovu, podívejte se do seznamu, zda už v něm není.\n\n") +
               result.message);
      return;
    case StoreOutcome::Refused:
      endAfterRefusal(result);
      return;
  }
}

// The record may be half written on a server that ignores transactions, so
// the program ends once the failure is logged; the server's message follows
// as the application shows any error. Without the log nothing would tell
// what happened, so the program goes on and the form stays open.
void RecordForm::endAfterRefusal(const StoreResult& result) {
  // With no log written, the form stays open in edit mode after both messages.
  if (!result.logged) {
    ShowApplicationError(this, Utf8ToWin1250("Soubor zarn.err nelze zapsat."));
    ShowApplicationError(this, result.message);
    editBuffer();
    return;
  }
  // The connection is dropped before the notices, so nothing more is sent while they are shown.
  session_.connection().Disconnect();
  ShowNotice(this, Utf8ToWin1250("Nastala chyba SQL. Program bude ukončen."), MessageIcon::Warning);
  ShowApplicationError(this, result.message);
  emit endWanted();
}

std::string RecordForm::unreachableText(const char* utf8_outcome, const std::string& message) {
  // The server's message follows the Czech explanation after a blank line.
  return Utf8ToWin1250(std::string("Server není dostupný, ") + utf8_outcome + "\n\n") + message;
}

std::string RecordForm::lockConflictText(const char* utf8_outcome, const std::string& message) {
  return Utf8ToWin1250(std::string("Jiná pracovní stanice právě pracuje se stejnými záznamy, a proto ") +
                       utf8_outcome + "\n\n") +
         message;
}

std::string RecordForm::recordGoneText() {
  return Utf8ToWin1250("Záznam byl mezitím změněn nebo zrušen na jiné pracovní stanici. Nic nebylo zapsáno "
                       "a seznam je načten znovu; hodnoty zůstávají ve formuláři.");
}

void RecordForm::keepForm(const std::string& text) {
  // The buffer was posted at the start of save, so it goes back into edit mode and the person can
  // keep typing.
  editBuffer();
  ShowNotice(this, text, MessageIcon::Warning);
}

void RecordForm::back() {
  WaitCursor wait;
  // Unposted edits are dropped before the buffer closes.
  if (recordBuffer.Active()) recordBuffer.Cancel();
  recordBuffer.Close();
  // The list state comes first, so that a list that fails to load does not
  // leave the form open over a closed buffer.
  emit closed();
  session_.reloadList();
}

void RecordForm::clearText() {
  if (ask("Opravdu vymazat vše?") != mrOk) return;
  // The buffer is opened again if it was closed, because Cancel and EmptyTable need an open table.
  if (!recordBuffer.Active()) recordBuffer.Open();
  // An edit keeps the id of the row that its save replaces.
  const std::string id = mode == RecordMode::Edit ? bufferId() : std::string();
  // The buffer is emptied and a single fresh record is appended: today as the entry date, noDate
  // as the payment date, and for an edit the old id again.
  recordBuffer.Cancel();
  recordBuffer.EmptyTable();
  recordBuffer.Append();
  recordBuffer.FieldByName("porizeno").SetAsDateTime(Date());
  recordBuffer.FieldByName("zaplacena").SetAsDateTime(noDate());
  if (!id.empty()) recordBuffer.FieldByName("id").SetAsString(id);
  // The focus goes to the ICO edit rather than the applicant code.
  icoEdit->setFocus();
}

void RecordForm::deleteRecord() {
  // A new record is not on the server yet; its buffer still carries the id of
  // the record it was copied from, which must not be deleted.
  if (mode != RecordMode::Edit) {
    back();
    return;
  }
  if (ask("Opravdu zrušit záznam?") != mrOk) return;
  StoreResult result;
  {
    WaitCursor wait;
    // The row to delete is the one named by the buffer's id.
    result = recordStore().remove(bufferId());
  }
  switch (result.outcome) {
    case StoreOutcome::Saved:
      break;
    // The record is already changed or gone elsewhere, so after the notice the form closes as it
    // does after a successful delete.
    case StoreOutcome::ChangedElsewhere:
      keepForm(recordGoneText());
      break;
    case StoreOutcome::LockConflict:
      keepForm(lockConflictText("záznam nebyl zrušen. Zrušte ho znovu.", result.message));
      return;
    case StoreOutcome::Unreachable:
    // An interrupted delete is reported in the same words as an unreachable server.
    case StoreOutcome::Interrupted:
      keepForm(unreachableText("záznam nebyl zrušen.", result.message));
      return;
    case StoreOutcome::Refused:
      endAfterRefusal(result);
      return;
  }
  // Reached only after a successful delete or a record changed elsewhere; every other case has
  // returned already.
  back();
}

}  // namespace zarn
