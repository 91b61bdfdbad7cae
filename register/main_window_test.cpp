/*
 * Drives a MainWindow through its menus, actions, buttons, side panels and splitter, and checks
 * captions, sizes, state changes, start-up defaults and the settings it keeps in the working
 * folder. Every test builds its own window; most pass false to the constructor, while the two
 * start-up tests use the default one together with a ScriptedMessageBox whose Shown() list the
 * tests read back. The fixture makes an empty program folder current, so files the window reads or
 * writes, such as zarn.ini, zarn.slo and the data folder, start absent and are removed afterwards.
 * Widgets and actions are looked up by object name through Child.
 */
#include "register/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "platform/ini_file.h"
#include "platform/widgets/delay.h"
#include "platform/widgets/side_panel.h"
#include "platform/widgets/splash.h"
#include "platform/widgets/splitter.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "register/code_list_picker.h"
#include "register/record_form.h"
#include "register/widget_testing.h"
#include "services/server_connection.h"
#include "services/saved_filter.h"
#include "services/workstation.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::Child;

// Converts a UTF-8 literal, so the Czech captions with diacritics compare equal to Qt's texts.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Runs each test in a fresh program folder below a fresh parent folder, so
// that "zarn.ini" and "../Tarvol05.ini" are the test's own.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // The folder name carries the process id, so test processes running side by side do not share
    // it; remove_all clears what an earlier run with the same id left behind.
    root = fs::temp_directory_path() / ("zarhla_test_" + std::to_string(QCoreApplication::applicationPid()));
    fs::remove_all(root);
    // The program folder sits one level below root, so a "../" settings path resolves inside root
    // too.
    fs::create_directories(root / "zarn");
    // Saved so TearDown can leave root before deleting it and hand the next test the former
    // current directory.
    previous = fs::current_path();
    fs::current_path(root / "zarn");
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(root);
  }

  // root is the parent of the program folder; previous is the current directory from before SetUp.
  fs::path root, previous;
};

// The menu bar as text: each menu title, then its items ("-" for a
// separator, a shortcut after a tab, "[x]" for a check item).
std::vector<QString> MenuText(const MainWindow& form) {
  std::vector<QString> lines;
  for (QAction* top : form.menuBar()->actions()) {
    lines.push_back(top->text());
    for (QAction* item : top->menu()->actions()) {
      // Separators give a bare "-" and items get a two-space indent, so menu titles stand apart
      // from their items in the list.
      QString line = item->isSeparator() ? QStringLiteral("-") : QStringLiteral("  ") + item->text();
      if (!item->shortcut().isEmpty()) line += QStringLiteral("\t") + item->shortcut().toString();
      // Marks that the item is checkable, not whether it is checked.
      if (item->isCheckable()) line += QStringLiteral(" [x]");
      lines.push_back(line);
    }
  }
  return lines;
}

TEST_F(MainWindowTest, MenusItemsAndShortcutsAreThoseOfTheRegister) {
  MainWindow form(false);
  // Compared as a whole vector: an added, missing or moved item, or a changed shortcut, fails the
  // test.
  const std::vector<QString> expected = {
      U("Hlavní nabídka"),
      U("  Nový doklad\tCtrl+N"),
      U("  Opravit\tCtrl+O"),
      U("-"),
      U("  Konec"),
      U("Servis"),
      U("  Dvě řady tlačítek [x]"),
      U("  Nastavení programu"),
      U("-"),
      U("  Smazat nastavení seznamu"),
      U("  Kontrola nové verze"),
      U("Pomoc"),
      U("  O programu"),
      U("Konec"),
      U("  Opravdu"),
  };
  EXPECT_EQ(MenuText(form), expected);
}

TEST_F(MainWindowTest, ListContextMenuHoldsItsItemsInOrder) {
  MainWindow form(false);
  std::vector<QString> items;
  for (QAction* item : Child<QMenu>(form, "listMenu")->actions()) {
    items.push_back(item->isSeparator() ? QStringLiteral("-") : item->text());
    // One level of submenu is listed, its items indented by two spaces, as "  Sestava" under the
    // print item.
    if (item->menu() != nullptr)
      for (QAction* sub : item->menu()->actions()) items.push_back(QStringLiteral("  ") + sub->text());
  }
  const std::vector<QString> expected = {U("Setřídit podle sloupce"),
                                         U("-"),
                                         U("Hledat v seznamu"),
                                         U("-"),
                                         U("Export vybraných údajů do XLS"),
                                         U("Tisk aktuálního seznamu"),
                                         U("  Sestava"),
                                         U("-"),
                                         U("FILTR - přidat ="),
                                         U("FILTR - přidat Od"),
                                         U("FILTR - přidat Do"),
                                         U("FILTR - zobrazit filtr"),
                                         U("FILTR - smazat celý filtr"),
                                         U("FILTR - smazat poslední")};
  EXPECT_EQ(items, expected);
}

