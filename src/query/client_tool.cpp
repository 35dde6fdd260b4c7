/*
 * Runs a client tool as RunClientTool does, with an empty text running it plainly; otherwise a
 * modal progress window with Cancel shows after a second, and its callback returns false once
 * Cancel is pressed.
 */
#include "query/client_tool.h"

#include <QProgressDialog>
#include <memory>

TClientToolOutcome RunClientToolWithProgress(const TClientToolRun& run, const QString& progressText,
                                             const TToolLine& onLine) {
  if (progressText.isEmpty()) return RunClientTool(run, onLine);
  QProgressDialog progress(progressText, QStringLiteral("Cancel"), 0, 0);
  progress.setAccessibleName(QStringLiteral("Client tool progress"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(1000);
  progress.setValue(0);  // starts the one-second clock
  return RunClientTool(run, onLine, [&progress](qint64) { return !progress.wasCanceled(); });
}
