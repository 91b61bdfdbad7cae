// The main window against the real server: a scratch database with the
// register's tables, a scratch program folder with the code lists and
// "../Tarvol05.ini" pointing at the scratch database.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "platform/dataset/dataset_model.h"
#include "platform/format_settings.h"
#include "platform/ini_file.h"
#include "platform/widgets/delay.h"
#include "platform/widgets/splash.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "register/code_list_picker.h"
#include "register/code_list_refresh.h"
#include "register/export_window.h"
#include "register/main_window.h"
#include "register/record_form.h"
#include "register/widget_testing.h"
#include "services/day_marker.h"
#include "services/saved_filter.h"
#include "platform/testing/scratch_working_folder.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

using testing::Child;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The grid's model over the session's list.
DataSetModel* ListModel(const MainWindow& form) { return Child<DataSetModel>(form, "listModel"); }
QLabel* Label(const MainWindow& form, const char* name) { return Child<QLabel>(form, name); }
QAction* Action(const MainWindow& form, const char* name) { return Child<QAction>(form, name); }


void CreateCodeList(TDsDatabase& folder, const char* name, const std::vector<const char*>& fields) {
  TDsDbfTable table;
  table.SetDatabase(&folder);
  table.SetTableName(name);
  for (const char* field : fields) table.FieldDefs().Add(field, ftString, 20);
  table.CreateTable();
  table.Open();
  table.Append();
  for (const char* field : fields) table.FieldByName(field).SetAsString("x");
  table.Post();
  table.Close();
}

class MainWindowServerTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    testing::ServerTest::SetUp();
    if (IsSkipped()) return;
    TestApplication();
    saved_format_ = FormatSettings();
    FormatSettings() = CzechFormatSettings();
    folder_ = std::make_unique<ScratchWorkingFolder>("zarhla_server", "zarn05");
    boxes_ = std::make_unique<ScriptedMessageBox>();
    for (const char* table : {"zarnzada", "epri", "historiem"}) {
      db_.Execute(std::string("DROP TABLE IF EXISTS ") + table);
      db_.Execute(testing::SchemaTable(table));
    }
    db_.Execute(
        "insert into zarnzada (zadatel, rok, nomenkla, mnozstvi, suma, zaplacena, PRIH_PLOCH) values "
        "('0123', '2006', 'N1', 1000.5, 100.25, '1999-11-11', 0),"
        "('0123', '2007', 'N2', 234, 20, '1999-11-12', 7),"
        "('0456', '2006', 'N1', 1, 1000, '2006-03-05', 0)");
    TIniFile tarvol("../Tarvol05.ini");
    tarvol.WriteString("LogON", "IP", settings_.HostName);
    tarvol.WriteString("LogON", "User", settings_.User);
    tarvol.WriteString("LogON", "Password", settings_.Password);
    tarvol.WriteString("LogON", "Database", settings_.Database);
    tarvol.WriteString("LogON", "SQLport", std::to_string(settings_.Port));
    TIniFile("zarn.ini").WriteString("TFmozno", "suiCheckBoxTestVerze_Checked", "False");
    FamilyAlreadyStartedToday();  // the family has started today: no code-list refresh at start
    std::filesystem::create_directory("data");
    TDsDatabase data;
    data.SetDatabaseName("data");
    CreateCodeList(data, "adresar.dbf", {"ico", "nazevpodni", "zadatel"});
    CreateCodeList(data, "cenik.dbf", {"NOMENKLA", "NAZEVOSIVA"});
  }
  void TearDown() override {
    boxes_.reset();
    folder_.reset();
    if (!IsSkipped()) FormatSettings() = saved_format_;
  }

  // Creates the window as the program does and waits for its start-up.
  std::unique_ptr<MainWindow> Start() {
    auto form = std::make_unique<MainWindow>();
    form->show();
    for (int waited = 0; form->findChild<SplashScreen*>(QStringLiteral("splash")) && waited < 10000; waited += 50)
      Delay(50);
    Delay(50);
    return form;
  }

  // Selects the cell of `column` in the first row whose `column` shows `text`.
  static void SelectCell(MainWindow& form, const char* column, const char* text) {
    DataSetModel* model = ListModel(form);
    const int col = model->ColumnOf(form.session().listQuery().FindField(column));
    ASSERT_GE(col, 0) << column;
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, col).data().toString() == U(text)) {
        Child<QTableView>(form, "listGrid")->setCurrentIndex(model->index(row, col));
        return;
      }
    FAIL() << column << " " << text;
  }

  // A stand-in updater in the program folder that runs `command` and leaves
  // zembu.ran behind.
  static void WriteUpdater(const std::string& command) {
    std::ofstream("zembu") << "#!/bin/sh\n" << command << "\necho > zembu.ran\n";
    std::filesystem::permissions("zembu", std::filesystem::perms::owner_all);
  }

  std::string Value(const std::string& sql) {
    const QueryResult result = db_.Query(sql);
    return result.RowCount() == 1 ? result.Value(0, 0).ToString() : "(no row)";
  }

  TFormatSettings saved_format_;
  std::unique_ptr<ScratchWorkingFolder> folder_;
  std::unique_ptr<ScriptedMessageBox> boxes_;  // every box is answered, none blocks
};

