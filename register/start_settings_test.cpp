/*
 * Runs a table of cases over readStartSettings. Each case writes its INI values into a fresh
 * temporary folder, reads the settings from the two explicit paths and compares every field. The
 * cases pin down the override order, the exact "localhost" and "True" comparisons, and the
 * defaults.
 */
#include "register/start_settings.h"

#include <QCoreApplication>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ini_file.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

struct IniValue {
  // Picks which of the two files of the case receives the value.
  const char* file;  // "zarn" or "tarvol"
  const char* section;
  const char* key;
  const char* value;
};

struct Case {
  const char* name;
  std::vector<IniValue> stored;
  StartSettings expected;
};

TEST(StartSettingsTest, OwnIniThenLogOnWithTheValueSoFarAsDefault) {
  // The process id in the folder name keeps simultaneous test runs from sharing files.
  const fs::path dir =
      fs::temp_directory_path() / ("start_settings_" + std::to_string(QCoreApplication::applicationPid()));
  // Expected values follow StartSettings's member order: host, user, password, database, SQL port,
  // opening port, workstation, check flag, then the further nodes and TLS authority.
  const Case cases[] = {
      {"no files at all", {}, {"localhost", "root", "", "tarvol", "3306", "", "00", true, {}}},
      {"host in capitals is not the local server",
       {{"zarn", "TFmozno", "EditIP_Text", "LOCALHOST"}},
       {"LOCALHOST", "", "", "tarvol", "3306", "", "00", true, {}}},
      {"check flag in small letters turns the check off",
       {{"zarn", "TFmozno", "suiCheckBoxTestVerze_Checked", "true"}},
       {"localhost", "root", "", "tarvol", "3306", "", "00", false, {}}},
      {"workstation of Tarvol05.ini overrides zarn.ini",
       {{"zarn", "TFmozno", "EditcisloPC_Text", "07"}, {"tarvol", "LogON", "CisloPC", "12"}},
       {"localhost", "root", "", "tarvol", "3306", "", "12", true, {}}},
      {"LogON keys replace what zarn.ini gave",
       {{"zarn", "TFmozno", "EditIP_Text", "10.0.0.9"},
        {"tarvol", "LogON", "IP", "db.tarvol.cz"},
        {"tarvol", "LogON", "User", "centrum"},
        {"tarvol", "LogON", "Password", "tajne"},
        {"tarvol", "LogON", "Database", "tarvol2"},
        {"tarvol", "LogON", "SQLport", "3307"},
        {"tarvol", "LogON", "OPENport", "3310"}},
       {"db.tarvol.cz", "centrum", "tajne", "tarvol2", "3307", "3310", "00", true, {}}},
      {"further cluster nodes and the TLS authority are read as stored",
       {{"tarvol", "LogON", "DalsiIP", "10.0.0.6:3306,10.0.0.7:3306"}, {"tarvol", "LogON", "SQLssl", "ca.pem"}},
       {"localhost", "root", "", "tarvol", "3306", "", "00", true, {"10.0.0.6:3306,10.0.0.7:3306", "ca.pem"}}},
      {"a LogON host keeps the root user chosen for localhost",
       {{"tarvol", "LogON", "IP", "10.1.1.1"}},
       {"10.1.1.1", "root", "", "tarvol", "3306", "", "00", true, {}}},
  };
  for (const Case& c : cases) {
    // Clearing the folder before each case stops one case's files from reaching the next.
    fs::remove_all(dir);
    fs::create_directories(dir / "zarn");
    const std::string register_ini_path = (dir / "zarn" / "zarn.ini").string();
    // zarn.ini sits in a subfolder and Tarvol05.ini in its parent, the same layout as the default
    // paths "zarn.ini" and "../Tarvol05.ini" seen from the program folder.
    const std::string tarvol_ini = (dir / "Tarvol05.ini").string();
    for (const IniValue& v : c.stored)
      TIniFile(std::string(v.file) == "zarn" ? register_ini_path : tarvol_ini).WriteString(v.section, v.key, v.value);
    const StartSettings got = readStartSettings(register_ini_path, tarvol_ini);
    const StartSettings& want = c.expected;
    EXPECT_EQ(got.HostName, want.HostName) << c.name;
    EXPECT_EQ(got.User, want.User) << c.name;
    EXPECT_EQ(got.Password, want.Password) << c.name;
    EXPECT_EQ(got.Database, want.Database) << c.name;
    EXPECT_EQ(got.SqlPort, want.SqlPort) << c.name;
    EXPECT_EQ(got.OpenPort, want.OpenPort) << c.name;
    EXPECT_EQ(got.workstationNumber, want.workstationNumber) << c.name;
    EXPECT_EQ(got.checkVersion, want.checkVersion) << c.name;
    EXPECT_EQ(got.link.FurtherNodes, want.link.FurtherNodes) << c.name;
    EXPECT_EQ(got.link.SslCaFile, want.link.SslCaFile) << c.name;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zarn
