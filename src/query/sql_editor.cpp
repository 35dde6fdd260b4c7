/*
 * Implements the SQL editor on QScintilla, plus helpers that read and rewrite a Scintilla text as
 * UTF-8 bytes. TSqlEditor feeds the lexer's table-name keywords from a TSqlCompletion. It opens a
 * completion user list on Ctrl+Space or after a typed dot, re-filters it as the word grows and
 * replaces the token before the caret with the chosen entry. After each content change or vertical
 * scroll, it marks user and system variables in the visible lines with a text-colour indicator.
 * Undo and redo availability is signalled only when it changes, checked once per event-loop turn.
 */
#include "query/sql_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "query/editor_settings.h"
#include "query/object_drop.h"
#include "query/sql_lexer.h"

namespace {

using Sci = QsciScintillaBase;

// The user list id OnListChosen accepts; lists shown with any other id are ignored.
constexpr int kCompletionListId = 1;
constexpr int kDotDelayMs = 500;  // completion opens this long after a typed "."
// Scintilla reads "?" in a list entry as the start of an image number; entries here
// may hold "?" (placeholders in inserts), so another character takes that role.
constexpr int kTypeSeparator = 0x1F;

// Copies bytes start..end of the document. SCI_GETRANGEPOINTER points into Scintilla's own buffer,
// so the bytes are copied at once. An empty or reversed range gives an empty array.
QByteArray Range(const QsciScintilla* e, long start, long end) {
  if (end <= start) return QByteArray();
  const auto* p = reinterpret_cast<const char*>(e->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, end - start));
  return p ? QByteArray(p, end - start) : QByteArray();
}

// Bytes that continue a variable name after @ or @@: letters, digits, _, $, . and any byte of a
// multi-byte UTF-8 character.
bool IsVariableByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_' || c == '$' || c == '.';
}

