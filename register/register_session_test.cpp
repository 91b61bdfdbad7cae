/*
 * Tests RegisterSession's start-up. The first test checks that the session lists its start-up
 * steps under the three parts Create, Show and AfterShow, each in a fixed order. The second runs
 * the three parts in a scratch folder that has no window, no code lists and no reachable server.
 * Lambdas connected to warningRaised and errorRaised collect the messages raised during the run.
 * The test then checks the stored settings the session took and what it reports about each
 * failure.
 */
#include "register/register_session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ini_file.h"
#include "platform/widgets/test_application.h"
#include "platform/win1250.h"
#include "services/saved_filter.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

// Keeps only the steps of one part, in the session's order, so a whole part can be compared
// against an expected list at once.
std::vector<std::string> StepNames(const RegisterSession& session, StartupPart part) {
  std::vector<std::string> names;
  for (const StartupStep& step : session.startupSteps())
    if (step.part == part) names.push_back(step.name);
  return names;
}

// The expected strings are the step descriptions themselves, so adding, moving or renaming a step
// in the session makes this comparison fail.
TEST(RegisterSessionTest, StartupStepsAreInTheRegistersOrder) {
  const RegisterSession session;
  EXPECT_EQ(StepNames(session, StartupPart::Create),
            (std::vector<std::string>{"make sure the server connection is closed", "show the splash",
                                      "remember the start time", "read zarn.ini and [LogON] of ../Tarvol05.ini",
                                      "connect and write the usage row (WriteUsageHistory)", "take the skin colours",
                                      "create the data folder", "point the data folder database at the data folder",
                                      "set the widths of the two side panels",
                                      "load the list column layout from zarn.slo"}));
  EXPECT_EQ(StepNames(session, StartupPart::Show),
            (std::vector<std::string>{"copy adresar.dbf and cenik.dbf into the memory tables",
                                      "keep the splash up for 3 seconds from the start", "close the splash",
                                      "hide the record form",
                                      "code-list refresh at the family's first start today (FamilyAlreadyStartedToday)",
                                      "record today's start (AlreadyStartedToday \"zarn\")",
                                      "version check at the first start today when checkVersion"}));
  EXPECT_EQ(StepNames(session, StartupPart::AfterShow),
            (std::vector<std::string>{"load the saved filter of the list", "take the stored centre code",
                                      "load the record list (a refused saved filter is dropped)"}));
}

// Without a window, without code lists and without a server (nothing
// answers on the default localhost:3306): the start-up reads the settings,
// makes the data folder, names both missing code lists, shows the server's
// error and ends with it when the list cannot load; the window's steps are
// skipped and the saved filter is kept.
TEST(RegisterSessionTest, StartupRunsWithoutAWindowAndTellsWhatFailed) {
  TestApplication();  // the list's reload shows the wait pointer
  ScratchWorkingFolder folder("register_session_test", "zarn");
  // Written into the scratch zarn.ini before the session is made, so the start-up finds them; they
  // come back below as workstationNumber "07" and centreCode "321".
  TIniFile("zarn.ini").WriteString("TFmozno", "EditcisloPC_Text", "07");
  TIniFile("zarn.ini").WriteString("TForm1", "Label1_Caption", "321");
  // A saved filter for the list, used to check that a list load that fails on the server does not
  // drop it.
  AddFilterStep("zarhla", "where rok = 2006", "rok = 2006");
  RegisterSession session;
  std::vector<std::string> warnings, errors;
  QObject::connect(&session, &RegisterSession::warningRaised,
                   [&](const std::string& text) { warnings.push_back(text.substr(0, text.find(':'))); });
  QObject::connect(&session, &RegisterSession::errorRaised, [&](const std::string& text) { errors.push_back(text); });

  session.runStartup(StartupPart::Create);
  session.runStartup(StartupPart::Show);
  // AfterShow ends by loading the record list, which needs the server; the error escapes as
  // EServerError after the centre code and filter were already taken.
  EXPECT_THROW(session.runStartup(StartupPart::AfterShow), EServerError);

  EXPECT_EQ(session.workstationNumber(), "07");
  EXPECT_EQ(session.connection().Settings().User, "root");
  EXPECT_TRUE(std::filesystem::is_directory("data"));
  EXPECT_EQ(session.dataFolderDatabase().DatabaseName(), session.dataFolder());
  // The missing code lists are named by an absolute path under the scratch folder, joined with '/'
  // to the file name.
  const std::string data = (std::filesystem::current_path() / "data").string();
  const auto missing = [&](const char* file) {
    // Converted to Windows-1250 so it compares equal to the session's warning text.
    return Utf8ToWin1250("Číselník " + data + "/" + file + " nelze otevřít ani po aktualizaci číselníků");
  };
  EXPECT_EQ(warnings, (std::vector<std::string>{missing("adresar.dbf"), missing("cenik.dbf")}));
  ASSERT_EQ(errors.size(), 1u);  // the refresh could not reach the server
  EXPECT_FALSE(session.partnerList().Active());
  EXPECT_EQ(session.centreCode(), "321");
  EXPECT_EQ(session.filter().sql, "where rok = 2006");
  EXPECT_FALSE(session.listQuery().Active());
  // No record is selected, because the list query never became active.
  EXPECT_FALSE(session.selectedId());
}

}  // namespace
}  // namespace zarn
