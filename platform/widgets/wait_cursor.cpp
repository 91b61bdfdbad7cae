/*
 * Pushes Qt's application-wide wait cursor on construction and pops it exactly once, in Restore or
 * in the destructor, whichever comes first.
 */
#include "platform/widgets/wait_cursor.h"

#include <QApplication>

namespace zarn {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { Restore(); }

void WaitCursor::Restore() {
  if (!active_) return;
  active_ = false;
  QApplication::restoreOverrideCursor();
}

}  // namespace zarn
