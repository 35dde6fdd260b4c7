#pragma once

#include <QRect>
#include <QString>

// Process-wide preferences read from the settings file at start and written at exit,
// and the tools folder with the flags of the client tools found in it. One instance,
// reached through Settings().
struct TAppSettings {
  // AppSettings
  bool displayCommonTasks = true;
  bool displayMyConnections = true;
  bool displayMySQLServices = true;
  bool doShowWarnings = true;
  bool hideSysDB = false;
  bool displayErrorDialogs = true;
  bool logErrors = true;
  // QueryBuilder
  bool doUseGroupBy = false;
  bool doBuilderEnabled = true;
  // Style: the last normal placement of the main window
  QString theme = QStringLiteral("Default");
  bool maximized = false;
  QRect placement{10, 10, 780, 580};

  // Tools folder (registry layer) and what it holds.
  QString toolsFolder = QStringLiteral("/usr/bin");
  QString charsetsFolder = QStringLiteral("/usr/share/mysql/charsets");
  bool hasCheckTool = false;
  bool hasDumpTool = false;
  bool hasImportTool = false;
  bool hasClientTool = false;

  void Load(const QString& settingsFile);
  // Writes to a temporary file and renames it, so a crash never leaves half a file.
  bool Save(const QString& settingsFile) const;
  void LoadToolPaths(const QString& registryFile);
  bool SaveToolPaths(const QString& registryFile) const;
  void RecomputeToolFlags();
  QString ToolPath(const QString& tool) const;  // toolsFolder + "/" + tool
};

TAppSettings& Settings();
