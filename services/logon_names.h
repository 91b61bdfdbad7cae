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
// Both programs' own keys, which the family's other programs pass over: the
// further nodes of a cluster ("host:port,host:port") and the certificate
// authority file that asks for an encrypted link.
inline constexpr char kLogOnFurtherNodesKey[] = "DalsiIP";
inline constexpr char kLogOnSslCaKey[] = "SQLssl";
// The update server's settings, in the same section.
inline constexpr char kLogOnFtpHostKey[] = "FTP";
inline constexpr char kLogOnFtpUserKey[] = "FTPuser";
inline constexpr char kLogOnFtpPasswordKey[] = "FTPpassword";
inline constexpr char kLogOnFtpPortKey[] = "FTPport";
inline constexpr char kLogOnFtpPassiveKey[] = "FTPpassive";

// Stored names: [Removable] of ../Tarvol05.ini, an installation on a
// removable disk.
inline constexpr char kRemovableSection[] = "Removable";
inline constexpr char kRemovableDriveKey[] = "Drive";

}  // namespace zarn::stored
