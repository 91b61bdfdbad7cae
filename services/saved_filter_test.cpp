#include "services/saved_filter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ini_file.h"
#include "services/testing_folder.h"

namespace zarn {
namespace {

const char kNoFilter[] = "\x8E\xE1" "dn\xFD filtr";

TEST(SavedFilter, StepsBackOneFilterAtATime) {
  ScratchWorkingFolder folder("filters");
  EXPECT_EQ(CurrentFilter("zarhla").condition, "");
  AddFilterStep("zarhla", "where rok='2024'", "Rok = 2024");
  AddFilterStep("zarhla", "where rok='2024' AND zadatel='Z1'", "Rok = 2024, Žadatel = Z1");
  AddFilterStep("zarhla", "where rok='2024' AND zadatel='Z1' AND mj='kg'", "... MJ = kg");
  EXPECT_EQ(CurrentFilter("zarhla").condition, "where rok='2024' AND zadatel='Z1' AND mj='kg'");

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

TEST(SavedFilter, ClearedFilterReadsAsEmptyNotAsNoFilter) {
  ScratchWorkingFolder folder("filters_clear");
  AddFilterStep("zarhla", "where a=1", "a");
  const SavedFilter cleared = ClearFilter("zarhla");
  EXPECT_EQ(cleared.condition, "");
  EXPECT_EQ(cleared.description, kNoFilter);
  const SavedFilter current = CurrentFilter("zarhla");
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
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"where poznamka = 'a\r\nb'", "poznamka = a\r\nb"},
      {"where poznamka = 'x\n1' OR 1=1 -- '", "poznamka = x\n1' OR 1=1 -- "},
      {"where zadatel = 'C:\\\\n'", "zadatel = C:\\n"},
      {"\x1B" "where a = '\\r'", "\x1B" "\r"},
      {"where rok = '2006'", "rok = 2006"},
  };
  for (const auto& [condition, description] : steps) {
    AddFilterStep("zarhla", condition, description);
    EXPECT_EQ(CurrentFilter("zarhla").condition, condition);
    EXPECT_EQ(CurrentFilter("zarhla").description, description);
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
