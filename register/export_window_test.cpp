// The export to zarn.xls: which columns and rows each choice writes, read back
// with xlrd; the window's folder, working folder and stored label; the
// spill-over notice; the whole-table choice against the test server.
#include "register/export_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

#include "platform/dataset/dataset_model.h"
#include "platform/dataset/testing/vector_dataset.h"
#include "platform/format_settings.h"
#include "platform/ini_file.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "register/list_export.h"
#include "register/widget_testing.h"
#include "services/server_query.h"
#include "platform/testing/scratch_working_folder.h"
#include "xls/worksheet_body.h"
#include "xls/xls_test_support.h"
#include "xls/xls_writer.h"
#include "tests/server_test_support.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::VectorDataSet;

// Dataset texts are Windows-1250 bytes, so the fixture's UTF-8 literals are converted before they
// are stored.
std::string W(std::string_view utf8) { return Utf8ToWin1250(utf8); }
QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// A list of three records shown in a grid, as the main window holds it: the
// column "id" hidden, "suma" titled and moved in front of "zadatel".
class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TestApplication(); }

  void SetUp() override {
    // Czech format settings make dates and numbers read and print the way the program runs them.
    FormatSettings() = CzechFormatSettings();
    list.FieldDefs().Add("id", ftInteger);
    list.FieldDefs().Add("zadatel", ftString, 10);
    list.FieldDefs().Add("suma", ftFloat);
    list.FieldDefs().Add("zaplacena", ftDate);
    list.AddRow({int32_t{7}, W("Žďár"), 1234.5, Variant::FromDate(EncodeDate(2006, 3, 5))});
    // "0456" must come out as text with its leading zero, and the null payment date as an empty
    // cell.
    list.AddRow({int32_t{8}, "0456", 20.0, Variant::Null()});
    list.AddRow({int32_t{9}, Variant::Null(), Variant::Null(), Variant::FromDate(EncodeDate(2024, 12, 31))});
    list.Open();
    list.FieldByName("id").SetVisible(false);
    list.FieldByName("suma").SetDisplayLabel(W("Poplatky celkem"));
    model.SetDataSet(&list);
    grid.setModel(&model);
    grid.horizontalHeader()->moveSection(1, 0);  // suma before zadatel
  }

  // Relative names such as zarn.xls and zarn.ini used below resolve inside this scratch folder,
  // which is the working folder while a test runs.
  ScratchWorkingFolder folder_{"fdoxls"};
  VectorDataSet list;
  DataSetModel model;
  QTableView grid;
  // A connection that is never opened: the first two choices never use it, and the third fails on
  // it.
  ServerConnection no_server;
  ServerQuery work{no_server};
};

TEST_F(ExportTest, GridChoiceTakesVisibleColumnsInShownOrderWithTitles) {
  // The folder "." is the working folder. The sheet has 4 rows (titles plus three records) and 3
  // columns, because "id" is hidden.
  const XlsWriteResult result = exportZarnXls(ExportChoice::ListedRecordsShownColumns, ".", list, grid, work);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.rows, 3);
  EXPECT_EQ(DumpWithXlrd("zarn.xls", "all"),
            "sheet\tEvidence licenčních poplatků\t4\t3\n"
            "0,0\ttext\tPoplatky celkem\n0,1\ttext\tzadatel\n0,2\ttext\tzaplacena\n"
            "1,0\tnumber\t1234.5\n1,1\ttext\tŽďár\n1,2\tdate\t38781.0 2006-03-05 00:00:00\n"
            "2,0\tnumber\t20.0\n2,1\ttext\t0456\n2,2\tempty\t\n"
            "3,0\tempty\t\n3,1\tempty\t\n3,2\tdate\t45657.0 2024-12-31 00:00:00\n");
}

TEST_F(ExportTest, AllColumnsChoiceTakesEveryFieldByNameAndReplacesTheFile) {
  // A plain text file in the way; xlrd reading a workbook back proves it was replaced.
  ASSERT_TRUE(WriteTextLines("zarn.xls", {"an older export"}));
  const XlsWriteResult result = exportZarnXls(ExportChoice::ListedRecordsAllColumns, ".", list, grid, work);
  ASSERT_TRUE(result.ok) << result.message;
  // The "edges" dump lists the title row and the first and last records, so row 2 is absent from
  // the expectation.
  EXPECT_EQ(DumpWithXlrd("zarn.xls", "edges"),
            "sheet\tEvidence licenčních poplatků\t4\t4\n"
            "0,0\ttext\tid\n0,1\ttext\tzadatel\n0,2\ttext\tsuma\n0,3\ttext\tzaplacena\n"
            "1,0\tnumber\t7.0\n1,1\ttext\tŽďár\n1,2\tnumber\t1234.5\n1,3\tdate\t38781.0 2006-03-05 00:00:00\n"
            "3,0\tnumber\t9.0\n3,1\tempty\t\n3,2\tempty\t\n3,3\tdate\t45657.0 2024-12-31 00:00:00\n");
}

