/*
 * Checks the SQL text the privilege model and the account dialogs produce, using account names,
 * hosts and object names that need quoting. Each privilege level is built with Level, has flags
 * set through Qt properties, and is turned into statements. MarkLoaded or MarkLoadedLimits records
 * the current state as the loaded one, so later UpdateStatements calls emit only the difference
 * from that point. Data-driven rows gather the produced text in the _data slots and compare it in
 * one shared slot. Further slots cover limit parsing, property order, password masking, the
 * own-account rule and the server-version check for ALTER USER.
 */
#include <QtTest>

#include "admin/privileges.h"
#include "admin/user_statements.h"
#include "core/password_mask.h"

// The statements of the privilege model and of the account dialogs, at every level,
// with account names and objects that need quoting; the own-account rule.
class TstPrivileges : public QObject {
  Q_OBJECT

 private slots:
  void statements_data();
  void statements();
  void propertiesKeepTheirOrderAndNames();
  void limitsAreReadWhole();
  void userStatements_data();
  void userStatements();
  void passwordsAreMaskedInTheJournal();
  void ownAccount_data();
  void ownAccount();
  void alterUserDependsOnTheServer_data();
  void alterUserDependsOnTheServer();
};

namespace {

// String literal quoter handed to every statement builder. Backslashes are doubled before quotes
// are escaped; in the other order the backslash added before a quote would be doubled again.
// Example: o'k\x becomes 'o\'k\\x'.
QString Quote(const QString& v) {
  QString e = v;
  e.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
  return "'" + e + "'";
}

template <class T>
std::unique_ptr<T> Level(const QString& user, const QString& host) {
  auto p = std::make_unique<T>();
  p->User = user;
  p->Host = host;
  return p;
}

// Joins multi-statement results with ";\n" so one string comparison checks both the statements and
// their order. An empty list gives "", which the no-change rows expect.
QString Joined(const QStringList& statements) { return statements.join(QLatin1String(";\n")); }

}  // namespace

