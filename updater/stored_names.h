// The names that zembu reads and writes in INI files. Other programs and the
// workstations' files rely on them, so they stay byte-exact whatever the code
// around them is called; the keys of [TForm1] still carry the original window
// and control names.
#pragma once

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

// Stored names: the server settings shared by the family, [LogON] of ../Tarvol05.ini.
inline constexpr char kLogOnSection[] = "LogON";
inline constexpr char kLogOnHostKey[] = "IP";
inline constexpr char kLogOnUserKey[] = "User";
inline constexpr char kLogOnPasswordKey[] = "Password";
inline constexpr char kLogOnSqlPortKey[] = "SQLport";
inline constexpr char kLogOnDatabaseKey[] = "Database";

}  // namespace zarn::stored
