/*
 * Applies the application settings to a QScintilla editor and its lexer: font, colours, caret,
 * edge, editing options, the Home key, the line-number gutter and ten numbered bookmarks. It also
 * copies highlighter attributes between the lexer and the settings both ways. The last editor
 * background applied is kept as a property on the lexer, and a style whose paper equals it counts
 * as following the background. ApplyEditorSettings moves such styles to the new background, and
 * StoreHighlighterColors saves them as clNone. The gutter updater and bookmark shortcuts are found
 * by object name and replaced on each call, so repeated calls don't pile them up.
 */
#include "query/editor_settings.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QShortcut>
#include <algorithm>

namespace {

// Name of the lexer's dynamic property holding the editor paper last applied.
const char* const kEditorPaperProperty = "wendleEditorPaper";
const QString kGutterUpdaterName = QStringLiteral("wendleGutterUpdater");
const QString kBookmarkKeyName = QStringLiteral("wendleBookmarkKey");
constexpr int kLineNumberMargin = 0;
constexpr int kMinGutterDigits = 4;  // the gutter is as wide as four digits before it grows
constexpr int kBookmarkMarginWidth = 16;
// Styles 0..255 are scanned; those with an empty description are skipped.
constexpr int kMaxStyle = 255;

// Keeps the line-number margin's width (and, for numbering Scintilla cannot do itself,
// the margin texts) in step with the line count. A child of the editor; replaced at
// every ApplyEditorSettings.
class TGutterUpdater final : public QObject {
 public:
  // A child of the editor, so it goes with it. It follows linesChanged and sizes the margin once
  // at once.
  TGutterUpdater(QsciScintilla* editor, bool autosize, bool ownNumbers, bool fromZero, bool zeros)
      : QObject(editor),
        m_editor(editor),
        m_autosize(autosize),
        m_ownNumbers(ownNumbers),
        m_fromZero(fromZero),
        m_zeros(zeros) {
    setObjectName(kGutterUpdaterName);
    connect(editor, &QsciScintilla::linesChanged, this, &TGutterUpdater::Update);
    Update();
  }

  // Sizes for the last shown number, at least four digits, plus one digit of padding. E.g. 12345
  // lines from one need 5 digits, so "999999"; with autosize off the width stays "99999".
  void Update() {
    const int lines = std::max(1, m_editor->lines());
    const int first = m_fromZero ? 0 : 1;
    const int digits = std::max<int>(kMinGutterDigits, QString::number(first + lines - 1).size());
    const int shown = m_autosize ? digits : kMinGutterDigits;
    m_editor->setMarginWidth(kLineNumberMargin, QString(shown + 1, QLatin1Char('9')));  // one digit of padding
    if (!m_ownNumbers) return;
    // Margin text in the line-number style, so the gutter font and colours apply.
    for (int line = 0; line < lines; ++line) {
      const QString number = QString::number(first + line);
      // Zero padding uses the digit count even when autosize is off. E.g. the eighth of 120 lines
      // shows 0008 counting from one, 0007 from zero.
      m_editor->setMarginText(line, m_zeros ? number.rightJustified(digits, QLatin1Char('0')) : number,
                              QsciScintillaBase::STYLE_LINENUMBER);
    }
  }

