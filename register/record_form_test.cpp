// The record form against the local test server: a scratch database with the
// register's zarnzada table, a session over it with the edit buffer in a
// scratch data folder, and a plain window with the two side panels in place
// of the main window; the test records what the form tells by its signals.
#include "register/record_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dbf/dbf_table/ds_database.h"
#include "dbf/memtable/mem_table.h"
#include "dbf/memtable/mem_table_testing.h"
#include "platform/ini_file.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/enter_as_tab.h"
#include "platform/widgets/side_panel.h"
#include "platform/widgets/test_application.h"
#include "register/code_list_picker.h"
#include "register/error_log.h"
#include "register/fee_record.h"
#include "register/record_sql.h"
#include "register/register_session.h"
#include "register/widget_testing.h"
#include "services/server_query.h"
#include "platform/testing/scratch_working_folder.h"
#include "tests/server_test_support.h"
#include "tests/tcp_relay.h"

namespace zarn {
namespace {

using testing::Child;
using testing::W;

// The two code lists as the pickers take them: two partners and one crop.
void FillCodeLists(TDsMemTable& partners, TDsMemTable& prices) {
  testing::DefineFields(partners, {{"zadatel", ftString, 10},
                                   {"ico", ftString, 12},
                                   {"nazevpodni", ftString, 60},
                                   {"sidlo", ftString, 40},
                                   {"ulicecislo", ftString, 40},
                                   {"psc", ftString, 6},
                                   {"posta", ftString, 40},
                                   {"kodpar", ftString, 10}});
  partners.Open();
  testing::AppendRow(
      partners, {"0123", "12345678", W("Osiva Žatec a.s."), W("Žatec"), W("Hlavní 1"), "43801", W("Žatec"), "P0123"});
  testing::AppendRow(partners, {"0200", "87654321", "Agro s.r.o.", "Louny", W("Polní 2"), "44001", "Louny", "P0200"});
  testing::DefineFields(prices, {{"NOMENKLA", ftString, 13},
                                 {"NAZEVOSIVA", ftString, 40},
                                 {"MJ", ftString, 3},
                                 {"DAN", ftSmallint},
                                 {"VAHAO", ftFloat},
                                 {"DRUH", ftInteger},
                                 {"ODRUDA", ftString, 6},
                                 {"STUPEN", ftString, 5},
                                 {"NAZ_DRU", ftString, 30},
                                 {"NAZ_ODRU", ftString, 30},
                                 {"NC", ftFloat}});
  prices.Open();
  testing::AppendRow(prices, {"N200", W("Ječmen jarní"), "t", int32_t(15), 25.0, int32_t(123), "O7", "C1",
                              W("ječmen"), "Bojos", 999.0});
}

// What the form told the window by its signals.
struct Told {
  int opened = 0, closed = 0, reloads = 0, ends = 0;
  std::vector<std::string> searched;  // the column, "" on an empty code list
};

class RecordFormTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    testing::ServerTest::SetUp();
    if (IsSkipped()) return;
    TestApplication();
    FormatSettings() = CzechFormatSettings();
    std::filesystem::create_directory("data");
    std::filesystem::copy_file(std::string(ZARN_SOURCE_DIR) + "/demo/obdobi.dtx", "obdobi.dtx");
    db_.Execute("DROP TABLE IF EXISTS zarnzada");
    db_.Execute(testing::SchemaTable("zarnzada"));

    // The session as the start-up leaves it: workstation 07, the scratch
    // database, the data folder and the code lists.
    TIniFile("zarn.ini").WriteString("TFmozno", "EditcisloPC_Text", "07");
    session_ = std::make_unique<RegisterSession>();
    RunStartupStep("read zarn.ini and [LogON] of ../Tarvol05.ini");
    ASSERT_EQ(session_->workstationNumber(), "07");
    session_->connection().Settings() = settings_;
    session_->dataFolderDatabase().SetDatabaseName("data");
    FillCodeLists(session_->partnerList(), session_->priceList());
    QObject::connect(session_.get(), &RegisterSession::listAboutToReload, [this] { ++told_.reloads; });

    window_ = std::make_unique<QWidget>();
    window_->resize(1000, 600);
    new EnterAsTab(window_.get());  // as the main window has
    partner_panel_ = new SidePanel(SidePanel::Edge::Right, "partneri", window_.get());
    price_panel_ = new SidePanel(SidePanel::Edge::Left, "cenik", window_.get());
    form_ = new RecordForm(*session_, *partner_panel_, *price_panel_, window_.get());
    QObject::connect(form_, &RecordForm::opened, [this] { ++told_.opened; });
    QObject::connect(form_, &RecordForm::closed, [this] { ++told_.closed; });
    QObject::connect(form_, &RecordForm::endWanted, [this] { ++told_.ends; });
    QObject::connect(form_, &RecordForm::searchWanted, [this](TDataSet& dataset, TField& column) {
      told_.searched.push_back(dataset.RecNo() > 0 ? column.FieldName() : std::string());
    });
    form_->setGeometry(20, 20, 880, 360);
    window_->show();
    QApplication::setActiveWindow(window_.get());
  }

  // As in the main window, the form goes first, while its buffer's folder
  // is still there: a window closed over an open buffer would store what
  // the focused control holds.
  void TearDown() override {
    delete form_;
    window_.reset();
    session_.reset();
  }

  void RunStartupStep(const std::string& name) {
    for (const StartupStep& step : session_->startupSteps())
      if (step.name == name) return step.run();
    FAIL() << "no start-up step " << name;
  }

