/*
 * Runs find and replace on a Scintilla editor through SqlSearch and keeps the options between
 * runs. OK in a dialog goes through Accept, which stores the options, records the editor's
 * selection for selected-text searches and marks the next search as the first. RunSearch and
 * RunReplace then take their range from Scope and report a miss through ReportNotFound.
 */
#include "query/search_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>

#include "query/search_dialog.h"

namespace {
using Sci = QsciScintillaBase;
}

TSqlSearchCommands::TSqlSearchCommands(QsciScintilla* editor, QObject* parent) : QObject(parent), m_editor(editor) {}

void TSqlSearchCommands::Search(QWidget* parent) { OpenDialog(false, parent); }
void TSqlSearchCommands::Replace(QWidget* parent) { OpenDialog(true, parent); }

void TSqlSearchCommands::FindNext(QWidget* parent) {
  if (m_options.text.isEmpty())
    OpenDialog(false, parent);
  else
    RunSearch(false);
}

void TSqlSearchCommands::FindPrevious(QWidget* parent) {
  if (m_options.text.isEmpty())
    OpenDialog(false, parent);
  else
    RunSearch(true);
}

// Cancel changes nothing. OK with an empty search text stores the options but runs nothing.
void TSqlSearchCommands::OpenDialog(bool replace, QWidget* parent) {
  if (!m_editor) return;
  TSearchOptions shown = m_options;
  // A selection on one line is what the user wants to find; a longer one is a scope.
  const QString selected = m_editor->selectedText();
  if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
    shown.text = selected;
  TSearchDialog dialog(replace, shown, parent);
  if (dialog.exec() != QDialog::Accepted) return;
  Accept(dialog.Options());
  if (m_options.text.isEmpty()) return;
  if (replace)
    RunReplace();
  else
    RunSearch(m_options.backwards);
}

void TSqlSearchCommands::Accept(const TSearchOptions& options) {
  m_options = options;
  m_firstSearch = true;
  if (m_editor)
    m_selection = {m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART),
                   m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND)};
}

// The recorded selection is clamped to the current length because the text may have shrunk since
// it was recorded.
TSearchRange TSqlSearchCommands::Scope() const {
  const long length = m_editor->SendScintilla(Sci::SCI_GETLENGTH);
  // Without a selection "selected text" means the whole text.
  if (!m_options.selectionOnly || m_selection.end <= m_selection.start) return {0, length};
  return {std::min(m_selection.start, length), std::min(m_selection.end, length)};
}

bool TSqlSearchCommands::RunSearch(bool backwards) {
  if (!m_editor || m_options.text.isEmpty()) return false;
  TSearchOptions o = m_options;
  o.backwards = backwards;
  const TSearchRange scope = Scope();
  long from;
  // The first search after the dialog, with Entire scope, starts at the scope's edge. Later
  // searches, or any with From cursor, start past the current selection in the search direction:
  // at its end going forward, at its start going back.
  if (m_firstSearch && !o.fromCaret)
    from = backwards ? scope.end : scope.start;
  else
    from = m_editor->SendScintilla(backwards ? Sci::SCI_GETSELECTIONSTART : Sci::SCI_GETSELECTIONEND);
  m_firstSearch = false;
  if (SqlSearch::Find(m_editor, o, scope, from)) return true;
  ReportNotFound();
  return false;
}

int TSqlSearchCommands::RunReplace() {
  if (!m_editor || m_options.text.isEmpty()) return 0;
  TSearchRange scope = Scope();
  long from = m_options.fromCaret ? m_editor->SendScintilla(Sci::SCI_GETCURRENTPOS)
                                  : (m_options.backwards ? scope.end : scope.start);
  m_firstSearch = false;
  // ReplaceAll takes the scope by pointer. With selectionOnly, the scope it leaves becomes the
  // remembered selection for the next run.
  const int count = SqlSearch::ReplaceAll(m_editor, m_options, &scope, from);
  if (m_options.selectionOnly) m_selection = scope;
  if (count == 0)
    ReportNotFound();
  else
    emit Replaced(count);
  return count;
}

void TSqlSearchCommands::ReportNotFound() {
  QApplication::beep();
  const long caret = m_editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  m_editor->SendScintilla(Sci::SCI_SETEMPTYSELECTION, caret);
  emit NotFound();
}
