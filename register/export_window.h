// ExportWindow: the export window "Export do ZARN.XLS". The user picks what to
// export (the list's rows and columns, the list's rows with every column, or
// the whole table) and the target folder; "OK" writes zarn.xls there. While
// the user browses, the folder shown is the program's working folder, and
// closing the window, for any reason, makes the program folder the working
// folder again, since the rest of the program opens its files by relative
// name.
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "xls/xls_writer.h"

class QFileSystemModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTreeView;

namespace zarn {

class TDataSet;
class FormStorage;
class ServerConnection;
class ServerQuery;

// The three choices of the window, in their order.
enum class ExportChoice {
  ListedRecordsShownColumns,  // the listed records, the grid's visible columns and titles
  ListedRecordsAllColumns,    // the listed records, every column by name
  AllRecordsAllColumns,       // every record of zarnzada by rok and ico, every column
};

// Called while writing with the rows written and the rows to write.
using ExportProgress = std::function<void(int64_t written, int64_t total)>;

// The export behind "OK": writes `folder`/zarn.xls. `list` is the record
// list that `grid` shows (the first choice takes the grid's columns); the
// third choice makes sure the connection of `work` is live (EnsureConnected),
// runs "select * from zarnzada" / "order by rok,ico" on it and closes it
// again; the other two need no server. Server errors propagate as EServerError; a failure of
// writing comes back in the result.
XlsWriteResult exportZarnXls(ExportChoice choice_value, const std::filesystem::path& folder, TDataSet& list,
                             const QTableView& grid, ServerQuery& work, const ExportProgress& progress = {});

class ExportWindow : public QDialog {
  Q_OBJECT

 public:
  // `list` and `grid` are the main window's record list (exportQuery) and its
  // grid; the window's own work query runs over `connection`. The working
  // folder at construction is taken as the program folder.
  ExportWindow(TDataSet& list, const QTableView& grid, ServerConnection& connection, QWidget* parent = nullptr);
  ~ExportWindow() override;

  void onShow();
  void ok();  // "OK"
  void onClose();
  // The folder list moved to `path`: the label shows it and it becomes the
  // working folder.
  void folderChanged(const QString& path);

  const std::filesystem::path& programFolder() const { return program_folder_; }
  ExportChoice choice() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void showProgress(int64_t written, int64_t total);

  // The controls, each named (objectName) as its field.
  QRadioButton* listedShownRadio;
  QRadioButton* listedAllRadio;
  QRadioButton* allAllRadio;
  QTreeView* folderTree;
  QLabel* folderLabel;  // the chosen folder's path, kept in zarn.ini
  QProgressBar* progressBar;
  QLabel* progressLabel;
  QPushButton* okButton;    // "OK"
  QPushButton* backButton;  // "Zpět"

  TDataSet& list_;
  const QTableView& grid_;
  std::unique_ptr<ServerQuery> exportQuery;
  std::filesystem::path program_folder_;
  QFileSystemModel* folders_;
  FormStorage* formStorage;
};

}  // namespace zarn
