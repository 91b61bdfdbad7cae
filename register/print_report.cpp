/*
 * Prints a data set as a paged table laid out by a ReportLayout. The PrintReport constructor
 * matches layout columns to list fields and sums the totals once, noting each field it cannot
 * find; print() then measures a page, splits the rows with splitIntoPages and draws each page with
 * a header, column titles, rows, the totals on the last page and a page-number footer.
 * showPrintPreview joins the parts: it builds the layout, warns about the notes, applies printer
 * settings from an ini file, runs a preview dialog whose paintRequested signal calls print(), and
 * saves the printer settings afterwards.
 */
#include "register/print_report.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/dataset/dataset.h"
#include "platform/dataset/number_text.h"
#include "platform/ini_file.h"
#include "platform/widgets/message_box.h"
#include "platform/win1250.h"
#include "register/record_dates.h"
#include "register/stored_names.h"

namespace zarn {
namespace {

constexpr double kMarginMm = 10;
constexpr double kCellPaddingMm = 1;

// Where the parts of a page go, in device pixels, for one painter.
struct Geometry {
  double mm;                   // pixels per millimetre
  double row;                  // height of one printed row
  double header;               // title and date
  double footer;               // page number
  double list_top;             // top of the column titles
  std::vector<double> widths;  // column widths, shrunk to the page when too wide
};

// Every printed text uses Arial at the layout's font size; the title is bold at 1.6 times that
// size.
QFont BaseFont(const ReportLayout& report) { return QFont(QStringLiteral("Arial"), report.font_size); }

QFont TitleFont(const ReportLayout& report) {
  QFont font = BaseFont(report);
  font.setBold(true);
  font.setPointSizeF(report.font_size * 1.6);
  return font;
}

// Left, and any value outside the switch, end at left alignment; every cell is centred vertically.
Qt::Alignment AlignmentOf(ReportAlignment alignment) {
  switch (alignment) {
    case ReportAlignment::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case ReportAlignment::Centre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case ReportAlignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Two decimals give "#,##0.00"; zero or fewer give "#,##0" with no decimal part.
std::string DecimalsPicture(int decimals) { return decimals > 0 ? "#,##0." + std::string(decimals, '0') : "#,##0"; }

// The notes of one print, one per line; a layout full of bad lines would
// otherwise make a message taller than the screen.
constexpr size_t kMaxNotesShown = 15;

std::string NotesText(const std::vector<std::string>& notes) {
  std::string text;
  for (size_t i = 0; i < notes.size() && i < kMaxNotesShown; ++i) text += (i == 0 ? "" : "\n") + notes[i];
  // With 20 notes the first 15 are shown and the line after them counts the other 5.
  if (notes.size() > kMaxNotesShown)
    text += Utf8ToWin1250("\n… a další upozornění: ") + std::to_string(notes.size() - kMaxNotesShown);
  return text;
}

}  // namespace

const char* const kPrinterSettingsFile = "SestDLL.ini";

// Splits rows into pages and marks the last one for totals. With 45 rows, 20 a page and 3 totals
// lines: {0,20}, {20,20}, {40,5}, and 5 + 3 fits in 20. With 40 rows the last page is full, so an
// empty page {40,0} carries the totals; with no rows there is one empty page.
std::vector<ReportPage> splitIntoPages(int rows, int rows_per_page, int totals_lines) {
  // At least one row a page, so the loop advances even when rowsPerPage comes out zero or
  // negative.
  rows_per_page = std::max(rows_per_page, 1);
  std::vector<ReportPage> pages;
  for (int first = 0; first < rows; first += rows_per_page)
    pages.push_back({first, std::min(rows_per_page, rows - first), false});
  if (pages.empty() || pages.back().row_count + totals_lines > rows_per_page) pages.push_back({rows, 0, false});
  pages.back().has_totals = true;
  return pages;
}

PrintReport::PrintReport(ReportLayout report, TDataSet& list, TDateTime date_value)
    : report_(std::move(report)), list_(list), date_(date_value) {
  // Columns whose field the list lacks are left out of the print and noted; columns_ keeps each
  // kept column's index into column_list.
  for (size_t i = 0; i < report_.column_list.size(); ++i) {
    const TField* field = list_.FindField(report_.column_list[i].field_name);
    if (field != nullptr)
      columns_.push_back({i, field});
    else
      problems_.push_back(Utf8ToWin1250("Sloupec sestavy ") + report_.column_list[i].field_name +
                          Utf8ToWin1250(" v seznamu není."));
  }
  // Totals are summed once here, over the rows the list holds now.
  computeTotals();
}

void PrintReport::computeTotals() {
  for (const ReportTotal& total : report_.totals) {
    const TField* field = list_.FindField(total.field_name);
    const TField* paid = total.payment_field.empty() ? nullptr : list_.FindField(total.payment_field);
    // A total whose field, or whose named payment field, is missing is noted and left out.
    if (field == nullptr || (!total.payment_field.empty() && paid == nullptr)) {
      problems_.push_back(Utf8ToWin1250("Součet sestavy ") + total.heading +
                          Utf8ToWin1250(" nemá svůj sloupec v seznamu."));
      continue;
    }
    double sum = 0;
    for (int row = 0; row < list_.RowCount(); ++row) {
      // With a payment field only rows whose date is set and accepted by isPaid are summed.
      if (paid != nullptr) {
        const Variant date = list_.RowValue(row, *paid);
        if (date.IsClear() || !isPaid(date.ToDateTime())) continue;
      }
      const Variant value = list_.RowValue(row, *field);
      // Clear values add nothing.
      if (!value.IsClear()) sum += value.ToDouble();
    }
    total_lines_.push_back(total.heading + ": " + FormatFloat(DecimalsPicture(total.decimals), sum));
  }
}

std::string PrintReport::cellText(int row, int column) const {
  // column indexes columns_, not the layout's column_list.
  const TField& field = *columns_[column].field;
  return field.TextOf(list_.RowValue(row, field), true);
}

std::string PrintReport::footerText(int number, int total_pages) {
  return "Strana " + std::to_string(number) + " z " + std::to_string(total_pages);
}

namespace {

Geometry Measure(QPainter& painter, const QRectF& page, const ReportLayout& report,
                 const std::vector<double>& widths_mm) {
  Geometry g;
  // Heights use the vertical DPI, widths below use the horizontal one.
  g.mm = painter.device()->logicalDpiY() / 25.4;
  const QFontMetricsF base(BaseFont(report), painter.device());
  const QFontMetricsF title(TitleFont(report), painter.device());
  g.row = base.height() * 1.35;
  g.header = title.height() * 1.4;
  g.footer = g.row * 1.5;
  g.list_top = page.top() + g.header + 2 * g.mm;
  double total = 0;
  for (double width : widths_mm) total += width * painter.device()->logicalDpiX() / 25.4;
  // Too-wide columns shrink in proportion: 300 mm of columns on a 190 mm wide page scale by
  // 190/300.
  const double shrink = total > page.width() ? page.width() / total : 1.0;
  for (double width : widths_mm) g.widths.push_back(width * painter.device()->logicalDpiX() / 25.4 * shrink);
  return g;
}

}  // namespace

int PrintReport::rowsPerPage(QPainter& painter, const QRectF& page) {
  // Only heights are needed, so no column widths are passed.
  const Geometry g = Measure(painter, page, report_, {});
  // The column titles take one row.
  return static_cast<int>((page.bottom() - g.footer - g.list_top) / g.row) - 1;
}

void PrintReport::drawPage(QPainter& painter, const QRectF& page, const ReportPage& page_rows, int number,
                           int total_pages) {
  // Widths follow columns_ order, the same index c that draw_row uses.
  std::vector<double> widths_mm;
  for (const PrintedColumn& column_entry : columns_)
    widths_mm.push_back(report_.column_list[column_entry.layout].width_mm);
  const Geometry g = Measure(painter, page, report_, widths_mm);
  const QFont base = BaseFont(report_);
  QFont bold = base;
  bold.setBold(true);
  const double padding = kCellPaddingMm * g.mm;
  const QPen line(Qt::black, std::max(1.0, 0.2 * g.mm));
  const QPen thin(QColor(0xb0, 0xb0, 0xb0), std::max(1.0, 0.1 * g.mm));

  painter.setPen(Qt::black);
  const QRectF header(page.left(), page.top(), page.width(), g.header);
  painter.setFont(TitleFont(report_));
  painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, FromWin1250(report_.title));
  painter.setFont(base);
  painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8("Vytištěno ") + FromWin1250(DateToStr(date_)));
  painter.setPen(line);
  painter.drawLine(QPointF(page.left(), header.bottom()), QPointF(page.right(), header.bottom()));

