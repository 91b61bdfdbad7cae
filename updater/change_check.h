// The change check of the export: a server table is copied in the only-new
// mode only when its last change differs from the one recorded in
// [UpdateTable] of zembu.ini after its last complete copy.
#pragma once

#include <optional>
#include <string>

#include "platform/datetime.h"

namespace zarn {

class TIniFile;
class ServerConnection;

// Only these tables are checked; the others are always copied.
bool hasChangeCheck(const std::string& table_name);

// The server's Update_time of the table ("SHOW TABLE STATUS LIKE '<name>'");
// nullopt when the server does not know it (NULL, as an InnoDB table has
// after a server restart, or no such table).
std::optional<TDateTime> tableChangeTime(ServerConnection& server, const std::string& table_name);

// Whether the stamp of the table in `[UpdateTable]` of `updater_ini` (today
// minus 999 days when missing or unreadable) names the same second as
// `server_stamp`. An unknown server stamp is a change, whatever is stored.
bool stampUnchanged(const TIniFile& updater_ini, const std::string& table_name,
                    const std::optional<TDateTime>& server_stamp);

// Records `server_stamp` as the table's stamp, as date-time text in the
// current format settings (an unknown one as the zero date, which never
// matches a later check). Call it only once the copy has replaced the old
// file. Returns whether the file took it (a full disk leaves the file as it
// was).
bool storeStamp(TIniFile& updater_ini, const std::string& table_name, const std::optional<TDateTime>& server_stamp);

}  // namespace zarn
