#pragma once

#include <Qsci/qsciscintilla.h>

#include <QList>
#include <QPointer>
#include <QString>

#include "core/sql_completion.h"

class QAction;
class QMimeData;
class QTimer;
class TSqlLexer;

// The whole text of an editor, also past a zero byte (QsciScintilla::text() stops there).
QString EditorText(const QsciScintilla* editor);
// Replaces an editor's whole text as one undo step, so Undo brings the old text back;
// zero bytes survive.
void ReplaceEditorText(QsciScintilla* editor, const QString& text);
// Adds text at the end of an editor's text as one undo step, on a line of its own (a
// line break goes first when the text does not end with one); the caret goes after it.
void AppendEditorLine(QsciScintilla* editor, const QString& text);
// Inserts text at the caret of a box (over its selection, if any), leaves the caret after
// it and gives the box the focus: a double-click in the Info panel, text from the
// variable list or the query builder.
void InsertIntoSqlBox(QsciScintilla* box, const QString& text);

// An SQL editor: the main editor on the page "SQL Editor" and the SQL box of every
// result page. It brings the MySQL highlighter with its own colours (the settings may
// change them later), line numbers, UTF-8 text with LF line breaks, completion of the
// server's names (Ctrl+Space, or half a second after "."), drops from the object tree
// and the Info panel, F1 help on the word at the caret, and signals for the Undo and
// Redo commands. Created and owned by the main window or a result page.
class TSqlEditor final : public QsciScintilla {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSqlEditor)

 public:
  explicit TSqlEditor(QWidget* parent = nullptr);
  ~TSqlEditor() override;

  TSqlLexer* SqlLexer() const { return m_lexer; }

  // Puts the editor settings (margin, font, colours, options) on this editor: the main
  // window calls it at first show and after the settings dialog, a result page when it
  // creates its SQL box.
  void ApplySettings();

  // The shared completion lists; nullptr switches completion off.
  void SetCompletion(TSqlCompletion* completion);
  // Opens the completion list at the caret, as Ctrl+Space does; false when nothing fits.
  bool ShowCompletion();
  // What the open list shows, in order (empty when none is open).
  const QList<TCompletionEntry>& ShownProposals() const;
  // Replaces the word being completed with the entry's text.
  void InsertProposal(const TCompletionEntry& entry);

  // The context menu: these actions, nullptr for a separator. Empty: the editor's own.
  void SetContextActions(const QList<QAction*>& actions);

  // The text a drop of this data inserts: the object mime type (from the object tree and
  // the Info panel) decides when present, else plain text.
  static QString DropText(const QMimeData* data);

  // Colours the user variables (@name, @@name) of the visible lines, outside strings and
  // comments. Runs after every repaint; public for tests.
  void MarkVariables();
  // The ranges MarkVariables coloured, as byte positions and lengths (for tests).
  QList<QPair<int, int>> VariableRanges() const;

  // Emits UndoAvailable/RedoAvailable when the states changed since the last signal.
  void UpdateUndoRedo();

  // The help topic of a function name, for F1 (the page names are in capitals).
  static QString FunctionHelpTopic(const QString& word);

 signals:
  void UndoAvailable(bool available);
  void RedoAvailable(bool available);
  // F1 on a word: the main window opens the help page of the topic.
  void HelpRequested(const QString& topic, const QString& word);

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;

 private:
  void OnCharAdded(int ch);
  void OnListChosen(int id, const QString& text);
  void ApplyTableNames();
  QString TextBeforeCaret(int* tokenStart) const;

  TSqlLexer* m_lexer = nullptr;
  QPointer<TSqlCompletion> m_completion;
  QList<TCompletionEntry> m_shown;  // the open completion list
  QTimer* m_dotTimer = nullptr;
  long m_dotPosition = -1;
  int m_variableIndicator = -1;
  QList<QAction*> m_contextActions;
  bool m_undoState = false;
  bool m_redoState = false;
  bool m_undoCheckQueued = false;
};
