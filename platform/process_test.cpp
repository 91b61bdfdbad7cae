#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"\"tarvol.exe\" \"index\"", {"tarvol.exe", "index"}},
      {"a  \"b c\" \"\"", {"a", "b c", ""}},
      {"setupzar.exe /DIR=\"D:\\program files\\tromix\"", {"setupzar.exe", "/DIR=D:\\program files\\tromix"}},
      {" \tzembu.exe\t", {"zembu.exe"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// The child lies in the working folder under its bare name (with ".exe" on
// Windows) and is named without the extension, so it is found only by the
// working-folder rule. It writes its file 200 ms after it starts: the file
// is there on return only because the call waited.
TEST(RunProgram, FindsTheProgramInTheWorkingFolderAndWaits) {
  ScratchWorkingFolder folder("spust");
  fs::copy_file(PROCESS_CHILD, ProgramFileName("child"));
  ASSERT_TRUE(RunProgram("\"child\" write 200 done.txt \"index\" /DIR=\"D:\\program files\\tromix\"", false, true));
  EXPECT_EQ(ReadWhole("done.txt"), "index\n/DIR=D:\\program files\\tromix\n");
  ASSERT_TRUE(RunProgram("child write 0 hidden.txt x", true, true));
  EXPECT_EQ(ReadWhole("hidden.txt"), "x\n");
}

TEST(RunProgram, WithoutWaitReturnsBeforeTheProgramEnds) {
  ScratchWorkingFolder folder("spust_bez_cekani");
  fs::copy_file(PROCESS_CHILD, ProgramFileName("child"));
  ASSERT_TRUE(RunProgram("child write 2000 later.txt x", false, false));
  EXPECT_FALSE(fs::exists("later.txt"));
  // The child ends before the folder goes.
  for (int i = 0; i < 600 && ReadWhole("later.txt") != "x\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadWhole("later.txt"), "x\n");
}

TEST(RunProgram, AProgramThatIsNotThereDoesNotStart) {
  EXPECT_FALSE(RunProgram("no-such-program-zarn", false, true));
  EXPECT_FALSE(RunProgram("\"no such folder/child\" write 0 x.txt", false, true));
  EXPECT_FALSE(RunProgram("", false, false));
  EXPECT_FALSE(RunProgram("   ", false, true));
}

TEST(RunToCompletion, GivesInputEnvironmentOutputAndExitCode) {
  ScratchWorkingFolder folder("do_konce");
  std::ofstream("in.txt", std::ios::binary) << "abc";
  EXPECT_EQ(RunToCompletion({PROCESS_CHILD, "echo", "3"}, {"PROCESS_CHILD_TEXT=set for the run"}, "in.txt", "out.txt"),
            3);
  EXPECT_EQ(ReadWhole("out.txt"), "abcset for the run");
  // The variable was the child's alone, and the output file is emptied.
  EXPECT_EQ(RunToCompletion({PROCESS_CHILD, "echo", "0"}, {}, "in.txt", "out.txt"), 0);
  EXPECT_EQ(ReadWhole("out.txt"), "abc(unset)");
  EXPECT_EQ(RunToCompletion({"no-such-program-zarn"}, {}, "in.txt", "out.txt"), -1);
  EXPECT_EQ(RunToCompletion({PROCESS_CHILD, "echo", "0"}, {}, "missing.txt", "out.txt"), -1);
}

// On Windows the arguments travel as one command line that the child's C
// runtime splits again: blanks, quotes and backslashes must come back whole.
TEST(RunToCompletion, PassesEachArgumentWhole) {
  ScratchWorkingFolder folder("argumenty");
  std::ofstream("in.txt");
  const std::vector<std::string> given = {"two words", "quote\"inside", "folder\\", "back\\\"slash", "", "\t"};
  std::vector<std::string> arguments = {PROCESS_CHILD, "write", "0", "args.txt"};
  arguments.insert(arguments.end(), given.begin(), given.end());
  ASSERT_EQ(RunToCompletion(arguments, {}, "in.txt", "out.txt"), 0);
  std::string expected;
  for (const std::string& a : given) expected += a + "\n";
  EXPECT_EQ(ReadWhole("args.txt"), expected);
}

}  // namespace
}  // namespace zarn
