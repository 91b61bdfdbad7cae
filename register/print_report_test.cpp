// The printed list: the layout file, the fallback to the grid, pages and
// totals, a PDF of a real list, the preview and the kept printer settings.
#include "register/print_report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/dataset/dataset_model.h"
#include "platform/dataset/testing/vector_dataset.h"
#include "platform/format_settings.h"
#include "platform/ini_file.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

using testing::VectorDataSet;
using namespace std::string_literals;

// Converts a UTF-8 literal to the Windows-1250 text that layouts, fields and reports hold, so
// expected values compare byte for byte.
std::string W(std::string_view utf8) { return Utf8ToWin1250(utf8); }

// Reads the whole file as raw bytes, for checks on the PDF's contents.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class PrintReportTest : public ::testing::Test {
 protected:
  // One application object for the whole suite; the widgets, painters and printers below need it.
  static void SetUpTestSuite() { TestApplication(); }

  void SetUp() override {
    // Czech formats give the expected texts: a space between thousands and a comma before
    // decimals, as in 1 234,5000.
    FormatSettings() = CzechFormatSettings();
    list.FieldDefs().Add("zadatel", ftString, 10);
    list.FieldDefs().Add("mnozstvi", ftFloat);
    list.FieldDefs().Add("suma", ftFloat);
    list.FieldDefs().Add("zaplacena", ftDate);
    // One payment after the cut-off, one dated exactly on it, and a row with no quantity and no
    // date: totals must skip the unpaid and the null values, and cells must show nothing for a
    // null.
    list.AddRow({"0123", 1000.0, 1000.5, Variant::FromDate(EncodeDate(2006, 3, 5))});
    list.AddRow({W("Žďár"), 234.5, 200.0, Variant::FromDate(EncodeDate(1999, 11, 11))});
    list.AddRow({"0456", Variant::Null(), 34.0, Variant::Null()});
    list.Open();
  }

  void AddRows(int count) {
    // Each extra row adds one to the quantity and two to the sum; these rows are only there to
    // fill pages.
    for (int i = 0; i < count; ++i) list.AddRow({"9" + std::to_string(i), 1.0, 2.0, Variant::Null()});
  }

  // The relative files these tests write (zarn1.pts, the PDFs, the printer settings) go into the
  // working folder this member provides.
  ScratchWorkingFolder folder_{"sestava"};
  VectorDataSet list;
};