TEST_F(MainWindowTest, CaptionsSizesAndTheEmptyTotals) {
  MainWindow form(false);
  EXPECT_EQ(form.windowTitle(), U("Tarvol05 - Evidence licenčních poplatků"));
  EXPECT_EQ(form.minimumSize(), QSize(790, 620));
  EXPECT_EQ(form.size(), QSize(881, 663));
  const QLabel* caption = Child<QLabel>(form, "listCaptionLabel");
  EXPECT_TRUE(caption->font().bold());
  EXPECT_EQ(caption->text(), U("Seznam - Žadatelé"));
  // All three totals are expected to show zero formatted with a decimal comma.
  for (const char* total : {"totalQuantityLabel", "totalFeesLabel", "totalPaidLabel"})
    EXPECT_EQ(Child<QLabel>(form, total)->text(), U("0,00")) << total;
  // The captions are searched among all labels, so the check proves only that each text exists,
  // not which label carries it.
  std::vector<QString> labels;
  for (QLabel* label : form.findChildren<QLabel*>()) labels.push_back(label->text());
  for (const char* caption : {"Množství", "Poplatky", "Zaplaceno", "Licenční poplatky", "Ovládání programu"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), U(caption)), labels.end()) << caption;
  const RecordForm* record = Child<RecordForm>(form, "recordForm");
  EXPECT_EQ(Child<QTabWidget>(*record, "tabs")->tabText(0), U("  Základní údaje  "));
  const CodeListPicker* partners = Child<CodeListPicker>(form, "partnerPicker");
  const CodeListPicker* prices = Child<CodeListPicker>(form, "priceListPicker");
  // Each button is paired with its expected caption; the pickers' buttons come from their
  // accessors instead of object names.
  const std::pair<QPushButton*, const char*> buttons[] = {
      {Child<QPushButton>(*record, "saveButton"), "Zapsat"},
      {Child<QPushButton>(*record, "backButton"), "Zpět"},
      {Child<QPushButton>(*record, "clearTextButton"), "Smazat text"},
      {Child<QPushButton>(*record, "deleteButton"), "Zrušit"},
      {Child<QPushButton>(form, "refreshButton"), "aktualizovat"},
      {Child<QPushButton>(form, "exitButton"), "konec"},
      {partners->takeButton(), "Převzít"},
      {partners->backButton(), "Zpět"},
      {prices->takeButton(), "Převzít"},
      {prices->backButton(), "Zpět"}};
  for (const auto& [button, caption] : buttons) EXPECT_EQ(button->text(), U(caption));
}

TEST_F(MainWindowTest, ListAndRecordStatesMoveTheSplitterAndTheMenuItems) {
  MainWindow form(false);
  // Resized and shown so the splitter gets a real height to measure positions against.
  form.resize(1000, 800);
  form.show();
  const Splitter* splitter = Child<Splitter>(form, "splitter");
  const QWidget* record_area = Child<QWidget>(form, "recordArea");
  const QAction* new_record = Child<QAction>(form, "newRecordAction");
  const QAction* edit_record = Child<QAction>(form, "editRecordAction");
  const int height = splitter->height();
  // In list state the splitter sits at its full height, giving all the room to the list.
  EXPECT_EQ(splitter->Position(), height);
  EXPECT_FALSE(record_area->isVisible());
  EXPECT_TRUE(new_record->isEnabled());

  form.showRecordState();
  EXPECT_TRUE(form.inRecordState());
  // Record state moves the splitter up by 370 pixels: a splitter 700 high ends at 330.
  EXPECT_EQ(splitter->Position(), height - 370);
  EXPECT_TRUE(record_area->isVisible());
  // While a record is open both the new and the edit actions are disabled.
  EXPECT_FALSE(new_record->isEnabled());
  EXPECT_FALSE(edit_record->isEnabled());

  form.showListState();
  EXPECT_FALSE(form.inRecordState());
  EXPECT_FALSE(record_area->isVisible());
  EXPECT_TRUE(edit_record->isEnabled());
}

