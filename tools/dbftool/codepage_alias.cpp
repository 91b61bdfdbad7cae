#include "tools/dbftool/codepage_alias.h"

#include <cctype>
#include <vector>

#include "dbf/foxpro_driver.h"

namespace zarn::dbftool {
namespace {

// One character set the engine can translate: the code page that aliases
// choose, the `.cpg` name, and the other names, all compared ignoring case.
struct AliasRow {
  CP_TYPE code_page;
  const char* cpg_name;
  std::vector<const char*> aliases;
};

const std::vector<AliasRow>& AliasRows() {
  static const std::vector<AliasRow> rows = {
      {FoxPro_Czech_1250, "1250", {"cp1250", "windows-1250", "win1250"}},
      {dBASE_CSY_cp852, "852", {"cp852", "ibm852", "dos852", "latin2-dos"}},
      {FoxPro_Czech_DOS895, "895", {"kamenicky", "kamenický", "keybcs2", "cp895", "cp867", "867"}},
      {dBASE_ENU_cp437, "437", {"cp437", "ibm437", "dos437"}},
      {dBASE_ENU_cp850, "850", {"cp850", "ibm850", "dos850"}},
      {dBASE_ELL_GR437, "737", {"cp737", "ibm737"}},
      {dBASE_TRK_cp857, "857", {"cp857", "ibm857"}},
      {dBASE_PTG_cp860, "860", {"cp860", "ibm860"}},
      {Paradox_ISL_861, "861", {"cp861", "ibm861"}},
      {Hebrew_dBASE, "862", {"cp862", "ibm862"}},
      {dBASE_FRC_cp863, "863", {"cp863", "ibm863"}},
      {dBASE_NOR_cp865, "865", {"cp865", "ibm865"}},
      {dBASE_RUS_cp866, "866", {"cp866", "ibm866"}},
      {dBASE_THA_cp874, "874", {"cp874", "windows-874", "tis-620"}},
      {pdx_ISO_L_2_Czech, "88592", {"iso-8859-2", "iso8859-2", "8859-2", "8859_2", "latin2", "28592"}},
      {SQL_Link_ROMAN8, "roman8", {"hp-roman8", "r8"}},
  };
  return rows;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<CP_TYPE> EngineDriverCodePage(uint8_t language_driver) {
  for (int ordinal = 0; ordinal < kCodePageCount; ++ordinal) {
    const CP_TYPE cp = static_cast<CP_TYPE>(ordinal);
    if (CodePageOf(cp).language_driver == language_driver) return cp;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CP_TYPE> CodePageFromAlias(std::string_view name) {
  name = Trim(name);
  if (const std::optional<CP_TYPE> own = CodePageFromName(name)) return own;
  for (const AliasRow& row : AliasRows()) {
    if (SameName(name, row.cpg_name)) return row.code_page;
    for (const char* alias : row.aliases)
      if (SameName(name, alias)) return row.code_page;
  }
  return std::nullopt;
}

std::string CpgNameOf(CP_TYPE cp) {
  const uint8_t* table = CodePageOf(cp).read_table;
  for (const AliasRow& row : AliasRows())
    if (CodePageOf(row.code_page).read_table == table) return row.cpg_name;
  return {};
}

std::optional<CP_TYPE> CodePageOfLanguageDriver(uint8_t language_driver, bool is_foxpro) {
  if (language_driver == 0) return std::nullopt;
  const std::optional<CP_TYPE> foxpro = CodePageOfFoxProDriver(language_driver);
  if (is_foxpro && foxpro) return foxpro;
  if (const std::optional<CP_TYPE> own = EngineDriverCodePage(language_driver)) return own;
  return foxpro;
}

std::string AliasHelpText() {
  std::string text;
  for (const AliasRow& row : AliasRows()) {
    text += "  ";
    text += row.cpg_name;
    for (const char* alias : row.aliases) text += std::string(", ") + alias;
    text += std::string(" = ") + CodePageName(row.code_page) + '\n';
  }
  return text;
}

}  // namespace zarn::dbftool
