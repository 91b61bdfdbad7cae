// FoxPro's language-driver bytes, which Visual FoxPro tables carry and which
// the DBF readers of other programs follow. They differ from the engine's
// own list (the CodePageInfo bytes of dbf/codepage.h) for most pages, so a
// Visual FoxPro table is written with these.
#pragma once

#include <cstdint>
#include <optional>

#include "dbf/codepage.h"

namespace zarn {

// FoxPro's byte for the character set that cp translates through (0xC8,
// Windows-1250, for the pages that store the programs' text unchanged); 0
// when FoxPro's list has none for that set.
uint8_t FoxProLanguageDriver(CP_TYPE cp);

// The code page of a FoxPro byte; nullopt for bytes naming no set the
// engine has.
std::optional<CP_TYPE> CodePageOfFoxProDriver(uint8_t language_driver);

}  // namespace zarn
