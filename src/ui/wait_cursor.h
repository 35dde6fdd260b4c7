#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shows the wait cursor for the span of a command; the normal cursor comes back when
// the command ends, however it ends.
class TWaitCursor final {
 public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  Q_DISABLE_COPY_MOVE(TWaitCursor)
};
