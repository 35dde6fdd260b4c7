/*
 * Resolves shipped files by testing one path beside the program's folder and, when nothing of the
 * expected kind is there, returning the installed location without checking that it exists.
 * Folders are tested with isDir and single files with isFile.
 */
#include "platform/install_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// WENDLE_INSTALLED_*: the installed folders relative to the program's folder, given
// by the install rules (src/platform/CMakeLists.txt).

namespace InstallPaths {

namespace {

// cleanPath collapses the relative part, so "/opt/app/bin" joined with "../lib" gives
// "/opt/app/lib".
QString Installed(const QString& programFolder, const char* relative) {
  return QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(relative));
}

QString Beside(const QString& programFolder, const QString& name) {
  return QDir::cleanPath(programFolder + QLatin1Char('/') + name);
}

}  // namespace

QString ProgramFolder() {
  // Before QCoreApplication exists, applicationDirPath cannot be asked, so the folder is taken
  // from the target of the /proc/self/exe link.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString HelpFolder(const QString& programFolder) {
  const QString beside = Beside(programFolder, QStringLiteral("help"));
  return QFileInfo(beside).isDir() ? beside : Installed(programFolder, WENDLE_INSTALLED_HELP);
}

QString GeneratorsFolder(const QString& programFolder) {
  const QString beside = Beside(programFolder, QStringLiteral("generators"));
  return QFileInfo(beside).isDir() ? beside : Installed(programFolder, WENDLE_INSTALLED_GENERATORS);
}

// Looks for English.lng instead of a folder because the language files lie directly in the program
// folder in the build tree.
QString LanguageFolder(const QString& programFolder) {
  // English.lng is always shipped: where it is, the other languages are.
  if (QFileInfo(Beside(programFolder, QStringLiteral("English.lng"))).isFile()) return QDir::cleanPath(programFolder);
  return Installed(programFolder, WENDLE_INSTALLED_LANG);
}

QString ModuleFile(const QString& fileName, const QString& programFolder) {
  const QString beside = Beside(programFolder, fileName);
  // Only the folder is cleaned; the file name is appended as given.
  return QFileInfo(beside).isFile() ? beside
                                    : Installed(programFolder, WENDLE_INSTALLED_MODULES) + QLatin1Char('/') + fileName;
}

QString HelperProgram(const QString& name, const QString& programFolder) {
  const QString beside = Beside(programFolder, name);
  return QFileInfo(beside).isFile() ? beside
                                    : Installed(programFolder, WENDLE_INSTALLED_HELPERS) + QLatin1Char('/') + name;
}

}  // namespace InstallPaths
