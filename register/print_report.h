// The printed record list ("Tisk aktuálního seznamu" > "Sestava"): the layout
// of zarn1.pts (or the grid's columns without it) applied to the current
// list, cut into pages and painted on a printer, a PDF or the preview. The
// preview opens maximised at 100 % and prints or saves a PDF from there; the
// chosen printer and page settings are kept in SestDLL.ini.
#pragma once

#include <QRectF>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "register/report_layout.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QTableView;
class QWidget;

namespace zarn {

class TDataSet;
class TField;

// The printer settings file of the program folder.
extern const char* const kPrinterSettingsFile;

// One page: the rows it prints and whether the totals close it.
struct ReportPage {
  int first_row = 0;
  int row_count = 0;
  bool has_totals = false;
};

// Cuts `rows` rows into pages of `rows_per_page` (at least 1). The totals
// (`totals_lines` lines) go under the last row, on a page of their own when
// the last page has no room left. An empty list gives one page.
std::vector<ReportPage> splitIntoPages(int rows, int rows_per_page, int totals_lines);

// One print run of a layout over a list: the layout's columns bound to the
// list's fields and the totals added up once.
class PrintReport {
 public:
  // `date_value` is the print date shown on every page. Columns and totals whose
  // fields the list lacks are left out and described in errors().
  PrintReport(ReportLayout report, TDataSet& list, TDateTime date_value);

  const std::vector<std::string>& errors() const { return problems_; }
  int columnCount() const { return static_cast<int>(columns_.size()); }
  // The column's title and the text of one cell as the grid displays it.
  const std::string& columnTitle(int column) const { return report_.column_list[columns_[column].layout].heading; }
  std::string cellText(int row, int column) const;
  // "Množství: 1 234,5000" and so on, one line per total (Windows-1250).
  const std::vector<std::string>& totalLines() const { return total_lines_; }
  // "Strana 2 z 5".
  static std::string footerText(int number, int total_pages);

  // Paints every page on `device` (a printer or a PDF writer) and returns
  // the number of pages.
  int print(QPagedPaintDevice& device);
  // Paints page `number` of `total_pages` into `page` (device pixels) of a painter
  // already set up by print's geometry.
  void drawPage(QPainter& painter, const QRectF& page, const ReportPage& page_rows, int number, int total_pages);
  // Rows that fit on a page of this height with the painter's resolution.
  int rowsPerPage(QPainter& painter, const QRectF& page);

 private:
  struct PrintedColumn {
    size_t layout;  // index into sestava_.sloupce
    const TField* field;
  };
  void computeTotals();

  ReportLayout report_;
  TDataSet& list_;
  TDateTime date_;
  std::vector<PrintedColumn> columns_;
  std::vector<std::string> total_lines_;
  std::vector<std::string> problems_;
};

// What "Sestava" does: reads zarn1.pts of the working folder (the grid's
// columns when it is missing), tells of lines it could not use, and opens the
// preview of `list` as `grid` shows it.
void showPrintPreview(QWidget* parent, TDataSet& list, const QTableView& grid);

// Ties a preview window to a print run: it paints the run's pages and opens
// maximised at 100 %.
void preparePreview(QPrintPreviewDialog& dialog, PrintReport& print_job);

// The printer and page settings kept in SestDLL.ini.
void loadPrinterSettings(QPrinter& printer, bool landscape);
bool savePrinterSettings(const QPrinter& printer);

}  // namespace zarn
