// The grid model over a dataset: rows and columns from the row interface,
// titles and texts from the fields, selection and sorting through the dataset.
#include "platform/dataset/dataset_model.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dataset/testing/vector_dataset.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

using testing::VectorDataSet;

// Returns the cell's value as text; an empty QVariant gives an empty string.
QString Cell(const DataSetModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.data(model.index(row, column), role).toString();
}

class DataSetModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Czech settings make the expected texts use a decimal comma and "5.3.2006"-style dates. The
    // second row has a null date.
    FormatSettings() = CzechFormatSettings();
    ds.FieldDefs().Add("ZADATEL", ftString, 10);
    ds.FieldDefs().Add("SUMA", ftFloat);
    ds.FieldDefs().Add("ZAPLACENA", ftDate);
    ds.AddRow({"0123", 1234.5, Variant::FromDate(EncodeDate(2006, 3, 5))});
    ds.AddRow({"0456", 20.0, Variant::Null()});
    ds.AddRow({"0789", 300.25, Variant::FromDate(EncodeDate(1999, 11, 11))});
    ds.Open();
  }

  VectorDataSet ds;
};

TEST_F(DataSetModelTest, ShowsVisibleFieldsWithTitlesAndDisplayTexts) {
  // The display format affects only DisplayRole: 1234.5 shows as "1 234,50", while EditRole gives
  // "1234,5".
  ds.FieldByName("SUMA").SetDisplayFormat("#,##0.00");
  ds.FieldByName("ZAPLACENA").SetDisplayLabel(Utf8ToWin1250("Zaplaceno dne"));
  DataSetModel model(&ds);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ZADATEL");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Zaplaceno dne"));
  EXPECT_EQ(Cell(model, 0, 1), QString::fromUtf8("1 234,50"));
  EXPECT_EQ(Cell(model, 0, 1, Qt::EditRole), "1234,5");
  EXPECT_EQ(Cell(model, 0, 2), "5.3.2006");
  // A null date shows as empty text.
  EXPECT_EQ(Cell(model, 1, 2), "");
  EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, 0);

  // Hiding a field raises deLayoutChange, so the model rebuilds to 2 columns and ZAPLACENA moves
  // to column 1.
  ds.FieldByName("SUMA").SetVisible(false);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.FieldAt(1), &ds.FieldByName("ZAPLACENA"));
  EXPECT_EQ(model.ColumnOf(&ds.FieldByName("SUMA")), -1);
}

TEST_F(DataSetModelTest, SelectionAndCursorFollowEachOther) {
  DataSetModel model(&ds);
  std::vector<int> announced;
  QObject::connect(&model, &DataSetModel::currentRowChanged, [&announced](int row) { announced.push_back(row); });
  // SelectRow moves the cursor to row 2, Prior moves it to 1 and First to 0, and each move is
  // announced once.
  model.SelectRow(2);
  EXPECT_EQ(ds.FieldByName("ZADATEL").AsString(), "0789");
  ds.Prior();
  ds.First();
  EXPECT_EQ(announced, (std::vector<int>{2, 1, 0}));
}

TEST_F(DataSetModelTest, FollowsPostsSortingAndClosing) {
  DataSetModel model(&ds);
  ds.Append();
  ds.FieldByName("ZADATEL").SetAsString("0999");
  ds.FieldByName("SUMA").SetAsFloat(5);
  // After the post the model has 4 rows and the new row is last.
  ds.Post();
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(Cell(model, 3, 0), "0999");

  ds.First();
  ds.Edit();
  ds.FieldByName("SUMA").SetAsFloat(1);  // the edited row shows what is typed
  EXPECT_EQ(Cell(model, 0, 1), "1");
  // After Cancel the stored value shows again, with no display format set in this test.
  ds.Cancel();
  EXPECT_EQ(Cell(model, 0, 1), "1234,5");

  // SUMA descending: 1234.5, 300.25, 20, 5, so 0123 comes first and 0999 last.
  model.sort(1, Qt::DescendingOrder);
  EXPECT_EQ(Cell(model, 0, 0), "0123");
  EXPECT_EQ(Cell(model, 3, 0), "0999");
  EXPECT_EQ(ds.FieldByName("ZADATEL").AsString(), "0123");  // the same record stays current

  // Closing empties the model, and reopening brings back the 4 rows and 3 columns.
  ds.Close();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 0);
  ds.Open();
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.columnCount(), 3);
}

// Reading the last cell must not fetch through the cursor; only SelectRow costs a single fetch.
TEST(DataSetModelLargeTest, LargeDatasetOpensWithoutReadingItsRows) {
  VectorDataSet ds;
  ds.FieldDefs().Add("ID", ftInteger);
  ds.FieldDefs().Add("NAZEV", ftString, 20);
  for (int i = 0; i < 200000; ++i) ds.AddRow({i, "Řádek"});
  ds.Open();
  const int fetched_by_open = ds.fetches;
  DataSetModel model(&ds);
  EXPECT_EQ(model.rowCount(), 200000);
  EXPECT_EQ(Cell(model, 199999, 0), "199999");
  EXPECT_EQ(ds.fetches, fetched_by_open);  // cells come from the rows, not the cursor
  model.SelectRow(150000);
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 150000);
  EXPECT_EQ(ds.fetches, fetched_by_open + 1);
}

TEST(DataSetModelLifetimeTest, ModelEmptiesWhenTheDatasetGoesAway) {
  auto ds = std::make_unique<VectorDataSet>();
  ds->FieldDefs().Add("A", ftInteger);
  ds->AddRow({1});
  ds->Open();
  DataSetModel model(ds.get());
  EXPECT_EQ(model.rowCount(), 1);
  // Destroying the dataset is expected to clear the link, leaving an empty model with no dataset.
  ds.reset();
  EXPECT_EQ(model.DataSet(), nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 0);
}

}  // namespace
}  // namespace zarn
