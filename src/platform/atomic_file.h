#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

struct TAtomicWriteOptions {
  // Set on the new file before it replaces the old one (empty: the usual ones).
  QFileDevice::Permissions permissions = {};
  // Write in place when the folder takes no new files (the file itself is writable).
  bool directWriteFallback = false;
};

// Replaces the file with bytes in one step: a crash, a full disk or any failed write
// leaves the old file as it was. False with *error (the reason) on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         const TAtomicWriteOptions& options = {});
