#pragma once

#include <QString>

// What the program knows of the connected server's generation, read from its version
// text once per connect. Plain values; the main window keeps one for the open connection.
struct TServerVersion {
  int major = 0;
  int minor = 0;
  int release = 0;
  bool triggersViewSupported = false;
  int versionClass = 0;  // 1 = 4.0, 2 = 4.1, 3 = 5 and later, 0 = unknown
};

// Splits "major.minor.release[-suffix]" into numbers. A "5.5.5-" prefix that some
// servers put before their real version for old clients is skipped.
TServerVersion ParseServerVersion(const QString& versionText);
int VersionClass(const QString& versionText);
bool IsLocalHost(const QString& host);
