/*
 * Keeps connection profiles as registry keys under one sessions path, with their passwords in the
 * secret store, and each profile function opens its own registry. ProfileValues turns a profile
 * into a key's ordered values and strips any password from the tunnel string. KeepSecret and
 * KeepSecrets then store or remove the MySQL and SSH passwords under the key's stored name.
 * Reading recalls those passwords and moves plain ones left in the key or the tunnel into the
 * store. Replace and rename write the new key and carry the passwords over before dropping what
 * belongs to the old name.
 */
#include "core/session_store.h"

#include "platform/registry.h"
#include "platform/secret_store.h"

namespace {

const QString kSessionsPath = QStringLiteral("\\Software\\Brambleway\\SQL\\Sessions");
const QString kPasswordValue = QStringLiteral("Password");

TRegistryKey SessionKey(const QString& name) { return TRegistryKey::FromPath(kSessionsPath).Child(name); }

// The human-readable label stored with a secret, naming the profile and which of its two passwords
// it is.
QString SecretLabel(const QString& name, bool ssh) {
  return QStringLiteral("Corvane connection \"%1\" (%2 password)")
      .arg(name, ssh ? QStringLiteral("SSH") : QStringLiteral("MySQL"));
}

// Parses with a default current, so any enabled tunnel without -i counts as a password tunnel. An
// empty string is not enabled and gives false.
bool TunnelUsesPassword(const QString& tunnel) {
  const TSshSettings ssh = ParseTunnelArguments(tunnel);
  return ssh.enabled && !ssh.keyFileMethod;
}

// An older tunnel string may carry the SSH password after "-pw". Gives the password and
// the string as the dialog writes it today (empty -pw); false when there is none.
bool SplitTunnelPassword(const QString& tunnel, QString* password, QString* clean) {
  const QStringList tokens = SplitCommaText(tunnel);
  const int at = tokens.indexOf(QStringLiteral("-pw"));
  // The last token is the host, never a password.
  if (at < 0 || at + 1 >= tokens.size() - 1 || tokens[at + 1].isEmpty()) return false;
  *password = tokens[at + 1];
  QString localPort;
  const int forward = tokens.indexOf(QStringLiteral("-L"));
  // ParseTunnelArguments keeps only the MySQL port, so the local port is taken from the part of
  // the -L value before its first colon to rebuild the string.
  if (forward >= 0 && forward + 1 < tokens.size()) localPort = tokens[forward + 1].section(QLatin1Char(':'), 0, 0);
  *clean = BuildTunnelArguments(ParseTunnelArguments(tunnel), localPort);
  return true;
}

QList<TRegistryValue> ProfileValues(const TSessionProfile& p) {
  QList<TRegistryValue> v;
  v << TRegistryValue::String(QStringLiteral("Host"), p.host) << TRegistryValue::Integer(QStringLiteral("Port"), p.port)
    << TRegistryValue::String(QStringLiteral("Username"), p.username)
    << TRegistryValue::Integer(QStringLiteral("Timeout"), p.timeout)
    << TRegistryValue::Boolean(QStringLiteral("Compression"), p.compression)
    << TRegistryValue::Boolean(QStringLiteral("NoDebug"), p.noDebug)
    << TRegistryValue::Boolean(QStringLiteral("NoShutdown"), p.noShutdown)
    << TRegistryValue::Integer(QStringLiteral("Version"), p.version)
    << TRegistryValue::String(QStringLiteral("DefaultCharset"), p.defaultCharset);
  // The SSL file names and cipher are written only for an SSL profile, matching how
  // ReadSessionProfile reads them back.
  if (p.UseSSL()) {
    v << TRegistryValue::String(QStringLiteral("ClientKey"), p.clientKey)
      << TRegistryValue::String(QStringLiteral("ClientCert"), p.clientCert)
      << TRegistryValue::String(QStringLiteral("CACert"), p.caCert)
      << TRegistryValue::String(QStringLiteral("Chiper"), p.cipher);
  }
  // Whatever the caller hands over, the tunnel string never carries the password.
  QString tunnel = p.tunnel;
  QString ignored;
  QString clean;
  if (SplitTunnelPassword(tunnel, &ignored, &clean)) tunnel = clean;
  v << TRegistryValue::String(QStringLiteral("Databases"), p.databases)
    << TRegistryValue::String(QStringLiteral("Tunnel"), tunnel);
  return v;
}

TSessionStoreResult Failure(const QString& error) {
  TSessionStoreResult r;
  r.ok = false;
  r.error = error;
  return r;
}

TSessionStoreResult FromRegistry(const TRegistryStatus& status) {
  return status ? TSessionStoreResult() : Failure(status.error);
}

// Keeps one password in the secret store (an empty one removes what was kept).
void KeepSecret(const QString& name, bool ssh, const QString& secret, TSessionStoreResult* result) {
  const QString key = SessionStore::SecretKey(name, ssh);
  const TSecretResult r =
      secret.isEmpty() ? TSecretStore::Remove(key) : TSecretStore::Store(key, secret, SecretLabel(name, ssh));
  // Removing a secret that is not there counts as done, so clearing a password does not fail when
  // the store has no entry for it.
  if (r.Ok() || r.status == TSecretStatus::NotFound) return;
  // Without a store there is nothing to remove; only a password that had to be kept counts.
  if (secret.isEmpty() && r.status == TSecretStatus::NoStore) return;
  // ok stays true: the profile counts as stored even when a password is not. Only the first error
  // reaches secretNote.
  result->passwordsKept = false;
  if (result->secretNote.isEmpty()) result->secretNote = r.error;
}

void KeepSecrets(const QString& name, const TSessionProfile& p, TSessionStoreResult* result) {
  KeepSecret(name, false, p.password, result);
  // A key-file tunnel or no tunnel passes an empty SSH password, which removes any SSH secret left
  // from an earlier password tunnel.
  KeepSecret(name, true, TunnelUsesPassword(p.tunnel) ? p.sshPassword : QString(), result);
}

void ForgetSecrets(const QString& name) {
  TSecretStore::Remove(SessionStore::SecretKey(name, false));
  TSecretStore::Remove(SessionStore::SecretKey(name, true));
}

// Moves one kept password to another profile name; leaves it where it is when the
// store cannot give it up or take it.
void MoveSecret(const QString& from, const QString& to, bool ssh) {
  const TSecretResult r = TSecretStore::Read(SessionStore::SecretKey(from, ssh));
  if (!r.Ok()) return;
  // The old entry is removed only after the new one is stored, so a failure at any step leaves at
  // least one copy in place.
  if (TSecretStore::Store(SessionStore::SecretKey(to, ssh), r.secret, SecretLabel(to, ssh)).Ok())
    TSecretStore::Remove(SessionStore::SecretKey(from, ssh));
}

// Reads one kept password into *secret; false when the store could not say.
bool RecallSecret(const QString& name, bool ssh, QString* secret, QString* note) {
  const TSecretResult r = TSecretStore::Read(SessionStore::SecretKey(name, ssh));
  if (r.Ok()) *secret = r.secret;
  // A password the store does not hold is known to be empty; *secret is left as the caller set it.
  if (r.Ok() || r.status == TSecretStatus::NotFound) return true;
  if (note->isEmpty()) *note = r.error;
  return false;
}

// A plain password left by an older version: used for this read, moved into the secret
// store, and removed from the file. Without any store it is removed all the same (no
// password stays in the clear; connecting will ask); when the store refuses, it stays
// so nothing is lost.
void MigratePlainPasswords(TRegistry& registry, const TRegistryKey& key, const QString& name, TSessionRead* read) {
  if (registry.ValueExists(key, kPasswordValue)) {
    const QString plain = registry.ReadString(key, kPasswordValue);
    read->profile.password = plain;
    // An empty plain value needs no store and is treated as kept, so the value is simply deleted.
    const TSecretResult kept =
        plain.isEmpty() ? TSecretResult{TSecretStatus::Ok, {}, {}}
                        : TSecretStore::Store(SessionStore::SecretKey(name, false), plain, SecretLabel(name, false));
    // Deleted only when the store took the password or there is no store at all; any other refusal
    // leaves the plain value for the next read.
    if (kept.Ok() || kept.status == TSecretStatus::NoStore) registry.DeleteValue(key, kPasswordValue);
  }
  QString sshPassword;
  QString clean;
  if (SplitTunnelPassword(read->profile.tunnel, &sshPassword, &clean)) {
    read->profile.sshPassword = sshPassword;
    const TSecretResult kept =
        TSecretStore::Store(SessionStore::SecretKey(name, true), sshPassword, SecretLabel(name, true));
    if (kept.Ok() || kept.status == TSecretStatus::NoStore) {
      registry.WriteString(key, QStringLiteral("Tunnel"), clean);
      read->profile.tunnel = clean;
    }
  }
}

}  // namespace

