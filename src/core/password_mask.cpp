#include "core/password_mask.h"

#include <QRegularExpression>

namespace {

// A single- or double-quoted SQL string with backslash escapes and doubled quotes.
const QString kQuoted = QStringLiteral(R"(('(?:[^'\\]|\\.|'')*'|"(?:[^"\\]|\\.|"")*"))");

}  // namespace

QString MaskPasswords(const QString& text) {
  // Cheap test first: most journal lines hold none of the words.
  if (!text.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive) &&
      !text.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive))
    return text;
  static const QRegularExpression patterns[] = {
      // IDENTIFIED BY 'x', IDENTIFIED BY PASSWORD 'hash'
      QRegularExpression(QStringLiteral(R"((\bIDENTIFIED\s+BY\s+(?:PASSWORD\s+)?))") + kQuoted,
                         QRegularExpression::CaseInsensitiveOption),
      // IDENTIFIED VIA|WITH plugin USING|AS 'x' (also PASSWORD('x') forms handled below)
      QRegularExpression(QStringLiteral(R"((\bIDENTIFIED\s+(?:VIA|WITH)\s+\w+\s+(?:USING|AS)\s+))") + kQuoted,
                         QRegularExpression::CaseInsensitiveOption),
      // PASSWORD('x'), OLD_PASSWORD('x')
      QRegularExpression(QStringLiteral(R"((\b(?:OLD_)?PASSWORD\s*\(\s*))") + kQuoted,
                         QRegularExpression::CaseInsensitiveOption),
      // SET PASSWORD [FOR u] = 'x', MASTER_PASSWORD = 'x', PASSWORD = 'x'
      QRegularExpression(QStringLiteral(R"((\b(?:MASTER_)?PASSWORD\b(?:[^=;'"]|'[^']*'|"[^"]*")*=\s*))") + kQuoted,
                         QRegularExpression::CaseInsensitiveOption),
  };
  QString out = text;
  for (const QRegularExpression& re : patterns) out.replace(re, QStringLiteral("\\1'***'"));
  return out;
}
