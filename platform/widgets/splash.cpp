/*
 * Composes and shows the splash. ComposedPicture copies Bitmap and paints the two text lines, and
 * the version line when asked, onto the copy. Show builds a frameless window holding that picture
 * in a label, sized to the bitmap plus the bevel and centred on the primary screen's available
 * area. It paints and processes events before returning, so the splash appears while startup goes
 * on. Closing runs OnClose and deletes the window (the QPointer then makes Window() null) and,
 * with FreeOnClose, detaches the component and schedules its deletion.
 */
#include "platform/widgets/splash.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/win1250.h"

namespace zarn {
namespace {

constexpr int kRightMargin = 20;
constexpr int kFramePixels = 2;  // per side

QFont SplashFont(int points, bool bold) {
  QFont font(QStringLiteral("Tahoma"), points, bold ? QFont::Bold : QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// Draws `text` with its top left corner at (x, y); x == 0 right-aligns it.
void DrawLine(QPainter& painter, int picture_width, const QString& text, int x, int y,
              const QFont& font, const QColor& color) {
  painter.setFont(font);
  painter.setPen(color);
  const QFontMetrics metrics(font);
  // Worked case: a 500-pixel picture and a text 100 pixels wide give x = 500 - 100 - 20 = 380.
  if (x == 0) x = picture_width - metrics.horizontalAdvance(text) - kRightMargin;
  // drawText places the baseline, so adding the ascent makes y the top of the text.
  painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

}  // namespace

SplashScreen::SplashScreen(QObject* owner) : QObject(owner), Version(ZARN_VERSION_TEXT) {}

SplashScreen::~SplashScreen() { delete window_; }

QWidget* SplashScreen::Window() const { return window_.data(); }

QPixmap SplashScreen::ComposedPicture() const {
  // Texts go onto a copy, so Bitmap stays bare; a null bitmap comes back null, with nothing drawn.
  QPixmap picture = Bitmap.copy();
  if (picture.isNull()) return picture;
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const int width = picture.width();
  DrawLine(painter, width, FromWin1250(Text1), Text1x, Text1y, SplashFont(25, true), Text1Color);
  DrawLine(painter, width, FromWin1250(Text2), Text2x, Text2y, SplashFont(15, false), Text2Color);
  if (ShowVersion)
    DrawLine(painter, width, QStringLiteral("Verze") + FromWin1250(Version), 12, 10, SplashFont(7, false), Text1Color);
  return picture;
}

void SplashScreen::Show() {
  // A second Show replaces the window shown before.
  delete window_;
  window_ = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window_->setObjectName(QStringLiteral("splashWindow"));
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  const int frame = Frame == SplashFrame::None ? 0 : kFramePixels;
  if (Frame != SplashFrame::None) {
    window_->setFrameShape(QFrame::Panel);
    window_->setFrameShadow(Frame == SplashFrame::Lowered ? QFrame::Sunken : QFrame::Raised);
    window_->setLineWidth(kFramePixels);
  }
  auto* picture = new QLabel(window_);
  picture->setPixmap(ComposedPicture());
  // The label is offset by the frame width so that the bevel is drawn around the picture.
  picture->setGeometry(frame, frame, Bitmap.width(), Bitmap.height());
  window_->setFixedSize(Bitmap.width() + 2 * frame, Bitmap.height() + 2 * frame);
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  window_->move(screen.center() - window_->rect().center());
  window_->show();
  window_->repaint();
  QApplication::processEvents();
  // A zero-interval timer fires on the event loop's next pass, after the events already waiting.
  if (AutoClose) QTimer::singleShot(0, this, &SplashScreen::CloseWindow);
}

void SplashScreen::Close() {
  if (AutoClose) return;
  CloseWindow();
}

void SplashScreen::CloseWindow() {
  if (OnClose) OnClose();
  delete window_;
  if (FreeOnClose) {
    // Detaching takes the component off its owner's children at once, while the deletion itself
    // waits for the event loop.
    setParent(nullptr);
    deleteLater();
  }
}

}  // namespace zarn
