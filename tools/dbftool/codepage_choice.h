// Which code page the tool reads and writes a table in: the one asked for
// with --codepage, else the one its `.cpg` file names, else the one its
// language-driver byte stands for, else ascii_ANSI (text stored as the
// programs hold it). The engine itself always uses what it is given; this is
// how the tool finds out what to give it.
#pragma once

#include <optional>
#include <string>

#include "dbf/codepage.h"

namespace zarn::dbftool {

// Where a table's code page comes from, in the order they are asked.
struct CodePageSources {
  std::optional<CP_TYPE> option;           // --codepage
  std::optional<std::string> cpg_text;     // the `.cpg` file's text, when there is one
  std::optional<CP_TYPE> cpg;              // what that text names
  std::optional<CP_TYPE> language_driver;  // what the header's byte names
};

struct CodePageChoice {
  CP_TYPE code_page;
  const char* source;  // "--codepage", "cpg", "language_driver" or "default"
};

CodePageChoice ChooseCodePage(const CodePageSources& sources);

// The name of the `.cpg` file beside a table file ("a/b.dbf" -> "a/b.cpg").
std::string CpgPathOf(const std::string& table_path);

// Reads the `.cpg` file beside the table into sources->cpg_text and
// sources->cpg; the header's bytes into sources->language_driver.
void FindFileCodePages(const std::string& table_path, uint8_t version, uint8_t language_driver,
                       CodePageSources* sources);

// Writes the `.cpg` file beside the table naming cp's character set, or
// removes a stale one when the set has no common name. False when the file
// cannot be written.
bool WriteCpgFile(const std::string& table_path, CP_TYPE cp);

}  // namespace zarn::dbftool
