// The settings window: what it shows and stores in zarn.ini, the period list
// it reads and writes, the groups and the window heights.
#include "register/settings_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <fstream>
#include <sstream>

#include "platform/ini_file.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "platform/testing/scratch_working_folder.h"
#include "register/widget_testing.h"

namespace zarn {
namespace {

using testing::Child;

// Opens the file in binary mode so CR LF pairs and Windows-1250 bytes come back unchanged for the
// byte-exact comparisons below.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Binary mode writes the bytes as given, with no newline translation, so the window reads exactly
// the CR LF text prepared here.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Stored(const std::string& key) { return TIniFile("zarn.ini").ReadString("TFmozno", key, "<none>"); }

class SettingsWindowTest : public ::testing::Test {
 protected:
  // Creates the one application object the suite's windows need, before any window is built.
  static void SetUpTestSuite() { TestApplication(); }
  ScratchWorkingFolder folder_{"fmozno"};
  // "0  běžný příjem" and "5  vrácení osiva" in Windows-1250, CR LF.
  const std::string periods_ = Utf8ToWin1250("0  běžný příjem\r\n5  vrácení osiva\r\n");
};

// The expected defaults are the same as readStartSettings's defaults ("localhost", "00", check
// on). The period list loses its CR LF and final line break in the box, yet it is written back
// byte for byte.
TEST_F(SettingsWindowTest, OpenAndCloseWithNothingStoredKeepsStartDefaultsAndThePeriodList) {
  WriteFile("obdobi.dtx", periods_);
  {
    SettingsWindow window;
    window.show();
    EXPECT_EQ(window.height(), kSettingsCollapsedHeight);
    EXPECT_EQ(window.openGroup(), -1);
    EXPECT_EQ(Child<QLineEdit>(window, "serverEdit")->text(), "localhost");
    EXPECT_EQ(Child<QLineEdit>(window, "workstationEdit")->text(), "00");
    EXPECT_TRUE(Child<QLineEdit>(window, "serverEdit")->isReadOnly());
    EXPECT_TRUE(Child<QLineEdit>(window, "workstationEdit")->isReadOnly());
    EXPECT_TRUE(Child<QCheckBox>(window, "checkVersionCheck")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(window, "centreModeCheck")->isChecked());
    EXPECT_EQ(Child<QPlainTextEdit>(window, "periodsEdit")->toPlainText(),
              QString::fromUtf8("0  běžný příjem\n5  vrácení osiva"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // The file checks come after the block, so they see what closing through "OK" wrote.
    window.ok();
  }
  EXPECT_EQ(ReadFile("obdobi.dtx"), periods_);
  EXPECT_EQ(Stored("EditIP_Text"), "localhost");
  EXPECT_EQ(Stored("EditcisloPC_Text"), "00");
  EXPECT_EQ(Stored("suiCheckBoxTestVerze_Checked"), "True");
  EXPECT_EQ(Stored("suiCheckBoxCentrum_Checked"), "False");
  EXPECT_EQ(Stored("Editkdevysta_Text"), "");
  // Twenty keys means one per named control: five in the workstation group and fifteen in the
  // centre group, each stored even when it is empty.
  EXPECT_EQ(TIniFile("zarn.ini").ReadSection("TFmozno").size(), 20u);
}

// Stored Windows-1250 values are shown as Unicode text in the controls. Edits made in the window
// reach zarn.ini and obdobi.dtx only when the window closes.
TEST_F(SettingsWindowTest, StoredValuesComeBackAndEditsAreStoredOnClosing) {
  WriteFile("obdobi.dtx", periods_);
  TIniFile ini("zarn.ini");
  ini.WriteString("TFmozno", "EditIP_Text", "10.0.0.5");
  ini.WriteString("TFmozno", "EditcisloPC_Text", "07");
  ini.WriteString("TFmozno", "Editnazev_Text", Utf8ToWin1250("Osiva Žďár a.s."));
  {
    SettingsWindow window;
    window.show();
    EXPECT_EQ(Child<QLineEdit>(window, "serverEdit")->text(), "10.0.0.5");
    EXPECT_EQ(Child<QLineEdit>(window, "workstationEdit")->text(), "07");
    EXPECT_EQ(Child<QLineEdit>(window, "nameEdit")->text(), QString::fromUtf8("Osiva Žďár a.s."));
    Child<QCheckBox>(window, "checkVersionCheck")->setChecked(false);
    Child<QLineEdit>(window, "emailEdit")->setText("info@osiva.cz");
    // The final line break adds no empty line, so the file gets one line ending in CR LF.
    Child<QPlainTextEdit>(window, "periodsEdit")->setPlainText(QString::fromUtf8("1  čištění ve mzdě\n"));
    window.close();
  }
  EXPECT_EQ(Stored("suiCheckBoxTestVerze_Checked"), "False");
  EXPECT_EQ(Stored("EditEmail_Text"), "info@osiva.cz");
  EXPECT_EQ(Stored("EditIP_Text"), "10.0.0.5");
  EXPECT_EQ(Stored("Editnazev_Text"), Utf8ToWin1250("Osiva Žďár a.s."));
  EXPECT_EQ(ReadFile("obdobi.dtx"), Utf8ToWin1250("1  čištění ve mzdě\r\n"));
}

// Setting 40 nines shows that each limited field keeps exactly its maximum. The 100-character name
// shows the name field has no limit that low.
TEST_F(SettingsWindowTest, FieldsTakeNoMoreThanTheirMaximumLength) {
  SettingsWindow window;
  const std::pair<const char*, int> limits[] = {
      {"workstationEdit", 2}, {"companyCodeEdit", 4}, {"icoEdit", 10}, {"vatEdit", 10},
      {"postcodeEdit", 6},    {"phoneEdit", 24},      {"faxEdit", 24}};
  for (const auto& [name, limit] : limits) {
    QLineEdit* edit = Child<QLineEdit>(window, name);
    edit->setText(QString(40, QLatin1Char('9')));
    EXPECT_EQ(edit->text().size(), limit) << name;
  }
  Child<QLineEdit>(window, "nameEdit")->setText(QString(100, QLatin1Char('x')));
  EXPECT_EQ(Child<QLineEdit>(window, "nameEdit")->text().size(), 100);
}

// Each expected height is kSettingsBesideGroup plus that group's expanded height: 125 + 105 = 230,
// 125 + 330 = 455, 125 + 165 = 290. The order 1, 0, 2, 1 moves straight from one open group to
// another, so each step also checks that the previous group collapsed.
TEST_F(SettingsWindowTest, ExpandingAGroupCollapsesTheOthersAndSetsTheHeight) {
  WriteFile("obdobi.dtx", periods_);
  SettingsWindow window;
  window.show();
  const int heights[] = {230, 455, 290};
  // Indexed by group number, so pops[group] expands that group.
  void (SettingsWindow::*const pops[])() = {&SettingsWindow::expandWorkstationGroup, &SettingsWindow::expandCentreGroup,
                                            &SettingsWindow::expandNotesGroup};
  for (int group : {1, 0, 2, 1}) {
    (window.*pops[group])();
    EXPECT_EQ(window.openGroup(), group);
    EXPECT_EQ(window.height(), heights[group]);
    EXPECT_EQ(Child<QLineEdit>(window, "nameEdit")->isVisible(), group == 1);
    EXPECT_EQ(Child<QPlainTextEdit>(window, "periodsEdit")->isVisible(), group == 2);
  }
  window.close();
}

// An empty box has no lines, so closing writes a file of zero bytes rather than a lone CR LF.
TEST_F(SettingsWindowTest, EmptyBoxGivesAnEmptyFileAndAMissingListIsReportedAndLeftMissing) {
  WriteFile("obdobi.dtx", periods_);
  {
    SettingsWindow window;
    window.show();
    Child<QPlainTextEdit>(window, "periodsEdit")->clear();
    window.close();
  }
  EXPECT_EQ(ReadFile("obdobi.dtx"), "");

  std::filesystem::remove("obdobi.dtx");
  // Supplies the answer for the single message box expected and records what was shown.
  ScriptedMessageBox answers({mrOk});
  SettingsWindow window;
  // Without the list, the window ends rejected after its message, with no user action.
  EXPECT_EQ(window.exec(), QDialog::Rejected);
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(Win1250ToUtf8(answers.Shown()[0].text), "Nelze otevřít soubor obdobi.dtx");
  // Because the list was never read, closing writes nothing, so the file stays missing.
  EXPECT_FALSE(std::filesystem::exists("obdobi.dtx"));
}

// The list is written beside the old one and renamed over it; when that
// fails the user is told once and no half-written copy is left lying about.
TEST_F(SettingsWindowTest, PeriodListThatCannotBeWrittenIsReported) {
  WriteFile("obdobi.dtx", periods_);
  ScriptedMessageBox answers({mrOk});
  SettingsWindow window;
  window.show();
  Child<QPlainTextEdit>(window, "periodsEdit")->setPlainText(QString::fromUtf8("9  nové období"));
  std::filesystem::remove("obdobi.dtx");
  std::filesystem::create_directories("obdobi.dtx/inside");  // became a folder while the window was open
  // Closing tries to write the changed list, but the folder now in its place blocks the write.
  window.close();
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(Win1250ToUtf8(answers.Shown()[0].text),
            "Nelze zapsat do souboru obdobi.dtx. Seznam období zůstal beze změny.");
  EXPECT_TRUE(std::filesystem::exists("obdobi.dtx/inside"));
  // Any name containing "obdobi.dtx." would be a leftover copy of the list written beside the old
  // one.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find("obdobi.dtx."), std::string::npos) << entry.path();
}

// An empty text gives no lines. A final line break adds none, while an empty line inside the text
// is kept.
TEST(SettingsWindowLines, TextBoxLinesAsTheyGoToTheFile) {
  EXPECT_EQ(linesOfText(""), std::vector<std::string>{});
  EXPECT_EQ(linesOfText("a\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(linesOfText("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace zarn