void TstPrivileges::statements_data() {
  QTest::addColumn<QString>("actual");
  QTest::addColumn<QString>("expected");

  {
    auto d = Level<TDatabasePrivileges>("ann", "%");
    d->Db = "sales_db";
    // GRANT_ is not listed as a privilege. It shows up only as the trailing WITH GRANT OPTION, and
    // the other flags follow the class's property order.
    d->setProperty("CREATE_", true);
    d->setProperty("GRANT_", true);
    d->setProperty("EXECUTE", true);
    QTest::newRow("database insert: grant option as WITH GRANT OPTION")
        << Joined(InsertStatements(*d, Quote))
        << "GRANT CREATE, EXECUTE ON `sales_db`.* TO 'ann'@'%' WITH GRANT OPTION";
    // From here UpdateStatements compares against CREATE, GRANT and EXECUTE as loaded. Dropping
    // CREATE and adding SELECT therefore gives one REVOKE followed by one GRANT, with the REVOKE
    // first.
    d->MarkLoaded();
    d->setProperty("CREATE_", false);
    d->setProperty("SELECT_", true);
    QTest::newRow("database update: revoke what went, grant what came")
        << Joined(UpdateStatements(*d, Quote))
        << "REVOKE CREATE ON `sales_db`.* FROM 'ann'@'%';\nGRANT SELECT ON `sales_db`.* TO 'ann'@'%'";
    // Snapshot again, so the next update has nothing to report and returns an empty list.
    d->MarkLoaded();
    QTest::newRow("database update without a change sends nothing") << Joined(UpdateStatements(*d, Quote)) << "";
    // Delete revokes ALL PRIVILEGES and, because the grant option is set, also revokes GRANT
    // OPTION in a separate statement.
    QTest::newRow("database delete removes every privilege of the row")
        << Joined(DeleteStatements(*d, Quote))
        << "REVOKE ALL PRIVILEGES ON `sales_db`.* FROM 'ann'@'%';\nREVOKE GRANT OPTION ON `sales_db`.* FROM 'ann'@'%'";
    // The flags are now SELECT, GRANT and EXECUTE. With IsServer5 false the insert leaves EXECUTE
    // out, which keeps only SELECT.
    d->IsServer5 = false;
    QTest::newRow("database on a 4.x server: no view or routine privileges")
        << Joined(InsertStatements(*d, Quote)) << "GRANT SELECT ON `sales_db`.* TO 'ann'@'%' WITH GRANT OPTION";
  }
  {
    // The account and host go through Quote, while the database name is backquoted with its
    // backtick doubled.
    auto d = Level<TDatabasePrivileges>("o'k\\x", "10.0.%");
    d->Db = "we`ird";
    d->setProperty("GRANT_", true);
    // With no privilege flag set but the grant option on, the statement grants USAGE so that WITH
    // GRANT OPTION still has something to attach to.
    QTest::newRow("database: only the grant option, odd account and name")
        << Joined(InsertStatements(*d, Quote)) << "GRANT USAGE ON `we``ird`.* TO 'o\\'k\\\\x'@'10.0.%' WITH GRANT OPTION";
  }
  {
    auto t = Level<TTablePrivileges>("bob", "localhost");
    t->Db = "d";
    t->TableName = "t 1";
    // SELECT8COLUMN is set here but does not appear in the expected GRANT. The listed privileges
    // follow the table class's property order, with ALTER after REFERENCES.
    for (const char* name : {"CREATE_", "DROP_", "GRANT_", "REFERENCES_", "ALTER_", "DELETE_", "INDEX_", "INSERT_",
                             "SELECT_", "UPDATE_", "SELECT8COLUMN"})
      t->setProperty(name, true);
    QTest::newRow("table insert: every table flag, column summary not granted")
        << Joined(InsertStatements(*t, Quote))
        << "GRANT CREATE, DROP, REFERENCES, ALTER, DELETE, INDEX, INSERT, SELECT, UPDATE ON `d`.`t 1` TO "
           "'bob'@'localhost' WITH GRANT OPTION";
    // Only the grant option is cleared after the snapshot, so the update is a single REVOKE GRANT
    // OPTION and keeps the other privileges.
    t->MarkLoaded();
    t->setProperty("GRANT_", false);
    QTest::newRow("table update: revoke the grant option")
        << Joined(UpdateStatements(*t, Quote)) << "REVOKE GRANT OPTION ON `d`.`t 1` FROM 'bob'@'localhost'";
    t->MarkLoaded();
    // With the grant option now loaded as off, delete sends just REVOKE ALL PRIVILEGES.
    QTest::newRow("table delete without the grant option")
        << Joined(DeleteStatements(*t, Quote)) << "REVOKE ALL PRIVILEGES ON `d`.`t 1` FROM 'bob'@'localhost'";
  }
  {
    auto c = Level<TColumnPrivileges>("bob", "localhost");
    c->Db = "d";
    c->TableName = "t";
    c->ColumnName = "c`x";
    c->setProperty("SELECT_", true);
    c->setProperty("REFERENCES_", true);
    // Each column privilege names the column in backquotes inside parentheses, again with the
    // backtick doubled.
    QTest::newRow("column insert names the column")
        << Joined(InsertStatements(*c, Quote)) << "GRANT SELECT (`c``x`), REFERENCES (`c``x`) ON `d`.`t` TO 'bob'@'localhost'";
    c->MarkLoaded();
    QTest::newRow("column delete revokes what was loaded")
        << Joined(DeleteStatements(*c, Quote)) << "REVOKE SELECT (`c``x`), REFERENCES (`c``x`) ON `d`.`t` FROM 'bob'@'localhost'";
  }
  {
    // An empty user name is quoted as '' rather than left out. Each set property takes an int made
    // from the class's flag values.
    auto u = Level<TUserPrivileges>("", "%");
    u->setProperty("_Admin_Priv", int(TUserPrivileges::_CREATE_TEMPORARY_TABLES | TUserPrivileges::_SUPER));
    u->setProperty("_Database_Priv", int(TUserPrivileges::GRANT_ | TUserPrivileges::SELECT_));
    u->setProperty("_Routine_Priv", int(TUserPrivileges::_EXECUTE));
    u->setProperty("_File_Access_Priv", int(TUserPrivileges::_FILE));
    // The global GRANT lists the admin, database, routine and file sets in property order. GRANT_
    // in the database set again becomes WITH GRANT OPTION.
    QTest::newRow("global privileges of the anonymous account")
        << Joined(InsertStatements(*u, Quote))
        << "GRANT CREATE TEMPORARY TABLES, SUPER, SELECT, EXECUTE, FILE ON *.* TO ''@'%' WITH GRANT OPTION";
    u->MarkLoaded();
    // Limits and SSL settings have their own snapshot. Without it the update would compare against
    // unloaded limits, not just the values set next.
    u->MarkLoadedLimits();
    u->setProperty("Max__Questions", qulonglong(70000));
    u->setProperty("Max__User_Connections", qulonglong(3));
    u->setProperty("SSL__Type", int(TUserPrivileges::SPECIFIED));
    u->setProperty("SSL_Cipher", "AES256-SHA");
    u->setProperty("X5O9__Subject", "/CN=o'k");
    // One ALTER USER carries both parts: REQUIRE first, with CIPHER and SUBJECT joined by AND,
    // then WITH and the changed limits. 70000 passes through whole, and the quote inside the
    // subject is escaped.
    QTest::newRow("limits above 65535 kept, SSL requirements")
        << Joined(UpdateStatements(*u, Quote))
        << "ALTER USER ''@'%' REQUIRE CIPHER 'AES256-SHA' AND SUBJECT '/CN=o\\'k' WITH MAX_QUERIES_PER_HOUR 70000 "
           "MAX_USER_CONNECTIONS 3";
    // Re-snapshotting the limits leaves only the SSL type change, so the next rows expect REQUIRE
    // alone.
    u->MarkLoadedLimits();
    u->setProperty("SSL__Type", int(TUserPrivileges::NoSSL));
    // NoSSL maps to REQUIRE NONE, X509 to REQUIRE X509 and ANY to REQUIRE SSL. The cipher and
    // subject set earlier do not appear in these rows.
    QTest::newRow("SSL requirement dropped") << Joined(UpdateStatements(*u, Quote)) << "ALTER USER ''@'%' REQUIRE NONE";
    u->setProperty("SSL__Type", int(TUserPrivileges::X509));
    QTest::newRow("X509 required") << Joined(UpdateStatements(*u, Quote)) << "ALTER USER ''@'%' REQUIRE X509";
    u->setProperty("SSL__Type", int(TUserPrivileges::ANY));
    QTest::newRow("any SSL") << Joined(UpdateStatements(*u, Quote)) << "ALTER USER ''@'%' REQUIRE SSL";
    // At the user level delete drops the whole account, unlike the REVOKE pairs of the lower
    // levels.
    QTest::newRow("user delete drops the account") << Joined(DeleteStatements(*u, Quote)) << "DROP USER ''@'%'";
  }
  {
    // Roles have an empty host, and IsRole makes the statement name the role without an @host
    // part.
    auto r = Level<TUserPrivileges>("auditor", "");
    r->IsRole = true;
    r->setProperty("_Database_Priv", int(TUserPrivileges::SELECT_));
    QTest::newRow("a role is named without a host")
        << Joined(InsertStatements(*r, Quote)) << "GRANT SELECT ON *.* TO 'auditor'";
  }
}