  // Draws one row left to right; each text is cut with an ellipsis to its cell width less padding
  // on both sides.
  auto draw_row = [&](double y, auto text_of) {
    double x = page.left();
    for (size_t c = 0; c < columns_.size(); ++c) {
      const QRectF cell(x + padding, y, g.widths[c] - 2 * padding, g.row);
      // fontMetrics() follows the current font, so bold titles are elided by bold widths.
      const QString text = painter.fontMetrics().elidedText(text_of(c), Qt::ElideRight, static_cast<int>(cell.width()));
      painter.drawText(cell, AlignmentOf(report_.column_list[columns_[c].layout].alignment), text);
      x += g.widths[c];
    }
  };
  double y = g.list_top;
  // The title row's grey band is filled before its text is drawn over it.
  painter.fillRect(QRectF(page.left(), y, page.width(), g.row), QColor(0xe4, 0xe4, 0xe4));
  painter.setPen(Qt::black);
  painter.setFont(bold);
  draw_row(y, [&](size_t c) { return FromWin1250(columnTitle(static_cast<int>(c))); });
  painter.setFont(base);
  y += g.row;
  painter.setPen(line);
  painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
  for (int row = page_rows.first_row; row < page_rows.first_row + page_rows.row_count; ++row) {
    painter.setPen(Qt::black);
    draw_row(y, [&](size_t c) { return FromWin1250(cellText(row, static_cast<int>(c))); });
    y += g.row;
    painter.setPen(thin);
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
  }
  // Totals follow the last row, one right-aligned line each; splitIntoPages left room for them on
  // this page.
  if (page_rows.has_totals) {
    painter.setPen(line);
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    painter.setPen(Qt::black);
    painter.setFont(bold);
    for (const std::string& text : total_lines_) {
      painter.drawText(QRectF(page.left(), y, page.width() - padding, g.row), Qt::AlignRight | Qt::AlignVCenter,
                       FromWin1250(text));
      y += g.row;
    }
    painter.setFont(base);
  }
  painter.setPen(Qt::black);
  // The page number fills the page's last row height.
  painter.drawText(QRectF(page.left(), page.bottom() - g.row, page.width(), g.row), Qt::AlignHCenter | Qt::AlignVCenter,
                   FromWin1250(footerText(number, total_pages)));
}

int PrintReport::print(QPagedPaintDevice& device) {
  QPainter painter;
  // No pages are printed and 0 is returned when the device cannot be painted on.
  if (!painter.begin(&device)) return 0;
  // The page rectangle starts at 0,0 and takes the pixel size of the margin-reduced paint area.
  const QRectF page(QPointF(0, 0), QSizeF(device.pageLayout().paintRectPixels(device.logicalDpiX()).size()));
  const std::vector<ReportPage> pages =
      splitIntoPages(list_.RowCount(), rowsPerPage(painter, page), static_cast<int>(total_lines_.size()));
  for (size_t i = 0; i < pages.size(); ++i) {
    // A new page is started only between pages, not before the first.
    if (i > 0) device.newPage();
    drawPage(painter, page, pages[i], static_cast<int>(i + 1), static_cast<int>(pages.size()));
  }
  painter.end();
  return static_cast<int>(pages.size());
}

// A stored printer name is used only when such a printer exists; a paper id outside QPageSize's
// range falls back to A4; the orientation defaults to the layout's landscape flag.
void loadPrinterSettings(QPrinter& printer, bool landscape) {
  const TIniFile ini(kPrinterSettingsFile);
  const QString name = FromWin1250(ini.ReadString(stored::kPrinterSection, stored::kPrinterNameKey, ""));
  if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull()) printer.setPrinterName(name);
  const int paper = ini.ReadInteger(stored::kPrinterSection, stored::kPrinterPaperKey, QPageSize::A4);
  printer.setPageSize(
      QPageSize(paper >= 0 && paper <= QPageSize::LastPageSize ? QPageSize::PageSizeId(paper) : QPageSize::A4));
  const std::string orientation = ini.ReadString(stored::kPrinterSection, stored::kPrinterOrientationKey,
                                                 landscape ? stored::kLandscape : stored::kPortrait);
  // Any stored orientation other than the portrait value means landscape.
  printer.setPageOrientation(orientation == stored::kPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
  // One margin, clamped to 0–50 mm and 10 mm when unset, is applied to all four sides.
  const double margin = std::clamp(
      ini.ReadInteger(stored::kPrinterSection, stored::kPrinterMarginsKey, static_cast<int>(kMarginMm)), 0, 50);
  printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

bool savePrinterSettings(const QPrinter& printer) {
  TIniFile ini(kPrinterSettingsFile);
  const QPageLayout layout = printer.pageLayout();
  // The && chain stops at the first failed write; only the left margin is stored, as loading sets
  // one value on every side.
  return ini.WriteString(stored::kPrinterSection, stored::kPrinterNameKey, ToWin1250(printer.printerName())) &&
         ini.WriteInteger(stored::kPrinterSection, stored::kPrinterPaperKey, layout.pageSize().id()) &&
         ini.WriteString(stored::kPrinterSection, stored::kPrinterOrientationKey,
                         layout.orientation() == QPageLayout::Portrait ? stored::kPortrait : stored::kLandscape) &&
         ini.WriteInteger(stored::kPrinterSection, stored::kPrinterMarginsKey,
                          static_cast<int>(layout.margins(QPageLayout::Millimeter).left()));
}

void preparePreview(QPrintPreviewDialog& dialog, PrintReport& print_job) {
  // The slot captures print_job by reference, so print_job must outlive the dialog;
  // showPrintPreview keeps both on its stack.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&print_job](QPrinter* printer) { print_job.print(*printer); });
  dialog.setWindowState(Qt::WindowMaximized);
  // The zoom is set to 100% only if the dialog's preview widget is found.
  if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
    preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview->setZoomFactor(1.0);
  }
}

void showPrintPreview(QWidget* parent, TDataSet& list, const QTableView& grid) {
  std::vector<std::string> problems;
  const ReportLayout report = reportToPrint(kReportLayoutFile, GridColumns(grid), list, &problems);
  PrintReport print_job(report, list, Date());
  // Layout notes and missing-field notes form one warning, and the preview opens after it
  // regardless.
  problems.insert(problems.end(), print_job.errors().begin(), print_job.errors().end());
  if (!problems.empty()) {
    ShowNotice(parent, NotesText(problems), MessageIcon::Warning);
  }
  QPrinter printer(QPrinter::HighResolution);
  loadPrinterSettings(printer, report.landscape);
  printer.setDocName(QString::fromUtf8("Tisková úloha SINEA"));
  QPrintPreviewDialog dialog(&printer, parent);
  preparePreview(dialog, print_job);
  dialog.exec();
  // The settings are written after the dialog closes, however it was closed; a failed write is
  // reported.
  if (!savePrinterSettings(printer))
    ShowApplicationError(parent, Utf8ToWin1250("Nelze zapsat do souboru ") + kPrinterSettingsFile);
}

}  // namespace zarn
