// The updater's settings: its own ".\zembu.ini" (section TForm1), the server
// in the [LogON] section of "..\Tarvol05.ini" that the product family shares,
// and the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/server_connection.h"

namespace zarn {

// The settings of [TForm1] in zembu.ini (keys in updater/stored_names.h); texts are Windows-1250.
struct UpdaterSettings {
  std::string serverHost = "localhost";
  std::string tablesToRun;     // digits of the tables of an automatic run
  std::string handOverSwitch;  // "ANO" switches the hand-over mode on
  std::string dataFolder;      // folder of the DBF files, separators made '/'
  std::string tarvolFolder;    // folder of the seed-trading program

  bool handOverMode() const { return handOverSwitch == "ANO"; }
};

// Reads [TForm1] of `updater_ini_path`; missing keys take "localhost", "", "",
// "data\" and, for tarvolFolder, "../tarvol". On Windows the seed-trading
// program always lives in "c:\tromix\tarvol"; elsewhere that drive does not
// exist, so its folder is a setting.
UpdaterSettings readUpdaterSettings(const std::string& updater_ini_path = "zembu.ini");

// A folder as written in an INI file ("data\", "..\tarvol") with '/' for
// either separator, so that it works on every system.
std::string folderFromIni(std::string path);

// The connection settings: user "root" with an empty password when the host
// is exactly "localhost", then IP, User, Password, SQLport and Database of
// [LogON] in `tarvol_ini` (defaults: the values so far, "3306", "tarvol"),
// the further nodes and the TLS authority (DalsiIP, SQLssl), and the
// compressed protocol. A port that is not a whole number, here or in
// DalsiIP, raises EConvertError.
ConnectionSettings connectionSettings(const UpdaterSettings& updater_settings,
                                       const std::string& tarvol_ini = "../Tarvol05.ini");

// The only-new mode: the first argument after the program's name, upper-cased,
// is "/JENNOVY". Later arguments are ignored.
bool onlyChangedFromArguments(const std::vector<std::string>& arguments);

// The table numbers of an automatic run: each digit 0 to 7 that occurs in
// `tables_to_run`, once, in ascending order. Other characters (8 and 9 included)
// name no table.
std::vector<int> tableNumbers(std::string_view tables_to_run);

}  // namespace zarn