// The window over the fixture's list, opened from the program folder "prog".
class ExportWindowTest : public ExportTest {
 protected:
  fs::path Program() const { return folder_.root() / "prog"; }
  fs::path Target() const { return folder_.root() / "ven"; }
};

TEST_F(ExportWindowTest, MissingStoredFolderOpensOnProgramFolderAndClosingRestoresIt) {
  // A stored folder that no longer exists, under the section and key the window restores its label
  // from.
  TIniFile("zarn.ini").WriteString("TFdoXLS", "Label1_Caption", (folder_.root() / "gone").string());
  fs::create_directories(Target() / "sub");
  {
    ExportWindow window(list, grid, no_server);
    window.show();
    EXPECT_TRUE(Child<QRadioButton>(window, "listedShownRadio")->isChecked());
    // With the stored folder gone, the label shows the program folder, with native separators.
    EXPECT_EQ(Child<QLabel>(window, "folderLabel")->text(), QDir::toNativeSeparators(Q(Program())));
    EXPECT_EQ(fs::current_path(), Program());
    // Called directly, as a move in the tree would call it.
    window.folderChanged(Q(Target() / "sub"));
    EXPECT_EQ(fs::current_path(), Target() / "sub");
    // Closing hides the window, and hiding restores the program folder.
    window.close();
    EXPECT_EQ(fs::current_path(), Program());
  }
  // The label is stored in the program folder's zarn.ini, never in the
  // folder that was current while browsing.
  EXPECT_EQ(TIniFile("zarn.ini").ReadString("TFdoXLS", "Label1_Caption", ""), (Target() / "sub").string());
  EXPECT_TRUE(TIniFile("zarn.ini").ValueExists("TFdoXLS", "Left"));
  // Had the ini been written relative to the browsing folder, it would appear here.
  EXPECT_FALSE(fs::exists(Target() / "sub" / "zarn.ini"));

  // A second window must pick up the label stored by the first.
  ExportWindow again(list, grid, no_server);
  again.show();
  EXPECT_EQ(Child<QLabel>(again, "folderLabel")->text(), Q(Target() / "sub"));
  again.close();
}

TEST_F(ExportWindowTest, OkWritesIntoTheChosenFolderAndAFailureKeepsTheWindowOpen) {
  fs::create_directories(Target());
  ExportWindow window(list, grid, no_server);
  window.show();
  window.folderChanged(Q(Target()));
  Child<QRadioButton>(window, "listedAllRadio")->setChecked(true);
  window.ok();
  // A successful ok() accepts the dialog, so it is hidden and the program folder is current again.
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(fs::current_path(), Program());
  EXPECT_EQ(DumpWithXlrd(Target() / "zarn.xls", "column=0"),
            "sheet\tEvidence licenčních poplatků\t4\t4\n0,0\ttext\tid\n1,0\tnumber\t7.0\n2,0\tnumber\t8.0\n"
            "3,0\tnumber\t9.0\n");
  // The label keeps the last progress report: 3 rows written of 3.
  EXPECT_EQ(Child<QLabel>(window, "progressLabel")->text(), QString::fromUtf8("Zapsáno vět: 3 z 3"));

  window.show();
  window.folderChanged(Q(Target()));
  // Removing the chosen folder makes the write fail, which must show a Stop message and keep the
  // window open.
  fs::remove_all(Target());
  ScriptedMessageBox answers({mrOk, mrOk});
  window.ok();
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].icon, MessageIcon::Stop);
  EXPECT_TRUE(window.isVisible());

  // The whole table without a server: the server's complaint, window stays.
  fs::create_directories(Target());
  // The third choice on the unopened connection throws a server error, which ok() turns into a
  // message.
  Child<QRadioButton>(window, "allAllRadio")->setChecked(true);
  window.ok();
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].icon, MessageIcon::Stop);
  EXPECT_FALSE(answers.Shown()[1].text.empty());
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(fs::exists(Target() / "zarn.xls"));
  window.close();
  EXPECT_EQ(fs::current_path(), Program());
}