  // Makes the record `id` the current row of the session's list, as a click
  // on its row does.
  void Select(const std::string& id) {
    ServerQuery& list = session_->listQuery();
    list.Close();
    list.SQL() = {"select * from zarnzada where id = " + id};
    session_->ensureConnected();
    list.Open();
  }

  ServerConnection& FormConnection() { return session_->connection(); }

  // The form's controls by their object names.
  QLineEdit* Edit(const char* name) { return Child<QLineEdit>(*form_, name); }
  DateEdit* DateField(const char* name) { return Child<DateEdit>(*form_, name); }
  QPushButton* Button(const char* name) { return Child<QPushButton>(*form_, name); }
  QComboBox* Periods() { return Child<QComboBox>(*form_, "periodCombo"); }
  CodeListPicker* PartnerPicker() { return Child<CodeListPicker>(*partner_panel_, "partnerPicker"); }
  CodeListPicker* PriceListPicker() { return Child<CodeListPicker>(*price_panel_, "priceListPicker"); }

  // Inserts a record straight into the server table; returns its id.
  std::string Insert(const std::string& applicant, const std::string& note_text) {
    db_.Execute(
        "insert into zarnzada (zadatel,ico,nazevpodni,rok,obdobi,porizeno,mnozstvi,poplatek,suma,"
        "poznamka,zaplacena,identifik,mj) values ('" +
        applicant +
        "','111','Firma','2005','0  x',"
        "'2005-6-1',3.5,10,35,'" +
        note_text + "','2005-7-1','0101050601000000','t')");
    return std::to_string(db_.Query("select max(id) from zarnzada").Integer(0, 0));
  }

  // The rows of zarnzada as "id|zadatel|poznamka|faktura|porizeno|zaplacena|suma|identifik".
  std::vector<std::string> Rows() {
    EnsureConnected(db_);  // a restart of the server drops the test's session too
    std::vector<std::string> rows;
    const QueryResult result = db_.Query(
        "select concat_ws('|',id,zadatel,poznamka,faktura,porizeno,zaplacena,suma,identifik) from zarnzada "
        "order by id");
    for (size_t row = 0; row < result.RowCount(); ++row) rows.emplace_back(result.Text(row, 0));
    return rows;
  }

  // Types into a control and leaves it for `next`, as a person does.
  void TypeAndLeave(QLineEdit* edit, const std::string& utf8, QWidget* next) {
    edit->setFocus();
    edit->setText(QString::fromUtf8(utf8.c_str()));
    next->setFocus();
    QApplication::processEvents();
  }

  std::string Field(const char* name) { return form_->recordBuffer.FieldByName(name).AsString(); }

  // Types the characters one key at a time, so that the control's validator
  // sees each of them.
  static void Keys(QWidget* widget, const QString& keys) {
    for (const QChar key : keys) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
      QApplication::sendEvent(widget, &press);
    }
  }

  // Another session with the scratch database, as a second workstation has.
  std::unique_ptr<ServerConnection> Workstation() {
    auto connection = std::make_unique<ServerConnection>();
    connection->Settings() = settings_;
    connection->Connect();
    connection->RunConnectionSetup();
    return connection;
  }

  // The log's block for one failure: "radek" and the script.
  void ExpectLoggedFailure(const std::string& line_text) {
    std::vector<std::string> log;
    ASSERT_TRUE(ReadTextLines(kErrorLogFile, &log));
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], std::string(37, '-'));
    EXPECT_EQ(log[2], line_text);
    EXPECT_EQ(log[4], "--");
    EXPECT_EQ(log[5], "BEGIN;");
    EXPECT_EQ(log.back(), "COMMIT;");
  }

  ScratchWorkingFolder folder_{"doklad_test"};
  std::unique_ptr<RegisterSession> session_;
  std::unique_ptr<QWidget> window_;
  SidePanel* partner_panel_ = nullptr;
  SidePanel* price_panel_ = nullptr;
  RecordForm* form_ = nullptr;
  Told told_;
};

TEST_F(RecordFormTest, NewRecordIsACopyOfTheSelectedOneWithTodayAndANewIdentifier) {
  const std::string id = Insert("0123", "copy me");
  Select(id);
  form_->newRecord();
  EXPECT_EQ(form_->mode, RecordMode::New);
  EXPECT_EQ(told_.opened, 1);
  EXPECT_EQ(Edit("applicantEdit")->text(), "0123");
  EXPECT_EQ(DateField("entryDateEdit")->Date(), Date());
  EXPECT_EQ(Periods()->count(), 6);
  EXPECT_EQ(QApplication::focusWidget(), Edit("applicantEdit"));
  EXPECT_TRUE(std::filesystem::exists("data/zarnzada.dbf"));

  ScriptedMessageBox answers({mrOk});
  form_->save();
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].text, W("Zapsat provedené změny?"));
  EXPECT_EQ(answers.Shown()[0].icon, MessageIcon::Help);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], id + "|0123|copy me||2005-06-01|2005-07-01|35|0101050601000000");
  const std::string today = FormatDateTime("yyyy-mm-dd", Date());
  const std::string stamp = "0707" + FormatDateTime("yymmdd", Date());
  EXPECT_EQ(rows[1].substr(rows[1].find('|')), "|0123|copy me||" + today + "|2005-07-01|35|" +
                                                    rows[1].substr(rows[1].rfind('|') + 1));
  const std::string identifier = rows[1].substr(rows[1].rfind('|') + 1);
  EXPECT_EQ(identifier.size(), 16u);
  EXPECT_EQ(identifier.substr(0, 10), stamp);
  EXPECT_EQ(told_.closed, 1);
  EXPECT_EQ(told_.reloads, 1);
  EXPECT_FALSE(form_->recordBuffer.Active());
}