TEST_F(MainWindowTest, TwoRowsOfButtonsAndTheSqueezedRecordForm) {
  MainWindow form(false);
  form.resize(1000, 800);
  form.show();
  const QWidget* control_panel = Child<QWidget>(form, "controlPanel");
  const QWidget* second_row = Child<QWidget>(form, "secondButtonRow");
  QAction* two_rows = Child<QAction>(form, "twoButtonRowsAction");
  // With one row the panel is 57 high and with two 94; turned off again it is expected at 60, not
  // the starting 57.
  EXPECT_EQ(control_panel->height(), 57);
  EXPECT_FALSE(second_row->isVisible());
  two_rows->trigger();
  EXPECT_EQ(control_panel->height(), 94);
  const auto reserved = second_row->findChildren<QPushButton*>();
  // ASSERT stops the test here, so the loop below only runs over exactly eight reserved buttons.
  ASSERT_EQ(reserved.size(), 8);
  for (QPushButton* button : reserved) {
    EXPECT_EQ(button->text(), U("není def."));
    EXPECT_FALSE(button->isEnabled());
  }
  two_rows->trigger();
  EXPECT_EQ(control_panel->height(), 60);

  // A record form shown less than 300 pixels high is hidden on a panel resize
  // (the form's own least height would keep the splitter from going there).
  Child<RecordForm>(form, "recordForm")->setMinimumSize(1, 1);
  // With the least size lowered, record state survives a panel layout at the splitter position
  // that showRecordState sets.
  form.showRecordState();
  form.layOutControlPanel();
  EXPECT_TRUE(form.inRecordState());
  Splitter* splitter = Child<Splitter>(form, "splitter");
  // Leaving only 250 pixels below the splitter puts the record form under 300 high, so the next
  // layout returns to list state.
  splitter->SetPosition(splitter->height() - 250);
  form.layOutControlPanel();
  EXPECT_FALSE(form.inRecordState());
}

TEST_F(MainWindowTest, AboutShowsTheProgramVersion) {
  MainWindow form(false);
  // Created before the trigger so the about box appears in Shown().
  ScriptedMessageBox script;
  Child<QAction>(form, "aboutAction")->trigger();
  ASSERT_EQ(script.Shown().size(), 1u);
  // The expected text uses the same FileVersion call, so the test holds for any version number.
  EXPECT_EQ(script.Shown()[0].text, "Verze " + FileVersion(""));
  EXPECT_EQ(script.Shown()[0].icon, MessageIcon::Information);
  EXPECT_EQ(script.Shown()[0].buttons, std::vector<std::string>{"OK"});
}

TEST_F(MainWindowTest, EveryCloseCommandClosesTheWindow) {
  for (const char* how : {"exitMenuAction", "exitAction", "exitButton"}) {
    // A fresh window for each way, since the one before has been closed.
    MainWindow form(false);
    form.show();
    // Two names are actions; for the button name findChild<QAction*> finds nothing and the else
    // branch clicks the button.
    if (auto* item = form.findChild<QAction*>(QLatin1String(how)))
      item->trigger();
    else
      Child<QPushButton>(form, how)->click();
    EXPECT_FALSE(form.isVisible()) << how;
  }
}

TEST_F(MainWindowTest, BackOfThePartnerListUnpinsAndSlidesItBack) {
  MainWindow form(false);
  form.setSidePanelWidths();
  form.show();
  SidePanel* panel = Child<SidePanel>(form, "partnerPanel");
  // Popped out and pinned first, so Back has a pinned, open panel to unpin and collapse to the bar
  // width.
  panel->Pop(false);
  panel->SetStayOn(true);
  Child<CodeListPicker>(form, "partnerPicker")->backButton()->click();
  EXPECT_FALSE(panel->StayOn());
  EXPECT_EQ(panel->CurrentWidth(), SidePanel::kBarWidth);
}

