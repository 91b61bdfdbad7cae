// The report layout of the printed record list, "zarn1.pts" in the program
// folder: a Windows-1250 INI file with CR LF line ends, lines starting with
// ';' are comments.
//
//   [Sestava]
//   Nadpis=<title over every page>
//   Orientace=nasirku | navysku        (landscape or portrait; default nasirku)
//   Pismo=<font size in points>        (default 8)
//   [Sloupce]                          (the printed columns, in this order)
//   <field>=<column title>;<width in mm>;<vlevo | vpravo | nastred>
//   [Soucty]                           (totals under the last row, in this order)
//   <caption>=<field>;<decimals>[;<payment date field>]
//
// A total with a payment date field adds up only the rows paid after
// 11.11.1999, the date before which a payment date means "not paid". Every page
// carries the title, the print date and "Strana n z m".
#pragma once

#include <string>
#include <vector>

#include "register/list_export.h"

namespace zarn {

class TDataSet;

enum class ReportAlignment { Left, Right, Centre };

struct ReportColumn {
  std::string field_name;  // field name
  std::string heading;     // Windows-1250
  double width_mm = 20;
  ReportAlignment alignment = ReportAlignment::Left;
};

struct ReportTotal {
  std::string heading;  // Windows-1250
  std::string field_name;
  int decimals = 2;
  std::string payment_field;  // empty: every row counts
};

struct ReportLayout {
  std::string title;
  bool landscape = true;
  int font_size = 8;
  std::vector<ReportColumn> column_list;
  std::vector<ReportTotal> totals;
};

// The layout file of the program folder.
extern const char* const kReportLayoutFile;

// Reads the layout at `path`. Returns false when the file does not exist (the
// caller falls back to reportFromGrid). Lines that cannot be read are left
// out and described in `problems` (Czech, Windows-1250).
bool loadReportLayout(const std::string& path, ReportLayout* report, std::vector<std::string>* problems);

// The layout a print uses: the file at `path` when it gives at least one
// column that `list` has, otherwise reportFromGrid(columns, list). A file
// that is there but cannot serve (not a text file, too large, no usable
// column) is named in `problems` together with the fallback, so the user knows
// why the print does not look as designed; a missing file falls back quietly.
ReportLayout reportToPrint(const std::string& path, const std::vector<ExportColumn>& columns, const TDataSet& list,
                           std::vector<std::string>* problems);

// The layout without a file: the grid's visible columns with their titles and
// widths after their display widths (numbers right-aligned), and the list's
// three totals when `list` has their fields.
ReportLayout reportFromGrid(const std::vector<ExportColumn>& columns, const TDataSet& list);

}  // namespace zarn