TEST_F(RecordFormTest, EmptyListGivesABlankNewRecordAndNothingToEdit) {
  form_->editSelected();
  EXPECT_EQ(told_.opened, 0);
  EXPECT_FALSE(form_->recordBuffer.Active());

  form_->newRecord();
  EXPECT_EQ(Edit("applicantEdit")->text(), "");
  EXPECT_EQ(DateField("entryDateEdit")->Date(), Date());
}

TEST_F(RecordFormTest, MissingPeriodListIsReportedAndPeriodsCanStillBeTyped) {
  std::filesystem::remove("obdobi.dtx");
  ScriptedMessageBox answers({mrOk});
  form_->newRecord();
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(answers.Shown()[0].text, W("Seznam období obdobi.dtx nelze přečíst; období lze jen napsat."));
  EXPECT_EQ(told_.opened, 1);
  EXPECT_EQ(form_->recordBuffer.State(), dsEdit);
  EXPECT_EQ(Periods()->count(), 0);
  Periods()->setFocus();
  Periods()->setEditText("9  jiné");
  Edit("invoiceEdit")->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Field("obdobi"), "9  jin" + W("é"));
}

TEST_F(RecordFormTest, EditedRecordComesBackUnderANewIdWithTextsStoredExactly) {
  const std::string old_id = Insert("0123", "old");
  const std::string other = Insert("0200", "other");
  Select(old_id);
  form_->editSelected();
  EXPECT_EQ(form_->mode, RecordMode::Edit);
  EXPECT_EQ(DateField("entryDateEdit")->Date(), EncodeDate(2005, 6, 1));  // the date of entry stays
  TypeAndLeave(Edit("noteEdit"), "O'Neil", Edit("invoiceEdit"));
  TypeAndLeave(Edit("invoiceEdit"), "F\\", Edit("noteEdit"));

  ScriptedMessageBox answers({mrNo, mrOk});
  form_->save();  // "Zpět": the form stays with what was typed
  EXPECT_EQ(told_.closed, 0);
  EXPECT_EQ(Edit("noteEdit")->text(), "O'Neil");
  EXPECT_EQ(Rows().size(), 2u);
  form_->save();

  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), other);
  const std::string new_id = rows[1].substr(0, rows[1].find('|'));
  EXPECT_GT(std::stoi(new_id), std::stoi(other));
  EXPECT_EQ(rows[1].substr(new_id.size()), "|0123|O'Neil|F\\|2005-06-01|2005-07-01|35|" +
                                                rows[1].substr(rows[1].rfind('|') + 1));
}

TEST_F(RecordFormTest, DatesBeforeTheElevenththOfNovember1999BecomeNoDate) {
  form_->newRecord();
  const struct {
    const char* typed;
    TDateTime stored;
  } cases[] = {{"10.11.1999", EncodeDate(1900, 1, 1)},
               {"11.11.1999", EncodeDate(1999, 11, 11)},
               {"", EncodeDate(1900, 1, 1)},
               {"5.3.2006", EncodeDate(2006, 3, 5)}};
  for (const auto& c : cases) {
    for (DateEdit* date : {DateField("entryDateEdit"), DateField("paymentDateEdit")}) {
      date->Edit()->setFocus();
      date->Edit()->setText(QString::fromLatin1(c.typed));
      Edit("invoiceEdit")->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(date->Date(), c.stored) << c.typed;
    }
    EXPECT_EQ(form_->recordBuffer.FieldByName("porizeno").AsDateTime(), c.stored) << c.typed;
    EXPECT_EQ(form_->recordBuffer.FieldByName("zaplacena").AsDateTime(), c.stored) << c.typed;
  }
}

TEST_F(RecordFormTest, LeavingQuantityOrFeeComputesTheSum) {
  form_->newRecord();
  TypeAndLeave(Edit("quantityEdit"), "2,5", Edit("feeEdit"));
  EXPECT_EQ(form_->recordBuffer.FieldByName("suma").AsFloat(), 0);  // no fee yet
  TypeAndLeave(Edit("feeEdit"), "100", Edit("noteEdit"));
  EXPECT_EQ(form_->recordBuffer.FieldByName("suma").AsFloat(), 250);
  EXPECT_EQ(Edit("sumEdit")->text(), "250");
  TypeAndLeave(Edit("quantityEdit"), "0,3", Edit("noteEdit"));
  EXPECT_EQ(Edit("sumEdit")->text(), "30");
}

TEST_F(RecordFormTest, ApplicantCodeIsLookedUpInThePartnerList) {
  form_->newRecord();
  ScriptedMessageBox answers({mrOk});
  TypeAndLeave(Edit("applicantEdit"), "9999", Edit("icoEdit"));
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].text, "Kod " + W("žadatele") + " 9999 nenalezen!");
  EXPECT_EQ(answers.Shown()[0].icon, MessageIcon::Warning);
  EXPECT_EQ(Field("zadatel"), "9999");
  EXPECT_EQ(QApplication::focusWidget(), Edit("icoEdit"));

  TypeAndLeave(Edit("applicantEdit"), "0200", Edit("icoEdit"));
  EXPECT_EQ(Field("ico"), "87654321");
  EXPECT_EQ(Field("nazevpodni"), "Agro s.r.o.");
  EXPECT_EQ(Field("kodpar"), "P0200");
  EXPECT_EQ(QApplication::focusWidget(), Edit("contractEdit"));

  // On the way to "Zpět" or to "<" nothing is looked up.
  for (QWidget* next : {Button("backButton"), Button("pickApplicantButton")}) {
    TypeAndLeave(Edit("applicantEdit"), "8888", next);
  }
  EXPECT_EQ(answers.Shown().size(), 1u);
}