namespace SessionStore {

QString SessionsKeyPath() { return kSessionsPath; }

QString SecretKey(const QString& name, bool ssh) {
  // For example, name "work" with ssh gives "profile:work:ssh". The name goes in with its letter
  // case as given.
  return QStringLiteral("profile:") + name + (ssh ? QStringLiteral(":ssh") : QStringLiteral(":mysql"));
}

bool PasswordsCanBeKept(QString* why) {
  const TSecretResult r = TSecretStore::Probe();
  if (!r.Ok() && why) *why = r.error;
  return r.Ok();
}

}  // namespace SessionStore

QStringList SessionNames() { return TRegistry().SubKeys(TRegistryKey::FromPath(kSessionsPath)); }

bool SessionExists(const QString& name) { return !name.isEmpty() && TRegistry().KeyExists(SessionKey(name)); }

QList<TSessionListEntry> SessionListEntries() {
  TRegistry registry;
  QList<TSessionListEntry> rows;
  for (const QString& name : registry.SubKeys(TRegistryKey::FromPath(kSessionsPath))) {
    const TRegistryKey key = SessionKey(name);
    TSessionListEntry row;
    row.name = name;
    row.host = registry.ValueExists(key, QStringLiteral("Host")) ? registry.ReadString(key, QStringLiteral("Host"))
                                                                 : QStringLiteral("?????");
    bool isNumber = false;
    const int port = registry.ReadString(key, QStringLiteral("Port")).trimmed().toInt(&isNumber);
    row.port = isNumber ? QString::number(port) : QStringLiteral("??");
    rows << row;
  }
  return rows;
}