 private:
  QsciScintilla* m_editor;
  bool m_autosize;
  bool m_ownNumbers;
  bool m_fromZero;
  bool m_zeros;
};

// Marker n sits on at most one line: pressing on its line removes it, and pressing elsewhere moves
// it here.
void ToggleBookmark(QsciScintilla* editor, int n) {
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  if (editor->markersAtLine(line) & (1u << n)) {
    editor->markerDelete(line, n);
  } else {
    editor->markerDeleteAll(n);  // one line per bookmark number
    editor->markerAdd(line, n);
  }
}

// Searches from the first line for marker n's bit; with no such marker nothing moves.
void GoToBookmark(QsciScintilla* editor, int n) {
  const int line = editor->markerFindNext(0, 1u << n);
  if (line < 0) return;
  editor->setCursorPosition(line, 0);
  editor->ensureLineVisible(line);
}

// Markers 0..9 draw as the digits '0'..'9'. The bookmark margin is hidden (width 0) unless both
// the gutter and bookmarks are on. Old shortcuts are deleted before new ones are made.
void ApplyBookmarks(QsciScintilla* editor, const TAppSettings& s, const QColor& gutter) {
  for (int n = 0; n < 10; ++n) editor->markerDefine(char('0' + n), n);
  editor->setMarkerForegroundColor(ColorFromWin(s.gutterFontColor));
  editor->setMarginType(kBookmarkMarginIndex, QsciScintilla::SymbolMarginColor);
  editor->setMarginBackgroundColor(kBookmarkMarginIndex, gutter);
  editor->setMarginMarkerMask(kBookmarkMarginIndex, int(kBookmarkMarkerMask));
  editor->setMarginWidth(kBookmarkMarginIndex, s.gutterVisible && s.bookmarkVisible ? kBookmarkMarginWidth : 0);

  const QList<QShortcut*> old = editor->findChildren<QShortcut*>(kBookmarkKeyName, Qt::FindDirectChildrenOnly);
  qDeleteAll(old);
  if (!s.bookmarkKeys) return;
  for (int n = 0; n < 10; ++n) {
    const auto digit = Qt::Key(Qt::Key_0 + n);
    // Ctrl+Shift+digit toggles bookmark n and Ctrl+digit goes to it. WidgetShortcut makes them
    // work only while the editor has focus.
    auto* set = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | digit), editor);
    auto* go = new QShortcut(QKeySequence(Qt::CTRL | digit), editor);
    for (QShortcut* key : {set, go}) {
      key->setObjectName(kBookmarkKeyName);
      key->setContext(Qt::WidgetShortcut);
    }
    QObject::connect(set, &QShortcut::activated, editor, [editor, n] { ToggleBookmark(editor, n); });
    QObject::connect(go, &QShortcut::activated, editor, [editor, n] { GoToBookmark(editor, n); });
  }
}

// Home goes to the first non-blank character (then to column 0) with the enhanced Home
// key, else straight to column 0.
void ApplyHomeKey(QsciScintilla* editor, bool enhanced) {
  // Applies to Home and to Shift+Home. Each key moves from the command not wanted to the one
  // wanted, and a pair whose command can't be found is skipped.
  QsciCommandSet* commands = editor->standardCommands();
  const struct {
    QsciCommand::Command smart, plain;
    int key;
  } pairs[] = {{QsciCommand::VCHome, QsciCommand::Home, Qt::Key_Home},
               {QsciCommand::VCHomeExtend, QsciCommand::HomeExtend, (Qt::SHIFT | Qt::Key_Home).toCombined()}};
  for (const auto& p : pairs) {
    QsciCommand* smart = commands->find(p.smart);
    QsciCommand* plain = commands->find(p.plain);
    if (!smart || !plain) continue;
    QsciCommand* from = enhanced ? plain : smart;
    QsciCommand* to = enhanced ? smart : plain;
    // The key is cleared only when the other command holds it, so that command's other binding is
    // kept.
    if (from->key() == p.key) from->setKey(0);
    to->setKey(p.key);
  }
}

// Before any settings have been applied the lexer's default paper is the followed one.
QColor FollowedPaper(const QsciLexer* lexer) {
  const QVariant v = lexer->property(kEditorPaperProperty);
  return v.isValid() ? v.value<QColor>() : lexer->defaultPaper();
}

int StyleBits(const QFont& f) {
  return (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
         (f.strikeOut() ? fsStrikeOut : 0);
}

void SetStyleBits(QFont* f, int bits) {
  f->setBold(bits & fsBold);
  f->setItalic(bits & fsItalic);
  f->setUnderline(bits & fsUnderline);
  f->setStrikeOut(bits & fsStrikeOut);
}

}  // namespace

