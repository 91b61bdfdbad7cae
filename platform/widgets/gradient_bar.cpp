/*
 * Paints and animates the busy bar. The timer runs only while the bar is shown and calls Step,
 * which moves the band right and repaints.
 */
#include "platform/widgets/gradient_bar.h"

#include <QLinearGradient>
#include <QPainter>

namespace zarn {
namespace {
constexpr int kStepPixels = 3;
}  // namespace

GradientBar::GradientBar(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(30);
  connect(&timer_, &QTimer::timeout, this, &GradientBar::Step);
  setMinimumHeight(10);
}

void GradientBar::Step() {
  offset_ += kStepPixels;
  // Once the band's left edge passes the right side, it restarts fully off the left. At width 200
  // with the default band width, offset 198 becomes 201 and then -50.
  if (offset_ > width()) offset_ = -gradient_width_;
  update();
}

void GradientBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // One pixel smaller so that the outline's right and bottom lines fall inside the widget.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), QColor(0xE6E9EF));
  QLinearGradient band(offset_, 0, offset_ + gradient_width_, 0);
  band.setColorAt(0.0, QColor(0xE6E9EF));
  band.setColorAt(0.5, QColor(0x4A6FA8));
  band.setColorAt(1.0, QColor(0xE6E9EF));
  painter.fillRect(QRect(offset_, 1, gradient_width_, height() - 2), band);
  painter.setPen(QColor(0x8A92A3));
  painter.drawRect(frame);
}

void GradientBar::showEvent(QShowEvent*) { timer_.start(); }

void GradientBar::hideEvent(QHideEvent*) { timer_.stop(); }

}  // namespace zarn