TEST_F(RecordFormTest, EnterMovesOnAsTabDoesAndLooksTheApplicantUp) {
  form_->newRecord();
  const auto enter = [](QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::processEvents();
  };
  Edit("applicantEdit")->setText("0200");
  enter(Edit("applicantEdit"));
  EXPECT_EQ(Field("ico"), "87654321");
  EXPECT_EQ(QApplication::focusWidget(), Edit("contractEdit"));
  enter(Edit("contractEdit"));
  EXPECT_EQ(QApplication::focusWidget(), Edit("yearEdit"));
}

TEST_F(RecordFormTest, PickersCopyExactlyTheirFieldsAsText) {
  form_->newRecord();
  form_->pickApplicant();
  EXPECT_EQ(partner_panel_->PopWidth(), 900);
  EXPECT_TRUE(partner_panel_->Popped());
  EXPECT_TRUE(partner_panel_->StayOn());
  PartnerPicker()->titleClicked(PartnerPicker()->grid()->model()->columnCount() - 1);  // "Kod partnera"
  EXPECT_EQ(told_.searched, std::vector<std::string>{"kodpar"});
  session_->partnerList().Locate("zadatel", Variant("0123"), 0);
  PartnerPicker()->take();
  EXPECT_FALSE(partner_panel_->StayOn());
  EXPECT_FALSE(partner_panel_->Popped());
  EXPECT_EQ(Field("zadatel"), "0123");
  EXPECT_EQ(Field("ico"), "12345678");
  EXPECT_EQ(Field("nazevpodni"), W("Osiva Žatec a.s."));
  EXPECT_EQ(Field("kodpar"), "P0123");
  EXPECT_EQ(QApplication::focusWidget(), Edit("contractEdit"));

  TypeAndLeave(Edit("feeEdit"), "7", Edit("noteEdit"));
  form_->pickNomenclature();
  EXPECT_TRUE(price_panel_->StayOn());
  PriceListPicker()->take();
  EXPECT_EQ(Field("nomenkla"), "N200");
  EXPECT_EQ(Field("nazevosiva"), W("Ječmen jarní"));
  EXPECT_EQ(Field("mj"), "t");
  EXPECT_EQ(Field("druh"), "123");
  EXPECT_EQ(Field("odruda"), "O7");
  EXPECT_EQ(Field("stupen"), "C1");
  EXPECT_EQ(Field("naz_dru"), W("ječmen"));
  EXPECT_EQ(Field("naz_odru"), "Bojos");
  EXPECT_EQ(Field("poplatek"), "7");  // the fee is never taken from the price list
  EXPECT_EQ(QApplication::focusWidget(), Edit("quantityEdit"));
}

TEST_F(RecordFormTest, ZrusitDeletesTheOpenedRecordByIdOnly) {
  const std::string first = Insert("0123", "first");
  const std::string second = Insert("0200", "second");
  Select(second);

  form_->newRecord();  // a new record carries the id it was copied from
  ScriptedMessageBox answers({mrNo, mrOk});
  form_->deleteRecord();
  EXPECT_TRUE(answers.Shown().empty());
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(told_.closed, 1);

  Select(second);  // the list reloaded on the first row
  form_->editSelected();
  form_->deleteRecord();  // "Zpět"
  EXPECT_EQ(Rows().size(), 2u);
  form_->deleteRecord();
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].text, W("Opravdu zrušit záznam?"));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), first);
  EXPECT_EQ(told_.closed, 2);
}

TEST_F(RecordFormTest, ClearedEditStillReplacesItsRecord) {
  const std::string id = Insert("0123", "old");
  Select(id);
  form_->editSelected();
  ScriptedMessageBox answers({mrOk, mrOk});
  form_->clearText();
  EXPECT_EQ(Edit("applicantEdit")->text(), "");
  EXPECT_EQ(Edit("noteEdit")->text(), "");
  EXPECT_EQ(DateField("entryDateEdit")->Date(), Date());
  EXPECT_EQ(DateField("paymentDateEdit")->Date(), EncodeDate(1900, 1, 1));
  EXPECT_EQ(QApplication::focusWidget(), Edit("icoEdit"));
  TypeAndLeave(Edit("applicantEdit"), "0200", Edit("icoEdit"));
  form_->save();
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].substr(0, rows[0].find('|')), id);
  EXPECT_EQ(rows[0].substr(rows[0].find('|'), 6), "|0200|");
  EXPECT_EQ(told_.ends, 0);
}

TEST_F(RecordFormTest, FailingInsertOfAnEditIsLoggedAsStatementTwoAndEndsTheProgram) {
  const std::string id = Insert("0123", "old");
  Select(id);
  form_->editSelected();
  db_.Execute("alter table zarnzada drop column mj");  // the insert names it
  ScriptedMessageBox answers({mrOk, mrOk, mrOk});
  form_->save();

  std::vector<std::string> log;
  ASSERT_TRUE(ReadTextLines(kErrorLogFile, &log));
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[0], std::string(37, '-'));
  EXPECT_EQ(log[2], "radek 2");
  EXPECT_EQ(log[3].substr(0, 6), "chyba ");
  EXPECT_NE(log[3].find("mj"), std::string::npos);
  EXPECT_EQ(log[4], "--");
  const std::vector<std::string> script(log.begin() + 5, log.end());
  ASSERT_EQ(script.size(), 3u + 5 + 22 + 4);  // delete, insert head, values, tail
  EXPECT_EQ(script[0], "BEGIN;");
  EXPECT_EQ(script[1], "delete from zarnzada where id = " + id);
  EXPECT_EQ(script[3], "insert into zarnzada ");
  EXPECT_EQ(script.back(), "COMMIT;");
  // The warning, then the server's message as the application shows errors.
  ASSERT_EQ(answers.Shown().size(), 3u);
  EXPECT_EQ(answers.Shown()[1].text, W("Nastala chyba SQL. Program bude ukončen."));
  EXPECT_EQ(answers.Shown()[1].icon, MessageIcon::Warning);
  EXPECT_EQ(answers.Shown()[1].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(answers.Shown()[2].text, log[3].substr(6));
  EXPECT_EQ(answers.Shown()[2].icon, MessageIcon::Stop);
  EXPECT_FALSE(FormConnection().Connected());
  EXPECT_EQ(told_.ends, 1);
  EXPECT_EQ(told_.closed, 0);  // the save was abandoned
}