// Starts from the system fixed-width font. A named family is used only when it is non-empty, not
// Courier New (in any case) and installed, and a size of zero or less keeps the system size.
QFont EditorFont(const QString& name, int pointSize, int styleBits) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QString family = name.trimmed();
  if (!family.isEmpty() && family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) != 0 &&
      QFontDatabase::hasFamily(family))
    font.setFamilies({family});
  if (pointSize > 0) font.setPointSize(pointSize);
  SetStyleBits(&font, styleBits);
  return font;
}

// The cleaned, trimmed description is the key under which the settings look up and store the
// style's attributes.
QString HighlighterAttrName(const QsciLexer* lexer, int style) {
  QString name = lexer->description(style);
  for (const QChar c : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char('='), QLatin1Char('\r'), QLatin1Char('\n')})
    name.remove(c);
  return name.trimmed();
}

void ApplyEditorSettings(QsciScintilla* editor, const TAppSettings& s) {
  const TEditorOptions& o = s.editorOptions;
  const QColor paper = ColorFromWin(s.editorBackgroundColor);
  const QFont font = EditorFont(s.editorFontName, s.editorFontSize);

  editor->setFont(font);
  editor->setPaper(paper);
  if (QsciLexer* lexer = editor->lexer()) {
    // Styles whose background followed the old editor background follow the new one;
    // styles keep their own bold, italic, underline and strike-out on the new font.
    const QColor followed = FollowedPaper(lexer);
    // Each described style gets the new font with its own bold, italic, underline and strike-out.
    // Only a paper equal to the one followed is replaced.
    lexer->setDefaultFont(font);
    for (int style = 0; style <= kMaxStyle; ++style) {
      if (lexer->description(style).isEmpty()) continue;
      QFont f = font;
      SetStyleBits(&f, StyleBits(lexer->font(style)));
      lexer->setFont(f, style);
      if (lexer->paper(style) == followed) lexer->setPaper(paper, style);
    }
    lexer->setDefaultPaper(paper);
    // Saves the new paper so the next call and the highlighter functions know which papers follow
    // it.
    lexer->setProperty(kEditorPaperProperty, paper);
  }

  editor->setSelectionBackgroundColor(ColorFromWin(s.editorSelectionBG));
  editor->setSelectionForegroundColor(ColorFromWin(s.editorSelectionFG));
  editor->setCaretLineVisible(false);
  editor->setCaretLineBackgroundColor(paper);

  // An edge column of zero or less turns the edge line off.
  editor->setEdgeMode(s.edgeColumn > 0 ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
  editor->setEdgeColumn(s.edgeColumn);
  editor->setEdgeColor(ColorFromWin(s.edgeColor));
  // Extra lines split between ascent and descent, e.g. 3 gives 1 above and 2 below.
  editor->setExtraAscent(s.extraLines / 2);
  editor->setExtraDescent(s.extraLines - s.extraLines / 2);
  editor->setTabWidth(s.tabWidth);
  editor->setWrapMode(s.editorWordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);

  // Scintilla has one caret shape for both modes (overwrite draws a line caret as a
  // bar under the character); the insert-mode shape decides.
  const int caret = o.noCaret                  ? QsciScintillaBase::CARETSTYLE_INVISIBLE
                    : s.editorInsertCaret >= 2 ? QsciScintillaBase::CARETSTYLE_BLOCK
                                               : QsciScintillaBase::CARETSTYLE_LINE;
  editor->SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE, caret);

  editor->setAutoIndent(o.autoIndent);
  // Dropped files reach the editor only when accepted; what it does with them is its owner's.
  editor->viewport()->setAcceptDrops(o.dragAndDropEditing || o.dragAndDropFiles);
  // End-at-last-line is set when scrolling past the end is off, so the last line can't scroll
  // above the bottom.
  editor->SendScintilla(QsciScintillaBase::SCI_SETENDATLASTLINE, !o.scrollPastEOF);
  editor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                        o.scrollPastEOL
                            ? QsciScintillaBase::SCVS_USERACCESSIBLE | QsciScintillaBase::SCVS_RECTANGULARSELECTION
                            : QsciScintillaBase::SCVS_NONE);
  editor->setIndentationsUseTabs(!o.tabsToSpaces);
  editor->setBackspaceUnindents(o.smartTabDelete);
  ApplyHomeKey(editor, o.enhanceHomeKey);
  editor->setWhitespaceVisibility(o.showSpecialChars ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
  editor->setEolVisibility(o.showSpecialChars);

  // The gutter last: the font and lexer calls above restyle the margins.
  const QColor gutter = ColorFromWin(s.gutterColor);
  editor->setMarginsFont(EditorFont(s.gutterFontName, s.gutterFontSize, s.gutterFontStyle));
  editor->setMarginsForegroundColor(ColorFromWin(s.gutterFontColor));
  editor->setMarginsBackgroundColor(gutter);
  const bool numbers = s.gutterVisible && s.gutterShowLineNumbers;
  // Scintilla's own number margin can't start at zero or pad with zeros, so then the numbers are
  // margin texts.
  const bool ownNumbers = numbers && (s.gutterStartAtZero || s.gutterShowLeadingZeros);
  // Removes the previous updater (nothing when there is none) and its margin texts before the
  // margin type changes.
  delete editor->findChild<QObject*>(kGutterUpdaterName, Qt::FindDirectChildrenOnly);
  editor->clearMarginText();
  editor->setMarginType(kLineNumberMargin,
                        ownNumbers ? QsciScintilla::TextMarginRightJustified : QsciScintilla::NumberMargin);
  if (numbers)
    new TGutterUpdater(editor, s.gutterAutosize, ownNumbers, s.gutterStartAtZero, s.gutterShowLeadingZeros);
  else
    editor->setMarginWidth(kLineNumberMargin, 0);
  ApplyBookmarks(editor, s, gutter);
}