// Bytes that can end a user or host name just before an @, including the closing quote of
// 'user'@'host'.
bool IsNameByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_' || c == '$' || c == '`' || c == '\'' || c == '"';
}

}  // namespace

QString EditorText(const QsciScintilla* editor) {
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  return QString::fromUtf8(Range(editor, 0, length));
}

// Replaces the text as one undo action, so a single undo restores the old text. This works even in
// a read-only editor, whose state is put back afterwards. The caret ends at the start.
void ReplaceEditorText(QsciScintilla* editor, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const bool readOnly = editor->isReadOnly();
  editor->setReadOnly(false);
  editor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
  editor->SendScintilla(Sci::SCI_CLEARALL);
  // Length-counted: a zero byte in the text does not end it.
  editor->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
  editor->SendScintilla(Sci::SCI_ENDUNDOACTION);
  editor->SendScintilla(Sci::SCI_GOTOPOS, 0L);
  editor->setReadOnly(readOnly);
}

void AppendEditorLine(QsciScintilla* editor, const QString& text) {
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  // A line feed goes in first only when the text is not empty and its last byte is not already
  // one; the caret then moves to the new end.
  const bool needsBreak = length > 0 && editor->SendScintilla(Sci::SCI_GETCHARAT, length - 1) != '\n';
  const QByteArray bytes = (needsBreak ? QStringLiteral("\n") + text : text).toUtf8();
  const bool readOnly = editor->isReadOnly();
  editor->setReadOnly(false);
  editor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
  editor->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
  editor->SendScintilla(Sci::SCI_ENDUNDOACTION);
  editor->SendScintilla(Sci::SCI_GOTOPOS, editor->SendScintilla(Sci::SCI_GETLENGTH));
  editor->setReadOnly(readOnly);
}

// Does nothing for a null box or empty text. Focus moves only to a box that can take it.
void InsertIntoSqlBox(QsciScintilla* box, const QString& text) {
  if (!box || text.isEmpty()) return;
  box->replaceSelectedText(text);
  if (box->isVisible() && box->isEnabled() && box->focusPolicy() != Qt::NoFocus) box->setFocus();
}

TSqlEditor::TSqlEditor(QWidget* parent) : QsciScintilla(parent) {
  setAccessibleName(QStringLiteral("SQL editor"));
  setUtf8(true);
  setEolMode(EolUnix);
  setFrameShape(QFrame::NoFrame);

  m_lexer = new TSqlLexer(this);
  setLexer(m_lexer);

  // The looks before the settings are applied: a fixed font, line numbers in a
  // smaller one, the right edge far out.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(17);
  setFont(font);
  QFont gutter = font;
  gutter.setPixelSize(13);
  setMarginType(0, NumberMargin);
  setMarginLineNumbers(0, true);
  setMarginsFont(gutter);
  setMarginWidth(0, QStringLiteral("00000"));
  setEdgeMode(EdgeLine);
  setEdgeColumn(255);

  // Completion list settings: case-insensitive matching, the order Proposals gives is kept, and
  // the list has no width limit.
  SendScintilla(SCI_AUTOCSETIGNORECASE, 1L);
  SendScintilla(SCI_AUTOCSETAUTOHIDE, 0L);  // the list is re-filtered on every key instead
  SendScintilla(SCI_AUTOCSETORDER, static_cast<long>(SC_ORDER_CUSTOM));
  SendScintilla(SCI_AUTOCSETTYPESEPARATOR, static_cast<long>(kTypeSeparator));
  SendScintilla(SCI_AUTOCSETMAXWIDTH, 0L);
  connect(this, &QsciScintilla::userListActivated, this, &TSqlEditor::OnListChosen);
  connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &TSqlEditor::OnCharAdded);
  // Deleting a character while the list is shown rebuilds it for the shorter word.
  connect(this, &QsciScintillaBase::SCN_AUTOCCHARDELETED, this, [this] {
    if (!m_shown.isEmpty()) ShowCompletion();
  });
  // An empty m_shown is how the rest of the class knows no completion list is open.
  connect(this, &QsciScintillaBase::SCN_AUTOCCANCELLED, this, [this] { m_shown.clear(); });
  m_dotTimer = new QTimer(this);
  m_dotTimer->setSingleShot(true);
  m_dotTimer->setInterval(kDotDelayMs);
  // Completion after a dot opens only if the caret is still right after that dot when the timer
  // fires, so moving away within the delay leaves the list closed.
  connect(m_dotTimer, &QTimer::timeout, this, [this] {
    if (SendScintilla(SCI_GETCURRENTPOS) == m_dotPosition) ShowCompletion();
  });

  // Variables are shown by colouring their text green through this indicator, not through a lexer
  // style.
  m_variableIndicator = indicatorDefine(TextColorIndicator);
  setIndicatorForegroundColor(QColor(0x00, 0x80, 0x00), m_variableIndicator);  // green
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    if (updated & (SC_UPDATE_CONTENT | SC_UPDATE_V_SCROLL)) MarkVariables();
  });

  // Undo and redo states settle only after a whole edit (setText empties the undo
  // buffer after its change), so the check runs once the event loop is back.
  connect(this, &QsciScintilla::textChanged, this, [this] {
    // The flag coalesces all changes of one event-loop turn into a single check.
    if (m_undoCheckQueued) return;
    m_undoCheckQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { UpdateUndoRedo(); }, Qt::QueuedConnection);
  });
}

TSqlEditor::~TSqlEditor() {
  // The base class closes an open completion list as it goes, which signals; the slots
  // here would reach members already gone.
  disconnect(this, nullptr, nullptr, nullptr);
}

void TSqlEditor::ApplySettings() { ApplyEditorSettings(this); }

// Moves the ObjectsChanged connection to the new completion source and applies its table names
// right away; a null source clears them.
void TSqlEditor::SetCompletion(TSqlCompletion* completion) {
  if (m_completion) disconnect(m_completion, nullptr, this, nullptr);
  m_completion = completion;
  if (completion) connect(completion, &TSqlCompletion::ObjectsChanged, this, &TSqlEditor::ApplyTableNames);
  ApplyTableNames();
}

// The lexer gets the names, and Scintilla gets them as the zero-based keyword set kTableNameSet -
// 1. The whole text is then recoloured from 0 to the end (-1), so names already typed take the new
// style.
void TSqlEditor::ApplyTableNames() {
  m_lexer->SetTableNames(m_completion ? m_completion->TableNames() : QStringList());
  SendScintilla(SCI_SETKEYWORDS, static_cast<uintptr_t>(TSqlLexer::kTableNameSet - 1),
                m_lexer->TableNameWords().constData());
  SendScintilla(SCI_COLOURISE, 0L, -1L);
}

QString TSqlEditor::TextBeforeCaret(int* tokenStart) const {
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
  // A few lines back are enough to see the word before the token ("FROM" on the line above).
  const long from = SendScintilla(SCI_POSITIONFROMLINE, std::max(0L, line - 3));
  const QString text = QString::fromUtf8(Range(this, from, caret));
  if (tokenStart) {
    const QString token = CompletionContext(text).token;
    *tokenStart = int(caret - token.toUtf8().size());
  }
  return text;
}

bool TSqlEditor::ShowCompletion() {
  // The columns of the tables the text names are read before the list is made.
  if (m_completion && !isListActive()) m_completion->PrepareFor(EditorText(this));
  m_shown = m_completion ? m_completion->Proposals(TextBeforeCaret(nullptr)) : QList<TCompletionEntry>();
  // With no proposals, an open list is closed and false returned; m_shown stays empty, so the list
  // counts as closed.
  if (m_shown.isEmpty()) {
    if (isListActive()) cancelList();
    return false;
  }
  QStringList displays;
  displays.reserve(m_shown.size());
  for (const TCompletionEntry& e : m_shown) displays << e.display;
  // The list is shown in the order given; Scintilla leaves it as it is.
  QList<TCompletionEntry> shown = m_shown;
  showUserList(kCompletionListId, displays);
  m_shown = shown;  // showing cancels a list already open, which empties m_shown
  return true;
}

const QList<TCompletionEntry>& TSqlEditor::ShownProposals() const { return m_shown; }

// Replaces the bytes from the token's start to the caret with the entry's insert text and puts the
// caret after it. Token start 96 and the insert customers (9 bytes) leave the caret at 105.
void TSqlEditor::InsertProposal(const TCompletionEntry& entry) {
  int tokenStart = 0;
  TextBeforeCaret(&tokenStart);
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const QByteArray bytes = entry.insert.toUtf8();
  SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(tokenStart), caret);
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
  SendScintilla(SCI_GOTOPOS, static_cast<long>(tokenStart + bytes.size()));
}

void TSqlEditor::OnListChosen(int id, const QString& text) {
  if (id != kCompletionListId) return;
  // m_shown is cleared before the insert, so the list counts as closed while the text changes.
  // When display texts repeat, the first entry wins.
  const QList<TCompletionEntry> shown = m_shown;
  m_shown.clear();
  for (const TCompletionEntry& e : shown) {
    if (e.display == text) {
      InsertProposal(e);
      return;
    }
  }
}

void TSqlEditor::OnCharAdded(int ch) {
  // The list counts as open only when Scintilla shows one and m_shown holds its entries.
  const bool listOpen = !m_shown.isEmpty() && isListActive();
  if (ch == '.') {
    m_dotPosition = SendScintilla(SCI_GETCURRENTPOS);
    // An open list is rebuilt at once for the qualified name; otherwise the timer delays it.
    if (listOpen)
      ShowCompletion();
    else
      m_dotTimer->start();
    return;
  }
  m_dotTimer->stop();
  if (!listOpen) return;
  // Whitespace, =, parentheses, comma and semicolon end the word and close the list.
  if (QChar(ch).isSpace() || ch == '=' || ch == '(' || ch == ')' || ch == ',' || ch == ';')
    cancelList();
  else
    ShowCompletion();  // narrows the list to the longer word
}

void TSqlEditor::SetContextActions(const QList<QAction*>& actions) { m_contextActions = actions; }

// Without actions set, the QScintilla menu is used. A null entry in the list becomes a separator.
void TSqlEditor::contextMenuEvent(QContextMenuEvent* e) {
  if (m_contextActions.isEmpty()) {
    QsciScintilla::contextMenuEvent(e);
    return;
  }
  QMenu menu(this);
  for (QAction* a : m_contextActions) {
    if (a)
      menu.addAction(a);
    else
      menu.addSeparator();
  }
  menu.exec(e->globalPos());
}

// An object drag's own format is preferred over its plain text. No data, or neither format, gives
// an empty string.
QString TSqlEditor::DropText(const QMimeData* data) {
  if (!data) return QString();
  const QString type = QString::fromLatin1(kObjectMimeType);
  if (data->hasFormat(type)) return QString::fromUtf8(data->data(type));
  return data->hasText() ? data->text() : QString();
}

// An object drag is accepted only when it carries text to insert.
bool TSqlEditor::canInsertFromMimeData(const QMimeData* source) const {
  if (source->hasFormat(QString::fromLatin1(kObjectMimeType))) return !DropText(source).isEmpty();
  return QsciScintilla::canInsertFromMimeData(source);
}

// Object drags are inserted as a plain stream, never as a rectangular block.
QByteArray TSqlEditor::fromMimeData(const QMimeData* source, bool& rectangular) const {
  if (source->hasFormat(QString::fromLatin1(kObjectMimeType))) {
    rectangular = false;
    return DropText(source).toUtf8();
  }
  return QsciScintilla::fromMimeData(source, rectangular);
}

// After an accepted drop, the editor's window is activated and the editor takes focus, so typing
// goes on where the text landed.
void TSqlEditor::dropEvent(QDropEvent* e) {
  QsciScintilla::dropEvent(e);
  if (e->isAccepted()) {
    activateWindow();
    setFocus(Qt::MouseFocusReason);
  }
}

QString TSqlEditor::FunctionHelpTopic(const QString& word) {
  // The pages are named in capitals; "now" and "Now" find NOW.htm on any file system.
  return QStringLiteral("MySQL Functions/") + word.toUpper() + QStringLiteral(".htm");
}

bool TSqlEditor::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // F1 and Ctrl+Space belong to the editor even where a window command has them.
    auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) ||
        (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier)) {
      e->accept();
      return true;
    }
  }
  return QsciScintilla::event(e);
}

// F1 and Ctrl+Space are consumed here even when they do nothing: F1 on no word emits nothing, and
// Ctrl+Space with no proposals shows no list.
void TSqlEditor::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const QString word = wordAtLineIndex(line, index);
    if (!word.isEmpty()) emit HelpRequested(FunctionHelpTopic(word), word);
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Space && e->modifiers() == Qt::ControlModifier) {
    ShowCompletion();
    e->accept();
    return;
  }
  QsciScintilla::keyPressEvent(e);
}

// Recolours and re-marks only the visible lines plus one below. The range is lexed first because
// the check for a string or comment reads its styles. Old marks in the range are cleared before
// the scan.
void TSqlEditor::MarkVariables() {
  const long docLines = SendScintilla(SCI_GETLINECOUNT);
  const long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
  const long last = std::min(docLines - 1, first + SendScintilla(SCI_LINESONSCREEN) + 1);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, first);
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, last);
  SendScintilla(SCI_COLOURISE, start, end);
  SendScintilla(SCI_SETINDICATORCURRENT, static_cast<long>(m_variableIndicator));
  SendScintilla(SCI_INDICATORCLEARRANGE, start, end - start);
  const QByteArray text = Range(this, start, end);
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) != '@') continue;
    // 'user'@'host' and name@host are account names, not variables.
    if (i > 0 && IsNameByte(text.at(i - 1))) continue;
    if (SendScintilla(SCI_GETSTYLEAT, start + i) != TSqlLexer::Default) continue;  // in a string or comment
    int j = i + 1;
    // One @ is a user variable and two a system variable. A quoted name runs to its closing quote,
    // or to the end of the range when none follows.
    if (j < text.size() && text.at(j) == '@') ++j;
    if (j < text.size() && (text.at(j) == '`' || text.at(j) == '\'' || text.at(j) == '"')) {
      const int close = text.indexOf(text.at(j), j + 1);
      j = close < 0 ? text.size() : close + 1;
    } else {
      while (j < text.size() && IsVariableByte(text.at(j))) ++j;
    }
    // An @ or @@ with no name after it is not marked. @x has length 2 and is marked; @@ also has
    // length 2, but its second byte is @, so it is skipped.
    if (j - i < 2 || (j - i == 2 && text.at(i + 1) == '@')) continue;
    SendScintilla(SCI_INDICATORFILLRANGE, start + i, static_cast<long>(j - i));
    // The scan resumes after the marked name.
    i = j - 1;
  }
}

