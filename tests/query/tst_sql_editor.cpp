/*
 * Tests the SQL editor widget and its helpers through what they visibly produce. It covers lexer
 * styles read back from Scintilla after a full colouring pass, the ranges MarkVariables reports,
 * the text a drop inserts and where it lands, and the insert texts built for tree nodes and
 * info-panel groups. It also covers F1 help signals, server help HTML, undo/redo availability
 * signals and the toolbar layout FillQueryToolBar builds. initTestCase points TestServer at the
 * temporary m_home once, before any case runs. Cases that need real pixel geometry show the editor
 * and wait until it is exposed before measuring.
 */
#include <QtTest>

#include <QAction>
#include <QMimeData>
#include <QToolBar>

#include "query/object_drop.h"
#include "query/query_toolbar.h"
#include "query/server_help_panel.h"
#include "query/sql_editor.h"
#include "query/sql_lexer.h"
#include "support/test_server.h"

namespace {
using Sci = QsciScintillaBase;
}

// One test object for the whole file; QTEST_MAIN runs its private slots in declaration order.
class TestSqlEditor : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;

 private slots:
  // QtTest runs this once before all cases, and a failed check here skips every case after it.
  void initTestCase() {
    QVERIFY(m_home.isValid());
    TestServer::UsePrivateHome(m_home);
  }

  void wordsGetTheirColours_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("style");
    // Each row pairs one word with the style that both its first and its last byte must carry.
    QTest::newRow("keyword") << "SELECT" << int(TSqlLexer::Keyword);
    QTest::newRow("function") << "CONCAT_WS" << int(TSqlLexer::kFunctionStyle);
    QTest::newRow("data type") << "VARCHAR" << int(TSqlLexer::kDataTypeStyle);
    QTest::newRow("condition") << "SQLEXCEPTION" << int(TSqlLexer::kExceptionStyle);
    QTest::newRow("hash comment") << "#note" << int(TSqlLexer::CommentLineHash);
    QTest::newRow("backquoted name") << "`select`" << int(TSqlLexer::QuotedIdentifier);
    // The backslash-escaped quote must not close the string, so the final quote still has the
    // string style.
    QTest::newRow("escaped quote stays in the string") << "'it\\'s select'" << int(TSqlLexer::SingleQuotedString);
    QTest::newRow("plain name") << "customer" << int(TSqlLexer::Identifier);
  }
  void wordsGetTheirColours() {
    QFETCH(QString, word);
    QFETCH(int, style);
    TSqlEditor editor;
    // The trailing blank puts a separator after the word, as in real text.
    editor.setText(word + " ");
    // Colouring the whole range (0 to -1) styles the document now, without waiting for a paint.
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    // Scintilla positions are UTF-8 byte offsets, so the last index comes from the byte length;
    // "`select`" is 8 bytes, giving last = 7.
    const int last = int(word.toUtf8().size()) - 1;
    QCOMPARE(int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0L)), style);
    QCOMPARE(int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<long>(last))), style);
    QVERIFY(editor.SqlLexer()->color(style).isValid());
    // Keywords are coloured but not drawn bold.
    QVERIFY(!editor.SqlLexer()->font(TSqlLexer::Keyword).bold());
  }

  void variablesAreMarkedOutsideStrings() {
    TSqlEditor editor;
    editor.resize(600, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    //                 0         1         2         3         4         5
    //                 0123456789012345678901234567890123456789012345678901234
    editor.setText("SET @a = 1; SELECT @@global.x, '@s', 'u'@'h', @`q r` -- @c");
    editor.MarkVariables();
    // Pairs are (start, length): "@a" at 4 length 2 and "@@global.x" at 19 length 10. "@`q r`" at
    // 46 has length 6. The "@" inside '@s', the one in the account name 'u'@'h' and the one after
    // "--" are not marked.
    const QList<QPair<int, int>> expected{{4, 2}, {19, 10}, {46, 6}};
    QCOMPARE(editor.VariableRanges(), expected);
  }

  void dropTexts_data() {
    QTest::addColumn<QByteArray>("object");  // "-" for no object type
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("inserted");
    // When the object format is present, its bytes are inserted instead of the plain text.
    QTest::newRow("object type first") << QByteArray("`shop`.`orders`") << "shop.orders"
                                       << "`shop`.`orders`";
    // Object data that is present but empty inserts nothing, even though plain text is there.
    QTest::newRow("empty object inserts nothing") << QByteArray() << "column"
                                                  << "";
    QTest::newRow("plain text") << QByteArray("-") << "SELECT 1"
                                << "SELECT 1";
  }
  void dropTexts() {
    QFETCH(QByteArray, object);
    QFETCH(QString, plain);
    QFETCH(QString, inserted);
    QMimeData data;
    // Only the presence of the object format decides; "-" rows carry plain text alone.
    if (object != "-") data.setData(kObjectMimeType, object);
    data.setText(plain);
    QCOMPARE(TSqlEditor::DropText(&data), inserted);
  }

  void dropInsertsAtTheMousePosition() {
    TSqlEditor editor;
    editor.resize(600, 200);
    editor.setText("SELECT * FROM ");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const long end = editor.SendScintilla(Sci::SCI_GETLENGTH);
    // The point lies 2 pixels right of and 4 below the top of the end position, so it maps to the
    // end of the text.
    const QPoint at(int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, end)) + 2,
                    int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, end)) + 4);
    // A backquote inside the name is doubled, so "order`s" comes out as `order``s`.
    std::unique_ptr<QMimeData> data(ObjectMimeData(TreeNodeInsertText(TTreeNodeKind::Table, "shop", "order`s")));
    // Enter, move and drop are sent in the order a real drag delivers them.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    QCOMPARE(EditorText(&editor), QString("SELECT * FROM `shop`.`order``s`"));

    // An Other-kind node has empty insert text, so the drag is refused at enter.
    std::unique_ptr<QMimeData> column(ObjectMimeData(TreeNodeInsertText(TTreeNodeKind::Other, "shop", "orders")));
    QDragEnterEvent refused(at, Qt::CopyAction, column.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &refused);
    QVERIFY(!refused.isAccepted());
  }

  void insertTexts() {
    QCOMPARE(TreeNodeInsertText(TTreeNodeKind::Database, "my db", ""), QString("`my db`"));
    QCOMPARE(TreeNodeInsertText(TTreeNodeKind::View, "shop", "v"), QString("`shop`.`v`"));
    // Kinds and groups without an insert form give an empty string.
    QCOMPARE(TreeNodeInsertText(TTreeNodeKind::Other, "shop", "v"), QString());
    // Engine and charset texts are padded with a blank on each side so they can follow existing
    // text.
    QCOMPARE(InfoPanelInsertText(TInfoGroup::Engines, "InnoDB"), QString(" ENGINE=InnoDB "));
    QCOMPARE(InfoPanelInsertText(TInfoGroup::Charsets, "utf8mb4"), QString(" CHARSET=utf8mb4 "));
    QCOMPARE(InfoPanelInsertText(TInfoGroup::Other, "x"), QString());

    TSqlEditor box;
    box.setText("CREATE TABLE t (a INT)");
    // The caret is moved to the end so both insertions land there.
    box.SendScintilla(Sci::SCI_DOCUMENTEND);
    InsertIntoSqlBox(&box, InfoPanelInsertText(TInfoGroup::Engines, "Aria"));
    // The plain "x" follows the trailing blank left by the engine text.
    InsertIntoSqlBox(&box, "x");
    QCOMPARE(EditorText(&box), QString("CREATE TABLE t (a INT) ENGINE=Aria x"));
  }

  void f1AsksForHelpOnTheWordAtTheCaret() {
    TSqlEditor editor;
    editor.setText("SELECT  NOW()");
    QSignalSpy help(&editor, &TSqlEditor::HelpRequested);
    // Column 10 is inside NOW, which starts at column 8.
    editor.setCursorPosition(0, 10);
    QTest::keyClick(&editor, Qt::Key_F1);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QString("MySQL Functions/NOW.htm"));
    QCOMPARE(help.at(0).at(1).toString(), QString("NOW"));
    // The topic is built from the upper-cased name whatever case is passed.
    QCOMPARE(TSqlEditor::FunctionHelpTopic("group_Concat"), QString("MySQL Functions/GROUP_CONCAT.htm"));
    editor.setCursorPosition(0, 7);  // between the two blanks
    QTest::keyClick(&editor, Qt::Key_F1);
    // The count stays at 1 because no word at the caret means no signal.
    QCOMPARE(help.count(), 1);
  }

  void serverHelpPages_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("contains");
    // The topic name becomes a heading, and the description's angle brackets are HTML-escaped.
    QTest::newRow("one topic") << QStringList{"name", "description", "example"}
                               << QList<QStringList>{{"NOW", "Returns <the> time", "SELECT NOW();"}}
                               << QStringList{"<h3>NOW</h3>", "Returns &lt;the&gt; time", "SELECT NOW();"};
    // Several rows give a list, and a row whose is_it_category is "Y" gets " (category)".
    QTest::newRow("several topics") << QStringList{"name", "is_it_category"}
                                    << QList<QStringList>{{"SHOW TABLES", "N"}, {"Administration", "Y"}}
                                    << QStringList{"<li>SHOW TABLES</li>", "<li>Administration (category)</li>"};
    // No rows at all gives a notice instead of a list.
    QTest::newRow("nothing") << QStringList{"name", "is_it_category"} << QList<QStringList>{}
                             << QStringList{"no help on this word"};
  }
  void serverHelpPages() {
    QFETCH(QStringList, columns);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, contains);
    // The topic "a<b" is escaped in the heading as well.
    const QString html = ServerHelpHtml("a<b", columns, rows);
    QVERIFY(html.startsWith("<h2>a&lt;b</h2>"));
    for (const QString& part : contains) QVERIFY2(html.contains(part), qPrintable(html));
  }

  void undoAndRedoStatesAreSignalled() {
    TSqlEditor editor;
    QSignalSpy undo(&editor, &TSqlEditor::UndoAvailable);
    QSignalSpy redo(&editor, &TSqlEditor::RedoAvailable);
    // The states are checked once the event loop is back, after the whole edit.
    QTest::keyClicks(&editor, "x");
    QCoreApplication::processEvents();
    // A single key press gives one undo signal, with true.
    QCOMPARE(undo.count(), 1);
    QCOMPARE(undo.last().at(0).toBool(), true);
    editor.undo();
    QCoreApplication::processEvents();
    QCOMPARE(redo.count(), 1);
    QCOMPARE(redo.last().at(0).toBool(), true);
    // After the only edit is undone, undo is reported unavailable.
    QCOMPARE(undo.last().at(0).toBool(), false);
    // setText empties the undo buffer after its change; the signal follows the end state.
    editor.setText("new");
    QCoreApplication::processEvents();
    // After setText, both counts have grown by one and redo now reads false.
    QCOMPARE(redo.count(), 2);
    QCOMPARE(redo.last().at(0).toBool(), false);
    QCOMPARE(undo.count(), 2);
  }

  void queryToolBarTakesTheActionsItFinds() {
    QAction exec("Execute"), prior("Previous"), next("Next"), clear("Clear");
    const QHash<QString, QAction*> actions{
        {"actExecSQL", &exec}, {"actPriorHistory", &prior}, {"actNextHistory", &next}, {"actClearHistory", &clear}};
    QToolBar bar;
    QWidget box;
    // QHash::value returns a null pointer for names not in the map, so only these four actions can
    // appear.
    FillQueryToolBar(
        &bar, [&](const QString& name) { return actions.value(name); }, &box);
    const QList<QAction*> items = bar.actions();
    // Six items: four actions, one separator and one widget action holding box.
    QCOMPARE(items.size(), 6);
    QCOMPARE(items.at(0), &exec);
    QVERIFY(items.at(1)->isSeparator());  // one separator for the three groups left out
    QCOMPARE(items.at(2), &prior);
    // The box widget is placed between the previous and next actions.
    QCOMPARE(bar.widgetForAction(items.at(3)), &box);
    QCOMPARE(items.at(4), &next);
    QCOMPARE(items.at(5), &clear);
  }
};

QTEST_MAIN(TestSqlEditor)
#include "tst_sql_editor.moc"
