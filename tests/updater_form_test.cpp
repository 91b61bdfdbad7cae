// The updater's window against the test server: the automatic run, the
// only-new switch from the command line, the hand-over mode and the
// message dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <filesystem>

#include "dbf/dbf_table/dbf_table.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "tests/updater_test_support.h"
#include "updater/change_check.h"
#include "updater/progress_window.h"
#include "updater/updater_window.h"

namespace zarn {
namespace {

using testing::ReadDbf;
using testing::ReadFile;
using testing::WriteFile;

class UpdaterFormTest : public testing::UpdaterServerTest {
 protected:
  void SetUp() override {
    TestApplication();
    UpdaterServerTest::SetUp();
  }

  // A table of one text field and one record in `folder`, as the other
  // programs keep their files.
  static void CreateTable(const std::string& folder_name, const std::string& name) {
    std::filesystem::create_directories(folder_name);
    TDsDatabase folder;
    folder.SetDatabaseName(folder_name);
    TDsDbfTable table;
    table.SetDatabase(&folder);
    table.SetTableName(name);
    table.FieldDefs().Add("NAZEVPODNI", ftString, 60);
    table.CreateTable();
    table.Open();
    table.Append();
    table.FieldByName("NAZEVPODNI").SetAsString("OLD");
    table.Post();
    table.Close();
  }

  static void Ini(const std::string& key, const std::string& value) {
    TIniFile("zembu.ini").WriteString("TForm1", key, value);
  }

  // Shows the window and lets it work until it has closed itself, or for at
  // most `ms` milliseconds.
  static void ShowAndRun(UpdaterWindow& form, int ms = 20000) {
    form.show();
    QElapsedTimer clock;
    clock.start();
    do {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (form.isVisible() && clock.elapsed() < ms);
  }
};

TEST_F(UpdaterFormTest, AutomaticRunTakesTheDigitsInOrderAndCloses) {
  Ini("EditCoDelat_Text", "10");
  ScriptedMessageBox source;
  UpdaterWindow form({"zembu"});
  std::vector<std::string> captions;
  const CopyProgress shown = form.action.progress;
  form.action.progress = [&](int done, int total_pages) {
    if (done == 1) captions.push_back(form.progressWindow->caption());
    shown(done, total_pages);
  };
  ShowAndRun(form);
  EXPECT_FALSE(form.isVisible());
  EXPECT_LT(form.frameGeometry().bottom(), -2000);  // moved off the screen before closing
  EXPECT_EQ(captions, (std::vector<std::string>{"Aktualizuji ADRESAR", "Aktualizuji CENIK"}));
  EXPECT_TRUE(source.Shown().empty());
  EXPECT_EQ(ReadDbf("data/adresar.dbf").records.size(), 50);
  EXPECT_GT(ReadDbf("data/cenik.dbf").records.size(), 0);
  EXPECT_FALSE(std::filesystem::exists("data/okres.dbf"));
}

TEST_F(UpdaterFormTest, LowerCaseOnlyNewArgumentLeavesAnUnchangedTable) {
  Ini("EditCoDelat_Text", "0");
  const std::optional<TDateTime> stamp = tableChangeTime(db_, "adresar");
  ASSERT_TRUE(stamp);
  TIniFile("zembu.ini").WriteString("UpdateTable", "adresar", DateTimeToStr(*stamp));
  CreateTable("data", "adresar");  // a table of its own, to see that it stays
  const std::string left_alone = ReadFile("data/adresar.dbf");
  ScriptedMessageBox source;
  UpdaterWindow form({"zembu", "/jennovy", "/ignored"});
  EXPECT_TRUE(form.action.onlyChanged);
  ShowAndRun(form);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ReadFile("data/adresar.dbf"), left_alone);
  EXPECT_TRUE(source.Shown().empty());
}

TEST_F(UpdaterFormTest, HandOverModeWaitsForTheUserAndReindexesAtTheEnd) {
  Ini("EditDoTarvol_Text", "ANO");
  Ini("TarvolCesta", "..\\tarvol");
  // A stand-in for the seed-trading program: notes where and how it ran.
  std::filesystem::create_directory("../tarvol");
  WriteFile("../tarvol/tarvol", "#!/bin/sh\necho \"$(pwd) $*\" > ../tarvol_ran.txt\n");
  std::filesystem::permissions("../tarvol/tarvol", std::filesystem::perms::owner_all);
  const auto own_folder = std::filesystem::current_path();
  ScriptedMessageBox source;
  {
    UpdaterWindow form({"zembu"});
    ShowAndRun(form, 300);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.handOverCheck->isChecked());
    EXPECT_FALSE(form.howGroup->isEnabled());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form.tableButtons->button(i)->isEnabled(), i < 2 || i > 4) << i;
    EXPECT_EQ(form.action.folder.DatabaseName(), "./");
    EXPECT_FALSE(std::filesystem::exists("../tarvol_ran.txt"));
    form.close();
  }
  EXPECT_EQ(std::filesystem::current_path(), own_folder);
  EXPECT_EQ(ReadFile("../tarvol_ran.txt"),
            std::filesystem::canonical("../tarvol").string() + " index\n");
  EXPECT_TRUE(source.Shown().empty());
}

