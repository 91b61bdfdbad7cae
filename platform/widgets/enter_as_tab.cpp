/*
 * Turns Enter into Tab for the edit fields of one window by filtering every event of the
 * application. The Enter press is swallowed and a Tab press is sent to the field instead, so Qt's
 * usual focus chain picks the next field.
 */
#include "platform/widgets/enter_as_tab.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace zarn {
namespace {

bool IsEditField(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

}  // namespace

EnterAsTab::EnterAsTab(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Only a bare Enter counts; the keypad Enter carries KeypadModifier, which is allowed.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Acts only on the field that has focus in this window, so the same press reaching a parent or
  // another window passes through.
  if (widget == nullptr || widget != QApplication::focusWidget() || widget->window() != window_ ||
      !IsEditField(widget))
    return false;
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(widget, &tab);
  return true;
}

}  // namespace zarn