TEST_F(MainWindowServerTest, StartShowsTheRecordsWithTheirTotalsAndWritesTheUsageRow) {
  AddFilterStep("zarhla", "where rok = '2006'", "rok = 2006");
  // The start benchmark's report: one line once the list is shown.
  qputenv("ZARN_START_REPORT", "start.report");
  const auto form = Start();
  qunsetenv("ZARN_START_REPORT");
  std::ifstream report("start.report");
  std::string records_word, since_word, list_word;
  long records = -1, since_start_ms = -1, list_ms = -1;
  report >> records_word >> records >> since_word >> since_start_ms >> list_word >> list_ms;
  EXPECT_EQ(records_word + " " + since_word + " " + list_word, "records since_start_ms list_ms");
  EXPECT_EQ(records, 2);
  EXPECT_GE(since_start_ms, list_ms);
  EXPECT_GE(list_ms, 0);
  EXPECT_EQ(form->findChild<SplashScreen*>(QStringLiteral("splash")), nullptr);
  EXPECT_EQ(form->session().listQuery().SQL(),
            (std::vector<std::string>{"select * from zarnzada", "where rok = '2006'", ""}));
  EXPECT_EQ(ListModel(*form)->rowCount(), 2);
  EXPECT_EQ(Label(*form, "listCaptionLabel")->text(), U("Seznam - Žadatelé - filtr: rok = 2006"));
  EXPECT_EQ(Label(*form, "totalQuantityLabel")->text(), U("1 001,5000"));
  EXPECT_EQ(Label(*form, "totalFeesLabel")->text(), U("1 100,25"));
  EXPECT_EQ(Label(*form, "totalPaidLabel")->text(), U("1 000,00"));  // 11 November 1999 is not paid
  EXPECT_EQ(form->session().partnerList().RecordCount(), 1);
  EXPECT_EQ(form->session().priceList().RecordCount(), 1);
  EXPECT_EQ(Value("select count(*) from historiem"), "1");
  EXPECT_TRUE(boxes_->Shown().empty());
}

TEST_F(MainWindowServerTest, FilterStepsSurviveARestartAndStepBack) {
  {
    const auto form = Start();
    EXPECT_EQ(ListModel(*form)->rowCount(), 3);
    EXPECT_EQ(Label(*form, "totalPaidLabel")->text(), U("1 020,00"));
    SelectCell(*form, "zadatel", "0123");
    Action(*form, "addFilterEqualAction")->trigger();
    SelectCell(*form, "rok", "2007");
    Action(*form, "addFilterFromAction")->trigger();
    EXPECT_EQ(form->session().filter().sql, "where zadatel = '0123' AND rok >= '2007'");
    EXPECT_EQ(ListModel(*form)->rowCount(), 1);
    EXPECT_EQ(Label(*form, "listCaptionLabel")->text(), U("Seznam - Žadatelé - filtr: zadatel = 0123, rok >= 2007"));
  }
  const auto form = Start();
  EXPECT_EQ(form->session().filter().sql, "where zadatel = '0123' AND rok >= '2007'");
  EXPECT_EQ(ListModel(*form)->rowCount(), 1);

  Action(*form, "removeLastFilterStepAction")->trigger();
  EXPECT_EQ(form->session().filter().sql, "where zadatel = '0123'");
  EXPECT_EQ(ListModel(*form)->rowCount(), 2);
  Action(*form, "removeLastFilterStepAction")->trigger();
  EXPECT_EQ(form->session().filter().sql, "");
  EXPECT_EQ(ListModel(*form)->rowCount(), 3);
  EXPECT_EQ(Label(*form, "listCaptionLabel")->text(), U("Seznam - Žadatelé"));
  Action(*form, "showFilterAction")->trigger();
  ASSERT_EQ(boxes_->Shown().size(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].text, Utf8ToWin1250("Žádný filtr"));
}

