/*
 * Checks the editor-settings layer against a real QsciScintilla and a real SQL lexer. Colour cases
 * turn a stored number into a TWinColor with WinColorFromNumber, then into a QColor with
 * ColorFromWin, and for plain colours back again with WinFromColor. Editor cases fill a
 * TAppSettings, call ApplyEditorSettings, and read the result through QScintilla getters or raw
 * SendScintilla messages. Highlighter cases store a lexer's styles into settings with
 * StoreHighlighterColors, then call ApplyHighlighterColors on a fresh lexer before
 * ApplyEditorSettings. A test that changes the application palette restores it on scope exit, so
 * later tests see the original palette.
 */
#include <QtTest>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFontDatabase>
#include <memory>

#include "query/editor_settings.h"

namespace {

// Reads the margin text of one line through SCI_MARGINGETTEXT into a 64-byte buffer and keeps only
// as many bytes as Scintilla reports. A line with no margin text therefore gives an empty string.
// The texts read here are a few digits, well inside the buffer.
QString MarginText(QsciScintilla& editor, int line) {
  QByteArray buffer(64, '\0');
  const long size = editor.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, line, buffer.data());
  return QString::fromUtf8(buffer.left(int(size)));
}

// Sends a message with no arguments and returns Scintilla's answer, for getters QScintilla has no
// method for.
long Sci(QsciScintilla& editor, unsigned int message) { return editor.SendScintilla(message); }

}  // namespace

