// The names of the server settings that the product family shares: the
// section [LogON] of ../Tarvol05.ini. Every program of the family reads them,
// so they stay byte-exact.
#pragma once

namespace zarn::stored {

// Stored names: [LogON] of ../Tarvol05.ini.
inline constexpr char kLogOnSection[] = "LogON";
inline constexpr char kLogOnHostKey[] = "IP";
inline constexpr char kLogOnUserKey[] = "User";
inline constexpr char kLogOnPasswordKey[] = "Password";
inline constexpr char kLogOnDatabaseKey[] = "Database";
inline constexpr char kLogOnSqlPortKey[] = "SQLport";
inline constexpr char kLogOnOpenPortKey[] = "OPENport";
inline constexpr char kLogOnWorkstationKey[] = "CisloPC";

}  // namespace zarn::stored