TEST_F(PrintReportTest, DemoLayoutReadsWholeAndBadLinesAreLeftOutAndNamed) {
  ReportLayout demo;
  std::vector<std::string> problems;
  // The demo layout must load with no problem line at all.
  ASSERT_TRUE(loadReportLayout(ZARN_SOURCE_DIR "/demo/zarn1.pts", &demo, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(demo.title, W("Evidence licenčních poplatků"));
  EXPECT_TRUE(demo.landscape);
  ASSERT_EQ(demo.column_list.size(), 14u);
  EXPECT_EQ(demo.column_list[1].heading, W("Název podniku"));
  EXPECT_EQ(demo.column_list[8].alignment, ReportAlignment::Right);
  ASSERT_EQ(demo.totals.size(), 3u);
  EXPECT_EQ(demo.totals[2].payment_field, "zaplacena");

  // Only the first of the three columns is well formed, and one of the two totals is kept, so
  // three lines are reported, each named with its section and text.
  ASSERT_TRUE(WriteTextLines(
      "zarn1.pts", {"[Sestava]", "Orientace=navysku", "[Sloupce]", "rok=Rok;9.5;nastred", "suma=Suma;x;vpravo",
                    "mj=MJ;8;doleva", "[Soucty]", "Suma=suma", W("Celkem=suma;2")}));
  ReportLayout own;
  ASSERT_TRUE(loadReportLayout("zarn1.pts", &own, &problems));
  EXPECT_FALSE(own.landscape);
  ASSERT_EQ(own.column_list.size(), 1u);
  EXPECT_DOUBLE_EQ(own.column_list[0].width_mm, 9.5);
  EXPECT_EQ(own.totals.size(), 1u);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(Win1250ToUtf8(problems[0]), "Chybný řádek sestavy zarn1.pts [Sloupce]: suma=Suma;x;vpravo");

  // A missing file makes loading fail instead of giving an empty layout.
  EXPECT_FALSE(loadReportLayout("chybi.pts", &own, &problems));
}

TEST_F(PrintReportTest, WithoutLayoutTheGridColumnsAndTheTotalsOfTheirFieldsArePrinted) {
  // Hiding quantity removes its column from the print but not its total; the display label becomes
  // the column heading.
  list.FieldByName("mnozstvi").SetVisible(false);
  list.FieldByName("zadatel").SetDisplayLabel(W("Žadatel"));
  DataSetModel model(&list);
  QTableView grid;
  grid.setModel(&model);
  const ReportLayout report = reportFromGrid(GridColumns(grid), list);
  ASSERT_EQ(report.column_list.size(), 3u);
  EXPECT_EQ(report.column_list[0].heading, W("Žadatel"));
  EXPECT_EQ(report.column_list[0].alignment, ReportAlignment::Left);
  EXPECT_EQ(report.column_list[1].field_name, "suma");
  EXPECT_EQ(report.column_list[1].alignment, ReportAlignment::Right);
  EXPECT_EQ(report.totals.size(), 3u);  // the hidden quantity is still added up

  VectorDataSet other;
  other.FieldDefs().Add("suma", ftFloat);
  other.Open();
  // A list with only a sum field and no grid columns still gets one total, because totals follow
  // the list's fields and not the grid.
  EXPECT_EQ(reportFromGrid({}, other).totals.size(), 1u);
}

TEST_F(PrintReportTest, LayoutThatCannotServeFallsBackToTheGridAndSaysSo) {
  DataSetModel model(&list);
  QTableView grid;
  grid.setModel(&model);
  const std::vector<ExportColumn> columns = GridColumns(grid);
  // Non-text bytes with embedded zeros, which the s suffix keeps in the string, in front of an
  // otherwise valid section.
  const std::string binary = "\x7F" "ELF\x02\x01\x01\0\0\0[Sloupce]\r\nzadatel=Z;20;vlevo\r\n"s;
  struct Case {
    const char* what;
    std::string content;  // empty: no file
    bool directory;
    size_t printed_columns;
    std::vector<std::string> notes;  // UTF-8
  } cases[] = {
      {"no file", "", false, 4, {}},
      {"a folder of that name", "", true, 4,
       {"Soubor zarn1.pts není čitelný textový soubor sestavy.", "Tiskne se podle viditelných sloupců seznamu."}},
      {"binary file", binary, false, 4,
       {"Soubor zarn1.pts není čitelný textový soubor sestavy.", "Tiskne se podle viditelných sloupců seznamu."}},
      {"far too large", "[Sloupce]\r\nzadatel=Z;20;vlevo\r\n" + std::string(300 * 1024, ';'), false, 4,
       {"Soubor zarn1.pts není čitelný textový soubor sestavy.", "Tiskne se podle viditelných sloupců seznamu."}},
      {"only unreadable lines", "[Sloupce]\r\nzadatel=Z\r\nsuma=;;;\r\nnonsense\r\n", false, 4,
       {"Sestava zarn1.pts nemá žádný použitelný sloupec seznamu.", "Tiskne se podle viditelných sloupců seznamu."}},
      {"columns of another table", "[Sloupce]\r\nneni=N;20;vlevo\r\n", false, 4,
       {"Sestava zarn1.pts nemá žádný použitelný sloupec seznamu.", "Tiskne se podle viditelných sloupců seznamu."}},
      {"one good line among bad ones", "[Sloupce]\r\nsuma=Suma;20;vpravo\r\nzadatel=Z\r\n", false, 1,
       {"Chybný řádek sestavy zarn1.pts [Sloupce]: zadatel=Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all clears the file or folder left by the previous case, so each case starts from its
    // own content.
    std::filesystem::remove_all(kReportLayoutFile);
    if (c.directory) std::filesystem::create_directory(kReportLayoutFile);
    if (!c.content.empty()) std::ofstream(kReportLayoutFile, std::ios::binary) << c.content;
    std::vector<std::string> problems;
    // Each failing case falls back to the grid's four columns and gives two notes; the one usable
    // line keeps its column and names only the bad line.
    const ReportLayout report = reportToPrint(kReportLayoutFile, columns, list, &problems);
    EXPECT_EQ(report.column_list.size(), c.printed_columns);
    std::vector<std::string> notes;
    for (const std::string& note : problems) notes.push_back(Win1250ToUtf8(note));
    EXPECT_EQ(notes, c.notes);
  }
}

// The whole "Sestava" command over a damaged layout: one warning, then the
// preview of the grid's columns, under its Czech title.
TEST_F(PrintReportTest, DamagedLayoutIsToldOnceBeforeThePreview) {
  // Bytes that are no text layout are written first, so the command has to warn and fall back.
  std::ofstream(kReportLayoutFile, std::ios::binary) << "PK\x03\x04\0\0garbage"s;
  DataSetModel model(&list);
  QTableView grid;
  grid.setModel(&model);
  // The warning is answered with OK by script instead of a click.
  ScriptedMessageBox answers({mrOk});
  int previews = 0;
  size_t warnings_before_preview = 0;
  int pages_previewed = 0;
  QString title;
  // showPrintPreview blocks in the modal preview, so a timer polling every 50 ms records what the
  // preview shows and rejects it to let the call return.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (preview == nullptr) return;
    ++previews;
    // The number of boxes already shown when the preview appears proves that the warning came
    // first.
    warnings_before_preview = answers.Shown().size();
    if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) pages_previewed = widget->pageCount();
    title = preview->windowTitle();
    preview->reject();
  });
  closer.start(50);
  showPrintPreview(nullptr, list, grid);
  closer.stop();
  EXPECT_EQ(previews, 1);
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(warnings_before_preview, 1u);
  EXPECT_EQ(answers.Shown()[0].icon, MessageIcon::Warning);
  EXPECT_EQ(Win1250ToUtf8(answers.Shown()[0].text),
            "Soubor zarn1.pts není čitelný textový soubor sestavy.\nTiskne se podle viditelných sloupců seznamu.");
  EXPECT_GE(pages_previewed, 1);
  EXPECT_EQ(title, QString::fromUtf8("Náhled tisku: Tisková úloha SINEA"));
}

// 7 rows at 5 a page give pages of 5 and 2, with the totals under the second. 10 rows fill two
// pages exactly, so the totals get a third page with no rows, which is not made when there are no
// totals lines. 0 a page counts as 1, an empty list still gives one page, and only the last page
// carries totals.
TEST(PrintReportPages, RowsFillPagesAndTheTotalsFollowTheLastRow) {
  struct Case {
    int rows, per_page, totals;
    std::vector<std::pair<int, int>> pages;  // first row, rows
  } cases[] = {
      {0, 5, 3, {{0, 0}}},
      {7, 5, 3, {{0, 5}, {5, 2}}},
      {10, 5, 3, {{0, 5}, {5, 5}, {10, 0}}},
      {10, 5, 0, {{0, 5}, {5, 5}}},
      {3, 0, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 0}}},
  };
  for (const Case& c : cases) {
    const auto pages = splitIntoPages(c.rows, c.per_page, c.totals);
    std::vector<std::pair<int, int>> got;
    for (const auto& page : pages) got.emplace_back(page.first_row, page.row_count);
    EXPECT_EQ(got, c.pages) << c.rows << " rows, " << c.per_page << " per page";
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].has_totals, i + 1 == pages.size());
  }
}

