/*
 * Produces and writes a Desktop Entry launcher for a connection profile. The profile name becomes
 * a file name with the forbidden characters blanked. The program and the profile are each quoted
 * by the Exec rules, and the whole Exec value then gets the key file's string escaping: quoting
 * must come first, or the key file's escapes would be quoted again. Put picks the folder and
 * program, then writes the text as UTF-8 in one atomic step with execute permissions, since
 * desktops start only executable launchers.
 */
#include "platform/desktop_shortcut.h"

#include "platform/atomic_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace TDesktopShortcut {

namespace {

// No program icon file is shipped yet; a standard theme icon stands in for it.
const QString kIconName = QStringLiteral("network-server");

// Escapes of a key file's string values: backslash, control characters, and a leading
// blank, which readers would otherwise strip.
QString EscapeKeyFileString(const QString& value) {
  QString out;
  out.reserve(value.size() + 8);
  bool leading = true;
  for (const QChar c : value) {
    // Only blanks before the first other character become \s: "  a b" is written as "\s\sa b".
    if (c == QLatin1Char(' ') && leading) {
      out += QLatin1String("\\s");
      continue;
    }
    leading = false;
    if (c == QLatin1Char('\\'))
      out += QLatin1String("\\\\");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else if (c == QLatin1Char('\t'))
      out += QLatin1String("\\t");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else
      out += c;
  }
  return out;
}

}  // namespace

QString FileName(const QString& profileName) {
  // An empty profile name still yields a usable file name.
  QString name = profileName.isEmpty() ? QStringLiteral("Shortcut to secure conection") : profileName;
  for (QChar& c : name) {
    // Each of these characters becomes a blank, one for one: "a/b?" gives "a b .desktop" before
    // the suffix is added.
    if (QStringView(u"\"*/:<>?\\").contains(c)) c = QLatin1Char(' ');
  }
  return name + QStringLiteral(".desktop");
}

QString QuoteExecArgument(const QString& argument) {
  QString out = QStringLiteral("\"");
  for (const QChar c : argument) {
    // Inside double quotes these four characters keep a special meaning, so each gets a backslash.
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    out += c;
  }
  out += QLatin1Char('"');
  // Doubled after quoting, as a single % would start a field code: "50%" becomes "\"50%%\"".
  out.replace(QLatin1Char('%'), QLatin1String("%%"));
  return out;
}

QString ExecLine(const QString& program, const QString& profileName) {
  // Backslashes are escaped twice: the profile a\b is quoted to "a\\b", and key-file escaping
  // turns that into "a\\\\b" in the file.
  return EscapeKeyFileString(QuoteExecArgument(program) + QLatin1Char(' ') + QuoteExecArgument(profileName));
}

QString EntryText(const QString& program, const QString& profileName, const QString& icon) {
  QString text = QStringLiteral("[Desktop Entry]\n");
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Version=1.0\n");
  text += QStringLiteral("Name=") + EscapeKeyFileString(profileName) + QLatin1Char('\n');
  text += QStringLiteral("Comment=Connection to MySQL folder via Orvalis Corvane\n");
  text += QStringLiteral("Exec=") + ExecLine(program, profileName) + QLatin1Char('\n');
  // The launcher starts in the program's own folder.
  text += QStringLiteral("Path=") + EscapeKeyFileString(QFileInfo(program).absolutePath()) + QLatin1Char('\n');
  text += QStringLiteral("Icon=") + EscapeKeyFileString(icon) + QLatin1Char('\n');
  text += QStringLiteral("Terminal=false\n");
  return text;
}

QString DesktopFolder() {
  const QString fromEnvironment = qEnvironmentVariable("XDG_DESKTOP_DIR");
  // A relative XDG_DESKTOP_DIR is ignored.
  if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) return QDir::cleanPath(fromEnvironment);
  // Qt reads user-dirs.dirs and falls back to ~/Desktop.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // When Qt knows no desktop location, ~/Desktop is used.
  return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : folder;
}

QString Put(const QString& profileName, QString* error, const QString& folder, const QString& program) {
  // Empty arguments choose the desktop folder and the running program.
  const QString target = folder.isEmpty() ? DesktopFolder() : folder;
  const QString exe = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
  if (!QDir().mkpath(target)) {
    if (error) *error = QStringLiteral("Cannot create the folder %1").arg(target);
    return QString();
  }
  const QString path = QDir(target).filePath(FileName(profileName));
  // Desktops start only launchers that are executable.
  TAtomicWriteOptions options;
  // 0755: read and run for everyone, write only for the owner.
  options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
  QString why;
  // The failing path and the write error's reason go into *error together, and the return value is
  // then empty.
  if (!WriteFileAtomically(path, EntryText(exe, profileName, kIconName).toUtf8(), &why, options)) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
    return QString();
  }
  return path;
}

}  // namespace TDesktopShortcut
