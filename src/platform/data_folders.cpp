/*
 * Builds every per-user path of the program from one configuration root, computed again on each
 * call from XDG_CONFIG_HOME or the home folder, so a changed environment moves every path at once.
 * Prepare creates the data, temp and reports/default folders and narrows the temp folder's
 * permissions; the bin folder is named but never created here.
 */
#include "platform/data_folders.h"

#include "platform/install_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace TDataFolders {

QString ConfigRoot() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and the home
  // folder's .config is used.
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return QDir::cleanPath(base + QStringLiteral("/Brambleway"));
}

QString DataFolder() { return ConfigRoot() + QStringLiteral("/Velmora"); }
QString TempFolder() { return DataFolder() + QStringLiteral("/temp"); }
QString BinFolder() { return DataFolder() + QStringLiteral("/bin"); }
QString ReportsFolder() { return DataFolder() + QStringLiteral("/reports"); }
QString SettingsFile() { return DataFolder() + QStringLiteral("/tarnwick.cfg"); }
QString HistoryFile() { return DataFolder() + QStringLiteral("/history_sql.dat"); }
QString ErrorLogFile() { return TempFolder() + QStringLiteral("/sql_err.log"); }
QString LanguageChoiceFile() { return ConfigRoot() + QStringLiteral("/wendle.ini"); }
QString RegistryFile() { return ConfigRoot() + QStringLiteral("/registry.conf"); }

QString ProgramFolder() { return InstallPaths::ProgramFolder(); }

QString HelpFolder() { return InstallPaths::HelpFolder(); }

bool Prepare(QString* error) {
  // mkpath also makes missing parents and succeeds for an existing folder; the first folder that
  // cannot be made stops the loop.
  for (const QString& folder : {DataFolder(), TempFolder(), ReportsFolder() + QStringLiteral("/default")}) {
    if (!QDir().mkpath(folder)) {
      if (error) *error = QStringLiteral("Cannot create the folder %1").arg(folder);
      return false;
    }
  }
  // The temp folder receives dumps and cell contents: private to the user.
  QFile::setPermissions(TempFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return true;
}

}  // namespace TDataFolders