// For each named style, only the attributes stored in the settings are applied. An invalid
// background falls back to the followed paper, and an invalid foreground is ignored.
void ApplyHighlighterColors(QsciLexer* lexer, const TAppSettings& s) {
  const QColor followed = FollowedPaper(lexer);
  for (int style = 0; style <= kMaxStyle; ++style) {
    const QString name = HighlighterAttrName(lexer, style);
    if (name.isEmpty()) continue;
    const THighlighterAttr* attr = s.HighlighterAttr(name);
    if (!attr) continue;
    if (attr->background) {
      const QColor c = ColorFromWin(*attr->background);
      lexer->setPaper(c.isValid() ? c : followed, style);
    }
    if (attr->foreground) {
      const QColor c = ColorFromWin(*attr->foreground);
      if (c.isValid()) lexer->setColor(c, style);
    }
    if (attr->style) {
      QFont f = lexer->font(style);
      SetStyleBits(&f, *attr->style);
      lexer->setFont(f, style);
    }
  }
}

// Stores background, foreground and style for every named style. A paper equal to the one followed
// is stored as clNone, so the style keeps following the editor background.
void StoreHighlighterColors(const QsciLexer* lexer, TAppSettings& s) {
  const QColor followed = FollowedPaper(lexer);
  for (int style = 0; style <= kMaxStyle; ++style) {
    const QString name = HighlighterAttrName(lexer, style);
    if (name.isEmpty()) continue;
    const QColor paper = lexer->paper(style);
    THighlighterAttr attr;
    attr.name = name;
    attr.background = paper == followed ? clNone : WinFromColor(paper);
    attr.foreground = WinFromColor(lexer->color(style));
    attr.style = StyleBits(lexer->font(style));
    s.SetHighlighterAttr(attr);
  }
}
