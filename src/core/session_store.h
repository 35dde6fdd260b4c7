#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/session_profile.h"

// Outcome of a change to the stored profiles.
struct TSessionStoreResult {
  bool ok = true;
  QString error;  // why nothing (or not everything) was stored; ok is false
  // False when a password could not be kept because no secret store answered (or it
  // refused); secretNote says why. The profile itself is stored all the same.
  bool passwordsKept = true;
  QString secretNote;
  explicit operator bool() const { return ok; }
};

// A profile as read back.
struct TSessionRead {
  TSessionProfile profile;
  bool exists = false;
  // False when the secret store could not be asked: profile.password (and sshPassword)
  // are empty because they are unknown, and connecting must ask for them.
  bool passwordsKnown = true;
  QString secretNote;
  // Whether the key holds these values at all (the start page shows placeholders).
  bool hasHost = false;
  bool hasPort = false;
  bool hasUsername = false;
};

// One row of the Session manager's list: placeholders where a value is missing.
struct TSessionListEntry {
  QString name;
  QString host;  // "?????" when missing
  QString port;  // "??" when missing or not a number
};

// The stored connection profiles: one key per profile under
// "\Software\Brambleway\SQL\Sessions" of the registry layer, the key name being the
// profile name. Passwords (MySQL and SSH) never go to the registry file or the tunnel
// string: they are kept in the desktop's secret store under "profile:<name>:mysql" and
// "profile:<name>:ssh". A profile written by an older version with a plain "Password"
// value (or a password inside its tunnel string) is moved to the secret store when it is
// read, and the plain text is removed. Plain functions; each opens the registry for the
// one call.
namespace SessionStore {
QString SessionsKeyPath();  // "\Software\Brambleway\SQL\Sessions"
QString SecretKey(const QString& name, bool ssh);
// Whether passwords can be kept now; *why tells the user when not.
bool PasswordsCanBeKept(QString* why = nullptr);
}  // namespace SessionStore

// What a start-page tile shows of a profile: its name and the values Host, Port,
// Username and Version (with whether the key holds them).
struct TSessionSummary {
  QString name;
  QString host;
  int port = 0;
  QString username;
  int version = 0;
  bool hasHost = false;
  bool hasPort = false;
  bool hasUsername = false;
};

// Profile names in registry order (case-insensitive alphabetical).
QStringList SessionNames();
bool SessionExists(const QString& name);
QList<TSessionListEntry> SessionListEntries();
// Every profile's summary in registry order, read in one pass (start-up shows a tile per
// profile: it reads no more than the tiles show).
QList<TSessionSummary> SessionSummaries();

// Reads every value with its default (a missing profile reads as the defaults, with
// exists false; nothing is created). The SSL values are read only when Version > 0.
// Without withPasswords the secret store is not asked (for lists and tiles, which must
// not wait for it or make it prompt): the passwords stay empty and passwordsKnown false.
TSessionRead ReadSessionProfile(const QString& name, bool withPasswords = true);
// Writes, in this order, Host, Port, Username, Timeout, Compression, NoDebug,
// NoShutdown, Version, DefaultCharset, then ClientKey, ClientCert, CACert, Chiper when
// Version > 0, then Databases and Tunnel, into the key (created when missing); the
// passwords go to the secret store. Refused for an empty name.
TSessionStoreResult WriteSessionProfile(const QString& name, const TSessionProfile& profile);
// The edit mode: the profile stored as 'newName' replaces 'oldName'. The new key is
// written (and flushed) before the old one is removed; the old key's leftover values do
// not survive. Refused when 'newName' is another existing profile. With passwordsKnown
// false (the dialog was filled while the secret store did not answer) an empty password
// leaves the kept one as it is instead of removing it.
TSessionStoreResult ReplaceSessionProfile(const QString& oldName, const QString& newName,
                                          const TSessionProfile& profile, bool passwordsKnown = true);
// Removes the key and its stored passwords; a missing profile is no error.
TSessionStoreResult DeleteSessionProfile(const QString& name);
// Moves the profile with its values and passwords; the new key is written before the old
// one is removed. Refused (nothing changes) when the new name is empty or another
// profile of that name exists; a change of letter case only is allowed.
TSessionStoreResult RenameSessionProfile(const QString& oldName, const QString& newName);
// Username into the key, the password into the secret store ("Change User").
TSessionStoreResult WriteSessionCredentials(const QString& name, const QString& user, const QString& password);
