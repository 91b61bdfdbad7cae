// ProgressWindow: the small progress window of the updater ("Aktualizace číselníků"):
// which table is being copied, a bar and the number of rows written. It stays
// on top, centred on the screen, and keeps itself painted while a long copy
// runs on the window thread.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <string>

class QLabel;
class QProgressBar;

namespace zarn {

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  // Label text, Windows-1250; "Aktualizuji" at first.
  void setCaption(const std::string& text);
  std::string caption() const;

  // Shows the window centred on the screen and paints it at once.
  void showNow();

  // `done` of `total_rows` rows written (-1 rows when the count is not known
  // yet): moves the bar and the count and, at most every few hundredths of a
  // second, lets the windows paint.
  void showProgress(int done, int total_rows);

  QLabel* captionLabel;
  QProgressBar* progressBar;
  QLabel* rowsLabel;  // rows copied

 private:
  QElapsedTimer since_paint_;
};

}  // namespace zarn