QList<TSessionSummary> SessionSummaries() {
  TRegistry registry;
  QList<TSessionSummary> summaries;
  const TSessionProfile d;
  const TRegistryKey sessions = TRegistryKey::FromPath(kSessionsPath);
  const QStringList values{QStringLiteral("Host"), QStringLiteral("Port"), QStringLiteral("Username"),
                           QStringLiteral("Version")};
  const auto number = [](const std::optional<QString>& text, int fallback) {
    bool ok = false;
    // Missing or non-numeric text falls back to the default: a Port of "abc" gives 3306, " 3307 "
    // gives 3307, and a missing Version gives 0.
    const int n = text ? text->trimmed().toInt(&ok, 10) : 0;
    return ok ? n : fallback;
  };
  // For each profile, texts holds the four values in the order of values, so index 0 is Host and
  // index 3 is Version. An empty optional marks a value the key lacks.
  const auto rows = registry.ReadSubKeyTexts(sessions, values);
  summaries.reserve(rows.size());
  for (const auto& [name, texts] : rows) {
    TSessionSummary s;
    s.name = name;
    s.hasHost = texts[0].has_value();
    s.host = texts[0].value_or(QString());
    s.hasPort = texts[1].has_value();
    s.port = number(texts[1], d.port);
    s.hasUsername = texts[2].has_value();
    s.username = texts[2].value_or(QString());
    s.version = number(texts[3], d.version);
    summaries << s;
  }
  return summaries;
}

