#include "updater/settings.h"

#include <algorithm>
#include <cctype>

#include "platform/ini_file.h"
#include "updater/stored_names.h"

namespace zarn {

namespace {
}  // namespace

std::string folderFromIni(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

UpdaterSettings readUpdaterSettings(const std::string& zembu_ini) {
  const TIniFile ini(zembu_ini);
  UpdaterSettings n;
  n.serverHost = ini.ReadString(stored::kUpdaterSection, stored::kServerKey, "localhost");
  n.tablesToRun = ini.ReadString(stored::kUpdaterSection, stored::kTablesToRunKey, "");
  n.handOverSwitch = ini.ReadString(stored::kUpdaterSection, stored::kHandOverKey, "");
  n.dataFolder = folderFromIni(ini.ReadString(stored::kUpdaterSection, stored::kDataFolderKey, "data\\"));
#ifdef _WIN32
  n.tarvolFolder = "c:/tromix/tarvol";
#else
  n.tarvolFolder = folderFromIni(ini.ReadString(stored::kUpdaterSection, stored::kTarvolFolderKey, "../tarvol"));
#endif
  return n;
}

TConnectionSettings connectionSettings(const UpdaterSettings& nastaveni, const std::string& tarvol_ini) {
  const TIniFile ini(tarvol_ini);
  TConnectionSettings s;
  s.HostName = nastaveni.serverHost;
  if (s.HostName == "localhost") {
    s.User = "root";
    s.Password.clear();
  }
  s.HostName = ini.ReadString(stored::kLogOnSection, stored::kLogOnHostKey, s.HostName);
  s.User = ini.ReadString(stored::kLogOnSection, stored::kLogOnUserKey, s.User);
  s.Password = ini.ReadString(stored::kLogOnSection, stored::kLogOnPasswordKey, s.Password);
  s.Port = PortFromText(ini.ReadString(stored::kLogOnSection, stored::kLogOnSqlPortKey, "3306"));
  s.Database = ini.ReadString(stored::kLogOnSection, stored::kLogOnDatabaseKey, "tarvol");
  s.Compress = true;
  return s;
}

bool onlyChangedFromArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return false;
  std::string prvni = arguments[1];
  for (char& c : prvni) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return prvni == "/JENNOVY";
}

std::vector<int> tableNumbers(std::string_view co_delat) {
  std::vector<int> cisla;
  for (char cislice = '0'; cislice <= '7'; ++cislice) {
    if (co_delat.find(cislice) != std::string_view::npos) cisla.push_back(cislice - '0');
  }
  return cisla;
}

}  // namespace zarn
