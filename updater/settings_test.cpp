/*
 * Tests the parsing of table numbers, the only-new switch, the reading of zembu.ini with its
 * defaults and both separators, and the connection settings built from the updater's host and
 * [LogON] of ../Tarvol05.ini. Each INI test constructs a ScratchWorkingFolder before any relative
 * INI name is read or written.
 */
#include "updater/settings.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

TEST(tableNumbers, DigitsInAscendingOrderOnceEach) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  };
  // "1,1;1" shows that a repeated digit counts once. "89" and "a9b3" show that 8, 9 and letters
  // name no table.
  const Case cases[] = {
      {"", {}},
      {"10", {0, 1}},
      {"7102", {0, 1, 2, 7}},
      {"1,1;1", {1}},
      {"89", {}},
      {"a9b3", {3}},
      {"01234567", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(tableNumbers(c.text), c.numbers) << c.text;
}

TEST(onlyChangedFromArguments, FirstArgumentOnlyInAnyCase) {
  EXPECT_FALSE(onlyChangedFromArguments({"zembu"}));
  EXPECT_TRUE(onlyChangedFromArguments({"zembu", "/JENNOVY"}));
  EXPECT_TRUE(onlyChangedFromArguments({"zembu", "/jennovy", "/neco"}));
  EXPECT_TRUE(onlyChangedFromArguments({"zembu", "/JenNovy"}));
  // The switch counts only in the first argument position.
  EXPECT_FALSE(onlyChangedFromArguments({"zembu", "/neco", "/JENNOVY"}));
  // Without the leading slash the text is no switch.
  EXPECT_FALSE(onlyChangedFromArguments({"zembu", "JENNOVY"}));
}

TEST(readUpdaterSettings, DefaultsWithoutAFile) {
  ScratchWorkingFolder folder("zembu_settings");
  // With no zembu.ini every key takes its default; "data\" comes back as "data/" through
  // folderFromIni.
  const UpdaterSettings n = readUpdaterSettings();
  EXPECT_EQ(n.serverHost, "localhost");
  EXPECT_EQ(n.tablesToRun, "");
  EXPECT_FALSE(n.handOverMode());
  EXPECT_EQ(n.dataFolder, "data/");
  EXPECT_EQ(n.tarvolFolder, "../tarvol");
}

TEST(readUpdaterSettings, StoredKeysWithEitherSeparator) {
  ScratchWorkingFolder folder("zembu_settings");
  TIniFile ini("zembu.ini");
  ini.WriteString("TForm1", "EditCoDelat_Text", "10");
  ini.WriteString("TForm1", "EditDoTarvol_Text", "ANO");
  ini.WriteString("TForm1", "EditCestaData_Text", "..\\spolecne\\data\\");
  // Mixed separators are normalised too: "..\tromix/tarvol" gives "../tromix/tarvol".
  ini.WriteString("TForm1", "TarvolCesta", "..\\tromix/tarvol");
  const UpdaterSettings n = readUpdaterSettings();
  EXPECT_EQ(n.tablesToRun, "10");
  EXPECT_TRUE(n.handOverMode());
  EXPECT_EQ(n.dataFolder, "../spolecne/data/");
  EXPECT_EQ(n.tarvolFolder, "../tromix/tarvol");

  // The hand-over comparison is case-sensitive, so "ano" leaves the mode off.
  ini.WriteString("TForm1", "EditDoTarvol_Text", "ano");
  EXPECT_FALSE(readUpdaterSettings().handOverMode());
}

TEST(connectionSettings, LocalhostIsRootUntilLogOnSaysOtherwise) {
  ScratchWorkingFolder folder("zembu_settings");
  UpdaterSettings n;
  ConnectionSettings s = connectionSettings(n);
  EXPECT_EQ(s.HostName, "localhost");
  EXPECT_EQ(s.User, "root");
  EXPECT_EQ(s.Password, "");
  EXPECT_EQ(s.Port, 3306);
  EXPECT_EQ(s.Database, "tarvol");
  EXPECT_TRUE(s.Compress);

  // A host other than exactly "localhost" gets no root user.
  n.serverHost = "server";
  EXPECT_EQ(connectionSettings(n).User, "");

  TIniFile logon("../Tarvol05.ini");
  logon.WriteString("LogON", "IP", "10.0.0.5");
  logon.WriteString("LogON", "User", "pc12");
  logon.WriteString("LogON", "Password", "tajne");
  logon.WriteString("LogON", "SQLport", "3307");
  logon.WriteString("LogON", "Database", "tarvol2");
  s = connectionSettings(n);
  EXPECT_EQ(s.HostName, "10.0.0.5");
  EXPECT_EQ(s.User, "pc12");
  EXPECT_EQ(s.Password, "tajne");
  EXPECT_EQ(s.Port, 3307);
  EXPECT_EQ(s.Database, "tarvol2");
  EXPECT_TRUE(s.FurtherNodes.empty());
  EXPECT_EQ(s.SslCaFile, "");

  // A comma-separated list of host:port entries becomes FurtherNodes in the same order.
  logon.WriteString("LogON", "DalsiIP", "10.0.0.6:3306, 10.0.0.7:3308");
  logon.WriteString("LogON", "SQLssl", "certifikaty/ca.pem");
  s = connectionSettings(n);
  EXPECT_EQ(s.FurtherNodes, (std::vector<ServerAddress>{{"10.0.0.6", 3306}, {"10.0.0.7", 3308}}));
  EXPECT_EQ(s.SslCaFile, "certifikaty/ca.pem");

  // A node without a port raises EConvertError.
  logon.WriteString("LogON", "DalsiIP", "10.0.0.6");
  EXPECT_THROW(connectionSettings(n), EConvertError);
  logon.WriteString("LogON", "DalsiIP", "");
  // DalsiIP is cleared first so that the only bad value is the port "33o6".
  logon.WriteString("LogON", "SQLport", "33o6");
  EXPECT_ANY_THROW(connectionSettings(n));
}

}  // namespace
}  // namespace zarn
