/*
 * Tests the layout file and the grid functions together. The tests cover a save-and-load round
 * trip, a failed save that must keep the old file, and rejection of malformed files. They also
 * cover applying a layout to a real grid over an in-memory table and reading it back, and the
 * column menu's hide and show behaviour including the last-column guard. File tests write into the
 * system temp folder and remove their file at the end.
 */
#include "register/list_layout.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <filesystem>
#include <fstream>

#include "dbf/memtable/mem_table.h"
#include "platform/dataset/dataset_model.h"
#include "platform/testing/file_size_limit.h"
#include "platform/widgets/test_application.h"

namespace zarn {
namespace {

class ListLayoutTest : public ::testing::Test {
 protected:
  // Builds a path in the system temp folder, so tests do not touch a zarn.slo in the working
  // folder.
  std::string File(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }
};

TEST_F(ListLayoutTest, FileKeepsOrderTitlesWidthsAndVisibility) {
  // Covers a non-ASCII title byte, a hidden column with width 0, and a title containing a tab,
  // which saving must replace with a space.
  const ListLayout layout_columns = {{"zadatel",
                                      "\x8E"
                                      "adatel",
                                      80, true},
                                     {"id", "id", 0, false},
                                     {"suma", "Suma\tcelkem", 120, true}};
  const std::string path = File("rozvrzeni_test.slo");
  ASSERT_TRUE(saveListLayoutFile(path, layout_columns));
  const std::optional<ListLayout> loaded = loadListLayoutFile(path);
  ASSERT_TRUE(loaded.has_value());
  ListLayout expected = layout_columns;
  expected[2].title = "Suma celkem";  // a tab would split the line
  EXPECT_EQ(*loaded, expected);
  std::filesystem::remove(path);
}

// A disk that fills up while the layout is written keeps the old file whole.
TEST_F(ListLayoutTest, AFullDiskKeepsThePreviousLayout) {
  const std::string path = File("rozvrzeni_full.slo");
  const ListLayout old_layout = {{"id", "id", 40, true}};
  ASSERT_TRUE(saveListLayoutFile(path, old_layout));
  ListLayout big_layout;
  // Each line is about 22 bytes, such as "column1999\ttitle\t80\t1" plus CR LF, so 2000 columns
  // come to roughly 44000 bytes, far past the 4096 limit below.
  for (int i = 0; i < 2000; ++i) big_layout.push_back({"column" + std::to_string(i), "title", 80, true});
  {
    // The limit lives only inside this block, so the reload below runs without it.
    FileSizeLimit full_disk(4096);
    EXPECT_FALSE(saveListLayoutFile(path, big_layout));
  }
  // The file must still parse and hold exactly the one-column layout written before the failed
  // save.
  EXPECT_EQ(loadListLayoutFile(path), old_layout);
  std::filesystem::remove(path);
}

TEST_F(ListLayoutTest, MissingOrForeignFilesAreNotLoaded) {
  const std::string path = File("rozvrzeni_bad.slo");
  // Removed first, so the missing-file case is really tested.
  std::filesystem::remove(path);
  EXPECT_FALSE(loadListLayoutFile(path).has_value());
  // The cases in order are: an empty file, a wrong first line, three fields, a non-numeric width,
  // a visibility of 2, and a different format version.
  for (const char* text : {"", "layout\r\n", "ZARN-SLO 1\r\nid\tid\t10\r\n", "ZARN-SLO 1\r\nid\tid\tx\t1\r\n",
                           "ZARN-SLO 1\r\nid\tid\t10\t2\r\n", "ZARN-SLO 2\r\nid\tid\t10\t1\r\n"}) {
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_FALSE(loadListLayoutFile(path).has_value()) << text;
  }
  std::ofstream(path, std::ios::binary) << "ZARN-SLO 1\r\n";
  // A marker with no columns is a valid, empty layout, distinct from nullopt.
  EXPECT_EQ(loadListLayoutFile(path), ListLayout{});
  std::filesystem::remove(path);
}

// Columns named by the layout come first in its order; others follow; a name
// the list lacks is skipped.
TEST_F(ListLayoutTest, GridTakesTheLayoutAndGivesItBack) {
  TestApplication();
  TDsMemTable list;
  // The logical columns are id 0, zadatel 1, rok 2 and suma 3.
  for (const char* name : {"id", "zadatel", "rok", "suma"}) list.FieldDefs().Add(name, ftString, 10);
  list.Open();
  DataSetModel model(&list);
  QTableView grid;
  grid.setModel(&model);
  // The unknown "gone" is skipped, and id's width 0 leaves its size untouched while hiding it.
  applyGridLayout({{"suma", "Poplatek", 90, true}, {"gone", "x", 10, true}, {"id", "id", 40, false}}, grid);

  // Logical column 3 is suma; its field's new display label shows in the model's header.
  EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Poplatek"));
  const ListLayout expected = {{"suma", "Poplatek", 90, true},
                               {"id", "id", 0, false},  // a hidden column has no width
                               {"zadatel", "zadatel", grid.horizontalHeader()->defaultSectionSize(), true},
                               {"rok", "rok", grid.horizontalHeader()->defaultSectionSize(), true}};
  EXPECT_EQ(gridLayout(grid), expected);
}

// The header's menu lists every column in the shown order with its check
// mark; unchecking hides, checking shows, and the last shown column stays.
TEST_F(ListLayoutTest, ColumnMenuHidesAndShowsColumnsButNeverTheLastOne) {
  TestApplication();
  TDsMemTable list;
  for (const char* name : {"id", "zadatel", "rok"}) list.FieldDefs().Add(name, ftString, 10);
  list.Open();
  DataSetModel model(&list);
  QTableView grid;
  grid.setModel(&model);
  QHeaderView* header = grid.horizontalHeader();
  // This gives the visual order rok, id, zadatel, with id hidden. Logical indices stay id 0,
  // zadatel 1, rok 2.
  applyGridLayout({{"rok", "Rok", 70, true}, {"id", "id", 0, false}}, grid);

  QMenu menu;
  fillColumnMenu(menu, grid);
  ASSERT_EQ(menu.actions().size(), 3);
  const struct {
    const char* title;
    bool checked;
  } expected[] = {{"Rok", true}, {"id", false}, {"zadatel", true}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu.actions()[i]->text(), QString::fromLatin1(expected[i].title));
    EXPECT_EQ(menu.actions()[i]->isChecked(), expected[i].checked) << expected[i].title;
    // Two columns are still shown, so no item is disabled.
    EXPECT_TRUE(menu.actions()[i]->isEnabled());
  }
  // Triggering a checkable action toggles it, and the toggled(true) signal shows logical column 0.
  menu.actions()[1]->trigger();  // shows "id" again, at its former width
  EXPECT_FALSE(header->isSectionHidden(0));
  // The layout's width 0 never resized id, so it comes back at the header default.
  EXPECT_EQ(header->sectionSize(0), header->defaultSectionSize());
  // Hides rok (three shown, so allowed), then id (two shown, so allowed), which leaves only
  // zadatel.
  menu.actions()[0]->trigger();
  menu.actions()[1]->trigger();
  EXPECT_TRUE(header->isSectionHidden(2));
  EXPECT_TRUE(header->isSectionHidden(0));

  fillColumnMenu(menu, grid);  // "zadatel" is the only column left
  ASSERT_EQ(menu.actions().size(), 3);
  // Visual position 2 is zadatel, the only shown column, so its item is disabled.
  EXPECT_FALSE(menu.actions()[2]->isEnabled());
  // toggle() still emits toggled on a disabled item. The shownColumns guard inside the lambda is
  // what keeps the column on screen.
  menu.actions()[2]->toggle();
  EXPECT_FALSE(header->isSectionHidden(1));
  EXPECT_EQ(header->hiddenSectionCount(), 2);
}

}  // namespace
}  // namespace zarn
