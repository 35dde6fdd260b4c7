#include "platform/atomic_file.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         const TAtomicWriteOptions& options) {
  QSaveFile file(path);
  file.setDirectWriteFallback(options.directWriteFallback);
  // Unbuffered, so a short write (a full disk) shows in write()'s count: a buffered
  // flush that writes only part of the data still lets commit() succeed.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (options.permissions && !file.setPermissions(options.permissions)) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (error) *error = file.error() == QFileDevice::NoError ? QStringLiteral("Disk full") : file.errorString();
    file.cancelWriting();
    return false;
  }
  // commit() syncs and renames; when it fails the temporary file goes and the old stays.
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