void TstPrivileges::limitsAreReadWhole() {
  // As the grant tables hold them: negative as absolute, junk as 0, no 16-bit cut.
  QCOMPARE(ReadLimit("-12"), 12ULL);
  QCOMPARE(ReadLimit("x1"), 0ULL);
  QCOMPARE(ReadLimit(" 70000 "), 70000ULL);
  QCOMPARE(ReadLimit("18446744073709551615"), 18446744073709551615ULL);
}

// Shared check for every row of statements_data.
void TstPrivileges::statements() {
  QFETCH(QString, actual);
  QFETCH(QString, expected);
  QCOMPARE(actual, expected);
}

void TstPrivileges::propertiesKeepTheirOrderAndNames() {
  // Collects the property names a class declares itself. Starting at propertyOffset skips the
  // inherited QObject properties such as objectName.
  auto names = [](const QObject& o) {
    QStringList n;
    const QMetaObject* m = o.metaObject();
    for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) n << m->property(i).name();
    return n.join(' ');
  };
  // Declaration order matters because the generated statements list privileges in this order. The
  // table GRANT above follows this list, for example.
  QCOMPARE(names(TDatabasePrivileges()),
           "CREATE_ DROP_ GRANT_ REFERENCES_ DELETE_ INDEX_ INSERT_ SELECT_ UPDATE_ ALTER_ CREATE8TMP8TABLE LOCK8TABLES "
           "CREATE8VIEW SHOW8VIEW CREATE8ROUTINE ALTER8ROUTINE EXECUTE");
  QCOMPARE(names(TTablePrivileges()),
           "CREATE_ DROP_ GRANT_ REFERENCES_ ALTER_ DELETE_ INDEX_ INSERT_ SELECT_ UPDATE_ SELECT8COLUMN INSERT8COLUMN "
           "UPDATE8COLUMN REFERENCES8COLUMN");
  QCOMPARE(names(TColumnPrivileges()), "SELECT_ INSERT_ UPDATE_ REFERENCES_");
  QCOMPARE(names(TUserPrivileges()),
           "_Admin_Priv _Database_Priv _View_Priv _Routine_Priv _File_Access_Priv Max__Questions Max__Connections "
           "Max__Updates Max__User_Connections SSL__Type SSL_Cipher X5O9__Issuer X5O9__Subject");
  // The sets are flag enumerations the inspector can expand.
  const QMetaObject& m = TUserPrivileges::staticMetaObject;
  // _Admin_Priv must be a flag type, so its enumerator gives the keys that the flag values used
  // above are drawn from.
  const QMetaProperty admin = m.property(m.indexOfProperty("_Admin_Priv"));
  QVERIFY(admin.isFlagType());
  QCOMPARE(admin.enumerator().keyCount(), 10);
  QCOMPARE(QString(admin.enumerator().key(0)), "_CREATE_TEMPORARY_TABLES");
}