TEST_F(MainWindowServerTest, SortingTwiceKeepsOnlyTheSecondSort) {
  const auto form = Start();
  SelectCell(*form, "suma", "20");
  Action(*form, "sortByColumnAction")->trigger();
  ServerQuery& list = form->session().listQuery();
  EXPECT_EQ(list.SQL()[2], "order by suma");
  EXPECT_EQ(list.RowValue(0, list.FieldByName("suma")).ToDouble(), 20);
  SelectCell(*form, "zadatel", "0456");
  Action(*form, "sortByColumnAction")->trigger();
  EXPECT_EQ(list.SQL()[2], "order by zadatel");
  EXPECT_EQ(list.RowValue(2, list.FieldByName("zadatel")).ToString(), "0456");
}

// The worked example of two steps; the second step's date is in the form the
// statement takes it.
TEST_F(MainWindowServerTest, TwoFilterStepsGiveTheStatementTheDescriptionAndTheCaption) {
  db_.Execute("insert into zarnzada (zadatel, rok, mnozstvi, suma, zaplacena) values ('0123', '2008', 1, 5, "
              "'2006-03-05')");
  const auto form = Start();
  SelectCell(*form, "zadatel", "0123");
  Action(*form, "addFilterEqualAction")->trigger();
  SelectCell(*form, "zaplacena", "5.3.2006");
  Action(*form, "addFilterFromAction")->trigger();
  EXPECT_EQ(form->session().filter().sql, "where zadatel = '0123' AND zaplacena >= '2006-3-5'");
  EXPECT_EQ(form->session().filter().description, "zadatel = 0123, zaplacena >= 2006-3-5");
  EXPECT_EQ(Label(*form, "listCaptionLabel")->text(),
            U("Seznam - Žadatelé - filtr: zadatel = 0123, zaplacena >= 2006-3-5"));
  EXPECT_EQ(ListModel(*form)->rowCount(), 1);
}

// With the Czech decimal comma the server would compare 2,5 as 2 and show
// the wrong rows; quotes and backslashes in a text stay part of the value.
TEST_F(MainWindowServerTest, FilterStepsFindFractionsApostrophesAndBackslashes) {
  db_.Execute("insert into zarnzada (zadatel, rok, mnozstvi) values ('O''N\\\\x', '2008', 2.5), "
              "('0789', '2008', 2)");
  const auto form = Start();
  SelectCell(*form, "mnozstvi", "2,5");
  Action(*form, "addFilterEqualAction")->trigger();
  EXPECT_EQ(form->session().filter().sql, "where mnozstvi = '2.5'");
  ASSERT_EQ(ListModel(*form)->rowCount(), 1);
  ServerQuery& list = form->session().listQuery();
  EXPECT_EQ(list.RowValue(0, list.FieldByName("zadatel")).ToString(), "O'N\\x");

  Action(*form, "clearFilterAction")->trigger();
  SelectCell(*form, "zadatel", "O'N\\x");
  Action(*form, "addFilterEqualAction")->trigger();
  EXPECT_EQ(form->session().filter().sql, "where zadatel = 'O''N\\\\x'");
  EXPECT_EQ(form->session().filter().description, "zadatel = O'N\\x");
  EXPECT_EQ(ListModel(*form)->rowCount(), 1);
  EXPECT_TRUE(boxes_->Shown().empty());

  Action(*form, "removeLastFilterStepAction")->trigger();  // the only step
  EXPECT_EQ(form->session().filter().sql, "");
  EXPECT_EQ(ListModel(*form)->rowCount(), 5);
  EXPECT_EQ(Label(*form, "listCaptionLabel")->text(), U("Seznam - Žadatelé"));
}

