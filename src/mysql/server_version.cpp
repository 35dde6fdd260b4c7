#include "mysql/server_version.h"

#include <QStringList>

namespace {

// The digits a part starts with: "36-0ubuntu0" is release 36, "9-log" is 9.
int LeadingNumber(const QString& text) {
  const QString t = text.trimmed();
  int n = 0;
  for (qsizetype i = 0; i < t.size() && i < 9; ++i) {
    const char16_t c = t.at(i).unicode();
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
  }
  return n;
}

QString WithoutCompatibilityPrefix(const QString& versionText) {
  // MariaDB 10+ announces itself as "5.5.5-10.x.y-MariaDB" to clients that
  // predate it; the numbers that matter follow the prefix.
  static const QString prefix = QStringLiteral("5.5.5-");
  const QString v = versionText.trimmed();
  if (v.startsWith(prefix) && v.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)) return v.mid(prefix.size());
  return v;
}

}  // namespace

TServerVersion ParseServerVersion(const QString& versionText) {
  TServerVersion v;
  QString rest = WithoutCompatibilityPrefix(versionText);

  int dot = rest.indexOf(QLatin1Char('.'));
  v.major = LeadingNumber(dot < 0 ? rest : rest.left(dot));
  rest = dot < 0 ? QString() : rest.mid(dot + 1);

  dot = rest.indexOf(QLatin1Char('.'));
  v.minor = LeadingNumber(dot < 0 ? rest : rest.left(dot));
  rest = dot < 0 ? QString() : rest.mid(dot + 1);

  // The release ends where its digits do; a suffix may hold dots of its own
  // ("8.0.36-0ubuntu0.22.04.1").
  v.release = LeadingNumber(rest);

  // INFORMATION_SCHEMA.TRIGGERS arrived in 5.0.10 (5.0.9 already answered for it);
  // every later major version has it.
  v.triggersViewSupported = v.major > 5 || (v.major == 5 && (v.minor >= 1 || v.release >= 9));
  v.versionClass = VersionClass(versionText);
  return v;
}

int VersionClass(const QString& versionText) {
  const QString v = versionText.trimmed();
  if (v.startsWith(QLatin1String("4.0"))) return 1;
  if (v.startsWith(QLatin1String("4.1"))) return 2;
  const int dot = v.indexOf(QLatin1Char('.'));
  if (dot <= 0) return 0;
  bool ok = false;
  const int major = v.left(dot).toInt(&ok);
  return ok && major >= 5 ? 3 : 0;
}

bool IsLocalHost(const QString& host) {
  const QString h = host.trimmed().toLower();
  if (h == QLatin1String("localhost") || h == QLatin1String("::1")) return true;
  // Every address of 127.0.0.0/8 is this machine's loopback, not only 127.0.0.1.
  const QStringList parts = h.split(QLatin1Char('.'));
  if (parts.size() != 4 || parts.first() != QLatin1String("127")) return false;
  for (const QString& part : parts) {
    bool ok = false;
    const int n = part.toInt(&ok);
    if (!ok || n < 0 || n > 255) return false;
  }
  return true;
}