// Without the log nothing would tell what happened: the form says so, shows
// the server's message and stays open, and the program goes on.
TEST_F(RecordFormTest, RefusedSaveWithAnUnwritableLogKeepsTheFormAndTheProgram) {
  Select(Insert("0123", "old"));
  form_->editSelected();
  TypeAndLeave(Edit("noteEdit"), "typed", Edit("invoiceEdit"));
  db_.Execute("alter table zarnzada drop column mj");
  std::filesystem::create_directory(kErrorLogFile);  // a folder in the log's place
  ScriptedMessageBox answers({mrOk, mrOk, mrOk});
  form_->save();
  ASSERT_EQ(answers.Shown().size(), 3u);
  EXPECT_EQ(answers.Shown()[1].text, W("Soubor zarn.err nelze zapsat."));
  EXPECT_NE(answers.Shown()[2].text.find("mj"), std::string::npos) << answers.Shown()[2].text;
  EXPECT_EQ(told_.ends, 0);
  EXPECT_EQ(told_.closed, 0);
  EXPECT_TRUE(FormConnection().Connected());
  EXPECT_EQ(form_->recordBuffer.State(), dsEdit);
  EXPECT_EQ(Edit("noteEdit")->text(), "typed");
}

// The session is killed while the insert of an edit waits for a lock that a
// second workstation holds: the delete before it was inside the script's
// transaction, so the old row is still there; the server refused nothing, so
// the form stays open with the typed values and nothing is logged.
TEST_F(RecordFormTest, SessionLostBetweenDeleteAndInsertLosesNothing) {
  const std::string id = Insert("0123", "old");
  Select(id);
  form_->editSelected();
  TypeAndLeave(Edit("noteEdit"), "new", Edit("invoiceEdit"));

  // The gap above the last id: the new row's insert waits on it, the delete
  // of the old row does not.
  const auto holder = Workstation();
  holder->Execute("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
  holder->Execute("BEGIN");
  holder->Query("select id from zarnzada where id > " + id + " for update");
  const std::string victim = std::to_string(FormConnection().ServerThreadId());
  std::string killer_error = "the insert never waited";
  std::thread killer([&] {
    const auto killer_session = Workstation();
    for (int attempt = 0; attempt < 1000; ++attempt) {
      const QueryResult waiting = killer_session->Query(
          "select count(*) from information_schema.processlist where id = " + victim +
          " and info like 'insert into zarnzada%'");
      if (waiting.Integer(0, 0) == 1) {
        killer_session->Execute("KILL " + victim);
        killer_error.clear();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  ScriptedMessageBox answers({mrOk, mrOk});
  EXPECT_NO_THROW(form_->save());
  killer.join();
  holder->Execute("ROLLBACK");
  EXPECT_EQ(killer_error, "");

  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].text.rfind(W("Spojení se serverem se během zápisu přerušilo."), 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
  EXPECT_EQ(told_.ends, 0);
  EXPECT_EQ(told_.closed, 0);
  EXPECT_EQ(Edit("noteEdit")->text(), "new");
  EnsureConnected(db_);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find('|') + 10), id + "|0123|old|");
}

// The server dropped the session between opening the record and "Zapsat"
// (a restart, an idle timeout): the save opens a new session and goes through.
TEST_F(RecordFormTest, SessionDroppedBeforeSaveReconnectsAndSaves) {
  const std::string id = Insert("0123", "old");
  Select(id);
  form_->editSelected();
  TypeAndLeave(Edit("noteEdit"), "new", Edit("invoiceEdit"));
  Workstation()->Execute("KILL " + std::to_string(FormConnection().ServerThreadId()));

  ScriptedMessageBox answers({mrOk});
  form_->save();
  EXPECT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(told_.ends, 0);
  EXPECT_EQ(told_.closed, 1);
  EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].substr(0, rows[0].find('|')), id);
  EXPECT_EQ(rows[0].substr(rows[0].find('|'), 10), "|0123|new|");
}

// No server at all: a Czech message, the form stays open with what was
// typed, nothing is logged, and a later "Zapsat" saves it.
TEST_F(RecordFormTest, UnreachableServerKeepsTheFormAndEveryTypedValue) {
  const std::string id = Insert("0123", "old");
  Select(id);
  for (const char* mode : {"O", "N"}) {
    Select(std::to_string(db_.Query("select max(id) from zarnzada").Integer(0, 0)));
    if (std::string(mode) == "O")
      form_->editSelected();
    else
      form_->newRecord();
    TypeAndLeave(Edit("noteEdit"), std::string("typed ") + mode, Edit("invoiceEdit"));
    TypeAndLeave(Edit("invoiceEdit"), "F1", Edit("noteEdit"));
    FormConnection().Disconnect();
    FormConnection().Settings().Port = testing::kDeadPort;

    ScriptedMessageBox answers({mrOk, mrOk});
    EXPECT_NO_THROW(form_->save()) << mode;
    ASSERT_EQ(answers.Shown().size(), 2u) << mode;
    EXPECT_EQ(answers.Shown()[1].text.rfind(W("Server není dostupný, záznam nebyl zapsán."), 0), 0u) << mode;
    EXPECT_EQ(answers.Shown()[1].icon, MessageIcon::Warning);
    EXPECT_EQ(told_.ends, 0);
    EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
    EXPECT_EQ(Edit("noteEdit")->text(), QString("typed ") + mode);
    EXPECT_EQ(Edit("invoiceEdit")->text(), "F1");
    EXPECT_EQ(form_->recordBuffer.State(), dsEdit);
    const int list_states = told_.closed;

    FormConnection().Settings().Port = settings_.Port;
    form_->save();
    EXPECT_EQ(told_.closed, list_states + 1) << mode;
  }
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(rows[0].find('|'), 16), "|0123|typed O|F1");
  EXPECT_EQ(rows[1].substr(rows[1].find('|'), 16), "|0123|typed N|F1");
}