TSessionRead ReadSessionProfile(const QString& name, bool withPasswords) {
  TSessionRead read;
  if (name.isEmpty()) return read;
  TRegistry registry;
  const TRegistryKey key = SessionKey(name);
  read.exists = registry.KeyExists(key);
  if (!read.exists) return read;
  TSessionProfile& p = read.profile;
  const TSessionProfile d;
  // Presence is recorded separately because the reads below fill in defaults for missing values.
  read.hasHost = registry.ValueExists(key, QStringLiteral("Host"));
  read.hasPort = registry.ValueExists(key, QStringLiteral("Port"));
  read.hasUsername = registry.ValueExists(key, QStringLiteral("Username"));
  p.host = registry.ReadString(key, QStringLiteral("Host"), d.host);
  p.port = registry.ReadInteger(key, QStringLiteral("Port"), d.port);
  p.username = registry.ReadString(key, QStringLiteral("Username"), d.username);
  p.timeout = registry.ReadInteger(key, QStringLiteral("Timeout"), d.timeout);
  p.compression = registry.ReadBool(key, QStringLiteral("Compression"), d.compression);
  p.noDebug = registry.ReadBool(key, QStringLiteral("NoDebug"), d.noDebug);
  p.noShutdown = registry.ReadBool(key, QStringLiteral("NoShutdown"), d.noShutdown);
  p.version = registry.ReadInteger(key, QStringLiteral("Version"), d.version);
  p.defaultCharset = registry.ReadString(key, QStringLiteral("DefaultCharset"));
  if (p.UseSSL()) {
    p.clientKey = registry.ReadString(key, QStringLiteral("ClientKey"));
    p.clientCert = registry.ReadString(key, QStringLiteral("ClientCert"));
    p.caCert = registry.ReadString(key, QStringLiteral("CACert"));
    p.cipher = registry.ReadString(key, QStringLiteral("Chiper"));
  }
  p.databases = registry.ReadString(key, QStringLiteral("Databases"));
  p.tunnel = registry.ReadString(key, QStringLiteral("Tunnel"));
  if (!withPasswords) {
    QString ignored;
    QString clean;
    // Even a read without passwords strips a password from the tunnel string, so none reaches a
    // list or tile. Nothing in the key is changed.
    if (SplitTunnelPassword(p.tunnel, &ignored, &clean)) p.tunnel = clean;
    read.passwordsKnown = false;
    return read;
  }

  // Passwords are kept under the name as stored, whatever letter case was asked for.
  const QString stored = registry.StoredName(key);
  const bool mysqlKnown = RecallSecret(stored, false, &p.password, &read.secretNote);
  const bool sshKnown = !TunnelUsesPassword(p.tunnel) || RecallSecret(stored, true, &p.sshPassword, &read.secretNote);
  // Checked before MigratePlainPasswords, which may delete the plain value and rewrite the tunnel.
  const bool hadPlain = registry.ValueExists(key, kPasswordValue);
  QString legacySsh;
  QString unused;
  const bool hadTunnelPassword = SplitTunnelPassword(p.tunnel, &legacySsh, &unused);
  // Migration runs after the recall, so a plain password left in the key replaces whatever the
  // store returned.
  MigratePlainPasswords(registry, key, stored, &read);
  // Suppose the store does not answer but a plain Password value exists and the tunnel uses no
  // password. The MySQL side is known from the plain value and the SSH side needs nothing, so
  // passwordsKnown is true.
  read.passwordsKnown = (mysqlKnown || hadPlain) && (sshKnown || hadTunnelPassword);
  return read;
}

TSessionStoreResult WriteSessionProfile(const QString& name, const TSessionProfile& profile) {
  if (name.isEmpty()) return Failure(QStringLiteral("A connection needs a name"));
  TRegistry registry;
  const TRegistryKey key = SessionKey(name);
  TSessionStoreResult result = FromRegistry(registry.WriteValues(key, ProfileValues(profile)));
  if (!result) return result;
  // A plain password of an older version must not outlive a save.
  result = FromRegistry(registry.DeleteValue(key, kPasswordValue));
  if (!result) return result;
  // Secrets go under the key's stored name, so they match what ReadSessionProfile looks up.
  KeepSecrets(registry.StoredName(key), profile, &result);
  return result;
}

TSessionStoreResult ReplaceSessionProfile(const QString& oldName, const QString& newName,
                                          const TSessionProfile& profile, bool passwordsKnown) {
  if (newName.isEmpty()) return Failure(QStringLiteral("A connection needs a name"));
  TRegistry registry;
  const TRegistryKey oldKey = SessionKey(oldName);
  const TRegistryKey newKey = SessionKey(newName);
  const bool oldExists = !oldName.isEmpty() && registry.KeyExists(oldKey);
  const QString oldStored = oldExists ? registry.StoredName(oldKey) : QString();
  // Names equal apart from letter case are treated as the same key: "Work" to "work" rewrites the
  // old key and then renames it.
  const bool sameKey = oldExists && oldName.compare(newName, Qt::CaseInsensitive) == 0;
  if (!sameKey && registry.KeyExists(newKey))
    return Failure(QStringLiteral("A connection named \"%1\" already exists").arg(registry.StoredName(newKey)));

  TSessionStoreResult result;
  if (sameKey) {
    // One flush swaps the old values for the new ones; a change of letter case then
    // moves the key.
    result = FromRegistry(registry.WriteValues(oldKey, ProfileValues(profile), true));
    if (result && oldStored != newName) result = FromRegistry(registry.RenameKey(oldKey, newName));
  } else {
    // The new key is written in full before the old one is deleted below, so a failure here leaves
    // the old profile intact.
    result = FromRegistry(registry.WriteValues(newKey, ProfileValues(profile), true));
  }
  if (!result) return result;

  // True also for a change of letter case only, since secret keys keep the letter case of the
  // name.
  const bool renamed = oldExists && oldStored != newName;
  for (const bool ssh : {false, true}) {
    const QString secret =
        ssh ? (TunnelUsesPassword(profile.tunnel) ? profile.sshPassword : QString()) : profile.password;
    if (secret.isEmpty() && !passwordsKnown) {
      // The dialog could not show the kept password, so an empty field says nothing:
      // what is kept stays, under the new name.
      if (renamed) MoveSecret(oldStored, newName, ssh);
      continue;
    }
    // Otherwise the field's value decides: an empty one removes the kept password under the new
    // name.
    KeepSecret(newName, ssh, secret, &result);
    if (renamed) TSecretStore::Remove(SessionStore::SecretKey(oldStored, ssh));
  }
  // The old key is removed only when it is a different key, and only after the new one is written.
  // A failed delete marks the result not ok, though the new key stays.
  if (oldExists && !sameKey) {
    const TSessionStoreResult removed = FromRegistry(registry.DeleteKey(oldKey));
    if (!removed) {
      result.ok = false;
      result.error = removed.error;
    }
  }
  return result;
}

