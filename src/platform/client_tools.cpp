/*
 * Picks a client tool's path in a folder: the classic name first, then its MariaDB name. When
 * neither exists, the classic path comes back, so the caller reports that name.
 */
#include "platform/client_tools.h"

#include <QFileInfo>

namespace {

QString MariaDbName(const QString& tool) {
  if (tool == QLatin1String("mysql")) return QStringLiteral("mariadb");
  // mid(5) drops "mysql": "mysqldump" becomes "mariadb-dump"; names not starting with "mysql" have
  // no other name.
  if (tool.startsWith(QLatin1String("mysql"))) return QStringLiteral("mariadb-") + tool.mid(5);
  return QString();
}

}  // namespace

bool ClientToolPresent(const QString& path) {
  const QFileInfo f(path);
  return f.isFile() && f.isExecutable();
}

QString ClientToolPath(const QString& folder, const QString& tool) {
  QString base = folder;
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  const QString classic = base + tool;
  if (ClientToolPresent(classic)) return classic;
  const QString other = MariaDbName(tool);
  if (!other.isEmpty() && ClientToolPresent(base + other)) return base + other;
  return classic;
}
