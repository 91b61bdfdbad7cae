/*
 * Tests FormStorage against a throwaway INI file in the temporary folder. The cases cover the
 * exact bytes written for text, check and caption properties, restoring on show and saving on
 * hide, unknown check texts, and the placement of a fixed-size dialog. Each test builds a window
 * shaped like the settings dialog. Its check box is checked from the start, so a restore can be
 * seen to change or keep it.
 */
#include "platform/widgets/form_storage.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/widgets/busy_window.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

const PlacementKeys kPlacement{"Left", "Top", "Width", "Height"};

// A window with the three kinds of stored controls, like the settings window.
struct SettingsLikeWindow {
  SettingsLikeWindow() { checkVersionCheck->setChecked(true); }
  QDialog window;
  QLineEdit* serverEdit = new QLineEdit(&window);
  QCheckBox* checkVersionCheck = new QCheckBox(&window);
  QLabel* centreCodeLabel = new QLabel(&window);
};

class FormStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // The process id keeps parallel runs from sharing a file; removing it first makes every test
    // start with no file.
    ini = (fs::temp_directory_path() / ("form_storage_" + std::to_string(QCoreApplication::applicationPid()) + ".ini"))
              .string();
    fs::remove(ini);
  }
  void TearDown() override { fs::remove(ini); }

  std::string FileText() const {
    std::ifstream in(ini, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  FormStorage* StorageFor(SettingsLikeWindow& w) {
    // Parented to the window, so the window deletes it; the null entry checks that an unset
    // control is skipped.
    auto* storage = new FormStorage(&w.window, "TFmozno", ini);
    storage->StoredControls = {{w.serverEdit, StoredProperty::Text, "EditIP_Text"},
                               {w.checkVersionCheck, StoredProperty::Checked, "suiCheckBoxTestVerze_Checked"},
                               {w.centreCodeLabel, StoredProperty::Caption, "Label1_Caption"},
                               {nullptr, StoredProperty::Text, "Missing_Text"}};
    return storage;
  }

  std::string ini;
};

TEST_F(FormStorageTest, SectionIsTheStoredNameGiven) {
  BusyWindow busy;
  // Each storage is a temporary destroyed at the end of its statement; these getters never open
  // the file.
  EXPECT_EQ(FormStorage(&busy, "Tpracuji").IniSection(), "Tpracuji");
  EXPECT_EQ(FormStorage(&busy, "Tpracuji").IniFileName(), "zarn.ini");
}

TEST_F(FormStorageTest, WritesControlUnderscorePropertyKeysWithTheirTexts) {
  SettingsLikeWindow w;
  FormStorage* storage = StorageFor(w);
  w.serverEdit->setText(QString::fromUtf8("server-č"));
  w.checkVersionCheck->setChecked(false);
  w.centreCodeLabel->setText("999");
  ASSERT_TRUE(storage->SaveFormPlacement());
  // The file keeps the StoredControls order, CR LF line ends and Windows-1250 bytes, and the null
  // entry writes nothing.
  EXPECT_EQ(FileText(), "[TFmozno]\r\nEditIP_Text=server-" + Utf8ToWin1250("č") +
                            "\r\nsuiCheckBoxTestVerze_Checked=False\r\nLabel1_Caption=999\r\n");
  w.checkVersionCheck->setChecked(true);
  ASSERT_TRUE(storage->SaveFormPlacement());
  EXPECT_EQ(TIniFile(ini).ReadString("TFmozno", "suiCheckBoxTestVerze_Checked", ""), "True");
}

TEST_F(FormStorageTest, ShowingPutsStoredValuesBackAndHidingStoresThem) {
  TIniFile file(ini);
  file.WriteString("TFmozno", "EditIP_Text", "10.0.0.5");
  // A lower-case "false" is accepted because check texts are compared without regard to case.
  file.WriteString("TFmozno", "suiCheckBoxTestVerze_Checked", "false");
  SettingsLikeWindow w;
  w.centreCodeLabel->setText("keep me");  // no key stored: stays as designed
  StorageFor(w);
  w.window.show();
  EXPECT_EQ(w.serverEdit->text(), "10.0.0.5");
  EXPECT_FALSE(w.checkVersionCheck->isChecked());
  EXPECT_EQ(w.centreCodeLabel->text(), "keep me");
  w.serverEdit->setText("db.example");
  // hide() is a program call, not a spontaneous event, so it triggers the save.
  w.window.hide();
  EXPECT_EQ(file.ReadString("TFmozno", "EditIP_Text", ""), "db.example");
  EXPECT_EQ(file.ReadString("TFmozno", "Label1_Caption", ""), "keep me");
}

TEST_F(FormStorageTest, CheckedTextOtherThanTrueOrFalseLeavesTheBox) {
  TIniFile(ini).WriteString("TFmozno", "suiCheckBoxTestVerze_Checked", "1");
  SettingsLikeWindow w;
  StorageFor(w)->RestoreFormPlacement();
  // Still checked as the constructor left it, because "1" is neither True nor False.
  EXPECT_TRUE(w.checkVersionCheck->isChecked());
}

TEST_F(FormStorageTest, PlacementOfAFixedDialogIsItsPositionOnly) {
  SettingsLikeWindow w;
  // Equal minimum and maximum sizes make the window not resizable, so only Left and Top are
  // stored.
  w.window.setFixedSize(260, 513);
  w.window.move(40, 50);
  FormStorage* storage = StorageFor(w);
  storage->StoredPlacement = kPlacement;
  ASSERT_TRUE(storage->SaveFormPlacement());
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("TFmozno", "Left", -1), 40);
  EXPECT_EQ(file.ReadInteger("TFmozno", "Top", -1), 50);
  EXPECT_FALSE(file.ValueExists("TFmozno", "Width"));
  SettingsLikeWindow again;
  again.window.setFixedSize(260, 513);
  FormStorage* restore = StorageFor(again);
  restore->StoredPlacement = kPlacement;
  restore->RestoreFormPlacement();
  // The stored place is applied only because a screen shows its centre.
  EXPECT_EQ(again.window.pos(), QPoint(40, 50));
}

}  // namespace
}  // namespace zarn
