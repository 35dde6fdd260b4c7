/*
 * Opens a path for reading only after fstat on the opened descriptor shows a regular file, so the
 * check and the read concern the same file. The other two functions build on OpenRegularFile.
 * Results are Opened, Missing (only for ENOENT) or Failed, with the reason in *error when one is
 * given.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

TFileOpen OpenRegularFile(const QString& path, QFile* file, QString* error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  // It changes nothing for a regular file, which is all that is read here.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return TFileOpen::Missing;
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return TFileOpen::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = QStringLiteral("not a regular file");
    return TFileOpen::Failed;
  }
  // On success QFile owns the descriptor and closes it itself; on failure it is closed here.
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    if (error) *error = file->errorString();
    return TFileOpen::Failed;
  }
  return TFileOpen::Opened;
}

TFileOpen ReadRegularFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes) {
  bytes->clear();
  QFile file;
  const TFileOpen opened = OpenRegularFile(path, &file, error);
  if (opened != TFileOpen::Opened) return opened;
  // The size is checked before any byte is read.
  if (file.size() > maxBytes) {
    if (error) *error = QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
    return TFileOpen::Failed;
  }
  *bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    // A Failed answer always leaves *bytes empty, so part of a file is never taken for all of it.
    bytes->clear();
    return TFileOpen::Failed;
  }
  return TFileOpen::Opened;
}

bool FileReadableOrMissing(const QString& path, QString* why) {
  QFile file;
  // Only Failed counts against the file: a missing file holds nothing that could be lost.
  return OpenRegularFile(path, &file, why) != TFileOpen::Failed;
}