// A workstation without a locale (unset, C or POSIX) gets Czech figures and
// Czech order, as the program's start sets them up: the totals, the list
// sorted by the server and the partner list sorted on the workstation.
TEST_F(MainWindowServerTest, WithoutALocaleFiguresAndOrderAreCzech) {
  QLocale::setDefault(QLocale::c());
  InitFormatSettingsFromLocale();
  db_.Execute(Utf8ToWin1250("update zarnzada set nazevpodni = case rok when '2006' then 'Zeman' when '2007' "
                            "then 'Čech' end where zadatel = '0123'"));
  db_.Execute("update zarnzada set nazevpodni = 'Cibulka' where zadatel = '0456'");
  const auto form = Start();
  EXPECT_EQ(Label(*form, "totalQuantityLabel")->text(), U("1\u00A0235,5000"));  // Czech groups with a no-break space
  EXPECT_EQ(Label(*form, "totalFeesLabel")->text(), U("1\u00A0120,25"));
  SelectCell(*form, "nazevpodni", "Zeman");
  Action(*form, "sortByColumnAction")->trigger();
  std::vector<std::string> names;
  ServerQuery& list = form->session().listQuery();
  for (int row = 0; row < ListModel(*form)->rowCount(); ++row)
    names.push_back(list.RowValue(row, list.FieldByName("nazevpodni")).ToString());
  EXPECT_EQ(names, (std::vector<std::string>{"Cibulka", Utf8ToWin1250("Čech"), "Zeman"}));

  TDsMemTable& partners = form->session().partnerList();
  partners.Edit();
  partners.FieldByName("nazevpodni").SetAsString("Zeman");
  partners.Post();
  partners.Append();
  partners.FieldByName("nazevpodni").SetAsString(Utf8ToWin1250("Čech"));
  partners.Post();
  partners.SortByFields("nazevpodni");
  partners.First();
  EXPECT_EQ(partners.FieldByName("nazevpodni").AsString(), Utf8ToWin1250("Čech"));
  QLocale::setDefault(QLocale::c());
}

// A saved filter the server refuses: the start drops it, shows the list
// unfiltered and says so; a filter on a cell with a line break reads back
// whole at the next start.
TEST_F(MainWindowServerTest, ARefusedSavedFilterIsDroppedAndALineBreakSurvivesARestart) {
  AddFilterStep("zarhla", "where rok = '2006'", "rok = 2006");
  AddFilterStep("zarhla", "where rok = '2006' AND nosuchcolumn = 1", "rok = 2006, nosuchcolumn = 1");
  {
    const auto form = Start();
    EXPECT_EQ(ListModel(*form)->rowCount(), 3);
    EXPECT_EQ(form->session().filter().sql, "");
    EXPECT_EQ(Label(*form, "listCaptionLabel")->text(), U("Seznam - Žadatelé"));
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(boxes_->Shown()[0].text.rfind(Utf8ToWin1250("Uložený filtr seznamu server odmítl"), 0), 0u);
    EXPECT_NE(boxes_->Shown()[0].text.find("nosuchcolumn"), std::string::npos) << boxes_->Shown()[0].text;
    bool dropped = true;
    EXPECT_EQ(CurrentFilter("zarhla", &dropped).condition, "");
    EXPECT_FALSE(dropped);

    db_.Execute("update zarnzada set poznamka = concat('a', char(13), char(10), 'b'' OR 1=1 -- ') where rok = '2007'");
    form->reloadList();
    SelectCell(*form, "poznamka", "a\r\nb' OR 1=1 -- ");
    Action(*form, "addFilterEqualAction")->trigger();
    EXPECT_EQ(ListModel(*form)->rowCount(), 1);
  }
  const auto form = Start();
  EXPECT_EQ(form->session().filter().sql, "where poznamka = 'a\r\nb'' OR 1=1 -- '");
  EXPECT_EQ(ListModel(*form)->rowCount(), 1);
  EXPECT_EQ(boxes_->Shown().size(), 1u);
}

