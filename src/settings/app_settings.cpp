#include "app_settings.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {

bool ReadBool(const QSettings& s, const QString& key, bool fallback) {
  const QVariant v = s.value(key);
  if (!v.isValid()) return fallback;
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok);
  return ok ? n != 0 : fallback;
}

int ReadInt(const QSettings& s, const QString& key, int fallback) {
  bool ok = false;
  const int n = s.value(key).toString().trimmed().toInt(&ok);
  return ok ? n : fallback;
}

const QString kPathsGroup = QStringLiteral("Software/Brambleway/SQL/Paths");

}  // namespace

TAppSettings& Settings() {
  static TAppSettings settings;
  return settings;
}

void TAppSettings::Load(const QString& settingsFile) {
  const QSettings s(settingsFile, QSettings::IniFormat);
  const TAppSettings d;
  displayCommonTasks = ReadBool(s, QStringLiteral("AppSettings/DisplayCommonTasks"), d.displayCommonTasks);
  displayMyConnections = ReadBool(s, QStringLiteral("AppSettings/DisplayMyConnections"), d.displayMyConnections);
  displayMySQLServices = ReadBool(s, QStringLiteral("AppSettings/DisplayMySQLServices"), d.displayMySQLServices);
  doShowWarnings = ReadBool(s, QStringLiteral("AppSettings/DoShowWarnings"), d.doShowWarnings);
  hideSysDB = ReadBool(s, QStringLiteral("AppSettings/HideSysDB"), d.hideSysDB);
  displayErrorDialogs = ReadBool(s, QStringLiteral("AppSettings/DisplayErrorDialogs"), d.displayErrorDialogs);
  logErrors = ReadBool(s, QStringLiteral("AppSettings/LogErrors"), d.logErrors);
  doUseGroupBy = ReadBool(s, QStringLiteral("QueryBuilder/DoUseGroupBy"), d.doUseGroupBy);
  doBuilderEnabled = ReadBool(s, QStringLiteral("QueryBuilder/DoBuilderEnabled"), d.doBuilderEnabled);
  theme = s.value(QStringLiteral("Style/Theme"), d.theme).toString();
  maximized = ReadBool(s, QStringLiteral("Style/Maximized"), d.maximized);
  placement = QRect(ReadInt(s, QStringLiteral("Style/Left"), d.placement.left()),
                    ReadInt(s, QStringLiteral("Style/Top"), d.placement.top()),
                    qMax(100, ReadInt(s, QStringLiteral("Style/Width"), d.placement.width())),
                    qMax(100, ReadInt(s, QStringLiteral("Style/Heigth"), d.placement.height())));
}

bool TAppSettings::Save(const QString& settingsFile) const {
  // QSettings writes through its own temporary file; the explicit sync reports failures.
  QSettings s(settingsFile, QSettings::IniFormat);
  auto b = [](bool v) { return v ? 1 : 0; };
  s.setValue(QStringLiteral("AppSettings/DisplayCommonTasks"), b(displayCommonTasks));
  s.setValue(QStringLiteral("AppSettings/DisplayMyConnections"), b(displayMyConnections));
  s.setValue(QStringLiteral("AppSettings/DisplayMySQLServices"), b(displayMySQLServices));
  s.setValue(QStringLiteral("AppSettings/DoShowWarnings"), b(doShowWarnings));
  s.setValue(QStringLiteral("AppSettings/HideSysDB"), b(hideSysDB));
  s.setValue(QStringLiteral("AppSettings/DisplayErrorDialogs"), b(displayErrorDialogs));
  s.setValue(QStringLiteral("AppSettings/LogErrors"), b(logErrors));
  s.setValue(QStringLiteral("QueryBuilder/DoUseGroupBy"), b(doUseGroupBy));
  s.setValue(QStringLiteral("QueryBuilder/DoBuilderEnabled"), b(doBuilderEnabled));
  s.setValue(QStringLiteral("Style/Theme"), theme);
  s.setValue(QStringLiteral("Style/Maximized"), b(maximized));
  s.setValue(QStringLiteral("Style/Left"), placement.left());
  s.setValue(QStringLiteral("Style/Top"), placement.top());
  s.setValue(QStringLiteral("Style/Width"), placement.width());
  s.setValue(QStringLiteral("Style/Heigth"), placement.height());
  s.sync();
  return s.status() == QSettings::NoError;
}

void TAppSettings::LoadToolPaths(const QString& registryFile) {
  const QSettings s(registryFile, QSettings::IniFormat);
  toolsFolder = s.value(kPathsGroup + QStringLiteral("/MySQLBinDir"), toolsFolder).toString();
  charsetsFolder = s.value(kPathsGroup + QStringLiteral("/MySQLCharsetsDir"), charsetsFolder).toString();
  RecomputeToolFlags();
}

bool TAppSettings::SaveToolPaths(const QString& registryFile) const {
  QSettings s(registryFile, QSettings::IniFormat);
  s.setValue(kPathsGroup + QStringLiteral("/MySQLBinDir"), toolsFolder);
  s.setValue(kPathsGroup + QStringLiteral("/MySQLCharsetsDir"), charsetsFolder);
  s.sync();
  return s.status() == QSettings::NoError;
}

QString TAppSettings::ToolPath(const QString& tool) const {
  QString folder = toolsFolder;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + tool;
}

void TAppSettings::RecomputeToolFlags() {
  auto present = [this](const char* tool) {
    const QFileInfo f(ToolPath(QString::fromLatin1(tool)));
    return f.isFile() && f.isExecutable();
  };
  hasCheckTool = present("mysqlcheck");
  hasDumpTool = present("mysqldump");
  hasImportTool = present("mysqlimport");
  hasClientTool = present("mysql");
}
