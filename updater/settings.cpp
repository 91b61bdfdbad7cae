/*
 * Reads the updater's own INI settings and builds the server connection settings from them and the
 * shared [LogON] INI, reads the only-new switch from the command line, and turns the tables-to-run
 * text into table numbers. readUpdaterSettings has to run first, because connectionSettings starts
 * from its serverHost. Both folder values pass through folderFromIni.
 */
#include "updater/settings.h"

#include <algorithm>
#include <cctype>

#include "platform/ini_file.h"
#include "services/link_keys.h"
#include "updater/stored_names.h"

namespace zarn {

namespace {
}  // namespace

std::string folderFromIni(std::string path) {
  // Every backslash becomes '/', and forward slashes stay: "..\spolecne\data\" gives
  // "../spolecne/data/".
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

UpdaterSettings readUpdaterSettings(const std::string& updater_ini_path) {
  const TIniFile ini(updater_ini_path);
  UpdaterSettings n;
  n.serverHost = ini.ReadString(stored::kUpdaterSection, stored::kServerKey, "localhost");
  n.tablesToRun = ini.ReadString(stored::kUpdaterSection, stored::kTablesToRunKey, "");
  n.handOverSwitch = ini.ReadString(stored::kUpdaterSection, stored::kHandOverKey, "");
  n.dataFolder = folderFromIni(ini.ReadString(stored::kUpdaterSection, stored::kDataFolderKey, "data\\"));
#ifdef _WIN32
  // On Windows the TarvolCesta key is not read at all.
  n.tarvolFolder = "c:/tromix/tarvol";
#else
  n.tarvolFolder = folderFromIni(ini.ReadString(stored::kUpdaterSection, stored::kTarvolFolderKey, "../tarvol"));
#endif
  return n;
}

ConnectionSettings connectionSettings(const UpdaterSettings& updater_settings, const std::string& tarvol_ini) {
  const TIniFile ini(tarvol_ini);
  ConnectionSettings s;
  s.HostName = updater_settings.serverHost;
  if (s.HostName == "localhost") {
    s.User = "root";
    s.Password.clear();
  }
  // Each [LogON] key defaults to the value so far, so a missing key keeps it. IP is read after the
  // root decision, so an IP of "localhost" set here does not bring in root.
  s.HostName = ini.ReadString(stored::kLogOnSection, stored::kLogOnHostKey, s.HostName);
  s.User = ini.ReadString(stored::kLogOnSection, stored::kLogOnUserKey, s.User);
  s.Password = ini.ReadString(stored::kLogOnSection, stored::kLogOnPasswordKey, s.Password);
  s.Port = PortFromText(ini.ReadString(stored::kLogOnSection, stored::kLogOnSqlPortKey, "3306"));
  s.Database = ini.ReadString(stored::kLogOnSection, stored::kLogOnDatabaseKey, "tarvol");
  ApplyLinkKeys(ReadLinkKeys(ini), s);
  // Set after ApplyLinkKeys, so it is on whatever those keys left.
  s.Compress = true;
  return s;
}

bool onlyChangedFromArguments(const std::vector<std::string>& arguments) {
  // arguments[0] is the program's name, so a switch needs at least two entries.
  if (arguments.size() < 2) return false;
  std::string first_index = arguments[1];
  for (char& c : first_index) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return first_index == "/JENNOVY";
}

std::vector<int> tableNumbers(std::string_view tables_to_run) {
  std::vector<int> numbers;
  // Each digit is looked for in the whole text, so duplicates count once and the output is
  // ascending: "7102" gives 0, 1, 2, 7.
  for (char digit_chars = '0'; digit_chars <= '7'; ++digit_chars) {
    if (tables_to_run.find(digit_chars) != std::string_view::npos) numbers.push_back(digit_chars - '0');
  }
  return numbers;
}

}  // namespace zarn
