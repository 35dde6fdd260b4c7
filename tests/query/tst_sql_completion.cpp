/*
 * Tests SQL completion: reading the word before the cursor and the word before that, choosing
 * proposals after FROM or elsewhere, and displaying and quoting names. It also covers pairing two
 * word-list files, inserting a choice in TSqlEditor, finding table names in the text, fetching
 * missing columns on demand, and colouring table names. initTestCase fills the shared m_completion
 * once with ServerNames and three file entries. The test that changes that instance restores it,
 * and tests that need other state build their own.
 */
#include <QtTest>

#include "core/sql_completion.h"
#include "query/sql_editor.h"
#include "query/sql_lexer.h"
#include "support/test_server.h"

namespace {

using Kind = TCompletionObject::Kind;

// Seven server objects, given as kind, database, table and name. "order items", "my-db" and
// "select" are there to need quoting.
QList<TCompletionObject> ServerNames() {
  return {
      {Kind::Database, "shop", "", ""},       {Kind::Table, "shop", "orders", ""},
      {Kind::Column, "shop", "orders", "id"}, {Kind::Table, "shop", "order items", ""},
      {Kind::Routine, "shop", "", "total"},   {Kind::Database, "my-db", "", ""},
      {Kind::Table, "my-db", "select", ""},
  };
}

// The insert text of each entry, in the order given.
QStringList Inserts(const QList<TCompletionEntry>& entries) {
  QStringList list;
  for (const TCompletionEntry& e : entries) list << e.insert;
  return list;
}

}  // namespace

