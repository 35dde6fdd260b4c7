/*
 * Checks TSqlSearchCommands and TSearchDialog against a fixed one-line SQL text whose character
 * positions the ruler comment marks. Each search or replace case builds a fresh TSqlEditor, sets a
 * selection or caret with SCI_SETSEL, hands the options to Accept, then calls RunSearch repeatedly
 * or RunReplace once, and checks where the selection lands, the resulting text and how often
 * NotFound fired. The dialog case checks that options passed in come back from Options() with the
 * current texts moved to the front of their histories. TFlags lists the six switches in a fixed
 * order so rows can set the leading ones by position.
 */
#include <QtTest>

#include "query/search_commands.h"
#include "query/search_dialog.h"
#include "query/sql_editor.h"
#include "support/test_server.h"

namespace {

using Sci = QsciScintillaBase;

//                            0         1         2         3
//                            0123456789012345678901234567890123456789
const char kText[] = "Select a FROM t; select b from u; SELECTED";

// Aggregate initialisation fills the fields in declaration order, so TFlags{false, false, true}
// means backwards only.
struct TFlags {
  bool caseSensitive = false, wholeWords = false, backwards = false, selectionOnly = false, fromCaret = false,
       regex = false;
};

// Copies the texts and every flag into fresh options; both histories stay empty.
TSearchOptions Options(const QString& text, const QString& replacement, const TFlags& f) {
  TSearchOptions o;
  o.text = text;
  o.replaceText = replacement;
  o.caseSensitive = f.caseSensitive;
  o.wholeWords = f.wholeWords;
  o.backwards = f.backwards;
  o.selectionOnly = f.selectionOnly;
  o.fromCaret = f.fromCaret;
  o.regularExpression = f.regex;
  return o;
}

}  // namespace

// Registered so TFlags can be a QTest data column.
Q_DECLARE_METATYPE(TFlags)

