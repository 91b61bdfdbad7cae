/*
 * Builds the start settings in two passes over two INI files. The first pass reads the register's
 * own settings section. The second reads the shared [LogON] section, where a key overrides the
 * register's value only if the shared file has it.
 */
#include "register/start_settings.h"

#include "platform/ini_file.h"
#include "register/stored_names.h"

namespace zarn {

StartSettings readStartSettings(const std::string& register_ini_path, const std::string& tarvol_ini) {
  StartSettings s;
  const TIniFile own(register_ini_path);
  s.HostName = own.ReadString(stored::kSettingsSection, stored::kServerKey, "localhost");
  s.workstationNumber = own.ReadString(stored::kSettingsSection, stored::kWorkstationKey, "00");
  s.checkVersion = own.ReadString(stored::kSettingsSection, stored::kCheckVersionKey, "True") == "True";
  // Only the host read from zarn.ini is compared, and the comparison is exact. A host that [LogON]
  // supplies later keeps the "root" user chosen here, while "LOCALHOST" from zarn.ini gets no user
  // at all.
  if (s.HostName == "localhost") {
    s.User = "root";
    s.Password.clear();
  }
  const TIniFile shared(tarvol_ini);
  s.HostName = shared.ReadString(stored::kLogOnSection, stored::kLogOnHostKey, s.HostName);
  s.User = shared.ReadString(stored::kLogOnSection, stored::kLogOnUserKey, s.User);
  s.Password = shared.ReadString(stored::kLogOnSection, stored::kLogOnPasswordKey, s.Password);
  s.Database = shared.ReadString(stored::kLogOnSection, stored::kLogOnDatabaseKey, "tarvol");
  s.SqlPort = shared.ReadString(stored::kLogOnSection, stored::kLogOnSqlPortKey, "3306");
  s.OpenPort = shared.ReadString(stored::kLogOnSection, stored::kLogOnOpenPortKey, "");
  s.workstationNumber = shared.ReadString(stored::kLogOnSection, stored::kLogOnWorkstationKey, s.workstationNumber);
  // The further nodes and the TLS authority come only from the shared file. With nothing stored,
  // they stay empty.
  s.link = ReadLinkKeys(shared);
  return s;
}

}  // namespace zarn
