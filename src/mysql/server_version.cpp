#include "server_version.h"

namespace {

int LeadingNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString WithoutCompatibilityPrefix(const QString& versionText) {
  // MariaDB 10+ announces itself as "5.5.5-10.x.y-MariaDB" to clients that
  // predate it; the numbers that matter follow the prefix.
  static const QString prefix = QStringLiteral("5.5.5-");
  const QString v = versionText.trimmed();
  if (v.startsWith(prefix) && v.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive))
    return v.mid(prefix.size());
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

  int cut = rest.indexOf(QLatin1Char('.'));
  if (cut < 0) cut = rest.indexOf(QLatin1Char('-'));
  v.release = LeadingNumber(cut < 0 ? rest : rest.left(cut));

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
  return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1");
}
