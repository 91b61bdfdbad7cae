#include "updater/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/win1250.h"

namespace zarn {

namespace {
// Painting every row would cost more than writing it.
constexpr int kRepaintIntervalMs = 40;
}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      captionLabel(new QLabel(QStringLiteral("Aktualizuji"))),
      progressBar(new QProgressBar),
      rowsLabel(new QLabel) {
  setWindowTitle(QStringLiteral("Aktualizace číselníků"));
  setModal(false);
  captionLabel->setObjectName(QStringLiteral("captionLabel"));
  captionLabel->setAlignment(Qt::AlignCenter);
  QFont bold = captionLabel->font();
  bold.setBold(true);
  captionLabel->setFont(bold);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setRange(0, 0);
  progressBar->setTextVisible(false);
  rowsLabel->setObjectName(QStringLiteral("rowsLabel"));
  rowsLabel->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(captionLabel);
  layout->addWidget(progressBar);
  layout->addWidget(rowsLabel);
  setFixedSize(300, 110);
  since_paint_.start();
}

void ProgressWindow::setCaption(const std::string& text) { captionLabel->setText(FromWin1250(text)); }

std::string ProgressWindow::caption() const { return ToWin1250(captionLabel->text()); }

void ProgressWindow::showNow() {
  progressBar->setRange(0, 0);
  rowsLabel->clear();
  move(QApplication::primaryScreen()->availableGeometry().center() - rect().center());
  show();
  raise();
  repaint();
  QApplication::processEvents();
  since_paint_.restart();
}

void ProgressWindow::showProgress(int done, int total_rows) {
  if (done != total_rows && since_paint_.elapsed() < kRepaintIntervalMs) return;
  if (total_rows < 0) {
    // The count is not known before the last row: the bar runs without an
    // end and the label counts the rows so far.
    progressBar->setRange(0, 0);
    rowsLabel->setText(QStringLiteral("Zkopírováno řádků: %1").arg(done));
  } else {
    progressBar->setRange(0, total_rows);
    progressBar->setValue(done);
    rowsLabel->setText(QStringLiteral("Zkopírováno řádků: %1 z %2").arg(done).arg(total_rows));
  }
  QApplication::processEvents();
  since_paint_.restart();
}

}  // namespace zarn
