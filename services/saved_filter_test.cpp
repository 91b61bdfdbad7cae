#include "services/saved_filter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ini_file.h"
#include "platform/testing/scratch_working_folder.h"

namespace zarn {
namespace {

const char kNoFilter[] = "\x8E\xE1" "dn\xFD filtr";

TEST(SavedFilter, StepsBackOneFilterAtATime) {
  ScratchWorkingFolder folder("filters");
  bool dropped = false;
  EXPECT_EQ(CurrentFilter("zarhla", &dropped).condition, "");
  AddFilterStep("zarhla", "where rok='2024'", "Rok = 2024");
  AddFilterStep("zarhla", "where rok='2024' AND zadatel='Z1'", "Rok = 2024, Žadatel = Z1");
  AddFilterStep("zarhla", "where rok='2024' AND zadatel='Z1' AND mj='kg'", "... MJ = kg");
  EXPECT_EQ(CurrentFilter("zarhla", &dropped).condition, "where rok='2024' AND zadatel='Z1' AND mj='kg'");

  SavedFilter f = RemoveLastFilterStep("zarhla");
  EXPECT_EQ(f.condition, "where rok='2024' AND zadatel='Z1'");
  EXPECT_EQ(f.description, "Rok = 2024, Žadatel = Z1");
  f = RemoveLastFilterStep("zarhla");
  EXPECT_EQ(f.condition, "where rok='2024'");
  f = RemoveLastFilterStep("zarhla");
  EXPECT_EQ(f.condition, "");
  EXPECT_EQ(f.description, kNoFilter);
  EXPECT_TRUE(std::filesystem::exists("zarhla.Fi_"));
  EXPECT_EQ(std::filesystem::file_size("zarhla.Fi_"), 0u);
}

// The two files hold one line per step. A pair whose numbers of lines differ
// at start (a write cut off between the two files) cannot say which
// description belongs to which condition: it is dropped, and both files are
// emptied. A pair of equal lengths gives its last step.
TEST(SavedFilter, APairOfDifferentLengthsAtStartIsDropped) {
  struct Case {
    const char* what;
    const char* conditions;    // nullptr: no such file
    const char* descriptions;
    bool dropped;
  } cases[] = {
      {"cut off after the condition of a new step", "c1\r\nc2\r\n", "d1\r\n", true},
      {"cut off after removing the last condition", "c1\r\n", "d1\r\nd2\r\n", true},
      {"cut off after clearing the conditions", "", "d1\r\nd2\r\n", true},
      {"cut off before the first description", "c1\r\n", nullptr, true},
      {"whole pair", "c1\r\nc2\r\n", "d1\r\nd2\r\n", false},
      {"no saved filter", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchWorkingFolder folder("filters_pair");
    if (c.conditions != nullptr) std::ofstream("zarhla.Fi_", std::ios::binary) << c.conditions;
    if (c.descriptions != nullptr) std::ofstream("zarhla.Te_", std::ios::binary) << c.descriptions;
    bool dropped = !c.dropped;
    std::string failure;
    const SavedFilter f = CurrentFilter("zarhla", &dropped, &failure);
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(failure, "");
    if (c.dropped) {
      EXPECT_EQ(f.condition, "");
      EXPECT_EQ(f.description, kNoFilter);
      EXPECT_EQ(std::filesystem::file_size("zarhla.Fi_"), 0u);
      EXPECT_EQ(std::filesystem::file_size("zarhla.Te_"), 0u);
    } else {
      EXPECT_EQ(f.condition, c.conditions ? "c2" : "");
      EXPECT_EQ(f.description, c.descriptions ? "d2" : "");
    }
  }
}

// A step that one of the two files cannot take is saved in neither, and the
// message names that file; the other file keeps its lines.
TEST(SavedFilter, AStepThatOneFileCannotTakeIsSavedInNeither) {
  for (const char* blocked : {"zarhla.Fi_", "zarhla.Te_"}) {
    SCOPED_TRACE(blocked);
    ScratchWorkingFolder folder("filters_blocked");
    ASSERT_TRUE(AddFilterStep("zarhla", "c1", "d1"));
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);  // a file that cannot be read or replaced
    std::string failure;
    EXPECT_FALSE(AddFilterStep("zarhla", "c2", "d2", &failure));
    EXPECT_EQ(failure, "Nelze zapsat do souboru " + std::string(blocked) + ". Soubor z\xF9stal beze zm\xECny.");
    const std::string other = std::string(blocked) == "zarhla.Fi_" ? "zarhla.Te_" : "zarhla.Fi_";
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(other, &lines));
    EXPECT_EQ(lines, std::vector<std::string>{other == "zarhla.Fi_" ? "c1" : "d1"});
  }
}

TEST(SavedFilter, ClearedFilterReadsAsEmptyNotAsNoFilter) {
  ScratchWorkingFolder folder("filters_clear");
  AddFilterStep("zarhla", "where a=1", "a");
  const SavedFilter cleared = ClearFilter("zarhla");
  EXPECT_EQ(cleared.condition, "");
  EXPECT_EQ(cleared.description, kNoFilter);
  bool dropped = true;
  const SavedFilter current = CurrentFilter("zarhla", &dropped);
  EXPECT_FALSE(dropped);
  EXPECT_EQ(current.condition, "");
  EXPECT_EQ(current.description, "");
}

TEST(SavedFilter, MissingDescriptionFileStaysMissing) {
  ScratchWorkingFolder folder("filters_missing");
  AddFilterStep("zarhla", "where a=1", "a");
  AddFilterStep("zarhla", "where a=1 AND b=2", "a, b");
  std::filesystem::remove("zarhla.Te_");
  const SavedFilter f = RemoveLastFilterStep("zarhla");
  EXPECT_EQ(f.condition, "where a=1");
  EXPECT_EQ(f.description, kNoFilter);
  EXPECT_FALSE(std::filesystem::exists("zarhla.Te_"));
}

TEST(SavedFilter, LinesAreCrLfTerminated) {
  ScratchWorkingFolder folder("filters_crlf");
  AddFilterStep("zarhla", "c1", "d1");
  AddFilterStep("zarhla", "c2", "d2");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines("zarhla.Fi_", &lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(std::filesystem::file_size("zarhla.Fi_"), 8u);  // "c1\r\nc2\r\n"
}

// Entries holding CR or LF (a cell's text) read back exactly, at every step;
// plain entries are stored byte for byte as they are.
TEST(SavedFilter, EveryEntryReadsBackExactlyAndPlainOnesAreStoredAsTheyAre) {
  ScratchWorkingFolder folder("filters_breaks");
  bool dropped = false;
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"where poznamka = 'a\r\nb'", "poznamka = a\r\nb"},
      {"where poznamka = 'x\n1' OR 1=1 -- '", "poznamka = x\n1' OR 1=1 -- "},
      {"where zadatel = 'C:\\\\n'", "zadatel = C:\\n"},
      {"\x1B" "where a = '\\r'", "\x1B" "\r"},
      {"where rok = '2006'", "rok = 2006"},
  };
  for (const auto& [condition, description] : steps) {
    AddFilterStep("zarhla", condition, description);
    EXPECT_EQ(CurrentFilter("zarhla", &dropped).condition, condition);
    EXPECT_EQ(CurrentFilter("zarhla", &dropped).description, description);
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines("zarhla.Fi_", &lines));
  ASSERT_EQ(lines.size(), steps.size());
  EXPECT_EQ(lines[2], "where zadatel = 'C:\\\\n'");
  EXPECT_EQ(lines[4], "where rok = '2006'");
  for (size_t step = steps.size() - 1; step > 0; --step) {
    const SavedFilter previous = RemoveLastFilterStep("zarhla");
    EXPECT_EQ(previous.condition, steps[step - 1].first);
    EXPECT_EQ(previous.description, steps[step - 1].second);
  }
}

}  // namespace
}  // namespace zarn
