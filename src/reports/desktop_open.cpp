/*
 * Checks that the file exists, then either appends its file URL as one line to the log file named
 * by the environment variable or gives the URL to the desktop; each failure sets *error.
 */
#include "reports/desktop_open.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

bool OpenWithDesktop(const QString& path, QString* error) {
  if (!QFileInfo::exists(path)) {
    if (error) *error = QStringLiteral("File not found.");
    return false;
  }
  const QUrl url = QUrl::fromLocalFile(path);
  const QString log = qEnvironmentVariable("WENDLE_OPEN_LOG");
  if (!log.isEmpty()) {
    QFile file(log);
    if (!file.open(QIODevice::Append | QIODevice::Text) || file.write(url.toString().toUtf8() + '\n') < 0) {
      if (error) *error = file.errorString();
      return false;
    }
    return true;
  }
  if (!QDesktopServices::openUrl(url)) {
    if (error) *error = QStringLiteral("No program opens %1").arg(path);
    return false;
  }
  return true;
}