TEST_F(PrintReportTest, CellsAsTheGridShowsThemAndTotalsCountOnlyPaymentsAfterTheCutOff) {
  ReportLayout report;
  report.column_list = {{"zadatel", "Z", 20, ReportAlignment::Left},
                        {"zaplacena", "D", 20, ReportAlignment::Right},
                        {"neni", "N", 20, ReportAlignment::Left}};
  report.totals = {{W("Množství"), "mnozstvi", 4, ""}, {"Zaplaceno", "suma", 2, "zaplacena"}, {"Nic", "neni", 2, ""}};
  // The column and the total on neni have no field in the list, so both are dropped and each
  // leaves one error.
  PrintReport print_job(report, list, EncodeDate(2026, 12, 11));
  ASSERT_EQ(print_job.columnCount(), 2);
  EXPECT_EQ(print_job.cellText(1, 0), W("Žďár"));
  EXPECT_EQ(print_job.cellText(0, 1), "5.3.2006");
  EXPECT_EQ(print_job.cellText(2, 1), "");
  // Quantity adds 1000 and 234.5 and skips the null, at 4 decimals; Zaplaceno counts only the
  // first row's 1000.5, since the second payment falls on the cut-off itself and the third has no
  // date.
  EXPECT_EQ(print_job.totalLines(), (std::vector<std::string>{W("Množství: 1 234,5000"), "Zaplaceno: 1 000,50"}));
  EXPECT_EQ(print_job.errors().size(), 2u);
  EXPECT_EQ(PrintReport::footerText(2, 5), "Strana 2 z 5");
}

