#pragma once

#include <sys/types.h>

#include <QString>

// The result flag grantwell leaves for wendle: value "grantwell" of the key
// \Software\Brambleway\Misc in the invoking user's classes.conf (the registry layer's
// file format). grantwell runs as root: every file of the user's is written with that
// user's identity (effective IDs switched for the write), so the file belongs to the
// user and a link in the user's folders can reach nothing the user could not write.

// The user grantwell acts for: PKEXEC_UID when pkexec started it, else the real user.
uid_t InvokingUser();
// Its name ("uid N" when it has none).
QString InvokingUserName();
// The user's config root: XDG_CONFIG_HOME when set (a direct start), else the home's
// .config; with "/Brambleway".
QString UserConfigRoot();
// Writes the flag; false when it could not be written.
bool WriteResultFlag(bool success);
// Records the language file used in <config root>/grantwell.ini.
void RecordLanguage(const QString& file);
