/*
 * Turns SQL files' bytes into editor text and back. DecodeSqlText picks the encoding, ReadSqlFile
 * adds line-break and trailing-space normalisation on top of it, and WriteSqlFile writes UTF-8
 * through the atomic file writer.
 */
#include "core/sql_text_file.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/atomic_file.h"

QString DecodeSqlText(const QByteArray& bytes, bool* fallback) {
  if (fallback) *fallback = false;
  // The rest after a UTF-8 mark is decoded without a validity check, so no fallback is reported
  // for such a file.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    QString text = utf16.decode(bytes.mid(2));
    // A UTF-16 text that fails to decode is then tried as UTF-8, mark included, and after that as
    // Latin-1.
    if (!utf16.hasError()) return text;
  }
  QStringDecoder utf8(QStringConverter::Utf8);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  if (fallback) *fallback = true;
  // Latin-1 maps each byte to one character, so nothing of the file is lost.
  return QString::fromLatin1(bytes);
}

bool ReadSqlFile(const QString& path, QString* text, QString* error, bool* fallback) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read the file %1: %2").arg(path, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("Cannot read the file %1: %2").arg(path, file.errorString());
    return false;
  }
  QString t = DecodeSqlText(bytes, fallback);
  // CR LF is replaced before a lone CR, so "a\r\nb" gets one line break, not two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Trailing characters go by QChar::isSpace, so "SELECT 1;\n\n  " ends at ";"; *text is set only
  // on success.
  int end = t.size();
  while (end > 0 && t.at(end - 1).isSpace()) --end;
  t.truncate(end);
  *text = t;
  return true;
}

bool WriteSqlFile(const QString& path, const QString& text, QString* error) {
  QByteArray bytes = text.toUtf8();
  // An empty text is written as an empty file; any other text gets one line break added when it
  // has none at its end.
  if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
  // A file the user may change in a folder that takes no new files is still written.
  TAtomicWriteOptions options;
  options.directWriteFallback = true;
  QString why;
  if (WriteFileAtomically(path, bytes, &why, options)) return true;
  if (error) *error = QStringLiteral("Cannot write the file %1: %2").arg(path, why);
  return false;
}