// Collects the indicator's runs over the whole text as (start, length) byte positions.
// SCI_INDICATOREND gives where the run at pos ends, and a run with value 0 is a gap. The loop
// stops if an end does not move forward.
QList<QPair<int, int>> TSqlEditor::VariableRanges() const {
  QList<QPair<int, int>> ranges;
  const long length = SendScintilla(SCI_GETLENGTH);
  long pos = 0;
  while (pos < length) {
    const long end = SendScintilla(SCI_INDICATOREND, static_cast<unsigned long>(m_variableIndicator), pos);
    if (SendScintilla(SCI_INDICATORVALUEAT, static_cast<unsigned long>(m_variableIndicator), pos) != 0)
      ranges << qMakePair(int(pos), int(end - pos));
    if (end <= pos) break;
    pos = end;
  }
  return ranges;
}

// The queued flag is cleared first, so a change made by a slot of these signals queues a new
// check. Each signal fires only when its state changes.
void TSqlEditor::UpdateUndoRedo() {
  m_undoCheckQueued = false;
  const bool canUndo = isUndoAvailable();
  const bool canRedo = isRedoAvailable();
  if (canUndo != m_undoState) {
    m_undoState = canUndo;
    emit UndoAvailable(canUndo);
  }
  if (canRedo != m_redoState) {
    m_redoState = canRedo;
    emit RedoAvailable(canRedo);
  }
}