TEST_F(UpdaterFormTest, DuringACopyActionsAreOffAndACloseWaitsForTheLastCopy) {
  Ini("EditCoDelat_Text", "01");
  Ini("EditDoTarvol_Text", "ANO");
  Ini("TarvolCesta", "..\\tarvol");
  CreateTable(".", "adresar");
  CreateTable(".", "cenik");
  // The stand-in for the seed-trading program notes each start with the
  // size cenik.dbf had then.
  const std::string own_folder = std::filesystem::current_path().string();
  std::filesystem::create_directory("../tarvol");
  WriteFile("../tarvol/tarvol", "#!/bin/sh\nwc -c < " + own_folder + "/cenik.dbf >> ../tarvol_ran.txt\n");
  std::filesystem::permissions("../tarvol/tarvol", std::filesystem::perms::owner_all);
  ScriptedMessageBox source;
  UpdaterWindow form({"zembu"});
  bool tried = false;
  const CopyProgress shown = form.action.progress;
  form.action.progress = [&](int done, int total_pages) {
    shown(done, total_pages);
    if (tried) return;
    tried = true;
    EXPECT_TRUE(form.copyRunning());
    EXPECT_FALSE(form.runButton->isEnabled());
    EXPECT_FALSE(form.tableGroup->isEnabled());
    EXPECT_FALSE(form.handOverCheck->isEnabled());
    form.runButton->click();
    form.run();  // turned away: no second action inside this one
    EXPECT_FALSE(form.close());  // waits for the last copy
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(std::filesystem::exists("../tarvol_ran.txt"));
  };
  ShowAndRun(form);
  EXPECT_TRUE(tried);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(source.Shown().empty());
  // Started once, after cenik (the last copy) was refilled.
  EXPECT_EQ(ReadFile("../tarvol_ran.txt"), std::to_string(std::filesystem::file_size("cenik.dbf")) + "\n");
  EXPECT_GT(ReadDbf("cenik.dbf", "latin-1").records.size(), 1);
  form.close();
  EXPECT_EQ(ReadFile("../tarvol_ran.txt"), std::to_string(std::filesystem::file_size("cenik.dbf")) + "\n");
}

TEST_F(UpdaterFormTest, ByHandTheButtonIsBackAfterTheCopy) {
  ScriptedMessageBox source;
  UpdaterWindow form({"zembu"});
  form.show();
  form.setTableIndex(6);  // druh
  bool saw_disabled = false;
  const CopyProgress shown = form.action.progress;
  form.action.progress = [&](int done, int total_pages) {
    shown(done, total_pages);
    saw_disabled = saw_disabled || !form.runButton->isEnabled();
  };
  form.runButton->click();
  EXPECT_TRUE(saw_disabled);
  EXPECT_TRUE(form.runButton->isEnabled());
  EXPECT_TRUE(form.howGroup->isEnabled());
  ASSERT_EQ(source.Shown().size(), 1u);
  EXPECT_EQ(Win1250ToUtf8(source.Shown()[0].text), "Aktualizace souboru DRUH dokončena.");
  form.close();
}

TEST_F(UpdaterFormTest, AnErrorEndsTheAutomaticRunAndTheWindowStays) {
  Ini("EditCoDelat_Text", "01");
  Ini("EditDoTarvol_Text", "ANO");
  Ini("TarvolCesta", "../nowhere");
  ScriptedMessageBox source;
  UpdaterWindow form({"zembu"});
  ShowAndRun(form, 3000);
  EXPECT_TRUE(form.isVisible());
  EXPECT_GT(form.frameGeometry().bottom(), 0);
  ASSERT_EQ(source.Shown().size(), 1u);  // adresar.dbf is missing; cenik is never reached
  EXPECT_EQ(source.Shown()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(source.Shown()[0].text, "Cannot open file");
  EXPECT_FALSE(form.progressWindow);
  form.close();
}

TEST_F(UpdaterFormTest, ButtonWithoutATableAndTheMessageCaption) {
  UpdaterWindow form({"zembu"}, /*spustit=*/false);
  EXPECT_EQ(form.windowTitle(), "Aktualizace číselníků");
  EXPECT_EQ(form.tableIndex(), -1);
  EXPECT_TRUE(form.wholeRadio->isChecked());
  EXPECT_FALSE(form.handOverCheck->isChecked());
  {
    ScriptedMessageBox source;
    form.runButton->click();
    ASSERT_EQ(source.Shown().size(), 1u);
    EXPECT_EQ(source.Shown()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(source.Shown()[0].buttons, std::vector<std::string>{"OK"});
  }
  // A real box: it carries the dialog's own caption.
  QString title;
  QTimer::singleShot(0, [&title] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    title = box->windowTitle();
    box->close();
  });
  form.messages.ShowMessage(&form, "Zkouska", MessageIcon::Information);
  EXPECT_EQ(title, "Aktualizace DBF z SQL");
}

// A copy whose row count is not known yet shows the rows so far and a bar
// without an end; with a count, the bar and "n z total".
TEST(ProgressWindowTest, CountsTheRowsWithOrWithoutATotal) {
  TestApplication();
  ProgressWindow window;
  window.showNow();
  QThread::msleep(60);  // past the pause between paints
  window.showProgress(1234, -1);
  EXPECT_EQ(window.rowsLabel->text().toStdString(), "Zkopírováno řádků: 1234");
  EXPECT_EQ(window.progressBar->maximum(), 0);
  window.showProgress(40, 40);  // the last row always shows
  EXPECT_EQ(window.rowsLabel->text().toStdString(), "Zkopírováno řádků: 40 z 40");
  EXPECT_EQ(window.progressBar->maximum(), 40);
  EXPECT_EQ(window.progressBar->value(), 40);
}

}  // namespace
}  // namespace zarn
