/*
 * Builds the layout for printing the record list, either read from an INI layout file or made from
 * the grid's visible columns. reportToPrint makes the choice. A missing file gives the grid layout
 * without any message. A file that is not plain text of limited size, or that has no column the
 * list has, gives the grid layout plus messages naming the file and the fallback. Otherwise the
 * file's layout is used, and the lines loadReportLayout rejected are passed on as problems. All
 * messages are built in Windows-1250.
 */
#include "register/report_layout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dataset/dataset.h"
#include "platform/dataset/number_text.h"
#include "platform/ini_file.h"
#include "platform/win1250.h"
#include "register/stored_names.h"

namespace zarn {
namespace {

// Millimetres a grid character takes on paper, and the width limits of a
// column taken over from the grid.
constexpr double kMmPerCharacter = 1.8;
// Together with kMmPerCharacter: a 5-character field gives 9 mm and is raised to 10, a
// 40-character field gives 72 mm and is cut to 60.
constexpr double kMinColumnMm = 10;
constexpr double kMaxColumnMm = 60;

// A layout is a few dozen lines; anything far larger is some other file, and
// the INI reader would read it once per key.
constexpr std::uintmax_t kMaxLayoutBytes = 256 * 1024;

// Splits at every ';' and keeps empty pieces, so the result always has one more element than the
// text has semicolons: "" gives one empty string, and "a;;b" gives "a", "", "b". Callers can
// therefore always read parts[0].
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t semicolon; (semicolon = text.find(';', start)) != std::string::npos; start = semicolon + 1)
    parts.push_back(text.substr(start, semicolon - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The message names the layout file, the section and the whole key=value line as read.
std::string BadLine(const std::string& section, const std::string& key, const std::string& value) {
  return Utf8ToWin1250("Chybný řádek sestavy ") + kReportLayoutFile + " [" + section + "]: " + key + "=" + value;
}

// Widths are written with a decimal point whatever the workstation uses.
std::optional<double> ReadWidth(const std::string& text) {
  // Only the decimal separator is set, so a width such as "12.5" reads the same on every
  // workstation; text that is not a number gives an empty optional.
  TFormatSettings point;
  point.DecimalSeparator = '.';
  return TryStrToFloat(text, point);
}

// Only the three exact words are accepted; for any other text, including another letter case,
// *alignment is left untouched and false is returned.
bool ReadAlignment(const std::string& text, ReportAlignment* alignment) {
  if (text == "vlevo")
    *alignment = ReportAlignment::Left;
  else if (text == "vpravo")
    *alignment = ReportAlignment::Right;
  else if (text == "nastred")
    *alignment = ReportAlignment::Centre;
  else
    return false;
  return true;
}

// Whether the file at `path` can be a layout at all: a regular text file of
// sensible size. Control bytes other than TAB, CR and LF mean a binary file.
bool IsLayoutText(const std::string& path) {
  std::error_code error;
  // The error_code overloads report a missing or unreadable path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A size that cannot be read sets `error` and counts as not a layout.
  if (error || size > kMaxLayoutBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Reading the whole file is bounded by the size check above.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Bytes from 0x80 up are allowed, so Windows-1250 letters pass; any other byte below 0x20, such
  // as NUL, rejects the file.
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n';
  });
}

// True when at least one layout column names a field of the list; a layout without columns gives
// false.
bool HasColumnOfList(const ReportLayout& report, const TDataSet& list) {
  return std::any_of(report.column_list.begin(), report.column_list.end(), [&](const ReportColumn& column_entry) {
    return list.FindField(column_entry.field_name) != nullptr;
  });
}

}  // namespace

const char* const kReportLayoutFile = "zarn1.pts";

bool loadReportLayout(const std::string& path, ReportLayout* report, std::vector<std::string>* problems) {
  // A missing path returns false and leaves *report as it was; after this check the report is
  // reset, so earlier contents are lost even if every line is bad.
  if (!std::filesystem::is_regular_file(path)) return false;
  const TIniFile ini(path);
  *report = ReportLayout{};
  report->title = ini.ReadString(stored::kReportSection, stored::kReportTitleKey, "");
  // Any value other than the portrait word, including a misspelt one, gives landscape.
  report->landscape =
      ini.ReadString(stored::kReportSection, stored::kReportOrientationKey, stored::kLandscape) != stored::kPortrait;
  // Out-of-range sizes are pulled into 4..36: 2 becomes 4, 50 becomes 36.
  report->font_size = std::clamp(ini.ReadInteger(stored::kReportSection, stored::kReportFontKey, 8), 4, 36);
  for (const std::string& key : ini.ReadSection(stored::kReportColumnsSection)) {
    const std::string value = ini.ReadString(stored::kReportColumnsSection, key, "");
    const std::vector<std::string> parts = Split(value);
    // The key is the field name and parts[0] the heading; "Firma;30" has only two parts, so it is
    // reported and skipped.
    ReportColumn column_entry{key, parts[0]};
    // The width is read only when a second part exists; otherwise it stays empty and the line is
    // rejected.
    const auto width = parts.size() > 1 ? ReadWidth(parts[1]) : std::nullopt;
    if (parts.size() != 3 || !width || *width <= 0 || !ReadAlignment(parts[2], &column_entry.alignment)) {
      problems->push_back(BadLine(stored::kReportColumnsSection, key, value));
      continue;
    }
    column_entry.width_mm = *width;
    report->column_list.push_back(column_entry);
  }
  for (const std::string& key : ini.ReadSection(stored::kReportTotalsSection)) {
    const std::string value = ini.ReadString(stored::kReportTotalsSection, key, "");
    const std::vector<std::string> parts = Split(value);
    const auto decimals = parts.size() > 1 ? TryStrToInt(parts[1]) : std::nullopt;
    // A total needs two or three parts, a non-empty field and 0..10 decimals: "suma;2" is
    // accepted, "suma;11" and ";2" are rejected.
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || !decimals || *decimals < 0 || *decimals > 10) {
      problems->push_back(BadLine(stored::kReportTotalsSection, key, value));
      continue;
    }
    // The key becomes the caption; the optional third part is the payment field, empty when
    // absent.
    report->totals.push_back({key, parts[0], *decimals, parts.size() == 3 ? parts[2] : ""});
  }
  // True even when every line was rejected; the caller decides whether what remains is usable.
  return true;
}

