// The copy of a server result into a new local DBF file: the rows go from
// the result straight into record images, the file's fields follow the
// result's columns, and the new file takes the place of the old one only
// once it is complete.
#pragma once

#include <functional>
#include <string>

namespace zarn {

class TDataSet;
class TDsDatabase;
class TFieldDefs;

// Called after each row written: rows written so far, rows in all (-1 when
// the source does not know its count before its last row).
using CopyProgress = std::function<void(int done, int total_rows)>;

// The longest text a DBF character field holds.
inline constexpr int kLongestTextField = 254;

// The definitions of the new file from those of the source: the same
// fields in the same order, except that a text longer than a character field
// can hold becomes a memo, so that no text is cut.
void newDbfFieldDefs(const TFieldDefs& source_defs, TFieldDefs& dbf);

// A TIME column's value (a fraction of days, negative or beyond one day) as
// the server's text: "hh:mm:ss", "-hh:mm:ss", hours over 24 kept, at least
// two digits of hours.
std::string serverTimeText(double days);

// Whether the table's file in `folder` opens for reading: false when it is
// missing, damaged or held exclusively by another program.
bool tableFileOpens(TDsDatabase& folder, const std::string& table_name);

// Writes every row of `source` (opened here when closed) into a new
// "<tabulka>.dbf" of `target_folder` (code page ascii_ANSI, so the
// Windows-1250 bytes are stored as they come), each value as a field write
// would store it. The rows go by position, so a column whose name the file
// cuts to 10 characters keeps its values. The rows are read once, from the
// first, so `source` may be a unidirectional query; it is left open. A
// failure to read a row (a link that breaks off) fails the copy as a failed
// write does.
//
// TIME values are written as serverTimeText of the source's values. The
// file is written as an unfinished copy beside the old one and swapped in
// with its memo file only when complete (dbf/table_replacement.h),
// while the old file is held exclusively. A file that another program
// holds, or another updater writing into the folder, raises ETableBusy; a
// definition the file cannot take raises the engine's error; a copy that
// fails once the new file exists raises ETableNotWritten. In each case the
// old file (and its memo) stays as it was.
void copyToNewDbf(TDataSet& source, TDsDatabase& target_folder, const std::string& table_name,
                  const CopyProgress& on_progress);

}  // namespace zarn
