/*
 * Tests how connection profiles are stored: plain values go to the registry file, passwords go to
 * the system secret store, and the connection dialog, Session manager and desktop launcher are
 * driven on top of that. Helpers build a profile with every field set, compare profiles field by
 * field, read the raw registry file and read secrets straight from the store. Dialogs are answered
 * by handlers pushed in order onto a DialogAnswerer, which also records each message box's text.
 * All tests share one temporary HOME and one registry, so profiles written by earlier tests are
 * still present in later ones.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "core/session_store.h"
#include "dialog_answerer.h"
#include "platform/data_folders.h"
#include "platform/desktop_shortcut.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "shell/connection_dialog.h"
#include "shell/session_manager.h"

namespace {

// Every field away from its default, with an SSH tunnel over a password.
TSessionProfile FullProfile(const QString& tag) {
  TSessionProfile p;
  p.host = "db.example";
  p.port = 3307;
  p.username = "ann";
  p.password = "mysql-pw-" + tag;
  p.timeout = 12;
  p.compression = true;
  p.noDebug = false;
  p.noShutdown = false;
  p.version = 1;
  p.defaultCharset = "utf8mb4";
  // A space in the key path makes the round trip depend on how the path is stored and read back.
  p.clientKey = "/keys/client key.pem";
  p.clientCert = "/keys/client-cert.pem";
  p.caCert = "/keys/ca.pem";
  p.cipher = "AES256-SHA";
  p.databases = "shop,crm";
  TSshSettings ssh;
  ssh.enabled = true;
  ssh.host = "gate.example";
  ssh.port = "2222";
  ssh.mysqlPort = "3306";
  // Quotes and a space in the user name make the round trip depend on how the tunnel string is
  // quoted when built and parsed.
  ssh.user = "tunnel \"user\"";
  // The tunnel is a single argument string built from the SSH settings and the MySQL port; the SSH
  // password is set separately on the profile afterwards.
  p.tunnel = BuildTunnelArguments(ssh, QString::number(p.port));
  p.sshPassword = "ssh-pw-" + tag;
  return p;
}

// The fields that differ, for a readable failure; empty when the profiles agree.
QString Differences(const TSessionProfile& a, const TSessionProfile& b) {
  QStringList d;
  // Each value is wrapped in a QVariant, so ints, bools and strings all compare the same way; a
  // port mismatch reads as "port: 3307 != 3306".
  auto check = [&d](const char* field, const QVariant& x, const QVariant& y) {
    if (x != y) d << QStringLiteral("%1: %2 != %3").arg(field, x.toString(), y.toString());
  };
  check("host", a.host, b.host);
  check("port", a.port, b.port);
  check("username", a.username, b.username);
  check("password", a.password, b.password);
  check("timeout", a.timeout, b.timeout);
  check("compression", a.compression, b.compression);
  check("noDebug", a.noDebug, b.noDebug);
  check("noShutdown", a.noShutdown, b.noShutdown);
  check("version", a.version, b.version);
  check("defaultCharset", a.defaultCharset, b.defaultCharset);
  check("clientKey", a.clientKey, b.clientKey);
  check("clientCert", a.clientCert, b.clientCert);
  check("caCert", a.caCert, b.caCert);
  check("cipher", a.cipher, b.cipher);
  check("databases", a.databases, b.databases);
  check("tunnel", a.tunnel, b.tunnel);
  check("sshPassword", a.sshPassword, b.sshPassword);
  // With no differences the list is empty and the joined string is empty, which is what the
  // QVERIFY2 checks test for.
  return d.join("; ");
}

QByteArray RegistryBytes() {
  QFile f(TDataFolders::RegistryFile());
  // A file that is missing or cannot be opened reads as empty, so the contains() checks made on it
  // still pass.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TRegistryKey ProfileKey(const QString& name) {
  // Each profile is a child of the sessions key named after it; tests use this to write raw values
  // without going through WriteSessionProfile.
  return TRegistryKey::FromPath(SessionStore::SessionsKeyPath()).Child(name);
}

QString KeptSecret(const QString& name, bool ssh) {
  const TSecretResult r = TSecretStore::Read(SessionStore::SecretKey(name, ssh));
  // On a failed read the status code is shown in angle brackets, so a QCOMPARE failure says why
  // instead of showing an empty string.
  return r.Ok() ? r.secret : QStringLiteral("<%1>").arg(int(r.status));
}

// A handler that fills the connection dialog and presses OK.
DialogAnswerer::Handler FillAndAccept(const QString& name, const TSessionProfile& profile,
                                      std::function<void(TDialog*)> inspect = {}) {
  // The handler captures by value because it runs later, when the dialog opens inside the Run
  // call.
  return [=](QWidget* w) {
    auto* dialog = qobject_cast<TDialog*>(w);
    // Widgets that are not the connection dialog, such as message boxes, are left alone by this
    // handler.
    if (!dialog) return;
    // The inspector runs before SetProfile, so it sees what the dialog showed when it opened, not
    // the values about to be typed.
    if (inspect) inspect(dialog);
    dialog->SetProfile(name, profile);
    dialog->accept();
  };
}

}  // namespace

// Connection profiles in the registry layer with their passwords in the secret store,
// the add and edit flows of the connection dialog, the Session manager and the desktop
// launcher. scripts/test provides a real gnome-keyring; the first test takes the
// session bus away (GLib keeps the first bus connection for the whole process, so it has
// to come before anything reaches the real one).
class TestSessionStore : public QObject {
  Q_OBJECT

 private:
  // Becomes HOME for the whole run and is removed when the test object is destroyed.
  QTemporaryDir m_home;
  // The real bus address, saved so the first test can restore it after pointing the bus at a dead
  // path.
  QByteArray m_busAddress;

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    // Set before any store call, so per-user files that the code finds through these variables end
    // up in the temporary directory.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    m_busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  void withoutASecretStorePasswordsAreNeitherKeptNorWritten() {
    // A socket path that does not exist, so the secret store cannot be reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wendle-test/bus");
    const TSessionProfile p = FullProfile("nostore");

    const TSessionStoreResult written = WriteSessionProfile("no store", p);
    QVERIFY(written.ok);
    // The write still succeeds, but it reports that the passwords were not kept and gives a note
    // for the user.
    QVERIFY(!written.passwordsKept);
    QVERIFY(!written.secretNote.isEmpty());
    QVERIFY(!RegistryBytes().contains("mysql-pw-nostore"));
    QVERIFY(!RegistryBytes().contains("ssh-pw-nostore"));

    const TSessionRead read = ReadSessionProfile("no store");
    QVERIFY(read.exists);
    QVERIFY(!read.passwordsKnown);
    // Nothing holds the passwords, so the profile read back is expected to have both of them
    // empty.
    TSessionProfile expected = p;
    expected.password.clear();
    expected.sshPassword.clear();
    QVERIFY2(Differences(read.profile, expected).isEmpty(), qPrintable(Differences(read.profile, expected)));

    // The add dialog says the password will not be kept, and so does the save.
    DialogAnswerer answers;
    bool noteShown = false;
    answers.Push(FillAndAccept("added", p, [&noteShown](TDialog* d) {
      auto* note = d->findChild<QLabel*>("lblPasswordNotKept");
      noteShown = note && !note->isHidden();
    }));
    // The second answer closes the message box shown after saving; its text lands in
    // answers.boxes.
    answers.Push(answers.Press(QMessageBox::Ok));
    QCOMPARE(RunAddSessionDialog(nullptr, TAddSessionOrigin::MenuOrStartPage), QString("added"));
    QVERIFY(noteShown);
    QCOMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains("could not be kept"), qPrintable(answers.boxes[0]));

    // A plain password of an older version is used once and leaves the file.
    TRegistry registry;
    // Writes a raw Password value straight into the registry, the way older versions stored it.
    QVERIFY(registry
                .WriteValues(ProfileKey("legacy"), {TRegistryValue::String("Host", "old.example"),
                                                    TRegistryValue::String("Password", "plain-pw")})
                .ok);
    const TSessionRead legacy = ReadSessionProfile("legacy");
    QCOMPARE(legacy.profile.password, QString("plain-pw"));
    QVERIFY(legacy.passwordsKnown);
    // The first read hands the plain password over and removes it from the file; with no store to
    // move it into, the second read knows no password.
    QVERIFY(!RegistryBytes().contains("plain-pw"));
    QVERIFY(!ReadSessionProfile("legacy").passwordsKnown);

    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
    // GLib keeps the failed connection to the made-up bus until its main context has run;
    // the tests after this one need the real store back.
    QTRY_VERIFY_WITH_TIMEOUT(SessionStore::PasswordsCanBeKept(nullptr), 10000);
  }

  void aSecretStoreIsThere() {
    QString why;
    QVERIFY2(SessionStore::PasswordsCanBeKept(&why),
             qPrintable("No secret store; run the tests through scripts/test: " + why));
  }

  void profilesRoundTripThroughAddEditAndRead() {
    const TSessionProfile p = FullProfile("trip");
    DialogAnswerer answers;
    answers.Push(FillAndAccept("round trip", p));
    // This origin should give the same saved result as the menu origin used in the first test.
    QCOMPARE(RunAddSessionDialog(nullptr, TAddSessionOrigin::SessionManager), QString("round trip"));
    TSessionRead read = ReadSessionProfile("round trip");
    QVERIFY(read.passwordsKnown);
    QVERIFY2(Differences(read.profile, p).isEmpty(), qPrintable(Differences(read.profile, p)));

    // Edit: the dialog shows what was stored; a new name, no SSL, a key-file tunnel.
    TSessionProfile changed = FullProfile("edited");
    changed.version = 0;
    changed.defaultCharset.clear();
    // Starts from the stored tunnel settings, so only the authentication method and the key file
    // change.
    TSshSettings ssh = ParseTunnelArguments(p.tunnel);
    ssh.keyFileMethod = true;
    ssh.passwordOrKeyFile = "/home/ann/.ssh/id_ed25519";
    changed.tunnel = BuildTunnelArguments(ssh, QString::number(changed.port));
    QString shown;
    answers.Push(
        FillAndAccept("renamed: \"trip\"", changed, [&](TDialog* d) { shown = Differences(d->Profile(), p); }));
    QCOMPARE(RunEditSessionDialog(nullptr, "round trip"), QString("renamed: \"trip\""));
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    // Saving an edit under a new name removes the old key.
    QVERIFY(!SessionExists("round trip"));
    read = ReadSessionProfile("renamed: \"trip\"");
    TSessionProfile expected = changed;
    // Version 0 means no SSL, so the SSL fields are expected to be dropped when saving.
    expected.clientKey.clear();
    expected.clientCert.clear();
    expected.caCert.clear();
    expected.cipher.clear();
    expected.sshPassword.clear();  // a key-file tunnel has no SSH password
    QVERIFY2(Differences(read.profile, expected).isEmpty(), qPrintable(Differences(read.profile, expected)));
    QCOMPARE(KeptSecret("renamed: \"trip\"", false), QString("mysql-pw-edited"));
    // The old name's secrets are removed as well, not only its registry key.
    QCOMPARE(TSecretStore::Read(SessionStore::SecretKey("round trip", false)).status, TSecretStatus::NotFound);
    QCOMPARE(TSecretStore::Read(SessionStore::SecretKey("round trip", true)).status, TSecretStatus::NotFound);

    // An edit onto another profile's name is refused; the dialog comes back with the
    // typed values and both profiles stay as they were.
    QVERIFY(WriteSessionProfile("other", FullProfile("other")).ok);
    // "OTHER" differs from "other" only in letter case and is still refused, because names clash
    // regardless of case.
    answers.Push(FillAndAccept("OTHER", changed));
    answers.Push(answers.Press(QMessageBox::Ok));
    QString again;
    // Third answer: the dialog opens again with the typed name; rejecting it makes
    // RunEditSessionDialog return an empty string.
    answers.Push([&again](QWidget* w) {
      if (auto* d = qobject_cast<TDialog*>(w)) {
        again = d->FriendlyName();
        d->reject();
      }
    });
    QCOMPARE(RunEditSessionDialog(nullptr, "renamed: \"trip\""), QString());
    QCOMPARE(again, QString("OTHER"));
    QVERIFY(answers.boxes.last().contains("already exists"));
    QCOMPARE(ReadSessionProfile("other").profile.password, QString("mysql-pw-other"));
    QCOMPARE(ReadSessionProfile("renamed: \"trip\"").profile.host, QString("db.example"));
  }

  void sslValuesAreReadAndWrittenOnlyWithSsl() {
    TRegistry registry;
    const TRegistryKey key = ProfileKey("stale ssl");
    // Version 0 next to left-over SSL values.
    QVERIFY(registry
                .WriteValues(key, {TRegistryValue::Integer("Version", 0), TRegistryValue::String("ClientKey", "/k"),
                                   TRegistryValue::String("CACert", "/ca"), TRegistryValue::String("Chiper", "X")})
                .ok);
    // With Version 0 the reader ignores the SSL values that are present.
    const TSessionRead read = ReadSessionProfile("stale ssl");
    QVERIFY(read.profile.clientKey.isEmpty());
    QVERIFY(read.profile.caCert.isEmpty());
    QVERIFY(read.profile.cipher.isEmpty());

    // Saving with Version 0 writes no SSL value; the edit mode drops the stale ones.
    TSessionProfile p = FullProfile("ssl");
    p.version = 0;
    // A plain write leaves the old ClientKey in place, while ReplaceSessionProfile, used when
    // editing, removes all four SSL values.
    QVERIFY(WriteSessionProfile("stale ssl", p).ok);
    QVERIFY(registry.ValueExists(key, "ClientKey"));
    QVERIFY(ReplaceSessionProfile("stale ssl", "stale ssl", p).ok);
    for (const char* value : {"ClientKey", "ClientCert", "CACert", "Chiper"})
      QVERIFY(!registry.ValueExists(key, value));
    // With Version 2 the SSL values are written again and read back.
    p.version = 2;
    QVERIFY(ReplaceSessionProfile("stale ssl", "stale ssl", p).ok);
    QCOMPARE(ReadSessionProfile("stale ssl").profile.clientKey, p.clientKey);
  }

  void passwordsNeverReachTheRegistryFile() {
    const TSessionProfile p = FullProfile("secret");
    QVERIFY(WriteSessionProfile("kept", p).ok);
    // Overwrites the user name and the MySQL password of the existing profile.
    QVERIFY(WriteSessionCredentials("kept", "bob", "cred-pw").ok);
    const QByteArray bytes = RegistryBytes();
    for (const char* secret : {"mysql-pw-secret", "ssh-pw-secret", "cred-pw"})
      QVERIFY2(!bytes.contains(secret), secret);
    QVERIFY(!TRegistry().ValueExists(ProfileKey("kept"), "Password"));
    // The tunnel string keeps an empty -pw argument where the SSH password would be.
    QVERIFY(TRegistry().ReadString(ProfileKey("kept"), "Tunnel").contains("-pw \"\""));
    const TSessionRead read = ReadSessionProfile("kept");
    QCOMPARE(read.profile.username, QString("bob"));
    QCOMPARE(read.profile.password, QString("cred-pw"));
    QCOMPARE(read.profile.sshPassword, QString("ssh-pw-secret"));
    // Lists and tiles read without asking the store.
    const TSessionRead quick = ReadSessionProfile("kept", false);
    QVERIFY(!quick.passwordsKnown);
    QVERIFY(quick.profile.password.isEmpty());
    QCOMPARE(quick.profile.host, p.host);

    // An older profile with both passwords in the clear: moved to the store, gone from the file.
    TRegistry registry;
    // A profile in the older layout, with the MySQL password and the SSH password inside the
    // tunnel string both in plain text.
    QVERIFY(registry
                .WriteValues(
                    ProfileKey("old"),
                    {TRegistryValue::String("Password", "old-mysql-pw"),
                     TRegistryValue::String("Tunnel", "-2 -L 3306:127.0.0.1:3306 -l \"u\" -pw \"old-ssh-pw\" gate^")})
                .ok);
    const TSessionRead old = ReadSessionProfile("old");
    QCOMPARE(old.profile.password, QString("old-mysql-pw"));
    QCOMPARE(old.profile.sshPassword, QString("old-ssh-pw"));
    QVERIFY(!RegistryBytes().contains("old-mysql-pw"));
    QVERIFY(!RegistryBytes().contains("old-ssh-pw"));
    QCOMPARE(KeptSecret("old", false), QString("old-mysql-pw"));
    QCOMPARE(KeptSecret("old", true), QString("old-ssh-pw"));
    // The second read gets the passwords from the store, and the tunnel still parses with its
    // host.
    const TSessionRead again = ReadSessionProfile("old");
    QCOMPARE(again.profile.password, QString("old-mysql-pw"));
    QCOMPARE(ParseTunnelArguments(again.profile.tunnel).host, QString("gate"));
  }

  void missingOrWronglyTypedValuesReadAsDefaults() {
    TRegistry registry;
    // Each value is a string where a number or a flag is expected, or is empty.
    QVERIFY(registry
                .WriteValues(ProfileKey("garbage"),
                             {TRegistryValue::String("Port", "abc"), TRegistryValue::String("Timeout", ""),
                              TRegistryValue::String("Compression", "yes"), TRegistryValue::String("Version", "x"),
                              TRegistryValue::String("NoDebug", "maybe")})
                .ok);
    const TSessionRead read = ReadSessionProfile("garbage");
    QVERIFY(read.exists);
    // Every field that cannot be read falls back to the default profile's value.
    QVERIFY2(Differences(read.profile, TSessionProfile()).isEmpty(),
             qPrintable(Differences(read.profile, TSessionProfile())));

    // A key with no values at all.
    QVERIFY(registry.CreateKey(ProfileKey("empty")).ok);
    const TSessionRead missing = ReadSessionProfile("missing");
    QVERIFY(!missing.exists);
    // Reading a missing name does not leave a key behind.
    QVERIFY(!SessionExists("missing"));  // reading creates nothing

    const QList<TSessionListEntry> rows = SessionListEntries();
    auto row = [&rows](const QString& name) {
      for (const TSessionListEntry& r : rows)
        if (r.name == name) return r.host + "|" + r.port;
      return QString("not listed");
    };
    // Rows without a usable host or port show placeholders; "kept" was written by an earlier test
    // in this run.
    QCOMPARE(row("garbage"), QString("?????|??"));
    QCOMPARE(row("empty"), QString("?????|??"));
    QCOMPARE(row("kept"), QString("db.example|3307"));
  }

  void awkwardNamesRoundTripWithTheirPasswords_data() {
    QTest::addColumn<QString>("name");
    // Names with path separators, characters special to ini files and shells, leading blanks and
    // non-ASCII letters must be stored and listed exactly as given.
    QTest::newRow("path separators") << "prod/eu\\main";
    QTest::newRow("ini and shell specials") << "a:b*c?\"d\"<e>=f[g]$h%i";
    QTest::newRow("leading blanks") << "   spaced";
    QTest::newRow("non-ascii") << QString::fromUtf8("Sérvér 名前");
  }
  void awkwardNamesRoundTripWithTheirPasswords() {
    QFETCH(QString, name);
    const TSessionProfile p = FullProfile("awkward");
    QVERIFY(WriteSessionProfile(name, p).ok);
    // The name appears exactly once in the list, with no altered copy beside it.
    QCOMPARE(SessionNames().count(name), 1);
    const TSessionRead read = ReadSessionProfile(name);
    QVERIFY2(Differences(read.profile, p).isEmpty(), qPrintable(Differences(read.profile, p)));

    const QString renamed = name + " 2";
    QVERIFY(RenameSessionProfile(name, renamed).ok);
    QVERIFY(!SessionNames().contains(name));
    QCOMPARE(ReadSessionProfile(renamed).profile.password, p.password);
    // The secrets move with the rename and are gone under the old name.
    QCOMPARE(TSecretStore::Read(SessionStore::SecretKey(name, false)).status, TSecretStatus::NotFound);

    QVERIFY(DeleteSessionProfile(renamed).ok);
    QVERIFY(!SessionNames().contains(renamed));
    // Deleting removes both secrets, the MySQL one and the SSH one.
    QCOMPARE(TSecretStore::Read(SessionStore::SecretKey(renamed, false)).status, TSecretStatus::NotFound);
    QCOMPARE(TSecretStore::Read(SessionStore::SecretKey(renamed, true)).status, TSecretStatus::NotFound);
  }

  void renameRefusesAnExistingNameButAllowsALetterCaseChange() {
    QVERIFY(WriteSessionProfile("first", FullProfile("first")).ok);
    QVERIFY(WriteSessionProfile("second", FullProfile("second")).ok);
    // "SECOND" clashes with "second" even though the case differs.
    const TSessionStoreResult refused = RenameSessionProfile("first", "SECOND");
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains("already exists"), qPrintable(refused.error));
    QCOMPARE(ReadSessionProfile("first").profile.password, QString("mysql-pw-first"));
    QCOMPARE(ReadSessionProfile("second").profile.password, QString("mysql-pw-second"));
    // An empty new name and a missing source are refused as well.
    QVERIFY(!RenameSessionProfile("first", "").ok);
    QVERIFY(!RenameSessionProfile("no such", "x").ok);

    // "FIRST" finds "first", and renaming it to "First" is allowed because only the letter case
    // changes on the same profile.
    QVERIFY(RenameSessionProfile("FIRST", "First").ok);
    QVERIFY(SessionNames().contains("First"));
    QVERIFY(!SessionNames().contains("first"));
    QCOMPARE(KeptSecret("First", false), QString("mysql-pw-first"));
    QCOMPARE(TSecretStore::Read(SessionStore::SecretKey("first", false)).status, TSecretStatus::NotFound);
    // A profile with an empty name cannot be written.
    QVERIFY(!WriteSessionProfile("", TSessionProfile()).ok);
  }

  void desktopLauncherNamesTheFileAndQuotesTheArgument_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("exec");
    // Exec values as they stand in the file: quoted by the Desktop Entry rules, then
    // each backslash doubled by the key file's string escaping.
    const QString program = "\"/opt/wendle dir/wendle\" ";
    // In the file name, the colon and both quotes become spaces; in Exec, each quote is escaped
    // with a backslash, and that backslash is then doubled.
    QTest::newRow("colon and quotes") << "db:\"prod\""
                                      << "db  prod .desktop" << program + "\"db:\\\\\"prod\\\\\"\"";
    // The percent sign doubles to %% so it is not read as a field code; $, the backslash and the
    // backticks are escaped and then doubled.
    QTest::newRow("shell and field-code marks")
        << "$HOME \\ 100% `x`"
        << "$HOME   100% `x`.desktop" << program + "\"\\\\$HOME \\\\\\\\ 100%% \\\\`x\\\\`\"";
    // All eight of these characters become spaces in the file name, but only the quote and the
    // backslash are escaped in Exec.
    QTest::newRow("every replaced character")
        << "a\"b*c/d:e<f>g?h\\i"
        << "a b c d e f g h i.desktop" << program + "\"a\\\\\"b*c/d:e<f>g?h\\\\\\\\i\"";
    // An empty name falls back to a fixed default file name, and its Exec argument is an empty
    // quoted string.
    QTest::newRow("empty name") << ""
                                << "Shortcut to secure conection.desktop" << program + "\"\"";
  }
  void desktopLauncherNamesTheFileAndQuotesTheArgument() {
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(QString, exec);
    QCOMPARE(TDesktopShortcut::FileName(name), fileName);
    QCOMPARE(TDesktopShortcut::ExecLine("/opt/wendle dir/wendle", name), exec);

    // The folder is passed in, so the launcher is written under the temporary HOME.
    const QString folder = m_home.filePath("Desktop launchers");
    QString error;
    const QString path = TDesktopShortcut::Put(name, &error, folder, "/opt/wendle dir/wendle");
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QCOMPARE(QFileInfo(path).fileName(), fileName);
    // The launcher file must have the executable bit set.
    QVERIFY(QFileInfo(path).isExecutable());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QCOMPARE(lines.first(), QString("[Desktop Entry]"));
    QVERIFY(lines.contains("Exec=" + exec));
    QVERIFY(lines.contains("Comment=Connection to MySQL folder via Orvalis Corvane"));
    QVERIFY(lines.contains("Type=Application"));
  }

  void desktopFolderFollowsTheEnvironment() {
    // XDG_DESKTOP_DIR takes priority when it is set.
    qputenv("XDG_DESKTOP_DIR", m_home.filePath("Schreibtisch").toUtf8());
    QCOMPARE(TDesktopShortcut::DesktopFolder(), m_home.filePath("Schreibtisch"));
    qunsetenv("XDG_DESKTOP_DIR");
    // Without it the folder is HOME/Desktop, and HOME is the temporary directory here.
    QCOMPARE(TDesktopShortcut::DesktopFolder(), m_home.filePath("Desktop"));
  }

  void sessionManagerDeletesOnlyAfterYes() {
    // Clears the profiles left by earlier tests so the list holds exactly the three made here.
    for (const QString& name : SessionNames()) QVERIFY(DeleteSessionProfile(name).ok);
    QVERIFY(WriteSessionProfile("alpha", FullProfile("alpha")).ok);
    QVERIFY(WriteSessionProfile("Beta", FullProfile("beta")).ok);
    // gamma has no Host value, so it lists with placeholders.
    TRegistry().WriteString(ProfileKey("gamma"), "Username", "no host");

    TfrmSessions dialog;
    QSignalSpy changed(&dialog, &TfrmSessions::SessionsChanged);
    dialog.show();
    QTreeWidget* list = dialog.List();
    // The order alpha, Beta, gamma shows that sorting ignores case; a case-sensitive sort would
    // put "Beta" first.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(
        list->topLevelItem(0)->text(0) + "|" + list->topLevelItem(0)->text(1) + "|" + list->topLevelItem(0)->text(2),
        QString("alpha|db.example|3307"));
    QCOMPARE(list->topLevelItem(2)->text(1) + "|" + list->topLevelItem(2)->text(2), QString("?????|??"));
    // With no row selected, every button that needs a session is disabled.
    for (const char* button : {"btnEdit", "btnDelete", "btnRename", "btnConnect"})
      QVERIFY2(!dialog.findChild<QPushButton*>(button)->isEnabled(), button);

    list->setCurrentItem(list->topLevelItem(1));
    QVERIFY(dialog.findChild<QPushButton*>("btnDelete")->isEnabled());
    DialogAnswerer answers;
    // Answering No keeps the profile and emits no SessionsChanged.
    answers.Push(answers.Press(QMessageBox::No));
    dialog.findChild<QPushButton*>("btnDelete")->click();
    QCOMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains("Delete connection Beta - are you sure?"), qPrintable(answers.boxes[0]));
    QVERIFY(SessionExists("Beta"));
    QCOMPARE(changed.count(), 0);

    answers.Push(answers.Press(QMessageBox::Yes));
    dialog.findChild<QPushButton*>("btnDelete")->click();
    QVERIFY(!SessionExists("Beta"));
    QCOMPARE(TSecretStore::Read(SessionStore::SecretKey("Beta", false)).status, TSecretStatus::NotFound);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(changed.count(), 1);
    // After the deletion no row is selected, so Connect is disabled again.
    QVERIFY(!dialog.findChild<QPushButton*>("btnConnect")->isEnabled());
  }

  // Goes on with the profiles the test before leaves: "alpha" and "gamma".
  void sessionManagerRenamesInPlaceAndConnectsTheChosenRow() {
    TfrmSessions dialog;
    QSignalSpy changed(&dialog, &TfrmSessions::SessionsChanged);
    dialog.show();
    QTreeWidget* list = dialog.List();
    auto renameFirstRowTo = [&](const QString& text) {
      list->setCurrentItem(list->topLevelItem(0));
      dialog.findChild<QPushButton*>("btnRename")->click();
      // The line edit opened by the item delegate lives inside the list's viewport.
      auto* editor = list->viewport()->findChild<QLineEdit*>();
      QVERIFY(editor);
      editor->setText(text);
      QTest::keyClick(editor, Qt::Key_Return);
      // The delegate commits in a queued call, and the list is rebuilt in another.
      for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    };

    renameFirstRowTo("alpha: renamed");
    QVERIFY2(dialog.isVisible(), "the Enter that ends the rename must not press Connect");
    QVERIFY(SessionExists("alpha: renamed"));
    QVERIFY(!SessionExists("alpha"));
    QCOMPARE(KeptSecret("alpha: renamed", false), QString("mysql-pw-alpha"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dialog.SelectedSession(), QString("alpha: renamed"));

    // Onto an existing name: refused with a message, the row keeps its name.
    DialogAnswerer answers;
    answers.Push(answers.Press(QMessageBox::Ok));
    // "GAMMA" clashes with the existing "gamma", so the rename is refused.
    renameFirstRowTo("GAMMA");
    QCOMPARE(answers.boxes.size(), 1);
    QVERIFY(answers.boxes[0].contains("already exists"));
    QCOMPARE(list->topLevelItem(0)->text(0), QString("alpha: renamed"));
    // The registry still holds only the two names, with the renamed one first.
    QCOMPARE(SessionNames(), (QStringList{"alpha: renamed", "gamma"}));
    QCOMPARE(changed.count(), 1);

    // A double-click on a row chooses it.
    list->setCurrentItem(list->topLevelItem(1));
    // Emits the signal directly instead of simulating a mouse double-click.
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    // Choosing a row accepts the dialog, and SelectedSession reports that row.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.SelectedSession(), QString("gamma"));
  }
};

// QTEST_MAIN creates the application object the widget tests need and runs the slots in the order
// they are declared.
QTEST_MAIN(TestSessionStore)
#include "tst_session_store.moc"