void TstPrivileges::userStatements_data() {
  QTest::addColumn<QString>("actual");
  QTest::addColumn<QString>("expected");
  TUserStruct user;
  user.User = "new'one";
  user.Host = "localhost";
  // Indices are box positions, and the generated GRANT lists privileges in this index order.
  user.Privileges[0] = true;   // Alter
  user.Privileges[4] = true;   // Select
  user.Privileges[19] = true;  // Replication client
  // Only limits above zero reach the statement, so MAX_UPDATES_PER_HOUR is the only WITH clause.
  user.MaxUpdates = 100000;
  // CREATE USER carries the password and limits, and a separate GRANT on *.* follows. The quote
  // and backslash in the password are escaped by Quote.
  QTest::newRow("create: only limits above 0, ticked boxes in box order")
      << Joined(UserSql::CreateUser(user, "p'w\\d", Quote))
      << "CREATE USER 'new\\'one'@'localhost' IDENTIFIED BY 'p\\'w\\\\d' WITH MAX_UPDATES_PER_HOUR 100000;\n"
         "GRANT ALTER, SELECT, REPLICATION CLIENT ON *.* TO 'new\\'one'@'localhost'";
  TUserStruct bare;
  bare.User = "x";
  bare.Host = "%";
  // An empty password leaves out IDENTIFIED BY, and no ticked box means no GRANT statement at all.
  QTest::newRow("create without password or privileges") << Joined(UserSql::CreateUser(bare, "", Quote))
                                                          << "CREATE USER 'x'@'%'";
  // Identical before and after with no typed password yields no statements.
  QTest::newRow("edit without a change sends nothing") << Joined(UserSql::EditUser(user, user, "", true, Quote)) << "";
  TUserStruct after = user;
  after.Privileges[0] = false;
  after.Privileges[12] = true;  // File
  after.MaxQuestions = 5;
  // The edit runs in this order: revokes for unticked boxes, grants for newly ticked ones, limit
  // changes, then the password. MaxUpdates is unchanged, so only MAX_QUERIES_PER_HOUR is sent.
  QTest::newRow("edit: changed boxes, changed limits, typed password")
      << Joined(UserSql::EditUser(user, after, "s", true, Quote))
      << "REVOKE ALTER ON *.* FROM 'new\\'one'@'localhost';\nGRANT FILE ON *.* TO 'new\\'one'@'localhost';\n"
         "ALTER USER 'new\\'one'@'localhost' WITH MAX_QUERIES_PER_HOUR 5;\n"
         "ALTER USER 'new\\'one'@'localhost' IDENTIFIED BY 's'";
  // section(";\n", 2) drops the REVOKE and GRANT, which are the same as above. Without ALTER USER,
  // limits go through GRANT USAGE ... WITH and the password through SET PASSWORD with PASSWORD().
  QTest::newRow("edit on a server without ALTER USER")
      << Joined(UserSql::EditUser(user, after, "s", false, Quote)).section(";\n", 2)
      << "GRANT USAGE ON *.* TO 'new\\'one'@'localhost' WITH MAX_QUERIES_PER_HOUR 5;\n"
         "SET PASSWORD FOR 'new\\'one'@'localhost' = PASSWORD('s')";
  // The @ inside the user name stays within the quoted user part; it is not taken as the host
  // separator.
  QTest::newRow("drop user") << UserSql::DropUser("a@b", "%", false, Quote) << "DROP USER 'a@b'@'%'";
  QTest::newRow("drop role") << UserSql::DropUser("r", "", true, Quote) << "DROP ROLE 'r'";
}

