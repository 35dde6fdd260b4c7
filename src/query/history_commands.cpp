/*
 * Couples a TSqlHistory with the editor, the history box and the Previous/Next actions. Each
 * command changes the history, then refills the box from its entries and position, puts the
 * current text into the editor where needed, and updates the two actions. The editor, box and
 * actions are held through QPointer, so each is skipped when null or destroyed.
 */
#include "query/history_commands.h"

#include <QAction>

#include "query/history_box.h"
#include "query/sql_editor.h"

TSqlHistoryCommands::TSqlHistoryCommands(const QString& fileName, QsciScintilla* editor, TSqlHistoryBox* box,
                                         QAction* prior, QAction* next, QObject* parent)
    : QObject(parent), m_history(fileName), m_editor(editor), m_box(box), m_prior(prior), m_next(next) {
  // Only activated, a user's choice, reaches Choose; SetEntries blocks the box's signals while
  // refilling.
  if (box) connect(box, &QComboBox::activated, this, &TSqlHistoryCommands::Choose);
}

void TSqlHistoryCommands::SetConnected(bool connected) {
  m_connected = connected;
  UpdateActions();
}

void TSqlHistoryCommands::Start() {
  QString error;
  // A failed load is reported, but the box and editor are still filled from whatever the history
  // holds.
  if (!m_history.Load(&error)) emit Failed(error);
  if (m_box) m_box->SetEntries(m_history.Entries(), m_history.Position());
  // Only a non-empty history replaces the editor's text.
  if (m_history.Count() > 0 && m_editor) ReplaceEditorText(m_editor, m_history.CurrentText());
  UpdateActions();
}

void TSqlHistoryCommands::AddToHistory() {
  if (m_editor) AddText(EditorText(m_editor));
}

void TSqlHistoryCommands::AddText(const QString& editorText) {
  QString error;
  const TSqlHistory::TAddResult result = m_history.Add(editorText, &error);
  if (result == TSqlHistory::TAddResult::TooLong)
    emit Notice(QStringLiteral("The statement (%1 characters) was not added to the SQL history, which keeps "
                               "texts of up to %2 KB.")
                    .arg(editorText.size())
                    .arg(TSqlHistory::kMaxEntryBytes / 1024));
  // Any result but Added stops here, leaving the position, box and actions unchanged; a write
  // error on an added entry is reported only after the box is updated.
  if (result != TSqlHistory::TAddResult::Added) return;
  // The statement just run is the current entry: the box shows it and "Previous" goes
  // to the one before (staying at an older entry left "Previous" off at the first one).
  m_history.SetPosition(m_history.Count() - 1);
  if (m_box) m_box->SetEntries(m_history.Entries(), m_history.Position());
  UpdateActions();
  if (!error.isEmpty()) emit Failed(error);
}

void TSqlHistoryCommands::Previous() {
  // The editor and box change only when the history actually moved.
  if (m_history.Previous()) ShowCurrent();
}

void TSqlHistoryCommands::Next() {
  if (m_history.Next()) ShowCurrent();
}

void TSqlHistoryCommands::Choose(int index) {
  if (m_history.SetPosition(index)) ShowCurrent();
}

void TSqlHistoryCommands::Clear() {
  QString error;
  const bool saved = m_history.Clear(&error);
  // The box and actions follow the cleared history even when saving failed.
  if (m_box) m_box->SetEntries(m_history.Entries(), m_history.Position());
  UpdateActions();
  if (!saved) emit Failed(error);
}

void TSqlHistoryCommands::ShowCurrent() {
  if (m_box) m_box->SetEntries(m_history.Entries(), m_history.Position());
  // Replaced without asking; Undo in the editor brings the old text back.
  if (m_editor) ReplaceEditorText(m_editor, m_history.CurrentText());
  UpdateActions();
}

void TSqlHistoryCommands::UpdateActions() {
  // Both actions are off while disconnected, whatever the position.
  if (m_prior) m_prior->setEnabled(m_connected && m_history.CanPrevious());
  if (m_next) m_next->setEnabled(m_connected && m_history.CanNext());
}