// Another workstation saved (or deleted) the record after it was opened
// here: the edit's delete finds no row, so nothing is written, the user is
// told, the list reloads and the form keeps the typed values.
TEST_F(RecordFormTest, EditOfARecordChangedElsewhereWritesNothing) {
  const std::string id = Insert("0123", "old");
  Select(id);
  form_->editSelected();
  TypeAndLeave(Edit("noteEdit"), "mine", Edit("invoiceEdit"));
  Workstation()->Execute("update zarnzada set id = id + 100, poznamka = 'theirs' where id = " + id);

  ScriptedMessageBox answers({mrOk, mrOk, mrOk, mrOk});
  EXPECT_NO_THROW(form_->save());
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].text.rfind(W("Záznam byl mezitím změněn nebo zrušen na jiné pracovní stanici."), 0),
            0u);
  EXPECT_EQ(told_.reloads, 1);
  EXPECT_EQ(told_.closed, 0);
  EXPECT_EQ(told_.ends, 0);
  EXPECT_EQ(Edit("noteEdit")->text(), "mine");
  EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
  std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(rows[0].find('|'), 12), "|0123|theirs");

  form_->deleteRecord();  // "Zrušit" of the same stale record deletes nothing either
  ASSERT_EQ(answers.Shown().size(), 4u);
  EXPECT_EQ(answers.Shown()[3].text, answers.Shown()[1].text);
  EXPECT_EQ(told_.closed, 1);
  EXPECT_EQ(Rows(), rows);
}

// The real server of ./test (scripts/local-server) restarted between opening
// a record and "Zapsat": the save goes through on a new session. Stopped:
// the form keeps its values and nothing is half-written; once the server is
// back the same "Zapsat" saves. The server is left running as it was found.
TEST_F(RecordFormTest, ServerRestartedOrStoppedWhileARecordIsOpen) {
  const std::string server = std::string(ZARN_SOURCE_DIR) + "/scripts/local-server";
  std::ifstream port_file(std::string(ZARN_SOURCE_DIR) + "/var/mariadb/port");
  int own_port = 0;
  if (!(port_file >> own_port) || own_port != settings_.Port || std::system((server + " status >/dev/null").c_str()) != 0)
    GTEST_SKIP() << "the test server is not this tree's scripts/local-server";
  struct RunningAgain {
    std::string start;
    ~RunningAgain() { std::system(start.c_str()); }
  } running_again{server + " start >/dev/null"};
  const auto restart = [&](const char* how) { ASSERT_EQ(std::system((server + " " + how + " >/dev/null").c_str()), 0); };

  Select(Insert("0123", "old"));
  form_->editSelected();
  TypeAndLeave(Edit("noteEdit"), "after restart", Edit("invoiceEdit"));
  restart("stop");
  restart("start");
  ScriptedMessageBox answers({mrOk, mrOk, mrOk, mrOk});
  form_->save();
  EXPECT_EQ(told_.closed, 1);
  std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(rows[0].find('|'), 20), "|0123|after restart|");

  Select(rows[0].substr(0, rows[0].find('|')));
  form_->editSelected();
  TypeAndLeave(Edit("noteEdit"), "while stopped", Edit("invoiceEdit"));
  restart("stop");
  form_->save();
  ASSERT_EQ(answers.Shown().size(), 3u);
  EXPECT_EQ(answers.Shown()[2].text.rfind(W("Server není dostupný, záznam nebyl zapsán."), 0), 0u);
  EXPECT_EQ(told_.closed, 1);
  EXPECT_EQ(Edit("noteEdit")->text(), "while stopped");
  restart("start");
  EnsureConnected(db_);
  EXPECT_EQ(Rows(), rows);  // nothing half-written
  form_->save();
  EXPECT_EQ(told_.closed, 2);
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(rows[0].find('|'), 20), "|0123|while stopped|");
  EXPECT_EQ(told_.ends, 0);
}