// Counts the page objects of a PDF; [^s] leaves the /Pages tree nodes out.
int PdfPages(const std::string& pdf) {
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST_F(PrintReportTest, LongListPrintsToAPdfOfLandscapePagesWithTheTotalsAtTheEnd) {
  // 200 rows added to the fixture's 3 make 203.
  AddRows(200);
  ReportLayout report;
  std::vector<std::string> problems;
  ASSERT_TRUE(loadReportLayout(ZARN_SOURCE_DIR "/demo/zarn1.pts", &report, &problems));
  PrintReport print_job(report, list, EncodeDate(2026, 12, 11));
  // Of the demo's 14 columns, only those naming one of this list's four fields are printed.
  EXPECT_EQ(print_job.columnCount(), 4);
  int pages = 0;
  {
    // The writer lives in its own block, so the PDF is finished when it is destroyed and before
    // the file is read.
    QPdfWriter pdf(QStringLiteral("sestava.pdf"));
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    pages = print_job.print(pdf);
  }
  // 203 rows of 8-point type on A4 landscape take several pages.
  EXPECT_GE(pages, 4);
  EXPECT_LE(pages, 8);
  const std::string pdf = ReadFile("sestava.pdf");
  EXPECT_EQ(PdfPages(pdf), pages);
  // 842 by 595 points is A4 turned on its side.
  EXPECT_NE(pdf.find("/MediaBox [0 0 842.000000 595.000000]"), std::string::npos) << "A4 landscape";

  // A second device with the same resolution, orientation and margins measures the rows per page,
  // so the printed page count can be checked through splitIntoPages with the demo's three totals
  // lines.
  QPainter probe;
  QPdfWriter measure(QStringLiteral("probe.pdf"));
  measure.setResolution(300);
  measure.setPageOrientation(QPageLayout::Landscape);
  measure.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  probe.begin(&measure);
  const int per_page =
      print_job.rowsPerPage(probe, QRectF(QPointF(0, 0), QSizeF(measure.pageLayout().paintRectPixels(300).size())));
  probe.end();
  EXPECT_EQ(static_cast<int>(splitIntoPages(203, per_page, 3).size()), pages);
}

TEST_F(PrintReportTest, PreviewOpensMaximisedAtFullSizeOverThePrintRun) {
  AddRows(100);
  ReportLayout report;
  report.column_list = {{"zadatel", "Z", 20, ReportAlignment::Left}};
  PrintReport print_job(report, list, EncodeDate(2026, 12, 11));
  QPrinter printer(QPrinter::HighResolution);
  // PDF output lets the preview paint without a real printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageOrientation(QPageLayout::Portrait);
  QPrintPreviewDialog dialog(&printer);
  preparePreview(dialog, print_job);
  dialog.show();
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  ASSERT_NE(preview, nullptr);
  // Paints the pages now so pageCount is known; 103 rows in one column do not fit on one portrait
  // page.
  preview->updatePreview();
  EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::CustomZoom);
  EXPECT_DOUBLE_EQ(preview->zoomFactor(), 1.0);
  EXPECT_GE(preview->pageCount(), 2);
  dialog.close();
}

TEST_F(PrintReportTest, PrinterSettingsAreKeptInSestDllIni) {
  QPrinter printer(QPrinter::HighResolution);
  // With no settings kept yet, A4 and the landscape argument are the starting point.
  loadPrinterSettings(printer, true);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  printer.setPageSize(QPageSize(QPageSize::A5));
  printer.setPageOrientation(QPageLayout::Portrait);
  ASSERT_TRUE(savePrinterSettings(printer));
  // Portrait is kept as navysku in the Tiskarna section.
  EXPECT_EQ(TIniFile(kPrinterSettingsFile).ReadString("Tiskarna", "Orientace", ""), "navysku");

  QPrinter again(QPrinter::HighResolution);
  // The kept portrait A5 wins over the landscape passed in.
  loadPrinterSettings(again, true);
  EXPECT_EQ(again.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(again.pageLayout().pageSize().id(), QPageSize::A5);
}

}  // namespace
}  // namespace zarn
