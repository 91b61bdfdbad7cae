#include "tools/dbftool/codepage_choice.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbf/header.h"
#include "tools/dbftool/codepage_alias.h"

namespace zarn::dbftool {

CodePageChoice ChooseCodePage(const CodePageSources& sources) {
  if (sources.option) return {*sources.option, "--codepage"};
  if (sources.cpg) return {*sources.cpg, "cpg"};
  if (sources.language_driver) return {*sources.language_driver, "language_driver"};
  return {ascii_ANSI, "default"};
}

std::string CpgPathOf(const std::string& table_path) {
  return std::filesystem::path(table_path).replace_extension(".cpg").string();
}

void FindFileCodePages(const std::string& table_path, uint8_t version, uint8_t language_driver,
                       CodePageSources* sources) {
  sources->language_driver =
      CodePageOfLanguageDriver(language_driver, FormatOfVersion(version, language_driver) == kFormatFoxPro);
  std::ifstream cpg(CpgPathOf(table_path), std::ios::binary);
  if (!cpg) return;
  std::ostringstream text;
  text << cpg.rdbuf();
  // A `.cpg` holds one name on one line; anything after it is not read.
  std::string name = text.str();
  name = name.substr(0, name.find_first_of("\r\n"));
  sources->cpg_text = name;
  sources->cpg = CodePageFromAlias(name);
}

bool WriteCpgFile(const std::string& table_path, CP_TYPE cp) {
  const std::string path = CpgPathOf(table_path);
  const std::string name = CpgNameOf(cp);
  if (name.empty()) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << name;
  return static_cast<bool>(out.flush());
}

}  // namespace zarn::dbftool