class TestSqlCompletion : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;
  // Shared by all test functions and filled once in initTestCase.
  TSqlCompletion m_completion;

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    // The test's home is the temporary directory.
    TestServer::UsePrivateHome(m_home);
    // The second argument is the place shown for databases in the proposal display.
    m_completion.SetObjects(ServerNames(), "root@127.0.0.1:3306");
    m_completion.SetFileLists({"SELECT", "SUM", "WHERE"}, {"SELECT ", "SUM()", "WHERE "});
  }

  void context_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("previous");
    QTest::newRow("after from") << "SELECT * FROM sh"
                                << "sh"
                                << "FROM";
    QTest::newRow("from on the line above") << "select *\nfrom\n  `sh"
                                            << "`sh"
                                            << "from";
    QTest::newRow("empty token") << "SELECT * FROM "
                                 << ""
                                 << "FROM";
    // Only the letters after the last non-letter form the previous word, so "x.from" yields
    // "from".
    QTest::newRow("trailing letters only") << "x.from sh"
                                           << "sh"
                                           << "from";
    // The token keeps its dotted path, and the "=" is skipped when finding the previous word.
    QTest::newRow("after equals") << "WHERE a=b.c"
                                  << "b.c"
                                  << "a";
    QTest::newRow("after parenthesis") << "COUNT(sh"
                                       << "sh"
                                       << "COUNT";
    // Empty text gives an empty token and an empty previous word.
    QTest::newRow("empty text") << ""
                                << ""
                                << "";
  }
  void context() {
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(QString, previous);
    const TCompletionContext c = CompletionContext(text);
    QCOMPARE(c.token, token);
    QCOMPARE(c.previousWord, previous);
  }

  void proposals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("inserts");
    // After FROM only server names are offered: the routine `shop`.`total` and all file entries
    // are left out. Names that need it come quoted.
    QTest::newRow("after FROM only names, no routines")
        << "SELECT * FROM " << QStringList{"shop",    "`shop`.`orders`", "`shop`.`orders`.`id`", "`shop`.`order items`",
                                           "`my-db`", "`my-db`.`select`"};
    QTest::newRow("after from, any case, narrowed by a part of the path")
        << "select * fRoM ord" << QStringList{"`shop`.`orders`", "`shop`.`orders`.`id`", "`shop`.`order items`"};
    // The backticks typed in the token are ignored, so the path narrows down to the one column
    // under shop.orders.
    QTest::newRow("typed quotes do not count")
        << "SELECT * FROM `shop`.`orders`." << QStringList{"`shop`.`orders`.`id`"};
    // Outside FROM, the routine and the file entries follow the names. For "s", `my-db` drops out
    // while `my-db`.`select` stays, and WHERE is not offered.
    QTest::newRow("elsewhere the file entries follow") << "SELECT s"
                                                       << QStringList{"shop",
                                                                      "`shop`.`orders`",
                                                                      "`shop`.`orders`.`id`",
                                                                      "`shop`.`order items`",
                                                                      "`shop`.`total`",
                                                                      "`my-db`.`select`",
                                                                      "SELECT ",
                                                                      "SUM()"};
    // FROMAGE is not FROM, so the file entries are offered, and only WHERE starts with W.
    QTest::newRow("a word only starting with from") << "SELECT * FROMAGE W" << QStringList{"WHERE "};
    // After FROM no file entry is offered, so with no name matching the list is empty.
    QTest::newRow("nothing fits") << "SELECT * FROM zz" << QStringList{};
  }
  void proposals() {
    QFETCH(QString, text);
    QFETCH(QStringList, inserts);
    QCOMPARE(Inserts(m_completion.Proposals(text)), inserts);
  }

  void proposalsShowKindNameAndPlace() {
    const QList<TCompletionEntry> all = m_completion.Proposals("SELECT * FROM ");
    // The display reads kind, dotted path, then the kind again and its place. A database's place
    // is the connection string given to SetObjects.
    QCOMPARE(all.at(0).display, QString("Database shop : Database in root@127.0.0.1:3306"));
    QCOMPARE(all.at(1).display, QString("Table shop.orders : Table in shop"));
    // Columns are displayed as "Field", and their place is the table.
    QCOMPARE(all.at(2).display, QString("Field shop.orders.id : Field in orders"));
  }

  void namesAreQuotedWhenTheyNeedIt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("plain") << "shop"
                           << "shop";
    // Letters, digits and "$" need no quotes.
    QTest::newRow("dollar and digits") << "a$1"
                                       << "a$1";
    QTest::newRow("blank") << "my db"
                           << "`my db`";
    QTest::newRow("dash") << "my-db"
                          << "`my-db`";
    // A leading digit needs quotes, even if the rest is plain.
    QTest::newRow("leading digit") << "1st"
                                   << "`1st`";
    // SQL words are quoted whatever their case.
    QTest::newRow("sql word") << "Select"
                              << "`Select`";
    // A backtick inside the name is doubled within the quotes.
    QTest::newRow("backtick doubled") << "a`b"
                                      << "`a``b`";
    QTest::newRow("non-ascii") << QString::fromUtf8("bücher") << QString::fromUtf8("`bücher`");
  }
  void namesAreQuotedWhenTheyNeedIt() {
    QFETCH(QString, name);
    QFETCH(QString, inserted);
    QCOMPARE(CompletionName(name), inserted);
  }

  void fileListsPairLineByLine() {
    QTemporaryDir dir;
    QFile items(dir.filePath("items.txt"));
    QVERIFY(items.open(QIODevice::WriteOnly));
    // Display lines use CRLF while insert lines use LF. The markup in the first line is dropped
    // from the display text.
    items.write("\\column{}\\style{+B}SUM\\style{-B} : aggregate\r\nNOW\r\nWHERE x = ?\r\n");
    items.close();
    QFile inserts(dir.filePath("inserts.txt"));
    QVERIFY(inserts.open(QIODevice::WriteOnly));
    inserts.write("SUM()\nNOW()\n");
    inserts.close();

    TSqlCompletion c;
    c.LoadFileLists(dir.path());
    const QList<TCompletionEntry> list = c.Proposals("SELECT ");
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0), (TCompletionEntry{"SUM : aggregate", "SUM()", false}));
    QCOMPARE(list.at(1), (TCompletionEntry{"NOW", "NOW()", false}));
    // The third item has no insert line, so its insert is its own text.
    QCOMPARE(list.at(2), (TCompletionEntry{"WHERE x = ?", "WHERE x = ?", false}));  // no insert line: its own text

    TSqlCompletion none;
    // A missing folder loads nothing, so no file entries are offered.
    none.LoadFileLists(dir.filePath("missing"));
    QVERIFY(none.Proposals("SELECT ").isEmpty());
  }

  // The editor replaces the word being completed with the chosen name.
  void theEditorInsertsTheChosenName() {
    TSqlEditor editor;
    editor.SetCompletion(&m_completion);
    // The token is "`sh", typed backtick included; choosing an entry replaces all of it.
    editor.setText("SELECT * FROM `sh");
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QVERIFY(editor.ShowCompletion());
    QCOMPARE(Inserts(editor.ShownProposals()).first(), QString("shop"));
    QTest::keyClick(&editor, Qt::Key_Down);
    QTest::keyClick(&editor, Qt::Key_Return);  // the second entry
    QCOMPARE(EditorText(&editor), QString("SELECT * FROM `shop`.`orders`"));
    // After the insert, the cursor sits at the end of the document.
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
             editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));

    // Typing narrows the open list; a blank closes it.
    editor.setText("SELECT * FROM ");
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QVERIFY(editor.ShowCompletion());
    // The six names after FROM, all but the routine.
    QCOMPARE(editor.ShownProposals().size(), 6);
    QTest::keyClicks(&editor, "my");
    // The typed "my" narrows the open list to the two my-db entries.
    QCOMPARE(Inserts(editor.ShownProposals()), QStringList({"`my-db`", "`my-db`.`select`"}));
    QTest::keyClick(&editor, Qt::Key_Space);
    QVERIFY(!editor.isListActive());

    editor.setText("SELECT * FROM zz");
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // With nothing to offer no list opens, and ShowCompletion returns false.
    QVERIFY(!editor.ShowCompletion());
    QVERIFY(editor.ShownProposals().isEmpty());
  }

  void tablesNamedInTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tables");
    // A bare name matches in any case and is resolved to its database.
    QTest::newRow("bare, any case") << "SELECT * FROM ORDERS WHERE" << QStringList{"shop.orders"};
    QTest::newRow("quoted with its database")
        << "select * from `shop`.`order items` o" << QStringList{"shop.order items"};
    // `my-db` has no orders table, so the qualified name matches nothing.
    QTest::newRow("another database's name does not count") << "SELECT * FROM `my-db`.orders" << QStringList{};
    // Names inside a string or within a longer word are not counted.
    QTest::newRow("in a string or a part of a word: no") << "SELECT 'orders', orders_old" << QStringList{};
    // The result follows the order of the objects list, not the order in the text.
    QTest::newRow("two tables, in list order")
        << "SELECT * FROM `select` JOIN orders" << QStringList{"shop.orders", "my-db.select"};
  }
  void tablesNamedInTheText() {
    QFETCH(QString, text);
    QFETCH(QStringList, tables);
    QStringList named;
    for (const TCompletionObject& o : m_completion.TablesNamedIn(text)) named << o.database + "." + o.table;
    QCOMPARE(named, tables);
  }

  // Before a list opens the column source gets the named tables without columns, each
  // once; the columns it adds are offered.
  void columnsOfNamedTablesAreOffered() {
    TSqlCompletion c;
    c.SetObjects(ServerNames(), "root@127.0.0.1:3306");
    QList<QStringList> asked;
    // The callback gets the named tables that have no columns yet. Only when "order items" is
    // among them does it add its quantity column, via SetObjects on the same instance.
    c.SetColumnSource([&](const QList<TCompletionObject>& tables) {
      QStringList names;
      for (const TCompletionObject& t : tables) names << t.table;
      asked << names;
      if (!names.contains("order items")) return;
      QList<TCompletionObject> more = ServerNames();
      more << TCompletionObject{Kind::Column, "shop", "order items", "quantity"};
      c.SetObjects(more, "root@127.0.0.1:3306");
    });
    TSqlEditor editor;
    editor.SetCompletion(&c);
    editor.setText("SELECT qu FROM `order items`, orders");
    // Position 9 is just after "SELECT qu", so the token is "qu".
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 9L);
    QVERIFY(editor.ShowCompletion());
    // orders already has its columns in the list: only the other table is asked for.
    QCOMPARE(asked, (QList<QStringList>{{"order items"}}));
    QCOMPARE(Inserts(editor.ShownProposals()).first(), QString("`shop`.`order items`.`quantity`"));
    editor.cancelList();
    QVERIFY(editor.ShowCompletion());
    // On the second opening "order items" has a column, so the callback is called again, with an
    // empty list.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.last(), QStringList());
  }

  // The server's table names get the highlighter's table-name colour.
  void tableNamesAreColoured() {
    TSqlEditor editor;
    editor.SetCompletion(&m_completion);
    editor.setText("SELECT * FROM Orders");
    // Position 15 falls inside "Orders", which starts at 14; matching the table orders is
    // case-insensitive.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 15L), long(TSqlLexer::kTableNameStyle));
    // With no objects, the same word takes the plain identifier style again without a new
    // SCI_COLOURISE call.
    m_completion.SetObjects({}, QString());
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 15L), long(TSqlLexer::Identifier));
    // Restores the shared objects for any test that runs after this one.
    m_completion.SetObjects(ServerNames(), "root@127.0.0.1:3306");
  }
};

QTEST_MAIN(TestSqlCompletion)
#include "tst_sql_completion.moc"
