// Code pages by the names that people and other DBF readers use for them:
// "cp852", "852", "IBM852", "windows-1250", "kamenicky", "ISO-8859-2" ...,
// besides the engine's own CP_TYPE names. Each alias stands for one of the
// character sets the engine can translate; the `.cpg` name is the one that
// GIS programs and other DBF readers write beside a table ("1250", "852").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/codepage.h"

namespace zarn::dbftool {

// The code page named `name`: a CP_TYPE name or an alias, ignoring ASCII
// case and surrounding blanks; nullopt for a name nobody uses.
std::optional<CP_TYPE> CodePageFromAlias(std::string_view name);

// The `.cpg` name of the character set that cp translates through ("1250"
// for the pages that store the programs' text unchanged); empty when the
// set has no common name.
std::string CpgNameOf(CP_TYPE cp);

// The code page that a table's language-driver byte stands for; nullopt for
// 0 and for bytes that name no set the engine has. FoxPro tables (is_foxpro)
// are read by FoxPro's list of language drivers, which the DBF readers of
// other programs follow; other tables by the engine's own list first, so
// that what the engine wrote reads back as it was written.
std::optional<CP_TYPE> CodePageOfLanguageDriver(uint8_t language_driver, bool is_foxpro);

// The aliases, one character set a line, for the tool's help text.
std::string AliasHelpText();

}  // namespace zarn::dbftool
