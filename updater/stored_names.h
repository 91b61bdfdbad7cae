// The names that zembu reads and writes in INI files. Other programs and the
// workstations' files rely on them, so they stay byte-exact whatever the code
// around them is called; the keys of [TForm1] still carry the original window
// and control names.
#pragma once

#include "services/logon_names.h"  // [LogON] of ../Tarvol05.ini, shared by the family

namespace zarn::stored {

// Stored names: the updater's own settings, [TForm1] of zembu.ini.
inline constexpr char kUpdaterSection[] = "TForm1";
inline constexpr char kServerKey[] = "EditIP_Text";
inline constexpr char kTablesToRunKey[] = "EditCoDelat_Text";
inline constexpr char kHandOverKey[] = "EditDoTarvol_Text";
inline constexpr char kDataFolderKey[] = "EditCestaData_Text";
inline constexpr char kTarvolFolderKey[] = "TarvolCesta";

// Stored names: the change stamp of each table (key = table name) in zembu.ini.
inline constexpr char kChangeStampSection[] = "UpdateTable";

}  // namespace zarn::stored
