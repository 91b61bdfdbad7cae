#include "updater/change_check.h"

#include <cmath>

#include "platform/ini_file.h"
#include "services/query.h"
#include "updater/stored_names.h"

namespace zarn {

namespace {
constexpr double kSecondInDays = 1.0 / 86400.0;
}  // namespace

bool hasChangeCheck(const std::string& table_name) { return table_name == "adresar" || table_name == "cenik"; }

TDateTime tableChangeTime(TServerConnection& server, const std::string& table_name) {
  TServerQuery source(server);
  source.SetText("SHOW TABLE STATUS LIKE '" + table_name + "'");
  source.Open();
  if (source.IsEmpty()) return 0;
  const TField& when = source.FieldByName("Update_time");
  return when.IsNull() ? 0 : when.AsDateTime();
}

bool tableUnchanged(TServerConnection& server, const std::string& table_name, TIniFile& updater_ini,
                    bool* stamp_written) {
  const TDateTime server_stamp = tableChangeTime(server, table_name);
  const std::string stored_stamp = updater_ini.ReadString(stored::kChangeStampSection, table_name, "");
  const TDateTime previous_stamp = TryStrToDateTime(stored_stamp).value_or(Date() - 999);
  const bool written = updater_ini.WriteString(stored::kChangeStampSection, table_name, DateTimeToStr(server_stamp));
  if (stamp_written) *stamp_written = written;
  // The stamp went through text with whole seconds; the server's time has no
  // finer part either, so half a second tells equal from different.
  return std::fabs(server_stamp - previous_stamp) < kSecondInDays / 2;
}

}  // namespace zarn
