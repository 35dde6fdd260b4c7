/*
 * Tests how passwords are hidden in SQL text. MaskPasswords replaces each password literal with
 * '***' and leaves every other character as it was. MayHoldPassword says whether the text might
 * hold a password. MaskPasswordsIn hides a statement's secrets wherever a server error message
 * quotes that statement. JournalText shortens long text for the journal and masks what it keeps.
 * Each data row pairs an input with its exact expected output, and each row shows one way of
 * writing a password.
 */
#include <QtTest>

#include "core/password_mask.h"

// The masker reads statements the way the server does, so every way of writing a
// password is hidden and nothing else changes.
class TestPasswordMask : public QObject {
  Q_OBJECT

 private slots:
  void masksEveryPasswordForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    // Only the literal after BY changes; the plugin name and keywords stay as written.
    QTest::newRow("plugin BY") << "CREATE USER u IDENTIFIED WITH mysql_native_password BY 'pw'"
                               << "CREATE USER u IDENTIFIED WITH mysql_native_password BY '***'";
    // A hash after AS is masked as well, while the quoted plugin name, which is also a literal,
    // stays.
    QTest::newRow("plugin AS hash") << "ALTER USER u IDENTIFIED WITH 'caching_sha2_password' AS '$A$005$x'"
                                    << "ALTER USER u IDENTIFIED WITH 'caching_sha2_password' AS '***'";
    // Comments between IDENTIFIED and BY, including line comments and line breaks in the next row,
    // are skipped when matching and kept in the output.
    QTest::newRow("comment between keywords") << "ALTER USER u IDENTIFIED /* c */ BY 'pw'"
                                              << "ALTER USER u IDENTIFIED /* c */ BY '***'";
    QTest::newRow("line comments between keywords") << "ALTER USER u IDENTIFIED -- x\n# y\nBY\n'pw'"
                                                    << "ALTER USER u IDENTIFIED -- x\n# y\nBY\n'***'";
    // An open literal runs to the end of the text; it is masked, and the output gains a closing
    // quote.
    QTest::newRow("unterminated") << "ALTER USER u IDENTIFIED BY 'pw"
                                  << "ALTER USER u IDENTIFIED BY '***'";
    // The old password after REPLACE is masked, just like the new one.
    QTest::newRow("replace and retain") << "ALTER USER u IDENTIFIED BY 'new' REPLACE 'old' RETAIN CURRENT PASSWORD"
                                        << "ALTER USER u IDENTIFIED BY '***' REPLACE '***' RETAIN CURRENT PASSWORD";
    // Every account in the list is handled on its own: BY, the USING string after VIA, and the
    // argument of PASSWORD().
    QTest::newRow("several accounts") << "CREATE USER a IDENTIFIED BY 'p1', 'b'@'h' IDENTIFIED VIA pam USING 's' OR "
                                         "ed25519 USING PASSWORD('p2')"
                                      << "CREATE USER a IDENTIFIED BY '***', 'b'@'h' IDENTIFIED VIA pam USING '***' OR "
                                         "ed25519 USING PASSWORD('***')";
    // Only the PASSWORD option's value is masked; the other option values stay.
    QTest::newRow("server options") << "CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'r', PASSWORD 'pw', "
                                       "HOST '127.0.0.1')"
                                    << "CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'r', PASSWORD '***', "
                                       "HOST '127.0.0.1')";
    // A double-quoted value comes out single-quoted as '***'.
    QTest::newRow("master password") << "CHANGE MASTER TO MASTER_HOST='h', MASTER_PASSWORD = \"rp\", MASTER_PORT=1"
                                     << "CHANGE MASTER TO MASTER_HOST='h', MASTER_PASSWORD = '***', MASTER_PORT=1";
    QTest::newRow("source password") << "CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD='rp'"
                                     << "CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD='***'";
    QTest::newRow("set password for account") << "SET PASSWORD FOR `bob`@'%' = 'x'"
                                              << "SET PASSWORD FOR `bob`@'%' = '***'";
    QTest::newRow("set own password") << "SET PASSWORD = PASSWORD('x')"
                                      << "SET PASSWORD = PASSWORD('***')";
    QTest::newRow("old_password function") << "SELECT OLD_PASSWORD ( 'x' )"
                                           << "SELECT OLD_PASSWORD ( '***' )";
    // The character-set introducer stays in front of the masked literal.
    QTest::newRow("introducer") << "ALTER USER u IDENTIFIED BY _utf8mb4'pw'"
                                << "ALTER USER u IDENTIFIED BY _utf8mb4'***'";
    QTest::newRow("version comment") << "/*!50706 ALTER USER u IDENTIFIED BY 'pw' */"
                                     << "/*!50706 ALTER USER u IDENTIFIED BY '***' */";
    // A statement inside a line comment is masked too, so commented-out passwords are also hidden.
    QTest::newRow("commented-out statement") << "SELECT 1; -- CREATE USER u IDENTIFIED BY 'pw'"
                                             << "SELECT 1; -- CREATE USER u IDENTIFIED BY '***'";
    // A backslash-escaped quote and a doubled quote both stay inside the literal, so the mask ends
    // at the final quote before WITH.
    QTest::newRow("escaped quotes stay inside") << "GRANT ALL ON *.* TO u IDENTIFIED BY 'a\\'b'' c' WITH GRANT OPTION"
                                                << "GRANT ALL ON *.* TO u IDENTIFIED BY '***' WITH GRANT OPTION";
    // Two adjacent literals, even with a line break between them, form one value; each becomes
    // '***', while the v after the comma stays.
    QTest::newRow("adjacent literals are one") << "CREATE USER u IDENTIFIED BY 'sec' \n 'ret', v"
                                               << "CREATE USER u IDENTIFIED BY '***' \n '***', v";
    QTest::newRow("multi-line literal") << "CREATE USER u IDENTIFIED BY 'one\ntwo'"
                                        << "CREATE USER u IDENTIFIED BY '***'";
  }
  void masksEveryPasswordForm() {
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(MaskPasswords(text), masked);
    // Every text with a password must also be flagged by MayHoldPassword.
    QVERIFY(MayHoldPassword(text));
  }

  // Keywords inside strings, names and comments are not code; nothing after them is a
  // password, and the text comes back unchanged.
  void leavesOtherLiteralsAlone_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("keyword in a string") << "SELECT 'IDENTIFIED BY', 'x'";
    QTest::newRow("keyword in a name") << "SELECT `password`, 'x' FROM t";
    // IDENTIFIED ends at the semicolon, so the 'a' in the next statement is not taken as a
    // password.
    QTest::newRow("identified ends at the statement") << "CREATE USER u IDENTIFIED VIA unix_socket; SELECT 1 AS 'a'";
    // PASSWORD here has no literal after it, so the COMMENT literal that follows stays.
    QTest::newRow("password option without a value") << "ALTER USER u PASSWORD EXPIRE INTERVAL 90 DAY COMMENT 'c'";
    QTest::newRow("a comment holding a keyword") << "SELECT /* password */ 'x'";
  }
  void leavesOtherLiteralsAlone() {
    QFETCH(QString, text);
    QCOMPARE(MaskPasswords(text), text);
  }

  // The server's message quotes the failing statement as it came (cut at its own limit),
  // so the statement's secrets are hidden there however the message shows them.
  void masksSecretsInTheServersMessage_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("masked");
    const QString near = QStringLiteral("You have an error in your SQL syntax; check the manual that corresponds to "
                                        "your MariaDB server version for the right syntax to use near ");
    // The message quotes the statement from BY on. Both literals of the one value are masked,
    // while the text around them stays.
    QTest::newRow("whole literal") << "CREATE USER 'x'@'%' IDENTIFIED WITH mysql_native_password BY 'S3cret' 'x'"
                                   << near + "'BY 'S3cret' 'x'' at line 1" << near + "'BY '***' '***'' at line 1";
    // The server cut the literal and added "...": the mask replaces the part that was shown, and
    // the mark stays after it.
    QTest::newRow("cut by the server")
        << "CREATE USER x IDENTIFIED BY 'S3cretS3cretS3cretS3cretS3cretS3cretS3cretS3cretS3cretS3cret123' g"
        << near + "'BY 'S3cretS3cretS3cretS3cretS3cretS3cretS3cretS3cretS3...' at line 1"
        << near + "'BY '***...' at line 1";
    // A literal cut without a mark is still recognised as the start of the secret and masked.
    QTest::newRow("cut without a mark") << "ALTER USER x IDENTIFIED BY 'S3cret99' g" << "near 'BY 'S3cr' at line 1"
                                        << "near 'BY '***' at line 1";
    // The message ends inside the literal, so no closing quote is added here, unlike
    // MaskPasswords.
    QTest::newRow("cut at the end of the message") << "ALTER USER x IDENTIFIED BY 'S3cret99' g" << "near 'BY 'S3c"
                                                   << "near 'BY '***";
    QTest::newRow("doubled and escaped quotes as written")
        << "CREATE USER x IDENTIFIED BY 'it''s\\'ok' garbage" << "near 'BY 'it''s\\'ok' garbage' at line 1"
        << "near 'BY '***' garbage' at line 1";
    // The secret shows up three ways: escaped, doubled and bare. Each form is replaced, and the
    // bare one without quotes.
    QTest::newRow("value quoted again") << "SET PASSWORD = PASSWORD(\"it's\\\\ok\")"
                                        << "Value 'it\\'s\\\\ok' or 'it''s\\ok' or it's\\ok is wrong"
                                        << "Value '***' or '***' or *** is wrong";
    QTest::newRow("cut inside a doubled quote") << "CREATE USER x IDENTIFIED BY 'ab''cd' g" << "near 'BY 'ab'..."
                                                << "near 'BY '***...";
    // A one-character secret is masked only where it is quoted, so the leading "1" of the message
    // stays.
    QTest::newRow("short secret only where quoted") << "ALTER USER x IDENTIFIED BY '1' g"
                                                    << "1 error near 'BY '1' g' at line 1"
                                                    << "1 error near 'BY '***' g' at line 1";
    // The statement has no password, so matching text in the message stays as it is.
    QTest::newRow("a statement without secrets") << "SELECT 'S3cret' FROM t g" << "near 'S3cret' at line 1"
                                                 << "near 'S3cret' at line 1";
  }
  void masksSecretsInTheServersMessage() {
    QFETCH(QString, statement);
    QFETCH(QString, message);
    QFETCH(QString, masked);
    QCOMPARE(MaskPasswordsIn(message, statement), masked);
  }

  void journalTextIsCutAndSaysSo() {
    // The prefix up to the opening quote is 29 characters, so the statement is 29 + 100 + 1 = 130
    // long. At a limit of 40, the cut keeps 29 + 11 characters and drops 130 - 40 = 90. The cut
    // literal is masked as an open literal and closed, and the notice gives the 90.
    const QString statement = QStringLiteral("CREATE USER u IDENTIFIED BY '") + QString(100, QLatin1Char('p')) + "'";
    // Cut inside the literal: still masked as an open literal.
    QCOMPARE(JournalText(statement, 40),
             QStringLiteral("CREATE USER u IDENTIFIED BY '***' [... 90 more characters not shown]"));
    // Text within the limit comes back whole, with no notice.
    QCOMPARE(JournalText(QStringLiteral("SELECT 1"), 40), QStringLiteral("SELECT 1"));
    QVERIFY(!MayHoldPassword(QStringLiteral("SELECT 1")));
  }
};

QTEST_GUILESS_MAIN(TestPasswordMask)
#include "tst_password_mask.moc"
