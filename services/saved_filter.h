// Saved list filters: for a list name, "<name>.Fi_" holds the SQL condition
// and "<name>.Te_" the readable description of each filter step, one step a
// line, the last line being the current filter. Each line is the whole filter
// of its step. Files are Windows-1250 with CR LF line ends in the working folder.
#pragma once

#include <string>

namespace zarn {

struct SavedFilter {
  std::string condition;
  std::string description;
};

// Each writing call below takes an optional `failure`: when a file cannot be
// written (or exists and cannot be read whole, and so is not rewritten), the
// Czech message naming the first such file is put there.

// Appends a step to both files, creating a missing one. Returns false when
// the step could not be saved; neither file then keeps it (should even
// taking the condition back fail, the next start drops the parted pair).
bool AddFilterStep(const std::string& name, const std::string& condition, const std::string& description,
                   std::string* failure = nullptr);

// The filter to start with: the last line of each file, empty for a missing
// or empty file. The two files hold one line per step; when their numbers
// of lines differ (a write of the pair was cut off between the files), no
// line can be trusted to describe its condition: the pair is dropped as
// ClearFilter does, *dropped is set and ClearFilter's result is given. A
// file that cannot be read gives an empty filter and is left as it is.
SavedFilter CurrentFilter(const std::string& name, bool* dropped, std::string* failure = nullptr);

// Empties both files (creating missing ones). Gives an empty condition and
// the description "Žádný filtr".
SavedFilter ClearFilter(const std::string& name, std::string* failure = nullptr);

// Drops the last step of each existing file: a file of fewer than 2 lines is
// emptied, otherwise its new last line is the result for that file. A part
// with no result is an empty condition or the description "Žádný filtr".
SavedFilter RemoveLastFilterStep(const std::string& name, std::string* failure = nullptr);

}  // namespace zarn
