#include "dbf/foxpro_driver.h"

namespace zarn {
namespace {

struct FoxProDriver {
  uint8_t language_driver;
  CP_TYPE code_page;  // a code page of the byte's character set
};

// FoxPro's bytes of the character sets the engine has.
constexpr FoxProDriver kFoxProDrivers[] = {
    {0xC8, FoxPro_Czech_1250}, {0x64, dBASE_CSY_cp852}, {0x68, FoxPro_Czech_DOS895}, {0x01, dBASE_ENU_cp437},
    {0x02, dBASE_ENU_cp850},   {0x65, dBASE_RUS_cp866}, {0x66, dBASE_NOR_cp865},     {0x67, Paradox_ISL_861},
    {0x6A, dBASE_ELL_GR437},   {0x6B, dBASE_TRK_cp857}, {0x6C, dBASE_FRC_cp863},     {0x7C, dBASE_THA_cp874},
};

}  // namespace

uint8_t FoxProLanguageDriver(CP_TYPE cp) {
  const uint8_t* table = CodePageOf(cp).read_table;
  for (const FoxProDriver& driver : kFoxProDrivers)
    if (CodePageOf(driver.code_page).read_table == table) return driver.language_driver;
  return 0;
}

std::optional<CP_TYPE> CodePageOfFoxProDriver(uint8_t language_driver) {
  for (const FoxProDriver& driver : kFoxProDrivers)
    if (driver.language_driver == language_driver) return driver.code_page;
  return std::nullopt;
}

}  // namespace zarn