// A pair of saved filter files that parted (a kill between the writes of a
// step) is dropped at start with a warning, so no description is shown
// against a condition it does not belong to.
TEST_F(MainWindowServerTest, APartedPairOfFilterFilesIsDroppedAtStartWithAWarning) {
  AddFilterStep("zarhla", "where rok = '2006'", "rok = 2006");
  std::ofstream("zarhla.Fi_", std::ios::binary | std::ios::app) << "where rok = '2007'\r\n";
  const auto form = Start();
  EXPECT_EQ(form->session().filter().sql, "");
  EXPECT_EQ(ListModel(*form)->rowCount(), 3);
  ASSERT_EQ(boxes_->Shown().size(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].icon, MessageIcon::Warning);
  EXPECT_EQ(Win1250ToUtf8(boxes_->Shown()[0].text),
            "Uložený filtr seznamu byl zrušen, protože soubory zarhla.Fi_ a zarhla.Te_ spolu nesouhlasí (jejich "
            "zápis byl přerušen); seznam je zobrazen bez filtru.");
  EXPECT_EQ(std::filesystem::file_size("zarhla.Fi_"), 0u);
  EXPECT_EQ(std::filesystem::file_size("zarhla.Te_"), 0u);
}

// The start fails for another reason than the saved filter: a password
// changed on the server (1045), no server (2003), a list that fails without
// the filter too (no zarnzada). The filter is kept, the error shown, and the
// next start with the server back shows the filtered list.
TEST_F(MainWindowServerTest, ASavedFilterIsKeptWhenTheStartFailsForAnotherReason) {
  AddFilterStep("zarhla", "where rok = '2006'", "rok = 2006");
  TIniFile tarvol("../Tarvol05.ini");
  const struct {
    const char* what;
    std::function<void()> fail;
    std::function<void()> mend;
  } cases[] = {
      {"access denied", [&] { tarvol.WriteString("LogON", "Password", "changed"); },
       [&] { tarvol.WriteString("LogON", "Password", settings_.Password); }},
      {"no server", [&] { tarvol.WriteString("LogON", "SQLport", std::to_string(testing::kDeadPort)); },
       [&] { tarvol.WriteString("LogON", "SQLport", std::to_string(settings_.Port)); }},
      {"no zarnzada", [&] { db_.Execute("rename table zarnzada to zarnzada_away"); },
       [&] { db_.Execute("rename table zarnzada_away to zarnzada"); }},
  };
  for (const auto& c : cases) {
    c.fail();
    boxes_.reset();  // one script at a time
    boxes_ = std::make_unique<ScriptedMessageBox>();
    {
      const auto form = Start();
      EXPECT_EQ(ListModel(*form)->rowCount(), 0) << c.what;
      ASSERT_FALSE(boxes_->Shown().empty()) << c.what;
      for (const auto& box : boxes_->Shown())
        EXPECT_EQ(box.text.find(Utf8ToWin1250("Uložený filtr")), std::string::npos) << c.what << ": " << box.text;
    }
    c.mend();
    bool dropped = false;
    const SavedFilter kept = CurrentFilter("zarhla", &dropped);
    EXPECT_FALSE(dropped) << c.what;
    EXPECT_EQ(kept.condition, "where rok = '2006'") << c.what;
    EXPECT_EQ(kept.description, "rok = 2006") << c.what;
  }
  const auto form = Start();
  EXPECT_EQ(form->session().filter().sql, "where rok = '2006'");
  EXPECT_EQ(ListModel(*form)->rowCount(), 2);
}

// A new workstation without adresar.dbf and with a damaged cenik.dbf: the
// start runs the refresh (a stand-in updater writes adresar.dbf), names the
// list that still cannot be opened, and the record list works.
TEST_F(MainWindowServerTest, MissingOrDamagedCodeListsRunTheRefreshAndTheStartGoesOn) {
  std::filesystem::rename("data/adresar.dbf", "adresar.spare");
  std::ofstream("data/cenik.dbf", std::ios::binary | std::ios::trunc) << "not a table";
  WriteUpdater("cp adresar.spare data/adresar.dbf");
  const auto form = Start();
  EXPECT_TRUE(std::filesystem::exists("zembu.ran"));
  EXPECT_EQ(form->session().partnerList().RecordCount(), 1);
  EXPECT_FALSE(form->session().priceList().Active());
  EXPECT_EQ(ListModel(*form)->rowCount(), 3);
  ASSERT_EQ(boxes_->Shown().size(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].icon, MessageIcon::Warning);
  const std::string& text = boxes_->Shown()[0].text;
  EXPECT_EQ(text.rfind(Utf8ToWin1250("Číselník "), 0), 0u) << text;
  EXPECT_NE(text.find("/data/cenik.dbf"), std::string::npos) << text;
  EXPECT_NE(text.find(Utf8ToWin1250("„aktualizovat“")), std::string::npos) << text;
}