// Folders the export cannot write into, even for root: one of the system's
// own, and one where the name zarn.xls is taken by a folder with content.
// The message names the file, the window stays open, nothing is left behind.
TEST_F(ExportWindowTest, FolderThatCannotBeWrittenIsReportedAndTheWindowStaysOpen) {
  // A non-empty folder named zarn.xls cannot be replaced by a file.
  fs::create_directories(Target() / "zarn.xls" / "inside");
  struct Case {
    fs::path folder;
    std::string message_start;  // UTF-8
  } cases[] = {
      {"/proc/self", "Soubor „/proc/self/zarn.xls“ nelze vytvořit"},
      {Target(), "Soubor „" + (Target() / "zarn.xls").string() + "“ nelze přepsat"},
  };
  ExportWindow window(list, grid, no_server);
  window.show();
  ScriptedMessageBox answers({mrOk, mrOk});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    window.folderChanged(Q(c.folder));
    // Counting before each case checks that exactly one new message was shown per case.
    const size_t shown = answers.Shown().size();
    window.ok();
    ASSERT_EQ(answers.Shown().size(), shown + 1);
    EXPECT_EQ(answers.Shown().back().icon, MessageIcon::Stop);
    // rfind at position 0 is a prefix test; the shown text is Windows-1250 and is converted for
    // the comparison.
    EXPECT_EQ(Win1250ToUtf8(answers.Shown().back().text).rfind(c.message_start, 0), 0u)
        << Win1250ToUtf8(answers.Shown().back().text);
    EXPECT_TRUE(window.isVisible());
  }
  EXPECT_TRUE(fs::exists(Target() / "zarn.xls" / "inside"));
  // Only the blocking zarn.xls folder may remain in the target, so no temporary file is left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Target()), fs::directory_iterator()), 1) << "no scratch files";
  window.close();
  EXPECT_EQ(fs::current_path(), Program());
}

TEST_F(ExportWindowTest, ListLongerThanASheetSpillsOverAndTheWindowSaysSo) {
  // Adds kXlsMaxDataRowsPerSheet rows to the fixture's three, giving 65538 in the message. The
  // first sheet has 65536 rows, the titles plus 65535 records, and the second has 4, the titles
  // plus the last 3.
  for (int i = 0; i < static_cast<int>(kXlsMaxDataRowsPerSheet); ++i)
    list.AddRow({int32_t{i}, "x", 1.0, Variant::Null()});
  ExportWindow window(list, grid, no_server);
  window.show();
  ScriptedMessageBox answers({mrOk});
  window.ok();
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(Win1250ToUtf8(answers.Shown()[0].text),
            "Seznam má 65538 vět a nevešel se na jeden list sešitu, pokračuje na dalších listech (listů celkem: 2).");
  const std::string dump = DumpWithXlrd("zarn.xls", "edges");
  EXPECT_NE(dump.find("sheet\tEvidence licenčních poplatků\t65536\t3\n"), std::string::npos) << dump.substr(0, 300);
  EXPECT_NE(dump.find("\t4\t3\n"), std::string::npos) << "second sheet holds the last three rows and the titles";
}

class ExportServerTest : public testing::ServerTest {};

TEST_F(ExportServerTest, WholeTableChoiceIgnoresTheListAndOrdersByYearThenIco) {
  // Three rows over two years, inserted out of order so that the sort is visible.
  db_.Execute("CREATE TABLE zarnzada (id INT PRIMARY KEY, rok VARCHAR(4), ico VARCHAR(12), suma DOUBLE,"
              " zaplacena DATE)");
  db_.Execute("INSERT INTO zarnzada VALUES (1,'2024','222',10.5,'2024-05-01'),(2,'2023','999',1,NULL),"
              "(3,'2024','111',2,'1900-01-01')");
  TestApplication();
  ScratchWorkingFolder folder("fdoxls_server");
  VectorDataSet list;  // an empty list: the third choice does not read it
  list.FieldDefs().Add("id", ftInteger);
  list.Open();
  DataSetModel model(&list);
  QTableView grid;
  grid.setModel(&model);
  ServerQuery work(db_);
  // Ordered by rok and then ico, the rows come out as 2023/999, 2024/111, 2024/222, giving suma 1,
  // 2 and 10.5.
  const XlsWriteResult result = exportZarnXls(ExportChoice::AllRecordsAllColumns, ".", list, grid, work);
  ASSERT_TRUE(result.ok) << result.message;
  // The query is closed again after a successful export.
  EXPECT_FALSE(work.Active());
  EXPECT_EQ(DumpWithXlrd("zarn.xls", "column=2"),
            "sheet\tEvidence licenčních poplatků\t4\t5\n"
            "0,2\ttext\tico\n1,2\ttext\t999\n2,2\ttext\t111\n3,2\ttext\t222\n");
  EXPECT_EQ(DumpWithXlrd("zarn.xls", "column=3"),
            "sheet\tEvidence licenčních poplatků\t4\t5\n0,3\ttext\tsuma\n1,3\tnumber\t1.0\n2,3\tnumber\t2.0\n"
            "3,3\tnumber\t10.5\n");

  db_.Execute("DROP TABLE zarnzada");
  // With the table dropped, Open throws EServerError and the query is left inactive.
  EXPECT_THROW(exportZarnXls(ExportChoice::AllRecordsAllColumns, ".", list, grid, work), EServerError);
  EXPECT_FALSE(work.Active());
}

}  // namespace
}  // namespace zarn