void TstPrivileges::userStatements() {
  QFETCH(QString, actual);
  QFETCH(QString, expected);
  QCOMPARE(actual, expected);
}

// Every statement that can carry a password is checked: create, edit with and without ALTER USER,
// and ChangePassword. The secret holds a quote and a backslash to test the escaped form.
void TstPrivileges::passwordsAreMaskedInTheJournal() {
  TUserStruct user;
  user.User = "u";
  user.Host = "%";
  const QString secret = QStringLiteral("se'cr\\et");
  QStringList all = UserSql::CreateUser(user, secret, Quote);
  all << UserSql::EditUser(user, user, secret, true, Quote) << UserSql::EditUser(user, user, secret, false, Quote)
      << UserSql::ChangePassword("u", "%", secret, true, Quote);
  for (const QString& statement : all) {
    const QString shown = MaskPasswords(statement);
    // "cr" is a fragment of the secret. contains is case-sensitive by default, so the uppercase
    // CREATE keyword does not set it off.
    QVERIFY2(!shown.contains("cr"), qPrintable(shown));
    QVERIFY2(shown.contains("***"), qPrintable(shown));
  }
}

void TstPrivileges::ownAccount_data() {
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("loginUser");
  QTest::addColumn<QString>("loginHost");
  QTest::addColumn<bool>("own");
  QTest::newRow("same") << "root" << "localhost" << "root" << "localhost" << true;
  QTest::newRow("127.0.0.1 against localhost") << "root" << "127.0.0.1" << "root" << "localhost" << true;
  QTest::newRow("localhost against 127.0.0.1") << "root" << "LocalHost" << "root" << "127.0.0.1" << true;
  QTest::newRow("user name letter case counts") << "Root" << "localhost" << "root" << "localhost" << false;
  QTest::newRow("wildcard host is another account") << "root" << "%" << "root" << "localhost" << false;
}

void TstPrivileges::ownAccount() {
  QFETCH(QString, user);
  QFETCH(QString, host);
  QFETCH(QString, loginUser);
  QFETCH(QString, loginHost);
  QFETCH(bool, own);
  QCOMPARE(IsOwnAccount(user, host, loginUser, loginHost), own);
}

void TstPrivileges::alterUserDependsOnTheServer_data() {
  QTest::addColumn<QString>("version");
  QTest::addColumn<bool>("alterUser");
  QTest::newRow("MariaDB 10.11") << "10.11.6-MariaDB-0+deb12u1" << true;
  QTest::newRow("MariaDB 10.1") << "10.1.48-MariaDB" << false;
  // The "5.5.5-" prefix is skipped and 10.4.1 is the version read. 10.11 passes while 10.1 fails,
  // so the parts are compared as numbers. For the other versions 5.7.6 is the first that passes.
  QTest::newRow("old-client prefix") << "5.5.5-10.4.1-MariaDB" << true;
  QTest::newRow("MySQL 8") << "8.0.36" << true;
  QTest::newRow("MySQL 5.7.5") << "5.7.5-log" << false;
  QTest::newRow("MySQL 5.7.6") << "5.7.6" << true;
}

void TstPrivileges::alterUserDependsOnTheServer() {
  QFETCH(QString, version);
  QFETCH(bool, alterUser);
  QCOMPARE(HasAlterUser(version), alterUser);
}

QTEST_GUILESS_MAIN(TstPrivileges)
#include "tst_privileges.moc"