// With the server gone the refresh still runs the updater first, and the
// export window writes the listed records; only the whole-table choice asks
// for the server.
TEST_F(MainWindowServerTest, RefreshAndExportWorkAsFarAsTheyCanWithoutTheServer) {
  const auto form = Start();
  WriteUpdater("true");
  form->session().connection().Disconnect();
  form->session().connection().Settings().Port = testing::kDeadPort;
  EXPECT_THROW(form->refreshCodeListsNow(), EServerError);
  EXPECT_TRUE(std::filesystem::exists("zembu.ran"));

  ExportWindow window(form->session().listQuery(), *Child<QTableView>(*form, "listGrid"),
                      form->session().connection(), form.get());
  window.show();
  window.ok();
  EXPECT_TRUE(std::filesystem::exists("zarn.xls"));
  EXPECT_TRUE(boxes_->Shown().empty());
  Child<QRadioButton>(window, "allAllRadio")->setChecked(true);
  window.ok();
  ASSERT_EQ(boxes_->Shown().size(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].icon, MessageIcon::Stop);
}

// The user's column order, widths and hidden columns outlive the run; an
// unreadable file and "Smazat nastavení seznamu" give the server's columns.
TEST_F(MainWindowServerTest, ColumnLayoutIsSavedRestoredAndForgotten) {
  auto column = [](MainWindow& form, const char* name) {
    return ListModel(form)->ColumnOf(form.session().listQuery().FindField(name));
  };
  {
    const auto form = Start();
    QHeaderView* header = Child<QTableView>(*form, "listGrid")->horizontalHeader();
    EXPECT_EQ(header->logicalIndex(0), column(*form, "id"));
    header->moveSection(header->visualIndex(column(*form, "suma")), 0);
    header->resizeSection(column(*form, "zadatel"), 123);
    QMenu menu;
    fillColumnMenu(menu, *Child<QTableView>(*form, "listGrid"));
    ASSERT_EQ(menu.actions().size(), ListModel(*form)->columnCount());
    EXPECT_EQ(menu.actions()[0]->text(), U("suma"));
    EXPECT_EQ(menu.actions()[1]->text(), U("id"));
    menu.actions()[1]->trigger();  // unchecks "id"
    EXPECT_TRUE(header->isSectionHidden(column(*form, "id")));
    form->close();
  }
  ASSERT_TRUE(std::filesystem::exists("zarn.slo"));
  {
    const auto form = Start();
    QHeaderView* header = Child<QTableView>(*form, "listGrid")->horizontalHeader();
    EXPECT_EQ(header->logicalIndex(0), column(*form, "suma"));
    EXPECT_EQ(header->sectionSize(column(*form, "zadatel")), 123);
    EXPECT_TRUE(header->isSectionHidden(column(*form, "id")));
    Action(*form, "forgetListLayoutAction")->trigger();
  }
  EXPECT_FALSE(std::filesystem::exists("zarn.slo"));
  std::ofstream("zarn.slo", std::ios::binary) << "\x01\x02 not a layout";
  const auto form = Start();
  QHeaderView* header = Child<QTableView>(*form, "listGrid")->horizontalHeader();
  EXPECT_EQ(header->logicalIndex(0), column(*form, "id"));
  EXPECT_EQ(header->hiddenSectionCount(), 0);
  EXPECT_TRUE(boxes_->Shown().empty());
}

