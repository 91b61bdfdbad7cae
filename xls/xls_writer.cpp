/*
 * Streams the export: rows from the source go through a WorksheetBodyWriter into a scratch file,
 * while their texts gather in a shared string table. When the rows end, the globals are built from
 * the sheet names and offsets. Then header, globals, scratch contents, padding and tail are
 * written in that order to a second scratch file, which is renamed over the target. Both scratch
 * paths are removed by RemoveOnExit on every return, and each failure detected becomes an
 * XlsWriteResult with a Windows-1250 message.
 */
#include "xls/xls_writer.h"

#include <system_error>
#include <vector>

#include "platform/win1250.h"
#include "xls/compound_file.h"
#include "xls/scratch_file.h"
#include "xls/shared_strings.h"
#include "xls/sheet_name.h"
#include "xls/workbook_globals.h"
#include "xls/worksheet_body.h"

namespace zarn {
namespace {

// Removes a scratch file when the export ends, however it ends.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(std::filesystem::path path) : path_(std::move(path)) {}
  ~RemoveOnExit() {
    // The file may already be gone, renamed over the target or never created; the error_code
    // overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Appends to the whole name instead of replacing the extension: "zarn.xls" with ".tmp" gives
// "zarn.xls.tmp" beside it.
std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return Utf8ToWin1250(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

// `czech_utf8` with {path} and the system's {reason_utf8} filled in, as
// Windows-1250.
std::string Message(std::string_view czech_utf8, const std::filesystem::path& path, const std::string& reason_utf8) {
  std::string text = Utf8ToWin1250(czech_utf8);
  // Every template must contain {path}, since the position find returns is used unchecked.
  text.replace(text.find("{path}"), 6, PathText(path));
  // {reason} is optional: kTooLarge has none, so the empty reason passed with it is dropped.
  if (const size_t at = text.find("{reason}"); at != std::string::npos) text.replace(at, 8, Utf8ToWin1250(reason_utf8));
  return text;
}

XlsWriteResult Failure(std::string message) {
  XlsWriteResult result;
  result.message = std::move(message);
  return result;
}

constexpr std::string_view kCannotCreate = "Soubor „{path}“ nelze vytvořit: {reason}";
constexpr std::string_view kCannotWrite = "Zápis do souboru „{path}“ selhal: {reason}";
constexpr std::string_view kCannotReplace = "Soubor „{path}“ nelze přepsat: {reason}";
constexpr std::string_view kTooLarge = "Export do souboru „{path}“ je na sešit XLS příliš velký (nejvýše 2 GB).";

}  // namespace

XlsWriteResult WriteXlsWorkbook(const std::filesystem::path& target, std::string_view sheet_name,
                                XlsRowSource& source, const XlsProgress& progress) {
  const std::vector<XlsColumn> columns = source.Columns();
  // Checked before any file is created, so this failure touches nothing on disk.
  if (columns.size() > kXlsMaxColumns) {
    return Failure(Utf8ToWin1250("List sešitu XLS pojme nejvýše 256 sloupců, export jich má " +
                                 std::to_string(columns.size()) + "."));
  }
  // Declared before the ScratchFile objects, so these guards are destroyed after them.
  const RemoveOnExit rows_path(WithSuffix(target, ".rows.tmp"));
  const RemoveOnExit workbook_path(WithSuffix(target, ".tmp"));
  ScratchFile rows_file;
  if (!rows_file.Create(rows_path.path())) return Failure(Message(kCannotCreate, target, rows_file.error()));

  SharedStringTable strings;
  WorksheetBodyWriter sheets(rows_file, strings, columns);
  std::vector<XlsValue> values(columns.size());
  int64_t rows = 0;
  // Opened before the first row, so an empty list still yields one sheet holding the title row.
  sheets.BeginSheet();
  try {
    // The size check runs before each row is fetched, so an export that outgrows the stream stops
    // reading early and is rejected as too large below.
    while (rows_file.ok() && rows_file.Size() <= kMaxCompoundStreamSize && source.NextRow(values)) {
      // A sheet is closed only when a further row arrives, so exactly 65,535 rows stay on one
      // sheet; with 70,000 rows, the 65,536th opens sheet 2.
      if (sheets.DataRowsInSheet() == kXlsMaxDataRowsPerSheet) {
        sheets.EndSheet();
        sheets.BeginSheet();
      }
      sheets.WriteRow(values);
      if (++rows % kXlsProgressStep == 0 && progress) progress(rows);
    }
  } catch (const std::exception& error) {
    // The exception text becomes the message unconverted, and the guards remove both scratch
    // paths.
    return Failure(error.what());
  }
  sheets.EndSheet();
  if (!rows_file.ok()) return Failure(Message(kCannotWrite, target, rows_file.error()));

  std::vector<std::string> names;
  for (size_t i = 0; i < sheets.SheetOffsets().size(); ++i) names.push_back(XlsSheetName(sheet_name, int(i) + 1));
  // The offsets count from the start of the scratch file, which is copied directly after the
  // globals, as BuildWorkbookGlobals expects.
  const std::string globals = BuildWorkbookGlobals(names, sheets.SheetOffsets(), strings);
  const uint64_t content_size = globals.size() + rows_file.Size();
  if (content_size > kMaxCompoundStreamSize) return Failure(Message(kTooLarge, target, ""));

  ScratchFile workbook;
  if (!workbook.Create(workbook_path.path())) return Failure(Message(kCannotCreate, target, workbook.error()));
  const CompoundFileLayout layout = PlanCompoundFile(content_size);
  workbook.Write(CompoundFileHeader(layout));
  workbook.Write(globals);
  rows_file.CopyTo(workbook);
  workbook.WriteZeros(layout.PaddingAfter(content_size));
  workbook.Write(CompoundFileTail(layout));
  // Checked again because CopyTo reads the scratch file.
  if (!rows_file.ok()) return Failure(Message(kCannotWrite, target, rows_file.error()));
  if (!workbook.Close()) return Failure(Message(kCannotWrite, target, workbook.error()));
  rows_file.Close();

  std::error_code renamed;
  // A directory under the target name makes the rename fail, and the message then carries the
  // system's reason.
  std::filesystem::rename(workbook_path.path(), target, renamed);
  if (renamed) return Failure(Message(kCannotReplace, target, renamed.message()));
  // The final report gives the total, 0 for an empty list.
  if (progress) progress(rows);
  XlsWriteResult result;
  result.ok = true;
  result.rows = rows;
  result.sheets = static_cast<int>(names.size());
  return result;
}

}  // namespace zarn
