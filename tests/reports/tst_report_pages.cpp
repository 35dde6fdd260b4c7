// The page writers, the page names and the code generator's templates, without a server.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "reports/code_templates.h"
#include "reports/html_page.h"
#include "reports/report_commands.h"
#include "page_check.h"

namespace {

// Makes the parent folders first, because the tests write into subfolders of a fresh temporary
// directory. A failed QVERIFY here records the failure but returns only from this helper, not from
// the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Flattens a template tree depth first into slash-joined names, each node before its children, all
// prefixed by the root's name. For example, root "generators" with child "PHP" holding "pdo.Tmpl"
// gives generators, generators/PHP, generators/PHP/pdo.Tmpl. Children keep the order Scan gave
// them.
QStringList Names(const TTemplateNode& node) {
  QStringList names{node.name};
  for (const TTemplateNode& child : node.children)
    for (const QString& name : Names(child)) names << node.name + QLatin1Char('/') + name;
  return names;
}

}  // namespace

class TReportPagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs an input with the exact output of HtmlEscape. The markup characters become
  // entities, with the single quote as &#39;. An existing entity is escaped again rather than
  // kept. Non-ASCII passes unchanged, and a control character such as U+0001 becomes U+FFFD.
  void EscapeTurnsMarkupIntoText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "abc" << "abc";
    QTest::newRow("script") << "<script>alert(1)</script>" << "&lt;script&gt;alert(1)&lt;/script&gt;";
    QTest::newRow("ampersand and quotes") << "a&b \"c\" 'd'" << "a&amp;b &quot;c&quot; &#39;d&#39;";
    QTest::newRow("entity stays text") << "&amp;" << "&amp;amp;";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Ærø 日本") << QString::fromUtf8("Ærø 日本");
    QTest::newRow("control character") << QStringLiteral("a\x01z") << QString(QStringLiteral("a") + QChar(0xFFFD) + "z");
  }
  void EscapeTurnsMarkupIntoText() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(HtmlEscape(text), escaped);
  }

  // A page with awkward values in every place parses strictly, shows each value as text,
  // declares UTF-8 and is written as UTF-8 lines ending in CR LF.
  void PageShowsEveryValueAsText() {
    const QString evil = QStringLiteral("<script>alert(1)</script>");
    // Holds every character HtmlEscape changes, plus a closing tag and a non-ASCII letter. Any
    // place that writes it unescaped would either break the strict parse or change the text read
    // back.
    const QString awkward = QString::fromUtf8("a&b \"q\" 'x' </td> ü");
    // The title carries markup characters; parsed.title only matches if they were escaped and the
    // parser resolved them back.
    THtmlPage page(QStringLiteral("Title <&>"));
    page.Heading3(awkward);
    TReportTable table;
    table.heading = evil;
    table.caption = awkward;
    table.headerClass = QStringLiteral("red");
    table.headers = QStringList{QStringLiteral("Name"), QStringLiteral("Comment <b>")};
    // The empty cell adds no text node, since ParsePage drops empty texts, so it leaves the counts
    // below alone. "12" sits in zero-based column 1, the one listed in numericColumns.
    table.rows = {{awkward, evil}, {QString(), QStringLiteral("12")}};
    table.numericColumns = {1};
    table.fullWidth = true;
    page.Table(table);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    QString error;
    QVERIFY2(page.Save(path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("charset=UTF-8"));
    QVERIFY(bytes.contains(QString::fromUtf8("ü").toUtf8()));
    // Equal counts mean every LF in the file belongs to a CR LF pair, so no bare LF slipped
    // through.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    const TParsedPage parsed = ParsePage(bytes);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QVERIFY(parsed.scripts.isEmpty());
    QCOMPARE(parsed.title, QStringLiteral("Title <&>"));
    QCOMPARE(parsed.texts.count(awkward.trimmed()), 3);  // heading, caption, cell
    QCOMPARE(parsed.texts.count(evil), 2);                // table heading, cell
    QVERIFY(parsed.texts.contains(QStringLiteral("Comment <b>")));
    // These compare raw bytes, so they pin the exact attribute spelling and order that the writer
    // produces.
    QVERIFY(bytes.contains("<td class=\"int\">12</td>"));
    QVERIFY(bytes.contains("<th class=\"red\">Name</th>"));
    QVERIFY(bytes.contains("<table border=\"1\" cellpadding=\"4\" width=\"100%\">"));
    QVERIFY(bytes.contains("p.copyright {"));
  }

  // Names of pages made from object names stay in the folder, never take a page's own
  // name, and never meet.
  void PageNamesStayInsideAndApart() {
    // Inputs that could escape the folder or collide: separators, "..", a colon, non-ASCII, a
    // space, a backslash, names already holding "~", names equal to the site's own pages, an empty
    // name and markup.
    const QStringList databases{QStringLiteral("shop"),  QStringLiteral("a/b"),  QStringLiteral(".."),
                                QStringLiteral("../x"),  QStringLiteral("c:d"),  QString::fromUtf8("Ærø"),
                                QStringLiteral("a.b"),   QStringLiteral("a~b"),  QStringLiteral("index"),
                                QStringLiteral("TOC"),   QStringLiteral("~0069ndex"), QString(),
                                QStringLiteral("a b"),   QStringLiteral("a\\b"), QStringLiteral("<&>")};
    // seen is shared by all checks, so a database page may not share a name with a table page
    // either. Checks run for 15 database names and 15 × 15 table names.
    QSet<QString> seen;
    const auto check = [&seen](const QString& name) {
      QVERIFY2(!seen.contains(name), qPrintable(name));
      seen.insert(name);
      QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char(':')) &&
                   !name.contains(QLatin1String("..")) && !name.startsWith(QLatin1Char('.')),
               qPrintable(name));
      // Only printable ASCII above the space may remain, so spaces, control and non-ASCII
      // characters must all be rewritten.
      for (const QChar c : name) QVERIFY2(c.unicode() < 0x80 && c.unicode() > 0x20, qPrintable(name));
      // cleanPath collapses ".." segments; a name still under /r/ after cleaning cannot reach
      // outside the folder.
      QVERIFY(QDir::cleanPath(QStringLiteral("/r/") + name).startsWith(QLatin1String("/r/")));
    };
    for (const QString& database : databases) {
      check(DatabasePageName(database));
      for (const QString& table : databases) check(TablePageName(database, table));
    }
    // The fixed pages of a detailed report; the database rows "index" and "TOC" test that no
    // generated name takes one of them.
    for (const char* own : {"index.htm", "toc.htm", "intro.htm", "engines.htm", "collations.htm"})
      QVERIFY(!seen.contains(QLatin1String(own)));
    // Plain names stay readable: the database name plus ".htm", or database, a dot, the table,
    // then ".htm".
    QCOMPARE(DatabasePageName(QStringLiteral("shop")), QStringLiteral("shop.htm"));
    QCOMPARE(TablePageName(QStringLiteral("shop"), QStringLiteral("order_items")),
             QStringLiteral("shop.order_items.htm"));
  }

  // Rows give the connection state and whether every report command must then be enabled; busy
  // does not change the outcome.
  void ReportCommandsFollowTheConnection_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("on");
    QTest::newRow("disconnected") << false << false << false;
    QTest::newRow("connected") << true << false << true;
    QTest::newRow("connected, busy") << true << true << true;  // the window holds them back while busy
  }
  void ReportCommandsFollowTheConnection() {
    QFETCH(bool, connected);
    QFETCH(bool, busy);
    QFETCH(bool, on);
    TCommandState state;
    state.connected = connected;
    state.busy = busy;
    state.versionClass = 3;
    TCommandSet set;
    // actConnect is set beforehand and must survive the rule, showing that ReportCommandRule
    // changes only its own commands' bits.
    set.set(static_cast<std::size_t>(TCommand::actConnect));
    ReportCommandRule(state, set);
    QVERIFY(set.test(static_cast<std::size_t>(TCommand::actConnect)));  // not the rule's
    // Every report command must follow the connected flag exactly, and none may run while busy.
    // The count of nine means an added command must also pass this loop.
    for (const TCommandDef& def : ReportCommands().commands) {
      QCOMPARE(set.test(static_cast<std::size_t>(def.command)), on);
      QVERIFY(!def.whileBusy);
    }
    QCOMPARE(ReportCommands().commands.size(), std::size_t{9});
  }

  // Scan matches the template extension in any letter case and skips other files. A folder without
  // templates is still listed, as "Empty group" shows.
  void TemplateTreeListsTemplatesInAnyLetterCase() {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("generators"));
    WriteFile(root + "/x.TMPL", "x");
    WriteFile(root + "/y.tmpl", "y");
    WriteFile(root + "/x.txt", "no");
    WriteFile(root + "/PHP/pdo.Tmpl", "p");
    WriteFile(root + "/Empty group/readme.md", "no");
    const TTemplateNode tree = CodeTemplates::Scan(root);
    QVERIFY(tree.folder);
    QCOMPARE(Names(tree), (QStringList{"generators", "generators/Empty group", "generators/PHP",
                                       "generators/PHP/pdo.Tmpl", "generators/x.TMPL", "generators/y.tmpl"}));
    // Index 2 counts only the root's direct children (Empty group, PHP, x.TMPL). The stored path
    // must equal the cleaned root path plus the file name.
    QCOMPARE(tree.children[2].path, QDir::cleanPath(root + "/x.TMPL"));

    // Missing and empty folders give the root alone.
    QCOMPARE(Names(CodeTemplates::Scan(dir.filePath("missing"))), QStringList{"missing"});
    QDir().mkpath(dir.filePath("empty"));
    QCOMPARE(Names(CodeTemplates::Scan(dir.filePath("empty"))), QStringList{"empty"});
  }

  // The context gives host h, user u, password p&w and database d, with table and field taken from
  // the row. Only upper-case placeholders are filled, values go in unescaped, and missing ones
  // become empty. The warning names each missing kind once. The last row shows a single pass: a
  // value that looks like a placeholder is not expanded again.
  void PlaceholdersAreFilledAndMissingOnesNamed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("warning");
    QTest::newRow("everything known")
        << "%MYSQLHOST% %MYSQLUSER% %MYSQLPASSWORD% %MYSQLDATABASE%.%MYSQLTABLE%.%MYSQLFIELD%"
        << "t" << "f" << "h u p&w d.t.f" << "";
    QTest::newRow("field of the selected column") << "`%MYSQLFIELD%`" << "t" << "id" << "`id`" << "";
    QTest::newRow("no table") << "FROM %MYSQLTABLE%;" << "" << "" << "FROM ;" << " TABLE not available";
    QTest::newRow("table and field missing, twice each")
        << "%MYSQLTABLE% %MYSQLFIELD% %MYSQLTABLE%" << "" << "" << "  " << " TABLE not available; FIELD not available";
    QTest::newRow("letter case counts") << "%mysqlhost% %MySQLTable%" << "" << "" << "%mysqlhost% %MySQLTable%" << "";
    QTest::newRow("a value holding a placeholder is not filled again")
        << "%MYSQLTABLE%" << "%MYSQLHOST%" << "" << "%MYSQLHOST%" << "";
  }
  void PlaceholdersAreFilledAndMissingOnesNamed() {
    QFETCH(QString, text);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, filled);
    QFETCH(QString, warning);
    // Fields in the order host, user, password, database, table, field, as the first row's output
    // "h u p&w d.t.f" shows.
    const TTemplateContext context{"h", "u", "p&w", "d", table, field};
    QCOMPARE(CodeTemplates::Fill(text, context), filled);
    QCOMPARE(CodeTemplates::MissingContext(text, context), warning);
  }

  // The warning follows the fixed order DATABASE, TABLE, FIELD, whatever order the placeholders
  // have in the text.
  void MissingDatabaseIsNamedFirst() {
    const TTemplateContext context{"h", "u", "p", "", "", ""};
    QCOMPARE(CodeTemplates::MissingContext("%MYSQLFIELD% %MYSQLDATABASE% %MYSQLTABLE%", context),
             QStringLiteral(" DATABASE not available; TABLE not available; FIELD not available"));
  }

  // A file holding the password is private, also when it replaces a readable one; the
  // text goes in unchanged (line ends too).
  void FilesWithThePasswordArePrivate() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.php"));
    WriteFile(path, "old");
    // The file starts out readable by group and others, so WriteText must take those bits away
    // from an existing file, not only set them on a new one.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QString error;
    QVERIFY2(CodeTemplates::WriteText(path, QStringLiteral("a\r\nb\n"), true, &error), qPrintable(error));
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Bytes must match exactly, so WriteText does no line-end translation.
    QCOMPARE(file.readAll(), QByteArray("a\r\nb\n"));
    // Writing into a folder that does not exist must fail and fill in error rather than succeed
    // silently.
    QVERIFY(!CodeTemplates::WriteText(dir.filePath("missing/folder/x"), "x", false, &error));
    QVERIFY(!error.isEmpty());
  }

  // SeedFolder copies the shipped tree, subfolders included, only into a folder without templates.
  // A folder already holding one is left alone and the call still returns true; with nothing
  // shipped, the target folder is still created.
  void ShippedTemplatesSeedAnEmptyFolderOnly() {
    QTemporaryDir dir;
    const QString shipped = dir.filePath("shipped");
    WriteFile(shipped + "/a.tmpl", "A");
    WriteFile(shipped + "/Group/b.tmpl", "B");
    QString error;
    const QString missing = dir.filePath("user1");
    QVERIFY2(CodeTemplates::SeedFolder(missing, shipped, &error), qPrintable(error));
    QVERIFY(QFile::exists(missing + "/a.tmpl"));
    QVERIFY(QFile::exists(missing + "/Group/b.tmpl"));

    const QString used = dir.filePath("user2");
    WriteFile(used + "/mine.tmpl", "mine");
    QVERIFY(CodeTemplates::SeedFolder(used, shipped, &error));
    QVERIFY(!QFile::exists(used + "/a.tmpl"));

    // Nothing shipped: the folder is made and stays empty.
    QVERIFY(CodeTemplates::SeedFolder(dir.filePath("user3"), dir.filePath("none"), &error));
    QVERIFY(QDir(dir.filePath("user3")).exists());
  }
};

// The guiless main uses QCoreApplication, so nothing in these tests may need widgets. The moc
// include follows because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TReportPagesTest)
#include "tst_report_pages.moc"
