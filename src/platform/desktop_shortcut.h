#pragma once

#include <QString>

// "Put shortcut on desktop": a Desktop Entry launcher that starts the program with a
// profile name as its one argument, so opening it connects with that profile. Plain
// functions; the start page calls PutShortcutOnDesktop.
namespace TDesktopShortcut {

// The launcher's file name: the profile name (or "Shortcut to secure conection" when it
// is empty) with each of  " * / : < > ? \  replaced by a blank, plus ".desktop".
QString FileName(const QString& profileName);

// One argument of an Exec line, quoted by the Desktop Entry rules: in double quotes,
// with " ` $ \ escaped by a backslash and % doubled. The result still needs the key
// file's own string escaping (ExecLine does both).
QString QuoteExecArgument(const QString& argument);

// The Exec value as it stands in the file: program and profile name, each quoted.
QString ExecLine(const QString& program, const QString& profileName);

// The whole launcher file.
QString EntryText(const QString& program, const QString& profileName, const QString& icon);

// The desktop folder: $XDG_DESKTOP_DIR when set, else the user's desktop folder from
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop.
QString DesktopFolder();

// Writes the launcher into 'folder' (default: DesktopFolder(), created when missing),
// replacing one of the same name, atomically and executable. 'program' defaults to the
// running program. The file's path on success; empty with *error otherwise.
QString Put(const QString& profileName, QString* error, const QString& folder = QString(),
            const QString& program = QString());

}  // namespace TDesktopShortcut
