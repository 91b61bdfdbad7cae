/*
 * Implements the sliding side panel: its width (width_) moves towards a target (target_), either
 * at once or in timer steps of step_ pixels. Every width change goes through SetCurrentWidth,
 * which shows the header and content only above the bar width, switches the frame and calls
 * PlaceAtEdge to set the geometry against the parent. An event filter on the parent repeats that
 * placement on each resize. A click pops the panel out, leaving it pushes it back unless it is
 * pinned, and unpinning while the pointer is elsewhere pushes it too. PoppedOut or Pushed is
 * emitted once the target width is reached.
 */
#include "platform/widgets/side_panel.h"

#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/win1250.h"

namespace zarn {
namespace {
// One slide step per timer tick; with a step of 15 pixels a slide moves at most about 1500 pixels
// a second.
constexpr int kSlideIntervalMs = 10;
}  // namespace

// `parent` must not be null: its event filter is installed here and PlaceAtEdge reads its size.
SidePanel::SidePanel(Edge edge, const std::string& title, QWidget* parent)
    : QFrame(parent),
      edge_(edge),
      header_(new QWidget(this)),
      content_(new QWidget(this)),
      pin_(new QToolButton(header_)) {
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* caption = new QLabel(FromWin1250(title), header_);
  caption->setProperty("skinRole", QStringLiteral("caption"));
  pin_->setCheckable(true);
  pin_->setText(QStringLiteral("\u25CF"));
  pin_->setToolTip(QStringLiteral("Připnout panel"));
  // Only the unpinning pushes here; if the pointer is still over the panel, leaveEvent pushes it
  // later instead.
  connect(pin_, &QToolButton::toggled, this, [this](bool pinned) {
    if (!pinned && !underMouse()) Push();
  });
  auto* header_layout = new QHBoxLayout(header_);
  header_layout->setContentsMargins(0, 0, 0, 0);
  header_layout->addWidget(caption, 1);
  header_layout->addWidget(pin_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(header_);
  layout->addWidget(content_, 1);
  slide_timer_.setInterval(kSlideIntervalMs);
  connect(&slide_timer_, &QTimer::timeout, this, &SidePanel::SlideStep);
  parent->installEventFilter(this);
  // Places the collapsed bar at once, so it sits at its edge before the parent is first resized.
  SetCurrentWidth(kBarWidth);
}

void SidePanel::Pop(bool animate) {
  raise();
  SlideTo(pop_width_, animate);
}

void SidePanel::Push(bool animate) { SlideTo(kBarWidth, animate); }

// Sets the width to reach and goes there at once, or starts the steps.
void SidePanel::SlideTo(int target, bool animate) {
  target_ = target;
  // A slide needs both `animate` and a positive step; a SlideTo during a running slide only
  // changes target_, which the next SlideStep picks up.
  if (animate && step_ > 0) {
    slide_timer_.start();
    return;
  }
  slide_timer_.stop();
  SetCurrentWidth(target_);
  if (target_ > kBarWidth)
    emit PoppedOut();
  else emit Pushed();
}

void SidePanel::SetStayOn(bool pinned) { pin_->setChecked(pinned); }

bool SidePanel::StayOn() const { return pin_->isChecked(); }

// One step of a slide towards target_; the last step lands exactly on it.
void SidePanel::SlideStep() {
  // Clamping to target_ makes the last step short: from 10 to 390 in steps of 15 the widths run
  // 25, 40, … 385, then min(400, 390) = 390.
  const int next = width_ < target_ ? std::min(width_ + step_, target_) : std::max(width_ - step_, target_);
  SetCurrentWidth(next);
  if (width_ != target_) return;
  slide_timer_.stop();
  if (target_ > kBarWidth)
    emit PoppedOut();
  else emit Pushed();
}

void SidePanel::SetCurrentWidth(int pixels) {
  width_ = pixels;
  const bool open = width_ > kBarWidth;
  header_->setVisible(open);
  content_->setVisible(open);
  setFrameShape(open ? QFrame::Box : QFrame::NoFrame);
  PlaceAtEdge();
  update();
}

// A panel wider than its parent is cut to the parent's width, so that its
// far side (with the list's first columns) is never pushed off the window.
void SidePanel::PlaceAtEdge() {
  const QWidget* area = parentWidget();
  // Worked case: a width of 900 in an 800-pixel parent shows 800 and, on the right edge, sits at x
  // = 800 - 800 = 0; the max keeps at least the 10-pixel bar even in a narrower parent.
  const int shown = std::min(width_, std::max(area->width(), kBarWidth));
  const int x = edge_ == Edge::Left ? 0 : area->width() - shown;
  setGeometry(x, 0, shown, area->height());
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on, so the parent still handles its own resize.
  if (watched == parentWidget() && event->type() == QEvent::Resize) PlaceAtEdge();
  return QFrame::eventFilter(watched, event);
}

void SidePanel::mousePressEvent(QMouseEvent* event) {
  // Clicks on an open panel fall through to its controls; only a panel that is collapsed or
  // sliding back is popped.
  if (event->button() == Qt::LeftButton && !Popped()) Pop();
  QFrame::mousePressEvent(event);
}

void SidePanel::leaveEvent(QEvent* event) {
  // Popped() follows the target, so leaving during a slide out turns the slide round.
  if (Popped() && !StayOn()) Push();
  QFrame::leaveEvent(event);
}

void SidePanel::paintEvent(QPaintEvent* event) {
  // The open panel paints as a normal frame; the collapsed bar is drawn by hand as a gradient with
  // a border and an arrow.
  if (width_ > kBarWidth) {
    QFrame::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QLinearGradient bar(0, 0, width(), 0);
  bar.setColorAt(0.0, QColor(0xBCC2CD));
  bar.setColorAt(0.5, QColor(0xF7F8FA));
  bar.setColorAt(1.0, QColor(0xA3AAB8));
  painter.fillRect(rect(), bar);
  painter.setPen(QColor(0x8A92A3));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setBrush(QColor(0x55698F));
  painter.setPen(Qt::NoPen);
  const int mid = height() / 2;
  // The arrow's tip points away from the panel's edge, towards the parent's contents.
  const int tip = edge_ == Edge::Left ? width() - 3 : 3;
  const int base = edge_ == Edge::Left ? 3 : width() - 3;
  const QPoint arrow[] = {QPoint(base, mid - 5), QPoint(tip, mid), QPoint(base, mid + 5)};
  painter.drawPolygon(arrow, 3);
}

}  // namespace zarn
