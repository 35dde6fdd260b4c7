/*
 * Catches exceptions thrown while an event is delivered, reports them through the handler or to
 * standard error, and keeps the event loop running.
 */
#include "shell/application.h"

#include <cstdio>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    Report(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Report(QStringLiteral("unknown exception"));
  }
  // A caught exception counts as an unhandled event.
  return false;
}

void TApplication::Report(const QString& what) {
  QApplication::restoreOverrideCursor();
  if (m_handler)
    m_handler(what);
  else
    std::fprintf(stderr, "wendle: %s\n", qPrintable(what));
}