// The settings on a real QScintilla editor, the highlighter sections on a real lexer,
// and the colour conversion at the edge.
class TestEditorSettings : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a stored setting number with the QColor that ColorFromWin must give.
  // System-colour constants resolve through the application palette, read once here. clNone maps
  // to an invalid QColor.
  void colorsConvertAtTheEdge_data() {
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QColor>("color");
    const QPalette p = QGuiApplication::palette();
    // 0x00336699 holds red 0x99 in the low byte, green 0x66 in the middle byte and blue 0x33 in
    // the high byte.
    QTest::newRow("rgb is BBGGRR") << qint64(0x00336699) << QColor(0x99, 0x66, 0x33);
    // 12632256 is 0xC0C0C0, which is 192 in each channel.
    QTest::newRow("silver") << qint64(12632256) << QColor(192, 192, 192);
    QTest::newRow("window") << qint64(clWindow) << p.color(QPalette::Base);
    QTest::newRow("window text") << qint64(clWindowText) << p.color(QPalette::Text);
    // This number lies above the int range but within 32 bits, and WinColorFromNumber must still
    // accept it.
    QTest::newRow("button face, unsigned form") << qint64(4278190095LL) << p.color(QPalette::Button);
    QTest::newRow("highlight") << qint64(clHighlight) << p.color(QPalette::Highlight);
    QTest::newRow("highlight text") << qint64(clHighlightText) << p.color(QPalette::HighlightedText);
    QTest::newRow("none") << qint64(clNone) << QColor();
  }
  // The reverse conversion is checked only for valid, non-system colours. System constants and
  // clNone come out as palette or invalid colours, so WinFromColor is not expected to give them
  // back.
  void colorsConvertAtTheEdge() {
    QFETCH(qint64, stored);
    QFETCH(QColor, color);
    TWinColor c = 0;
    QVERIFY(WinColorFromNumber(stored, &c));
    QCOMPARE(ColorFromWin(c), color);
    if (color.isValid() && !IsSystemWinColor(c)) QCOMPARE(WinFromColor(color), c);
  }

  // Numbers outside the 32-bit span are refused: 4294967296 is 2^32 and -2147483649 is one below
  // the smallest int. The sentinel 7 shows that a refused number leaves the output untouched.
  void outOfRangeNumbersAreNoColor() {
    TWinColor c = 7;
    QVERIFY(!WinColorFromNumber(4294967296LL, &c));
    QVERIFY(!WinColorFromNumber(-2147483649LL, &c));
    QCOMPARE(c, TWinColor(7));
  }

  void defaultsOnAnEditor() {
    // Palette colours no built-in default has, so the system-colour defaults show.
    const QPalette saved = QGuiApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Base, QColor(1, 2, 3));
    p.setColor(QPalette::Button, QColor(4, 5, 6));
    QApplication::setPalette(p);
    // The guard resets the palette when the function returns, including the early return of a
    // failed QCOMPARE, so later tests see the original palette.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(saved); });

    QsciScintilla editor;
    // The editor is the lexer's parent, so the lexer goes away with the editor.
    auto* lexer = new QsciLexerSQL(&editor);
    editor.setLexer(lexer);
    // The caret line is turned on before applying, so the check below shows that the defaults
    // switch it off rather than leave earlier state alone.
    editor.setCaretLineVisible(true);
    // A default-constructed TAppSettings, which the checks below pin down: a 10-point fixed font,
    // tab width 8, an edge line at column 80 in silver, no wrapping and a 16-pixel bookmark
    // margin.
    const TAppSettings s;
    ApplyEditorSettings(&editor, s);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QCOMPARE(lexer->font(QsciLexerSQL::Default).family(), fixed.family());  // "Courier New" stands for it
    QCOMPARE(lexer->font(QsciLexerSQL::Default).pointSize(), 10);
    QVERIFY(lexer->font(QsciLexerSQL::Keyword).bold());  // the lexer's own style bits survive
    // Both the keyword and the comment backgrounds take palette Base (1,2,3), so the default
    // editor background is the system window colour, as in the "window" colour row.
    QCOMPARE(lexer->paper(QsciLexerSQL::Keyword), QColor(1, 2, 3));
    QCOMPARE(lexer->paper(QsciLexerSQL::Comment), QColor(1, 2, 3));
    // Scintilla answers colours as 0xBBGGRR.
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER),
             long(0x060504));
    QVERIFY(!editor.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
    QCOMPARE(editor.tabWidth(), 8);
    QCOMPARE(editor.edgeMode(), QsciScintilla::EdgeLine);
    QCOMPARE(editor.edgeColumn(), 80);
    QCOMPARE(editor.edgeColor(), QColor(192, 192, 192));
    QCOMPARE(editor.wrapMode(), QsciScintilla::WrapNone);
    QCOMPARE(editor.marginType(0), QsciScintilla::NumberMargin);
    // Line numbers are shown by default, so the number margin has some width; its exact size
    // depends on the font.
    QVERIFY(editor.marginWidth(0) > 0);
    QCOMPARE(editor.marginWidth(kBookmarkMarginIndex), 16);
    // Only the markers in kBookmarkMarkerMask are drawn in the bookmark margin.
    QCOMPARE(editor.marginMarkerMask(kBookmarkMarginIndex), int(kBookmarkMarkerMask));
    QVERIFY(editor.autoIndent());
    QVERIFY(!editor.indentationsUseTabs());
    QVERIFY(editor.backspaceUnindents());
    QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETCARETSTYLE), long(QsciScintillaBase::CARETSTYLE_LINE));
    QVERIFY(Sci(editor, QsciScintillaBase::SCI_GETENDATLASTLINE));
    // Virtual space lets the caret go past the end of a line; changed settings turn it off.
    QVERIFY(Sci(editor, QsciScintillaBase::SCI_GETVIRTUALSPACEOPTIONS) & QsciScintillaBase::SCVS_USERACCESSIBLE);
    QCOMPARE(editor.whitespaceVisibility(), QsciScintilla::WsInvisible);
  }

  // Every field is set away from its default and read back. A second apply then checks which
  // setting wins when two of them conflict.
  void changedSettingsOnAnEditor() {
    QsciScintilla editor;
    TAppSettings s;
    s.tabWidth = 3;
    // An edge column of 0 turns the edge line off entirely.
    s.edgeColumn = 0;
    // The three extra pixels are split between ascent and descent; only their sum is checked.
    s.extraLines = 3;
    s.editorWordWrap = true;
    // The value 3 selects Scintilla's block caret, as the caret-style check below expects.
    s.editorInsertCaret = 3;
    s.gutterShowLineNumbers = false;
    s.bookmarkVisible = false;
    s.editorOptions.tabsToSpaces = false;
    s.editorOptions.smartTabDelete = false;
    // scrollPastEOF clears END_AT_LAST_LINE, and scrollPastEOL false leaves no virtual space.
    s.editorOptions.scrollPastEOF = true;
    s.editorOptions.scrollPastEOL = false;
    // Showing special characters makes both whitespace and line ends visible.
    s.editorOptions.showSpecialChars = true;
    s.editorSelectionBG = WinRgb(0, 0, 255);
    ApplyEditorSettings(&editor, s);
    QCOMPARE(editor.tabWidth(), 3);
    QCOMPARE(editor.edgeMode(), QsciScintilla::EdgeNone);
    QCOMPARE(editor.extraAscent() + editor.extraDescent(), 3);
    QCOMPARE(editor.wrapMode(), QsciScintilla::WrapWord);
    QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETCARETSTYLE), long(QsciScintillaBase::CARETSTYLE_BLOCK));
    QCOMPARE(editor.marginWidth(0), 0);
    QCOMPARE(editor.marginWidth(kBookmarkMarginIndex), 0);
    QVERIFY(editor.indentationsUseTabs());
    QVERIFY(!editor.backspaceUnindents());
    QVERIFY(!Sci(editor, QsciScintillaBase::SCI_GETENDATLASTLINE));
    QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETVIRTUALSPACEOPTIONS), long(QsciScintillaBase::SCVS_NONE));
    QCOMPARE(editor.whitespaceVisibility(), QsciScintilla::WsVisible);
    QVERIFY(editor.eolVisibility());

    // With gutterVisible off, both margins stay at width 0 even though line numbers and bookmarks
    // are asked for. noCaret overrides the block caret chosen earlier.
    s.gutterVisible = false;
    s.gutterShowLineNumbers = true;
    s.bookmarkVisible = true;
    s.editorOptions.noCaret = true;
    ApplyEditorSettings(&editor, s);  // applying again replaces, never stacks
    QCOMPARE(editor.marginWidth(0), 0);
    QCOMPARE(editor.marginWidth(kBookmarkMarginIndex), 0);
    QCOMPARE(Sci(editor, QsciScintillaBase::SCI_GETCARETSTYLE), long(QsciScintillaBase::CARETSTYLE_INVISIBLE));
  }

  void gutterNumberingAndWidth() {
    QsciScintilla editor;
    editor.setText(QString("x\n").repeated(11999));  // 12000 lines
    TAppSettings s;
    s.gutterAutosize = false;
    ApplyEditorSettings(&editor, s);
    // This is the width with autosize off, used as the baseline for the 12000-line text.
    const int fixedWidth = editor.marginWidth(0);
    s.gutterAutosize = true;
    ApplyEditorSettings(&editor, s);
    QVERIFY(editor.marginWidth(0) > fixedWidth);  // five digits need more room than four
    editor.setText("a\nb");
    QCOMPARE(editor.marginWidth(0), fixedWidth);  // and it shrinks back with the text

    s.gutterStartAtZero = true;
    s.gutterShowLeadingZeros = true;
    ApplyEditorSettings(&editor, s);
    QCOMPARE(editor.marginType(0), QsciScintilla::TextMarginRightJustified);
    QCOMPARE(MarginText(editor, 0), QString("0000"));
    QCOMPARE(MarginText(editor, 1), QString("0001"));
    // A line appended after applying also gets its text, so the margin follows later edits.
    editor.append("\nc");
    QCOMPARE(MarginText(editor, 2), QString("0002"));

    s.gutterShowLeadingZeros = false;
    ApplyEditorSettings(&editor, s);
    // Without padding, the same line reads "2".
    QCOMPARE(MarginText(editor, 2), QString("2"));
    s.gutterStartAtZero = false;
    ApplyEditorSettings(&editor, s);
    QCOMPARE(editor.marginType(0), QsciScintilla::NumberMargin);
    // Going back to the number margin clears the written texts, so no stale text remains.
    QCOMPARE(MarginText(editor, 2), QString());
  }

  void keysForBookmarksAndHome() {
    QsciScintilla editor;
    editor.setText("first\nsecond\n    third");
    TAppSettings s;
    ApplyEditorSettings(&editor, s);
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    // Key clicks only reach an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&editor));

    editor.setCursorPosition(1, 2);
    // Ctrl+Shift+3 toggles bookmark 3 on the caret's line; marker number 3 shows up as bit 1<<3 in
    // the line's marker set.
    QTest::keyClick(&editor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.markersAtLine(1), 1u << 3);
    editor.setCursorPosition(0, 0);
    QTest::keyClick(&editor, Qt::Key_3, Qt::ControlModifier);
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QTest::keyClick(&editor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);  // same line: cleared
    QCOMPARE(editor.markersAtLine(1), 0u);

    // Plain Home goes to column 0; the enhanced one to the first non-blank.
    editor.setCursorPosition(2, 9);
    // The caret starts at column 9 of "    third".
    QTest::keyClick(&editor, Qt::Key_Home);
    editor.getCursorPosition(&line, &index);
    QCOMPARE(index, 0);
    // Both changes go through a single apply: the enhanced Home key on, and the bookmark keys off.
    s.editorOptions.enhanceHomeKey = true;
    s.bookmarkKeys = false;
    ApplyEditorSettings(&editor, s);
    editor.setCursorPosition(2, 9);
    QTest::keyClick(&editor, Qt::Key_Home);
    editor.getCursorPosition(&line, &index);
    // The first non-blank character of "    third" is at index 4.
    QCOMPARE(index, 4);
    QTest::keyClick(&editor, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);  // keys switched off
    QCOMPARE(editor.markersAtLine(2), 0u);
  }

  void highlighterColorsRoundTrip() {
    QsciScintilla editor;
    auto* lexer = new QsciLexerSQL(&editor);
    editor.setLexer(lexer);
    TAppSettings s;
    s.editorBackgroundColor = WinRgb(250, 250, 240);
    ApplyEditorSettings(&editor, s);
    // HighlighterAttrName gives the settings section name for a lexer style.
    const QString keyword = HighlighterAttrName(lexer, QsciLexerSQL::Keyword);
    QCOMPARE(keyword, QString("Keyword"));

    // The window stores the lexer at exit: backgrounds that follow the editor are clNone.
    StoreHighlighterColors(lexer, s);
    QVERIFY(s.HighlighterAttr(keyword));
    QCOMPARE(s.HighlighterAttr(keyword)->background, std::optional<TWinColor>(clNone));
    // The style comes from the lexer's own bold keyword font.
    QCOMPARE(s.HighlighterAttr(keyword)->style, std::optional<int>(fsBold));

    // Next start: a fresh lexer takes what the file holds, the rest stays built in.
    s.highlighter.clear();
    THighlighterAttr attr;
    // The lowercase name still reaches the Keyword style, as the checks below show, so section
    // names match without regard to case.
    attr.name = "keyword";
    attr.foreground = WinRgb(200, 0, 0);
    attr.style = fsItalic | fsUnderline;
    s.SetHighlighterAttr(attr);
    // The second field ends up as the Number background, as the checks below show; foreground and
    // style stay unset.
    THighlighterAttr number{"Number", WinRgb(255, 255, 0), std::nullopt, std::nullopt};
    s.SetHighlighterAttr(number);
    s.editorBackgroundColor = WinRgb(0, 0, 64);

    QsciScintilla next;
    auto* fresh = new QsciLexerSQL(&next);
    next.setLexer(fresh);
    const QColor builtInString = fresh->color(QsciLexerSQL::SingleQuotedString);
    const QColor builtInNumber = fresh->color(QsciLexerSQL::Number);
    // The highlighter colours go in first. ApplyEditorSettings then gives every style without a
    // background of its own the editor background (0,0,64).
    ApplyHighlighterColors(fresh, s);
    ApplyEditorSettings(&next, s);
    QCOMPARE(fresh->color(QsciLexerSQL::Keyword), QColor(200, 0, 0));
    QVERIFY(fresh->font(QsciLexerSQL::Keyword).italic());
    // The stored style replaces the lexer's bold rather than adding to it.
    QVERIFY(!fresh->font(QsciLexerSQL::Keyword).bold());
    QCOMPARE(fresh->paper(QsciLexerSQL::Keyword), QColor(0, 0, 64));          // follows the editor
    QCOMPARE(fresh->paper(QsciLexerSQL::Number), QColor(255, 255, 0));        // its own
    QCOMPARE(fresh->color(QsciLexerSQL::Number), builtInNumber);              // value not in the file
    QCOMPARE(fresh->color(QsciLexerSQL::SingleQuotedString), builtInString);  // section not in the file

    // A later apply moves the following backgrounds to the new colour, while Number keeps its own.
    s.editorBackgroundColor = WinRgb(10, 20, 30);
    ApplyEditorSettings(&next, s);  // the settings dialog applies a new background later
    QCOMPARE(fresh->paper(QsciLexerSQL::Keyword), QColor(10, 20, 30));
    QCOMPARE(fresh->paper(QsciLexerSQL::Number), QColor(255, 255, 0));
  }
};

// QTEST_MAIN creates the application object that the palette calls and the widgets need.
QTEST_MAIN(TestEditorSettings)
#include "tst_editor_settings.moc"
