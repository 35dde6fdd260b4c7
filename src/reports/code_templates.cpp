/*
 * Finds, fills and writes code templates. Scan turns a folder into a TTemplateNode tree whose
 * leaves are ".tmpl" files. Fill swaps the six placeholders for the TTemplateContext values, and
 * MissingContext builds the warning for those whose value is empty. SeedFolder fills an empty user
 * folder from the shipped one before it is scanned. WriteText stores a filled text and keeps it
 * private when UsesPassword says it holds the password.
 */
#include "reports/code_templates.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace CodeTemplates {

namespace {

// Markers are matched with letter case, so "%mysqlhost%" stays in the text. Fill replaces all six;
// MissingContext checks only the last three.
const QString kHost = QStringLiteral("%MYSQLHOST%");
const QString kUser = QStringLiteral("%MYSQLUSER%");
const QString kPassword = QStringLiteral("%MYSQLPASSWORD%");
const QString kDatabase = QStringLiteral("%MYSQLDATABASE%");
const QString kTable = QStringLiteral("%MYSQLTABLE%");
const QString kField = QStringLiteral("%MYSQLFIELD%");

// Recurses depth first. Each folder lists its sub-folders before its files, and each group is
// sorted by name ignoring case. A sub-folder with no templates still becomes a node, with no
// children.
void ScanInto(TTemplateNode& node) {
  const QDir dir(node.path);
  for (const QFileInfo& info :
       dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    TTemplateNode child{info.fileName(), info.absoluteFilePath(), true, {}};
    ScanInto(child);
    node.children << child;
  }
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (IsTemplateFile(info.fileName())) node.children << TTemplateNode{info.fileName(), info.absoluteFilePath(), false, {}};
}

}  // namespace

bool IsTemplateFile(const QString& fileName) { return fileName.endsWith(QLatin1String(".tmpl"), Qt::CaseInsensitive); }

// The root's name is the last part of the path, and its path is cleaned ("a//b/" becomes "a/b"). A
// path that is not a directory returns the root with no children.
TTemplateNode Scan(const QString& folder) {
  TTemplateNode root{QFileInfo(folder).fileName(), QDir::cleanPath(folder), true, {}};
  if (QFileInfo(folder).isDir()) ScanInto(root);
  return root;
}

// An empty context value removes its placeholder from the text.
QString Fill(const QString& text, const TTemplateContext& context) {
  QString out = text;
  out.replace(kHost, context.host);
  out.replace(kUser, context.user);
  out.replace(kPassword, context.password);
  out.replace(kDatabase, context.database);
  out.replace(kTable, context.table);
  out.replace(kField, context.field);
  return out;
}

// Example: a text using %MYSQLDATABASE% and %MYSQLTABLE% with both values empty gives " DATABASE
// not available; TABLE not available". The leading space stays. Text using neither gives an empty
// string.
QString MissingContext(const QString& text, const TTemplateContext& context) {
  QString warning;
  if (text.contains(kDatabase) && context.database.isEmpty()) warning += QStringLiteral(" DATABASE not available;");
  if (text.contains(kTable) && context.table.isEmpty()) warning += QStringLiteral(" TABLE not available;");
  if (text.contains(kField) && context.field.isEmpty()) warning += QStringLiteral(" FIELD not available;");
  if (warning.endsWith(QLatin1Char(';'))) warning.chop(1);
  return warning;
}

bool UsesPassword(const QString& text) { return text.contains(kPassword); }

bool SeedFolder(const QString& target, const QString& shipped, QString* error) {
  const QDir targetDir(target);
  // Any entry, hidden ones too, counts as content; seeding is then skipped and reported as
  // success.
  if (targetDir.exists() && !targetDir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) return true;
  if (!QDir().mkpath(target)) {
    if (error) *error = QStringLiteral("Cannot create %1").arg(target);
    return false;
  }
  const QDir source(shipped);
  // With no shipped folder, the target is left created and empty, and the call still succeeds.
  if (!source.exists()) return true;
  QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    // The relative path rebuilds the shipped sub-folder layout under target; mkpath creates each
    // missing parent.
    const QString relative = source.relativeFilePath(file);
    const QString destination = targetDir.filePath(relative);
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()) || !QFile::copy(file, destination)) {
      if (error) *error = QStringLiteral("Cannot copy %1 to %2").arg(file, destination);
      // The first failure stops the copy; files copied before it stay in place.
      return false;
    }
    // Installed files may be read-only; the user's copies are theirs to edit.
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return true;
}

bool WriteText(const QString& path, const QString& text, bool holdsPassword, QString* error) {
  // QSaveFile writes to a temporary file and renames it over path only on commit. A failed call
  // therefore leaves any existing file as it was.
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  // The new file is private before the password reaches it; QSaveFile renames it over
  // an existing one, so that one's looser mode does not carry over.
  if (ok && holdsPassword) ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (ok) ok = file.write(text.toUtf8()) >= 0 && file.commit();
  if (!ok) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    file.cancelWriting();
    return false;
  }
  return true;
}

}  // namespace CodeTemplates