TSessionStoreResult DeleteSessionProfile(const QString& name) {
  if (name.isEmpty()) return {};
  TRegistry registry;
  const TRegistryKey key = SessionKey(name);
  if (!registry.KeyExists(key)) return {};
  const QString stored = registry.StoredName(key);
  TSessionStoreResult result = FromRegistry(registry.DeleteKey(key));
  // Secrets are forgotten only after the key is deleted, under its stored name.
  if (result) ForgetSecrets(stored);
  return result;
}

TSessionStoreResult RenameSessionProfile(const QString& oldName, const QString& newName) {
  if (newName.isEmpty()) return Failure(QStringLiteral("A connection needs a name"));
  TRegistry registry;
  const TRegistryKey oldKey = SessionKey(oldName);
  if (oldName.isEmpty() || !registry.KeyExists(oldKey))
    return Failure(QStringLiteral("There is no connection named \"%1\"").arg(oldName));
  const QString oldStored = registry.StoredName(oldKey);
  // A name equal to the stored one exactly changes nothing; a change of letter case goes on.
  if (oldStored == newName) return {};
  if (oldName.compare(newName, Qt::CaseInsensitive) != 0 && registry.KeyExists(SessionKey(newName)))
    return Failure(
        QStringLiteral("A connection named \"%1\" already exists").arg(registry.StoredName(SessionKey(newName))));

  // The passwords move first: a store that cannot give them up stops the rename, so a
  // profile never loses its passwords on the way.
  QString mysqlPassword;
  QString sshPassword;
  QString why;
  // Without a secret store no passwords are moved, and the key is renamed all the same.
  const bool storeThere = SessionStore::PasswordsCanBeKept(&why);
  if (storeThere) {
    // A password the store does not hold reads as empty, and KeepSecret then just clears the new
    // name's entry.
    if (!RecallSecret(oldStored, false, &mysqlPassword, &why) || !RecallSecret(oldStored, true, &sshPassword, &why))
      return Failure(QStringLiteral("Cannot move the kept passwords: %1").arg(why));
    TSessionStoreResult moved;
    KeepSecret(newName, false, mysqlPassword, &moved);
    KeepSecret(newName, true, sshPassword, &moved);
    if (!moved.passwordsKept) {
      // Undoes a partial copy so the new name holds no stray passwords; the old ones are
      // untouched.
      ForgetSecrets(newName);
      return Failure(QStringLiteral("Cannot move the kept passwords: %1").arg(moved.secretNote));
    }
  }
  TSessionStoreResult result = FromRegistry(registry.RenameKey(oldKey, newName));
  if (!result) {
    if (storeThere) ForgetSecrets(newName);
    return result;
  }
  if (storeThere) ForgetSecrets(oldStored);
  return result;
}

TSessionStoreResult WriteSessionCredentials(const QString& name, const QString& user, const QString& password) {
  if (name.isEmpty()) return Failure(QStringLiteral("A connection needs a name"));
  TRegistry registry;
  const TRegistryKey key = SessionKey(name);
  // Only Username is written and the key's other values stay. An empty password removes the kept
  // MySQL password.
  TSessionStoreResult result = FromRegistry(registry.WriteString(key, QStringLiteral("Username"), user));
  if (!result) return result;
  result = FromRegistry(registry.DeleteValue(key, kPasswordValue));
  if (!result) return result;
  KeepSecret(registry.StoredName(key), false, password, &result);
  return result;
}