class TestSqlSearch : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    TestServer::UsePrivateHome(m_home);
  }

  // Each row: the options, the selection (or caret) before the dialog closes, and where
  // the first search and each "find again" in the same direction land (-1: not found).
  void findSequence_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TFlags>("flags");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<QList<int>>("found");
    // With fromCaret off the caret at 20 is ignored: the search starts at the text's start and
    // finds the case-insensitive matches at 0, 17 and 34, the last inside SELECTED.
    QTest::newRow("any case, forward") << "select" << TFlags{} << 20 << 20 << QList<int>{0, 17, 34, -1};
    // Only the lower-case "select" at 17 matches.
    QTest::newRow("case sensitive") << "select" << TFlags{true} << 0 << 0 << QList<int>{17, -1};
    // SELECTED is a single word, so the match at 34 is skipped.
    QTest::newRow("whole words") << "select" << TFlags{false, true} << 0 << 0 << QList<int>{0, 17, -1};
    QTest::newRow("backwards from the end")
        << "select" << TFlags{false, false, true} << 0 << 0 << QList<int>{34, 17, 0, -1};
    // The match at 0 begins before the caret at 5, so the first hit is 17.
    QTest::newRow("from the caret") << "select" << TFlags{false, false, false, false, true} << 5 << 5
                                    << QList<int>{17, 34, -1};
    // Going back from 30 finds 17 and then 0; 34 lies after the caret.
    QTest::newRow("backwards from the caret")
        << "select" << TFlags{false, false, true, false, true} << 30 << 30 << QList<int>{17, 0, -1};
    // The match at 34 runs past the selection end 38, so only 17 lies inside.
    QTest::newRow("selection only") << "select" << TFlags{false, false, false, true} << 10 << 38 << QList<int>{17, -1};
    // The match at 0 starts before 3 and the one at 34 ends at 40, past 39, so only 17 remains.
    QTest::newRow("selection only, backwards")
        << "select" << TFlags{false, false, true, true} << 3 << 39 << QList<int>{17, -1};
    // Case is ignored, so the pattern finds FROM at 9 and from at 26, both four letters long.
    QTest::newRow("regular expression") << "f[a-z]+m" << TFlags{false, false, false, false, false, true} << 0 << 0
                                        << QList<int>{9, 26, -1};
    // An invalid pattern simply finds nothing.
    QTest::newRow("invalid regular expression")
        << "(a" << TFlags{false, false, false, false, false, true} << 0 << 0 << QList<int>{-1};
    // Without the option the pattern is taken literally and never occurs in the text.
    QTest::newRow("regex is literal without the option") << "f[a-z]+m" << TFlags{} << 0 << 0 << QList<int>{-1};
  }
  void findSequence() {
    QFETCH(QString, text);
    QFETCH(TFlags, flags);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(QList<int>, found);

    TSqlEditor editor;
    editor.setText(kText);
    // Sets anchor and caret; equal values give a plain caret with nothing selected.
    editor.SendScintilla(Sci::SCI_SETSEL, selStart, selEnd);
    TSqlSearchCommands search(&editor);
    QSignalSpy notFound(&search, &TSqlSearchCommands::NotFound);
    search.Accept(Options(text, QString(), flags));
    QList<int> landed;
    for (int i = 0; i < found.size(); ++i) {
      // Each call searches again in the options' direction, continuing from the last match.
      const bool ok = search.RunSearch(flags.backwards);
      landed << (ok ? int(editor.SendScintilla(Sci::SCI_GETSELECTIONSTART)) : -1);
      // Both regex rows find four-letter words, so the selection length is 4 there and the search
      // text's length otherwise.
      if (ok) QCOMPARE(editor.selectedText().size(), text.startsWith("f[") ? 4 : text.size());
    }
    QCOMPARE(landed, found);
    // Every row ends on one failed search, so NotFound fires exactly once.
    QCOMPARE(notFound.count(), 1);
    // Nothing found: the selection is reduced to the caret and the text is untouched.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSELECTIONSTART), editor.SendScintilla(Sci::SCI_GETSELECTIONEND));
    QCOMPARE(EditorText(&editor), QString(kText));
  }

  void replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<TFlags>("flags");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    QTest::newRow("any case") << "select"
                              << "pick" << TFlags{} << 0 << 0 << "pick a FROM t; pick b from u; pickED" << 3;
    QTest::newRow("whole words") << "select"
                                 << "pick" << TFlags{false, true} << 0 << 0 << "pick a FROM t; pick b from u; SELECTED"
                                 << 2;
    QTest::newRow("case sensitive") << "select"
                                    << "pick" << TFlags{true} << 0 << 0 << "Select a FROM t; pick b from u; SELECTED"
                                    << 1;
    QTest::newRow("selection only") << "select"
                                    << "pick" << TFlags{false, false, false, true} << 10 << 33
                                    << "Select a FROM t; pick b from u; SELECTED" << 1;
    QTest::newRow("backwards from the caret") << "select"
                                              << "pick" << TFlags{false, false, true, false, true} << 30 << 30
                                              << "pick a FROM t; pick b from u; SELECTED" << 2;
    QTest::newRow("longer replacement keeps the scope")
        << "t"
        << "tt" << TFlags{true, true, false, true} << 0 << 16 << "Select a FROM tt; select b from u; SELECTED" << 1;
    QTest::newRow("regular expression groups") << "(\\w) from"
                                               << "\\1 FROM" << TFlags{false, false, false, false, false, true} << 0
                                               << 0 << "Select a FROM t; select b FROM u; SELECTED" << 2;
    QTest::newRow("empty matches end") << "x*"
                                       << "-" << TFlags{true, false, false, true, false, true} << 0 << 6
                                       << "-S-e-l-e-c-t- a FROM t; select b from u; SELECTED" << 7;
    QTest::newRow("nothing to replace") << "zzz"
                                        << "y" << TFlags{} << 0 << 0 << QString(kText) << 0;
  }
  void replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(TFlags, flags);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(QString, result);
    QFETCH(int, count);

    TSqlEditor editor;
    editor.setText(kText);
    editor.SendScintilla(Sci::SCI_SETSEL, selStart, selEnd);
    TSqlSearchCommands search(&editor);
    QSignalSpy notFound(&search, &TSqlSearchCommands::NotFound);
    search.Accept(Options(text, replacement, flags));
    QCOMPARE(search.RunReplace(), count);
    QCOMPARE(EditorText(&editor), result);
    QCOMPARE(notFound.count(), count == 0 ? 1 : 0);
    // One undo step brings the whole text back.
    if (count > 0) {
      editor.undo();
      QCOMPARE(EditorText(&editor), QString(kText));
    }
  }

  // The dialogs show the remembered options and give them back, texts first in their histories.
  void dialogsKeepEveryOption_data() {
    QTest::addColumn<TFlags>("flags");
    QTest::newRow("all off") << TFlags{};
    QTest::newRow("all on") << TFlags{true, true, true, true, true, true};
    QTest::newRow("mixed") << TFlags{true, false, true, false, true, false};
  }
  void dialogsKeepEveryOption() {
    QFETCH(TFlags, flags);
    TSearchOptions o = Options("new", "with", flags);
    // "new" is already in the history behind "old"; Options() must move the current text to the
    // front without repeating it.
    o.textHistory = QStringList{"old", "new"};
    // "with" is not yet in its history, so it is put first ahead of "x".
    o.replaceHistory = QStringList{"x"};
    // true asks for the replace form, as the window title checked next shows.
    TSearchDialog dialog(true, o, nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Replace text"));
    const TSearchOptions back = dialog.Options();
    QCOMPARE(back.text, QString("new"));
    QCOMPARE(back.textHistory, QStringList({"new", "old"}));
    QCOMPARE(back.replaceText, QString("with"));
    QCOMPARE(back.replaceHistory, QStringList({"with", "x"}));
    QCOMPARE(back.caseSensitive, flags.caseSensitive);
    QCOMPARE(back.wholeWords, flags.wholeWords);
    QCOMPARE(back.backwards, flags.backwards);
    QCOMPARE(back.selectionOnly, flags.selectionOnly);
    QCOMPARE(back.fromCaret, flags.fromCaret);
    QCOMPARE(back.regularExpression, flags.regex);
    // false gives the search-only form with its own title.
    QCOMPARE(TSearchDialog(false, o, nullptr).windowTitle(), QString("Search Text"));
  }
};

QTEST_MAIN(TestSqlSearch)
#include "tst_sql_search.moc"
