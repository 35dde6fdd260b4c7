/*
 * Tests the text form of SSH tunnel settings. SplitCommaText tokenises the text,
 * BuildTunnelArguments writes it from TSshSettings, and ParseTunnelArguments reads it back,
 * optionally on top of existing settings. The round trip must keep host, ports, user and method
 * while never writing the password.
 */
#include <QtTest>

#include "core/session_profile.h"

// The tunnel argument string between the SSH page and the stored profile.
class TestSessionProfile : public QObject {
  Q_OBJECT

 private slots:
  void commaTextSplitsOnBlanksAndCommasAndKeepsQuotedGroups_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("blanks") << "-2 -L 1:2" << QStringList{"-2", "-L", "1:2"};
    // Runs of commas and blanks produce no empty tokens.
    QTest::newRow("commas and blanks") << "a, b,,c" << QStringList{"a", "b", "c"};
    QTest::newRow("quoted blank") << R"(-l "my user" x)" << QStringList{"-l", "my user", "x"};
    QTest::newRow("doubled quote") << R"("say ""hi""")" << QStringList{R"(say "hi")"};
    // Only a pair of quotes gives an empty token; the ^ is plain text.
    QTest::newRow("empty quotes") << R"(-pw "" h^)" << QStringList{"-pw", "", "h^"};
    QTest::newRow("nothing") << "  , " << QStringList{};
  }
  void commaTextSplitsOnBlanksAndCommasAndKeepsQuotedGroups() {
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(SplitCommaText(text), tokens);
  }

  void tunnelStringRoundTripsWithoutThePassword() {
    TSshSettings ssh;
    ssh.enabled = true;
    ssh.host = "gate.example";
    ssh.port = "2222";
    ssh.mysqlPort = "3306";
    // Blanks, quotes and a comma in the user force quoting with doubled quotes, as the expected
    // text shows.
    ssh.user = R"(ann "the" admin, jr)";
    ssh.passwordOrKeyFile = "s3cret";
    const QString text = BuildTunnelArguments(ssh, "13306");
    QVERIFY(!text.contains("s3cret"));
    // The password is replaced by an empty -pw, and the host ends with ^.
    QCOMPARE(text, QString(R"(-2 -L 13306:127.0.0.1:3306 -l "ann ""the"" admin, jr" -p 2222 -pw "" gate.example^)"));
    const TSshSettings back = ParseTunnelArguments(text);
    QVERIFY(back.enabled);
    QCOMPARE(back.host, ssh.host);
    QCOMPARE(back.port, ssh.port);
    QCOMPARE(back.mysqlPort, ssh.mysqlPort);
    QCOMPARE(back.user, ssh.user);
    QCOMPARE(back.protocol, QString("SSH 2"));
    QVERIFY(!back.keyFileMethod);
    QVERIFY(back.passwordOrKeyFile.isEmpty());

    ssh.keyFileMethod = true;
    ssh.passwordOrKeyFile = "/home/ann/.ssh/id key";
    // Port 0 writes no -p, and reading the text gives 0 back.
    ssh.port = "0";
    const TSshSettings key = ParseTunnelArguments(BuildTunnelArguments(ssh, "13306"));
    QVERIFY(key.keyFileMethod);
    QCOMPARE(key.passwordOrKeyFile, ssh.passwordOrKeyFile);
    QCOMPARE(key.port, QString("0"));  // no -p written for the default port
  }

  void tunnelStringReadsOlderForms() {
    // No "-2": protocol 1; neither -pw nor -i: the method stays as it was.
    TSshSettings current;
    current.keyFileMethod = true;
    // The settings passed in supply what the text does not say.
    const TSshSettings s = ParseTunnelArguments(R"(-L 3307:127.0.0.1:3308 -l "u" host.example^)", current);
    QCOMPARE(s.protocol, QString("SSH 1"));
    QVERIFY(s.keyFileMethod);
    QCOMPARE(s.mysqlPort, QString("3308"));
    QCOMPARE(s.host, QString("host.example"));
    // Empty text means no tunnel, and default settings write nothing.
    QVERIFY(!ParseTunnelArguments("").enabled);
    QVERIFY(BuildTunnelArguments(TSshSettings(), "3306").isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestSessionProfile)
#include "tst_session_profile.moc"