// The server fails the save's insert (or the delete of "Zrušit") with each
// kind of error, raised by a trigger so that it meets the real save: only an
// error about the statement itself is logged and ends the program; a failure
// of the link or of the server's state, and a conflict with another
// session's locks that outlasts the retries, keep the form with every value
// and the record as it was, and a later "Zapsat" saves it.
TEST_F(RecordFormTest, OnlyAStatementTheServerRefusesIsLoggedAndEndsTheProgram) {
  const struct {
    unsigned code;
    const char* trigger_on;  // the statement the trigger fails
    const char* message;     // the start of the second box, UTF-8
  } cases[] = {
      {1053, "INSERT", "Spojení se serverem se během zápisu přerušilo."},
      {1927, "INSERT", "Spojení se serverem se během zápisu přerušilo."},
      {1290, "INSERT", "Spojení se serverem se během zápisu přerušilo."},
      {1213, "INSERT", "Jiná pracovní stanice právě pracuje se stejnými záznamy, a proto záznam nebyl zapsán."},
      {1205, "INSERT", "Jiná pracovní stanice právě pracuje se stejnými záznamy, a proto záznam nebyl zapsán."},
      {1213, "DELETE", "Jiná pracovní stanice právě pracuje se stejnými záznamy, a proto záznam nebyl zrušen."},
      {1053, "DELETE", "Server není dostupný, záznam nebyl zrušen."},
      {1054, "INSERT", "Nastala chyba SQL. Program bude ukončen."},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.code) + " " + c.trigger_on;
    std::filesystem::remove(kErrorLogFile);
    db_.Execute("delete from zarnzada");
    const std::string id = Insert("0123", "old");
    Select(id);
    form_->editSelected();
    TypeAndLeave(Edit("noteEdit"), "typed", Edit("invoiceEdit"));
    const std::vector<std::string> before = Rows();
    db_.Execute(std::string("create trigger failing before ") + c.trigger_on +
                " on zarnzada for each row signal sqlstate 'HY000' set mysql_errno = " + std::to_string(c.code) +
                ", message_text = 'failed by the test'");
    const int ends = told_.ends;
    const int list_states = told_.closed;
    ScriptedMessageBox answers({mrOk, mrOk, mrOk});
    const bool refused = c.code == 1054;
    if (std::string(c.trigger_on) == "DELETE")
      EXPECT_NO_THROW(form_->deleteRecord()) << what;
    else
      EXPECT_NO_THROW(form_->save()) << what;
    EnsureConnected(db_);
    db_.Execute("drop trigger failing");

    ASSERT_EQ(answers.Shown().size(), refused ? 3u : 2u) << what;
    EXPECT_EQ(answers.Shown()[1].text.rfind(W(c.message), 0), 0u) << what << ": " << answers.Shown()[1].text;
    EXPECT_EQ(answers.Shown()[1].icon, MessageIcon::Warning) << what;
    EXPECT_EQ(Rows(), before) << what;
    EXPECT_EQ(told_.closed, list_states) << what;
    EXPECT_EQ(std::filesystem::exists(kErrorLogFile), refused) << what;
    EXPECT_EQ(told_.ends, ends + (refused ? 1 : 0)) << what;
    if (refused) continue;
    EXPECT_EQ(Edit("noteEdit")->text(), "typed") << what;
    EXPECT_EQ(form_->recordBuffer.State(), dsEdit) << what;
    ScriptedMessageBox again({mrOk, mrOk});
    if (std::string(c.trigger_on) == "DELETE") {
      form_->deleteRecord();
      EXPECT_TRUE(Rows().empty()) << what;
    } else {
      form_->save();
      const std::vector<std::string> rows = Rows();
      ASSERT_EQ(rows.size(), 1u) << what;
      EXPECT_EQ(rows[0].substr(rows[0].find('|'), 12), "|0123|typed|") << what;
    }
    EXPECT_EQ(told_.closed, list_states + 1) << what;
  }
}

// The link goes silent (a server switched off, a cut cable) while a record is
// open, before "Zapsat" and in the middle of the save, after its delete went
// out: each time the save ends after the connection's timeouts with the
// Czech message, the form keeps every value, nothing is logged or
// half-written, and once the link is back the same "Zapsat" saves.
TEST_F(RecordFormTest, SilentLinkBeforeOrDuringTheSaveKeepsTheFormAndLosesNothing) {
  const struct {
    bool during_save;
    const char* message;
  } cases[] = {{false, "Server není dostupný, záznam nebyl zapsán."},
               {true, "Spojení se serverem se během zápisu přerušilo."}};
  for (const auto& c : cases) {
    db_.Execute("delete from zarnzada");
    const std::string id = Insert("0123", "old");
    const std::vector<std::string> before = Rows();
    auto relay = std::make_unique<testing::TcpRelay>(settings_.Port);
    ConnectionSettings& form_settings = FormConnection().Settings();
    FormConnection().Disconnect();
    form_settings.Port = relay->port();
    form_settings.ConnectTimeoutSeconds = form_settings.ReadTimeoutSeconds = form_settings.WriteTimeoutSeconds = 2;
    EnsureConnected(FormConnection());
    Select(id);
    form_->editSelected();
    TypeAndLeave(Edit("noteEdit"), "typed", Edit("invoiceEdit"));
    TypeAndLeave(Edit("invoiceEdit"), "F9", Edit("noteEdit"));
    if (c.during_save)
      relay->SilenceWhenClientSends("insert into zarnzada");
    else
      relay->Silence();

    ScriptedMessageBox answers({mrOk, mrOk, mrOk});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(form_->save()) << c.during_save;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.during_save;
    EXPECT_TRUE(relay->silent()) << c.during_save;
    ASSERT_EQ(answers.Shown().size(), 2u) << c.during_save;
    EXPECT_EQ(answers.Shown()[1].text.rfind(W(c.message), 0), 0u) << answers.Shown()[1].text;
    EXPECT_EQ(Edit("noteEdit")->text(), "typed");
    EXPECT_EQ(Edit("invoiceEdit")->text(), "F9");
    EXPECT_EQ(form_->recordBuffer.State(), dsEdit);
    EXPECT_FALSE(std::filesystem::exists(kErrorLogFile));
    EXPECT_EQ(told_.ends, 0);

    relay.reset();  // the link is back; the server ends the session it held
    FormConnection().Settings() = settings_;
    EnsureConnected(FormConnection());
    EXPECT_EQ(Rows(), before) << c.during_save;
    const int list_states = told_.closed;
    form_->save();
    EXPECT_EQ(told_.closed, list_states + 1);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(rows[0].find('|'), 15), "|0123|typed|F9|");
  }
}