// Two applications of one applicant, year and nomenclature add up; a record
// without applications keeps its value; a second run changes nothing.
TEST_F(MainWindowServerTest, RefreshSumsTheApplicationsIntoTheRecords) {
  db_.Execute("insert into epri (rok, podnik, nomenkla, vymera, mnozstvi, plan) values "
              "('2006', '0123', 'N1', 1.5, 10, 1), ('2006', '0123', 'N1', 2.0, 5, 2)");
  const auto form = Start();
  for (int run = 0; run < 2; ++run) {
    Child<QPushButton>(*form, "refreshButton")->click();
    EXPECT_EQ(Value("select PRIH_PLOCH from zarnzada where zadatel = '0123' and rok = '2006'"), "3,5");
    EXPECT_EQ(Value("select PRIH_VAHA from zarnzada where zadatel = '0123' and rok = '2006'"), "15");
    EXPECT_EQ(Value("select PRIH_PLOCH from zarnzada where rok = '2007'"), "7");
    EXPECT_EQ(Value("select count(*) from information_schema.tables where table_schema = database() "
                    "and table_name = 'tmpepri'"),
              "0");
  }
  ServerQuery& list = form->session().listQuery();
  EXPECT_EQ(list.RowValue(0, list.FieldByName("PRIH_PLOCH")).ToDouble(), 3.5);
}

// The real updater copies adresar and cenik from the server at the day's
// first start and from the button; each time the pickers then hold the lists
// it wrote, so a partner added on the server since the start is found.
TEST_F(MainWindowServerTest, PickersHoldTheCodeListsOfTheLastRefresh) {
  for (const char* table : {"adresar", "cenik"}) {
    db_.Execute(std::string("DROP TABLE IF EXISTS ") + table);
    db_.Execute(testing::SchemaTable(table));
  }
  db_.Execute("insert into adresar (zadatel, nazevpodni) values ('P1', 'Osiva')");
  db_.Execute("insert into cenik (NOMENKLA, NAZEVOSIVA) values ('N1', 'Oves')");
  std::filesystem::copy_file(ZEMBU_PROGRAM, "zembu");
  TIniFile("zembu.ini").WriteString("TForm1", "EditCoDelat_Text", "01");
  TIniFile("../Tarvol05.ini").EraseSection("Tarvol-Dnes");  // the day's first start
  const auto form = Start();
  TDsMemTable& partners = form->session().partnerList();
  auto partner_found = [&](const char* code) { return partners.Locate("zadatel", Variant(code), 0); };
  EXPECT_TRUE(partner_found("P1"));
  EXPECT_FALSE(partner_found("x"));  // the list made before the start's refresh
  EXPECT_EQ(form->session().priceList().RecordCount(), 1);

  db_.Execute("insert into adresar (zadatel, nazevpodni) values ('P2', 'Semena')");
  db_.Execute("insert into cenik (NOMENKLA, NAZEVOSIVA) values ('N2', 'Jetel')");
  Child<QPushButton>(*form, "refreshButton")->click();
  EXPECT_TRUE(partner_found("P2"));
  EXPECT_EQ(partners.RecordCount(), 2);
  EXPECT_EQ(form->session().priceList().RecordCount(), 2);
  EXPECT_EQ(Child<CodeListPicker>(*form, "partnerPicker")->grid()->model()->rowCount(), 2);
  EXPECT_EQ(Child<CodeListPicker>(*form, "priceListPicker")->grid()->model()->rowCount(), 2);
  EXPECT_TRUE(boxes_->Shown().empty());
}

TEST_F(MainWindowServerTest, ARefusedStatementStopsTheRefreshWithTheServersMessage) {
  db_.Execute("DROP TABLE epri");
  ServerQuery work(db_);
  try {
    sumApplications(work);
    FAIL() << "no error";
  } catch (const EServerError& error) {
    EXPECT_NE(std::string(error.what()).find("epri"), std::string::npos) << error.what();
  }
}

// The server cannot be reached: the start goes on, the list stays empty and
// the database layer's message is shown.
TEST_F(MainWindowServerTest, AnUnreachableServerShowsItsErrorAndLeavesTheListEmpty) {
  TIniFile("../Tarvol05.ini").WriteString("LogON", "SQLport", std::to_string(testing::kDeadPort));
  const auto form = Start();
  EXPECT_EQ(form->findChild<SplashScreen*>(QStringLiteral("splash")), nullptr);
  EXPECT_EQ(ListModel(*form)->rowCount(), 0);
  ASSERT_EQ(boxes_->Shown().size(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].icon, MessageIcon::Stop);
  EXPECT_NE(boxes_->Shown()[0].text.find("connect"), std::string::npos) << boxes_->Shown()[0].text;
  EXPECT_EQ(Label(*form, "totalFeesLabel")->text(), U("0,00"));
}

}  // namespace
}  // namespace zarn