// Without zarn.ini and ../Tarvol05.ini the register connects to the local
// server as root. Without code lists the start-up stops at their copy with the
// DBF layer's error, and closes the splash so that the error can be read.
TEST_F(MainWindowTest, StartUpWithoutSettingsAndWithoutCodeLists) {
  ScriptedMessageBox script;
  QElapsedTimer clock;
  // Started before construction so the splash wait below is bounded by 10 seconds from the start.
  clock.start();
  MainWindow form;
  // The splash is already up after construction, before show().
  EXPECT_TRUE(Child<SplashScreen>(form, "splash")->Window()->isVisible());
  // With no settings files every connection value is its default.
  const ConnectionSettings& server = form.session().connection().Settings();
  EXPECT_EQ(server.HostName, "localhost");
  EXPECT_EQ(server.User, "root");
  EXPECT_EQ(server.Password, "");
  EXPECT_EQ(server.Database, "tarvol");
  EXPECT_EQ(server.Port, 3306);
  // The workstation number and the version check also keep their defaults.
  EXPECT_EQ(form.session().workstationNumber(), "00");
  EXPECT_TRUE(form.session().checkVersion());
  EXPECT_EQ(Child<SidePanel>(form, "partnerPanel")->PopWidth(), 455);
  EXPECT_EQ(Child<SidePanel>(form, "priceListPanel")->PopWidth(), 385);
  // The data folder database points at "data" inside the program folder.
  EXPECT_EQ(form.session().dataFolderDatabase().DatabaseName(), (fs::current_path() / "data").string());
  EXPECT_GT(form.session().startTime(), 0.0);
  EXPECT_LT(form.session().startTime(), 1.0);

  // The filter step is added before show(), and the last check expects its SQL as the session
  // filter after start-up.
  AddFilterStep("zarhla", "where rok = 2006", "rok = 2006");
  form.show();
  while (form.findChild<SplashScreen*>(QStringLiteral("splash")) && clock.elapsed() < 10000) Delay(50);
  EXPECT_EQ(form.findChild<SplashScreen*>(QStringLiteral("splash")), nullptr);
  EXPECT_TRUE(fs::is_directory("data"));
  // The code lists are missing: the start runs the refresh (no updater and
  // no server here), names both files and goes on.
  std::vector<std::string> named;
  for (const ShownMessageBox& box : script.Shown())
    if (box.icon == MessageIcon::Warning) named.push_back(box.text.substr(0, box.text.find(' ', 10)));
  const std::string data = (fs::current_path() / "data").string();
  // Compared in Windows-1250, the encoding the message texts carry.
  EXPECT_EQ(named, (std::vector<std::string>{Utf8ToWin1250("Číselník ") + data + "/adresar.dbf",
                                             Utf8ToWin1250("Číselník ") + data + "/cenik.dbf"}));
  // Start-up writes the Datum key under Dnes into zarn.ini.
  EXPECT_TRUE(TIniFile("zarn.ini").ValueExists("Dnes", "Datum"));
  EXPECT_EQ(form.session().filter().sql, "where rok = 2006");
}

TEST_F(MainWindowTest, StoredValuesOfZarnIniAreTakenAtStart) {
  // Written before the window exists, so the constructor reads them at start.
  TIniFile ini("zarn.ini");
  ini.WriteString("TForm1", "Label1_Caption", "123");
  ini.WriteString("TFmozno", "EditcisloPC_Text", "07");
  ini.WriteString("TFmozno", "suiCheckBoxTestVerze_Checked", "False");
  ScriptedMessageBox script;
  MainWindow form;
  EXPECT_EQ(form.session().workstationNumber(), "07");
  EXPECT_FALSE(form.session().checkVersion());
  // The start settings still hold the default user, as no other settings file was written.
  EXPECT_EQ(form.session().startSettings().User, "root");
  form.show();
  EXPECT_EQ(Child<QLabel>(form, "centreCodeLabel")->text(), U("123"));  // restored before the show handling
}

TEST_F(MainWindowTest, ClosingStoresTheCentreCodeAndForgettingTheListLayoutDeletesIt) {
  // Round one closes the window, round two triggers the forget action instead.
  for (bool forget : {false, true}) {
    // A fresh zarn.slo each round lets the test see whether it was deleted.
    std::ofstream("zarn.slo") << "layout";
    {
      // Scoped so the window is destroyed before zarn.ini is read below.
      MainWindow form(false);
      form.show();
      if (forget)
        Child<QAction>(form, "forgetListLayoutAction")->trigger();
      else
        form.close();
      EXPECT_FALSE(form.isVisible());
    }
    // Both ways of closing store the centre code under Label1_Caption.
    EXPECT_EQ(TIniFile("zarn.ini").ReadString("TForm1", "Label1_Caption", ""), "999");
    // zarn.slo survives a plain close and is removed only by the forget action.
    EXPECT_EQ(fs::exists("zarn.slo"), !forget);
  }
}

}  // namespace
}  // namespace zarn
