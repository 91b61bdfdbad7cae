/*
 * Shows a fixed-size dialog where the user picks one of three export choices and a target folder,
 * then writes zarn.xls there through exportZarnXls. When the dialog is shown, onShow selects the
 * stored folder or the program folder. Every move in the folder tree goes through folderChanged,
 * which updates the label and makes that folder the process's working folder. ok() reads the
 * folder back from the label and runs the export with a progress callback. Hiding or destroying
 * the dialog calls onClose, which makes the program folder current again. FormStorage keeps the
 * label text and the window placement in the program folder's zarn.ini.
 */
#include "register/export_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/widgets/form_storage.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/win1250.h"
#include "register/list_export.h"
#include "register/stored_names.h"
#include "services/server_query.h"

namespace zarn {
namespace {

constexpr int kWidth = 260;
constexpr int kHeight = 513;

// The source literals hold Czech letters, so they are decoded as UTF-8 rather than the local 8-bit
// encoding.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// Goes through UTF-16 so that folder names with non-ASCII letters reach std::filesystem unchanged.
std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

// Closes the work query however the export ends.
struct CloseOnExit {
  // Holds only a reference, so the guard must not outlive the query it closes.
  ServerQuery& query;
  ~CloseOnExit() { query.Close(); }
};

}  // namespace

// The first two choices return straight from the switch and never touch `work`; only
// AllRecordsAllColumns falls through to the server query below.
XlsWriteResult exportZarnXls(ExportChoice choice_value, const std::filesystem::path& folder, TDataSet& list,
                             const QTableView& grid, ServerQuery& work, const ExportProgress& progress) {
  // The file name is fixed, so each export replaces any earlier zarn.xls in that folder.
  const std::filesystem::path target = folder / "zarn.xls";
  // The total is the dataset's row count taken before writing. Progress is reported once at 0 and
  // then after each batch the writer reports, for example 0 of 3, then 3 of 3.
  auto write = [&](TDataSet& dataset, std::vector<ExportColumn> columns) {
    const int64_t total = dataset.RowCount();
    if (progress) progress(0, total);
    return ExportDataSetToXls(target, dataset, std::move(columns), [&](int64_t written) {
      if (progress) progress(written, total);
    });
  };
  switch (choice_value) {
    case ExportChoice::ListedRecordsShownColumns:
      return write(list, GridColumns(grid));
    case ExportChoice::ListedRecordsAllColumns:
      return write(list, AllColumns(list));
    case ExportChoice::AllRecordsAllColumns:
      break;
  }
  // Closing and clearing first drops anything left from an earlier export before the SQL is
  // replaced and the query is reopened.
  work.Close();
  work.Clear();
  EnsureConnected(work.Connection());
  work.SQL() = {"select * from zarnzada", "order by rok,ico"};
  work.Open();
  // The guard is created after Open succeeds, so the query is closed whether the write returns or
  // throws.
  CloseOnExit closer{work};
  return write(work, AllColumns(work));
}

// program_folder_ is whatever is current at construction, so the window must be built while the
// program folder is the working folder.
ExportWindow::ExportWindow(TDataSet& list, const QTableView& grid, ServerConnection& connection, QWidget* parent)
    : QDialog(parent),
      list_(list),
      grid_(grid),
      exportQuery(std::make_unique<ServerQuery>(connection)),
      program_folder_(PathOf(QDir::currentPath())) {
  setWindowTitle(T("Export do ZARN.XLS"));
  setFixedSize(kWidth, kHeight);

  auto* choices = new QGroupBox(T("Exportovat"), this);
  choices->setObjectName(QStringLiteral("choiceGroup"));
  listedShownRadio = new QRadioButton(T("vybrané věty, vybrané položky"), choices);
  listedAllRadio = new QRadioButton(T("vybrané věty, všechny položky"), choices);
  allAllRadio = new QRadioButton(T("všechny věty, všechny položky"), choices);
  listedShownRadio->setObjectName(QStringLiteral("listedShownRadio"));
  listedAllRadio->setObjectName(QStringLiteral("listedAllRadio"));
  allAllRadio->setObjectName(QStringLiteral("allAllRadio"));
  listedShownRadio->setChecked(true);
  auto* choices_layout = new QVBoxLayout(choices);
  for (QRadioButton* radio : {listedShownRadio, listedAllRadio, allAllRadio}) choices_layout->addWidget(radio);

  folders_ = new QFileSystemModel(this);
  // Lists only directories and drives, without "." and "..", so the tree offers folders and never
  // files.
  folders_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  // An empty root path makes the model start from the top of the file system.
  folders_->setRootPath(QString());
  folderTree = new QTreeView(this);
  folderTree->setObjectName(QStringLiteral("folderTree"));
  folderTree->setModel(folders_);
  folderTree->setHeaderHidden(true);
  // Keeps only the name column; the model's other columns (size, type, date) are hidden.
  for (int column = 1; column < folders_->columnCount(); ++column) folderTree->hideColumn(column);
  // Every change of the tree's current item changes the working folder at once; invalid indexes
  // are ignored.
  connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) folderChanged(folders_->filePath(current));
  });

  folderLabel = new QLabel(this);
  folderLabel->setObjectName(QStringLiteral("folderLabel"));
  folderLabel->setWordWrap(true);
  folderLabel->setFrameShape(QFrame::StyledPanel);
  folderLabel->setMinimumHeight(34);
  // The label can be selected but not edited; its text is both what the user sees and the folder
  // ok() exports to.
  folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setTextVisible(false);
  progressBar->setValue(0);
  progressLabel = new QLabel(this);
  progressLabel->setObjectName(QStringLiteral("progressLabel"));

  okButton = new QPushButton(T("OK"), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setDefault(true);
  backButton = new QPushButton(T("Zpět"), this);
  backButton->setObjectName(QStringLiteral("backButton"));
  connect(okButton, &QPushButton::clicked, this, &ExportWindow::ok);
  connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(backButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(choices);
  layout->addWidget(new QLabel(T("Cílová složka:"), this));
  layout->addWidget(folderTree, 1);
  layout->addWidget(folderLabel);
  layout->addWidget(progressBar);
  layout->addWidget(progressLabel);
  layout->addLayout(buttons);

  // The storage writes the program folder's zarn.ini even while the working
  // folder is the export folder.
  formStorage = new FormStorage(this, stored::kExportSection, (program_folder_ / "zarn.ini").string());
  // The label's caption is the remembered folder, so restoring the control restores the last
  // chosen folder.
  formStorage->StoredControls = {{folderLabel, StoredProperty::Caption, stored::kExportFolderKey}};
  formStorage->StoredPlacement =
      PlacementKeys{stored::kLeftKey, stored::kTopKey, stored::kWidthKey, stored::kHeightKey};
}

// Restores the program folder even when the window is destroyed without being hidden first.
ExportWindow::~ExportWindow() { onClose(); }

// Any state that is not one of the two later buttons counts as the first choice.
ExportChoice ExportWindow::choice() const {
  if (listedAllRadio->isChecked()) return ExportChoice::ListedRecordsAllColumns;
  if (allAllRadio->isChecked()) return ExportChoice::AllRecordsAllColumns;
  return ExportChoice::ListedRecordsShownColumns;
}

// The stored folder when it still exists, otherwise the program folder.
void ExportWindow::onShow() {
  QString folder = folderLabel->text();
  // An empty label, or a stored folder that has since been removed, falls back to the program
  // folder.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QString::fromStdU16String(program_folder_.u16string());
  const QModelIndex index = folders_->index(QDir(folder).absolutePath());
  folderTree->setCurrentIndex(index);
  folderTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  folderTree->expand(index);
  // Called directly as well as through the tree's signal, because setCurrentIndex emits nothing
  // when the index is already current.
  folderChanged(QDir(folder).absolutePath());
}

void ExportWindow::folderChanged(const QString& path) {
  folderLabel->setText(QDir::toNativeSeparators(path));
  // QDir::setCurrent changes the working folder for the whole process, so relative file names
  // anywhere resolve here until onClose.
  QDir::setCurrent(path);
}

void ExportWindow::showProgress(int64_t written, int64_t total) {
  // QProgressBar takes int, so both values are capped at INT32_MAX; a list of 3 rows gives a
  // maximum of 3.
  progressBar->setMaximum(static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
  progressBar->setValue(static_cast<int>(std::min<int64_t>(written, INT32_MAX)));
  progressLabel->setText(T("Zapsáno vět: %1 z %2").arg(written).arg(total));
  // Lets the bar and label repaint during the blocking export while still ignoring clicks and key
  // presses.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ExportWindow::ok() {
  XlsWriteResult result;
  {
    // Scoped so that the busy cursor is gone before any message box below appears.
    WaitCursor wait;
    okButton->setEnabled(false);
    try {
      // The label holds native separators, so they are converted back before the text becomes a
      // path.
      result = exportZarnXls(choice(), PathOf(QDir::fromNativeSeparators(folderLabel->text())), list_, grid_,
                             *exportQuery, [this](int64_t written, int64_t total) { showProgress(written, total); });
    } catch (const std::exception& error) {
      // Server errors thrown by the third choice become the result's message, and the failure
      // branch below reports them like a write failure.
      result.message = error.what();
    }
    okButton->setEnabled(true);
  }
  // On failure the window stays open, so the user can pick another folder or choice.
  if (!result.ok) {
    ShowApplicationError(this, result.message);
    return;
  }
  // A list longer than one sheet spills onto further sheets; for example 65538 rows give 2 sheets,
  // and the user is told.
  if (result.sheets > 1) {
    const QString text = T("Seznam má %1 vět a nevešel se na jeden list sešitu, pokračuje na dalších listech "
                           "(listů celkem: %2).")
                             .arg(result.rows)
                             .arg(result.sheets);
    // The notice takes Windows-1250 text, as the program's other texts are.
    ShowNotice(this, ToWin1250(text), MessageIcon::Information);
  }
  // accept() hides the dialog, and hideEvent then restores the program folder.
  accept();
}

void ExportWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, such as restoring from minimised, come from the window system; skipping
  // them keeps the user's current folder.
  if (!event->spontaneous()) onShow();
}

void ExportWindow::hideEvent(QHideEvent* event) {
  onClose();
  QDialog::hideEvent(event);
}

void ExportWindow::onClose() { QDir::setCurrent(QString::fromStdU16String(program_folder_.u16string())); }

}  // namespace zarn