// "Množství" and "Poplatek" take only a number as the workstation writes it.
TEST_F(RecordFormTest, NumberFieldsRefuseLettersAndUnfinishedNumbers) {
  form_->newRecord();
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {{"12abc", "12"}, {"2,5", "2,5"}, {"x", ""}, {"-3,5", "-3,5"},
               {"1,2,3", "1,23"}, {"2.5", "25"}, {"1e5", "15"}, {" 7", "7"}};
  for (QLineEdit* edit : {Edit("quantityEdit"), Edit("feeEdit")}) {
    for (const auto& c : cases) {
      edit->setFocus();
      edit->clear();
      Keys(edit, QString::fromLatin1(c.keys));
      EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << edit->objectName().toStdString() << " " << c.keys;
    }
  }

  // A pasted text is checked as well.
  Edit("quantityEdit")->clear();
  Edit("quantityEdit")->insert(QStringLiteral("4kg"));
  EXPECT_EQ(Edit("quantityEdit")->text(), "");

  TypeAndLeave(Edit("quantityEdit"), "2", Edit("noteEdit"));
  ScriptedMessageBox answers({mrOk, mrOk});
  for (const char* unfinished : {"-", "2,"}) {
    Edit("quantityEdit")->setFocus();
    Edit("quantityEdit")->clear();
    Keys(Edit("quantityEdit"), QString::fromLatin1(unfinished));
    Edit("noteEdit")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(answers.Shown().back().text,
              W("Hodnota \"") + unfinished + W("\" není číslo. Zadejte číslo, např. 12,5."));
    EXPECT_EQ(QApplication::focusWidget(), Edit("quantityEdit"));
    EXPECT_EQ(form_->recordBuffer.FieldByName("mnozstvi").AsFloat(), 2) << unfinished;
  }
  EXPECT_EQ(answers.Shown().size(), 2u);
}

// With the decimal comma the sum is computed from 2,5 and 100, and the script
// writes the numbers with the server's decimal point.
TEST_F(RecordFormTest, CzechNumbersAreSavedWithADecimalPoint) {
  const std::string id = Insert("0123", "old");
  Select(id);
  form_->editSelected();
  Edit("quantityEdit")->setFocus();  // leaving "Žadatel" takes 0123 over and goes on to "Smlouva"
  TypeAndLeave(Edit("quantityEdit"), "2,5", Edit("feeEdit"));
  TypeAndLeave(Edit("feeEdit"), "100", Edit("noteEdit"));
  EXPECT_EQ(Edit("sumEdit")->text(), "250");

  const std::vector<std::string> script = scriptLines(insertScript(feeRecordFrom(form_->recordBuffer), "x"));
  const std::vector<std::string> amounts(script.begin() + 5 + 15, script.begin() + 5 + 18);
  EXPECT_EQ(amounts, (std::vector<std::string>{"02.5,", "0100,", "0250,"}));

  ScriptedMessageBox answers({mrOk});
  form_->save();
  const QueryResult row = db_.Query("select concat_ws(' ', mnozstvi, poplatek, suma) from zarnzada");
  ASSERT_EQ(row.RowCount(), 1u);
  EXPECT_EQ(row.Text(0, 0), "2.5 100 250");
}

// Saved unchanged, a new record repeats every column of its source but the
// id, the identifier and the date of entry. The PRIH_ figures are the
// refresh's alone and start at 0.
TEST_F(RecordFormTest, NewRecordSavedUnchangedRepeatsEveryOtherColumn) {
  db_.Execute("insert into zarnzada (zadatel,ico,nazevpodni,kodpar,smlouva,rok,obdobi,porizeno,partie,nomenkla,"
              "nazevosiva,druh,naz_dru,odruda,naz_odru,stupen,mnozstvi,mj,poplatek,suma,poznamka,faktura,"
              "zaplacena,identifik) values ('0123','12345678','Osiva','P0123','S-1','2006','1  jaro',"
              "'2006-3-5','P7','N200','Jecmen','123','jecmen','O7','Bojos','C1',2.5,'t',100,250,'it''s',"
              "'F1','2006-4-1','0101060305000000')");
  Select(std::to_string(db_.Query("select max(id) from zarnzada").Integer(0, 0)));
  form_->newRecord();
  ScriptedMessageBox answers({mrOk});
  form_->save();

  const QueryResult names = db_.Query(
      "select group_concat(column_name order by ordinal_position) from information_schema.columns "
      "where table_schema = database() and table_name = 'zarnzada' "
      "and column_name not in ('id', 'identifik', 'porizeno', 'PRIH_PLOCH', 'PRIH_VAHA', 'PRIH_PLAN')");
  const std::string columns(names.Text(0, 0));
  const QueryResult rows =
      db_.Query("select concat_ws('|'," + columns + "), identifik, cast(porizeno as char) from zarnzada order by id");
  ASSERT_EQ(rows.RowCount(), 2u);
  EXPECT_EQ(rows.Text(1, 0), rows.Text(0, 0));
  EXPECT_NE(rows.Text(1, 1), rows.Text(0, 1));
  EXPECT_EQ(rows.Text(1, 2), FormatDateTime("yyyy-mm-dd", Date()));
}

}  // namespace
}  // namespace zarn
