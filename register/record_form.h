// RecordForm: the register's record form, shown under the record list. It
// edits one licence-fee record of the session in the one-record buffer
// zarnzada.dbf, which is made anew from the server row each time the form
// opens, fills the applicant from the partner list and the crop data from the
// price list, and saves the record through the record store: a new record is
// one insert, an edited one is the delete of its row and the insert of the
// new one. It tells the window what happened by its signals.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "platform/widgets/message_box.h"
#include "register/code_list_picker.h"
#include "register/record_store.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zarn {

class DateEdit;
class RecordFieldLink;
class RegisterSession;
class SidePanel;
class TDataSet;
class TField;

// Whether the open record is a new one or an edit of a record on the server.
enum class RecordMode { New, Edit };

class RecordForm : public QWidget {
  Q_OBJECT

 public:
  // The form's pickers go into the content areas of `partner_panel`
  // ("Adresář partnerů", right) and `price_list_panel` (left). Every control
  // has an object name by its role ("noteEdit", "saveButton",
  // "partnerPicker"), by which tests find it.
  RecordForm(RegisterSession& session, SidePanel& partner_panel, SidePanel& price_list_panel,
             QWidget* parent = nullptr);
  ~RecordForm() override;

  RecordMode mode = RecordMode::New;
  TDsDbfTable recordBuffer;  // the edit buffer zarnzada.dbf

  // Menu "Nový doklad": a copy of the list's current record with today's date
  // of entry (a blank record from an empty list).
  void newRecord();
  // Double click on a list row, menu "Opravit": the current record itself.
  // Does nothing while the list is empty.
  void editSelected();
  void editRecord() { editSelected(); }
  void openRecord();

  void applicantLeft();
  void quantityLeft();
  void entryDateLeft();
  void paymentDateLeft();
  void pickApplicant();     // "<" beside "Žadatel"
  void pickNomenclature();  // "<" beside "Nomenklatura"

  void save();  // "Zapsat"
  void back();          // "Zpět"
  void clearText();     // "Smazat text"
  void deleteRecord();  // "Zrušit"

 signals:
  // A record was opened: the window shows the record state.
  void opened();
  // The record was closed ("Zpět", after a save or a delete): the window
  // shows the list state.
  void closed();
  // The search dialog ("Hledat") over a code list, at `column`.
  void searchWanted(TDataSet& dataset, TField& column);
  // A save or delete script failed and was logged: the program ends.
  void endWanted();

 private:
  QWidget* buildApplicantGroup();
  QWidget* buildCropGroup();
  QWidget* buildAmountsGroup();
  QLineEdit* addFieldEdit(QWidget* parent, const char* name, const char* field, bool read_only = false);
  DateEdit* addDateEdit(QWidget* parent, const char* name, const char* field);
  // Makes the buffer anew from the work query's row `id` (the list's current
  // row) and fills it; a new record gets today's date of entry.
  void prepareBuffer(const std::optional<std::string>& id);
  // The 01.01.1900 rule of the two date fields.
  void fixNoDate(const char* field);
  // Asks in the shared box with "OK", "Zpět" and the help icon.
  ModalResult ask(const char* utf8_text);
  // Puts the buffer into edit mode unless it is being edited already.
  void editBuffer();
  std::string bufferId() const;
  RecordStore recordStore();
  // Shows `text` with the warning icon and leaves the form open for typing.
  void keepForm(const std::string& text);
  static std::string recordGoneText();
  // "Server není dostupný, " and the outcome, then the server's message.
  static std::string unreachableText(const char* utf8_outcome, const std::string& message);
  // "Jiná pracovní stanice právě pracuje se stejnými záznamy, a proto " and
  // the outcome, then the server's message.
  static std::string lockConflictText(const char* utf8_outcome, const std::string& message);
  // After a statement the server refused: ends the program once the failure
  // is in zarn.err, else keeps the form open.
  void endAfterRefusal(const StoreResult& result);

  RegisterSession& session_;
  SidePanel& partnerPanel_;
  std::vector<RecordFieldLink*> fieldLinks_;

  QTabWidget* tabs;
  QWidget* basicTab;  // "  Základní údaje  "
  QLineEdit* applicantEdit;
  QPushButton* pickApplicantButton;
  QLineEdit* icoEdit;
  QLineEdit* companyNameEdit;
  QLineEdit* partnerCodeEdit;
  QLineEdit* contractEdit;
  QLineEdit* yearEdit;
  QComboBox* periodCombo;
  DateEdit* entryDateEdit;  // "Datum"
  QLineEdit* lotEdit;
  QLineEdit* nomenclatureEdit;
  QPushButton* pickNomenclatureButton;
  QLineEdit* seedNameEdit;
  QLineEdit* cropEdit;
  QLineEdit* cropNameEdit;
  QLineEdit* varietyEdit;
  QLineEdit* varietyNameEdit;
  QLineEdit* gradeEdit;
  QLineEdit* quantityEdit;  // "Množství"
  QLineEdit* unitEdit;
  QLineEdit* feeEdit;
  QLineEdit* sumEdit;
  QLineEdit* noteEdit;
  QLineEdit* invoiceEdit;
  DateEdit* paymentDateEdit;  // "Zaplacena"
  QPushButton* saveButton;
  QPushButton* backButton;
  QPushButton* clearTextButton;
  QPushButton* deleteButton;
  // The contents of the partner and price-list panels; the panels own them.
  QPointer<CodeListPicker> partnerPicker;
  QPointer<CodeListPicker> priceListPicker;
};

}  // namespace zarn
