/*
 * Decides whether a table changed on the server by comparing its Update_time from SHOW TABLE
 * STATUS with a stamp kept in the updater's INI file. hasChangeCheck limits this to two tables. A
 * missing table or null time gives no stamp, which stampUnchanged reports as changed; storeStamp
 * writes the server stamp back afterwards.
 */
#include "updater/change_check.h"

#include <cmath>

#include "platform/ini_file.h"
#include "services/server_query.h"
#include "updater/stored_names.h"

namespace zarn {

namespace {
constexpr double kSecondInDays = 1.0 / 86400.0;
}  // namespace

bool hasChangeCheck(const std::string& table_name) { return table_name == "adresar" || table_name == "cenik"; }

std::optional<TDateTime> tableChangeTime(ServerConnection& server, const std::string& table_name) {
  ServerQuery source(server);
  source.SetText("SHOW TABLE STATUS LIKE '" + table_name + "'");
  source.Open();
  if (source.IsEmpty()) return std::nullopt;
  const TField& when = source.FieldByName("Update_time");
  if (when.IsNull()) return std::nullopt;
  return when.AsDateTime();
}

bool stampUnchanged(const TIniFile& updater_ini, const std::string& table_name,
                    const std::optional<TDateTime>& server_stamp) {
  if (!server_stamp) return false;
  const std::string stored_stamp = updater_ini.ReadString(stored::kChangeStampSection, table_name, "");
  // A missing or unreadable stored stamp becomes 999 days before today, so only a server time that
  // old could match it.
  const TDateTime previous_stamp = TryStrToDateTime(stored_stamp).value_or(Date() - 999);
  // The stamp went through text with whole seconds; the server's time has no
  // finer part either, so half a second tells equal from different.
  return std::fabs(*server_stamp - previous_stamp) < kSecondInDays / 2;
}

bool storeStamp(TIniFile& updater_ini, const std::string& table_name, const std::optional<TDateTime>& server_stamp) {
  // Without a server stamp, the text of TDateTime 0 is stored.
  return updater_ini.WriteString(stored::kChangeStampSection, table_name, DateTimeToStr(server_stamp.value_or(0)));
}

}  // namespace zarn
