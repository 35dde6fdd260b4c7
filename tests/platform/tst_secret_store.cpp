#include <QtTest>

#include "platform/secret_store.h"

// The secret store against a real gnome-keyring (scripts/test runs every test inside a
// D-Bus session with an unlocked keyring) and without any session bus.
//
// GLib keeps one session-bus connection per process once it has been made, so the cases
// without a bus run first, before anything has reached the real one.
class TestSecretStore : public QObject {
  Q_OBJECT

 private:
  QByteArray m_busAddress;
  QByteArray m_runtimeDir;

  static void Restore(const char* name, const QByteArray& value) {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

 private slots:
  void initTestCase() {
    m_busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_runtimeDir = qgetenv("XDG_RUNTIME_DIR");
  }

  void withoutASessionBusEveryCallAnswersNoStore_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("runtimeDir");
    QTest::newRow("address of a socket that does not exist")
        << QByteArray("unix:path=/nonexistent/wendle-test/bus") << QByteArray();
    // Nothing to go by: GLib would try to autolaunch a bus; the store must not.
    QTest::newRow("no address at all") << QByteArray() << QByteArray("/nonexistent/wendle-test");
  }
  void withoutASessionBusEveryCallAnswersNoStore() {
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, runtimeDir);
    if (address.isEmpty())
      qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtimeDir);

    const TSecretResult probe = TSecretStore::Probe();
    const TSecretResult store = TSecretStore::Store("test:nobus", "secret", QString());
    const TSecretResult read = TSecretStore::Read("test:nobus");
    const TSecretResult remove = TSecretStore::Remove("test:nobus");

    Restore("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
    Restore("XDG_RUNTIME_DIR", m_runtimeDir);
    for (const TSecretResult& r : {probe, store, read, remove}) {
      QCOMPARE(r.status, TSecretStatus::NoStore);
      QVERIFY(!r.error.isEmpty());
      QVERIFY(r.secret.isEmpty());
    }
    // GLib keeps the failed connection to the missing bus until its main context has run;
    // the tests after this one need the real store back.
    if (!m_busAddress.isEmpty()) QTRY_VERIFY_WITH_TIMEOUT(TSecretStore::Probe().Ok(), 10000);
  }

  // The Secret Service code is a module loaded from beside the program on first use; a
  // program without it still works, and every call says the module is what is missing.
  // A module once loaded stays for the life of the process, so this runs a copy of the
  // test program from a folder that has no module (the copy takes the other branch).
  void withoutTheModuleEveryCallAnswersNoStore() {
    const QString module = QStringLiteral("wendle-secrets.so");
    if (QFileInfo::exists(QCoreApplication::applicationDirPath() + QLatin1Char('/') + module)) {
      QTemporaryDir folder;
      QVERIFY(folder.isValid());
      const QString copy = folder.filePath(QStringLiteral("tst_secret_store"));
      QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
      QProcess child;
      child.setProcessChannelMode(QProcess::MergedChannels);
      child.start(copy, {QString::fromLatin1(QTest::currentTestFunction())});
      QVERIFY(child.waitForFinished(60000));
      const QByteArray output = child.readAll();
      QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
      QVERIFY2(output.contains("PASS   : TestSecretStore::withoutTheModule"), output.constData());
      return;
    }
    for (const TSecretResult& r : {TSecretStore::Probe(), TSecretStore::Store("test:nomodule", "secret", QString()),
                                   TSecretStore::Read("test:nomodule"), TSecretStore::Remove("test:nomodule")}) {
      QCOMPARE(r.status, TSecretStatus::NoStore);
      QVERIFY2(r.error.contains(module), qPrintable(r.error));
      QVERIFY(r.secret.isEmpty());
    }
  }

  void aSecretIsStoredReadBackReplacedAndRemoved() {
    const TSecretResult probe = TSecretStore::Probe();
    QVERIFY2(probe.Ok(), qPrintable("No secret store; run the tests through scripts/test: " + probe.error));
    const QString key = QStringLiteral("profile:test %1 \"quoted\":mysql").arg(QCoreApplication::applicationPid());
    const QString other = key + QStringLiteral("-other");
    const QString secret = QString::fromUtf8("pä$$ \"word\"\n\\ 名");

    QVERIFY(TSecretStore::Store(key, secret, QString()).Ok());
    QVERIFY(TSecretStore::Store(other, "other", QString()).Ok());
    TSecretResult read = TSecretStore::Read(key);
    QCOMPARE(read.status, TSecretStatus::Ok);
    QCOMPARE(read.secret, secret);

    // Storing again replaces, never adds a second item.
    QVERIFY(TSecretStore::Store(key, "second", QString()).Ok());
    QCOMPARE(TSecretStore::Read(key).secret, QString("second"));
    QCOMPARE(TSecretStore::Remove(key).status, TSecretStatus::Ok);
    QCOMPARE(TSecretStore::Read(key).status, TSecretStatus::NotFound);
    QCOMPARE(TSecretStore::Remove(key).status, TSecretStatus::NotFound);

    // Only the key asked for went.
    QCOMPARE(TSecretStore::Read(other).secret, QString("other"));
    QCOMPARE(TSecretStore::Remove(other).status, TSecretStatus::Ok);
  }
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secret_store.moc"
