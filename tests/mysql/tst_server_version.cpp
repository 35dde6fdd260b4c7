/*
 * Data-driven Qt tests for ParseServerVersion, VersionClass and IsLocalHost. Each row pairs a
 * server version text, or a host name, with the values expected back. The parse rows pin down how
 * suffixes and a leading compatibility version are handled, and the expected class for each
 * series: 4.0 gives 1, 4.1 gives 2, and 5.0 or later gives 3. Empty or unparsable text is expected
 * to give zeros throughout.
 */
#include "mysql/server_version.h"

#include <QtTest>

// Version texts as servers announce them, and the host names that count as this machine.
class TstServerVersion : public QObject {
  Q_OBJECT

 private slots:
  void parse_data();
  void parse();
  void localHost_data();
  void localHost();
};

void TstServerVersion::parse_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("major");
  QTest::addColumn<int>("minor");
  QTest::addColumn<int>("release");
  QTest::addColumn<bool>("triggersView");
  QTest::addColumn<int>("versionClass");

  // Rows 5.0.8 and 5.0.9 fix 5.0.9 as the first release with triggersViewSupported true;
  // everything after it also expects true.
  QTest::newRow("5.0.9 with suffix, first with triggers view") << "5.0.9-log" << 5 << 0 << 9 << true << 3;
  QTest::newRow("5.0.8 before triggers view") << "5.0.8" << 5 << 0 << 8 << false << 3;
  QTest::newRow("5.1.0") << "5.1.0" << 5 << 1 << 0 << true << 3;
  QTest::newRow("4.1") << "4.1.22" << 4 << 1 << 22 << false << 2;
  QTest::newRow("4.0") << "4.0.18" << 4 << 0 << 18 << false << 1;
  QTest::newRow("6.0 is class 3") << "6.0.0" << 6 << 0 << 0 << true << 3;
  QTest::newRow("8.0") << "8.0.36" << 8 << 0 << 36 << true << 3;
  QTest::newRow("suffix with dots") << "8.0.36-0ubuntu0.22.04.1" << 8 << 0 << 36 << true << 3;
  QTest::newRow("MariaDB 10.11") << "10.11.19-MariaDB" << 10 << 11 << 19 << true << 3;
  QTest::newRow("MariaDB 11 with two suffixes") << "11.4.2-MariaDB-log" << 11 << 4 << 2 << true << 3;
  // The leading "5.5.5-" must be skipped, so 10.6.1 is what is expected, not 5.5.5.
  QTest::newRow("compatibility prefix") << "5.5.5-10.6.1-MariaDB" << 10 << 6 << 1 << true << 3;
  QTest::newRow("empty") << "" << 0 << 0 << 0 << false << 0;
  QTest::newRow("garbage") << "garbage" << 0 << 0 << 0 << false << 0;
}

void TstServerVersion::parse() {
  QFETCH(QString, text);
  const TServerVersion v = ParseServerVersion(text);
  QTEST(v.major, "major");
  QTEST(v.minor, "minor");
  QTEST(v.release, "release");
  QTEST(v.triggersViewSupported, "triggersView");
  QTEST(v.versionClass, "versionClass");
  // VersionClass on the raw text must agree with the versionClass field of the parsed struct.
  QTEST(VersionClass(text), "versionClass");
}

void TstServerVersion::localHost_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<bool>("local");
  QTest::newRow("localhost") << "localhost" << true;
  QTest::newRow("upper case") << "LOCALHOST" << true;
  QTest::newRow("loopback") << "127.0.0.1" << true;
  // Any 127.x address counts as loopback, not only 127.0.0.1.
  QTest::newRow("other loopback address") << "127.0.0.2" << true;
  QTest::newRow("IPv6 loopback") << "::1" << true;
  QTest::newRow("remote name") << "example.com" << false;
  QTest::newRow("name starting like loopback") << "127.0.0.1.example.com" << false;
}

void TstServerVersion::localHost() {
  QFETCH(QString, host);
  QTEST(IsLocalHost(host), "local");
}

QTEST_APPLESS_MAIN(TstServerVersion)
#include "tst_server_version.moc"