ReportLayout reportToPrint(const std::string& path, const std::vector<ExportColumn>& columns, const TDataSet& list,
                           std::vector<std::string>* problems) {
  std::error_code error;
  // An error while checking also counts as a missing file and falls back without any message.
  if (!std::filesystem::exists(path, error)) return reportFromGrid(columns, list);
  ReportLayout report;
  std::vector<std::string> bad_lines;  // of no interest when the file is not used
  if (!IsLayoutText(path)) {
    problems->push_back(Utf8ToWin1250("Soubor ") + path + Utf8ToWin1250(" není čitelný textový soubor sestavy."));
  } else if (loadReportLayout(path, &report, &bad_lines) && HasColumnOfList(report, list)) {
    problems->insert(problems->end(), bad_lines.begin(), bad_lines.end());
    return report;
  } else {
    problems->push_back(Utf8ToWin1250("Sestava ") + path + Utf8ToWin1250(" nemá žádný použitelný sloupec seznamu."));
  }
  // Both failing branches add this note and then use the grid layout.
  problems->push_back(Utf8ToWin1250("Tiskne se podle viditelných sloupců seznamu."));
  return reportFromGrid(columns, list);
}

ReportLayout reportFromGrid(const std::vector<ExportColumn>& columns, const TDataSet& list) {
  ReportLayout report;
  // The grid layout always carries this fixed title.
  report.title = Utf8ToWin1250("Evidence licenčních poplatků");
  for (const ExportColumn& column : columns) {
    // The grid's display width in characters is converted to millimetres and kept within the
    // column limits.
    const double width = std::clamp(column.field->DisplayWidth() * kMmPerCharacter, kMinColumnMm, kMaxColumnMm);
    report.column_list.push_back({column.field->FieldName(), column.title, width,
                                  column.field->IsNumeric() ? ReportAlignment::Right : ReportAlignment::Left});
  }
  // A total is kept only when the list has its field and, for the paid total, also the payment
  // field.
  const ReportTotal totals[] = {{Utf8ToWin1250("Množství"), "mnozstvi", 4, ""},
                                {"Poplatky", "suma", 2, ""},
                                {"Zaplaceno", "suma", 2, "zaplacena"}};
  for (const ReportTotal& total : totals)
    if (list.FindField(total.field_name) && (total.payment_field.empty() || list.FindField(total.payment_field)))
      report.totals.push_back(total);
  return report;
}

}  // namespace zarn
