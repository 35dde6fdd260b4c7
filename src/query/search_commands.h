#pragma once

#include <QObject>
#include <QPointer>

#include "query/sql_search.h"

class QWidget;
class QsciScintilla;

// "Search", "Replace", "Find next" and "Find previous" on the main SQL editor, with the
// options remembered for the run. Owned by the main window, which makes "SQL Editor" the
// active page before each command and shows NotFound() in the status bar.
class TSqlSearchCommands final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSqlSearchCommands)

 public:
  explicit TSqlSearchCommands(QsciScintilla* editor, QObject* parent = nullptr);

  const TSearchOptions& Options() const { return m_options; }

  // The dialogs: on OK the options are remembered and the search (or the replacement of
  // every match) runs once, when there is a text to search.
  void Search(QWidget* dialogParent);
  void Replace(QWidget* dialogParent);
  // Searches again with the remembered options; opens the search dialog when no text
  // was given yet.
  void FindNext(QWidget* dialogParent);
  void FindPrevious(QWidget* dialogParent);

  // What OK in a dialog does, without the dialog.
  void Accept(const TSearchOptions& options);
  bool RunSearch(bool backwards);
  int RunReplace();

 signals:
  // Nothing was found (after a beep, with the selection reduced to the caret).
  void NotFound();
  void Replaced(int count);

 private:
  void OpenDialog(bool replace, QWidget* parent);
  TSearchRange Scope() const;
  void ReportNotFound();

  QPointer<QsciScintilla> m_editor;
  TSearchOptions m_options;
  bool m_firstSearch = true;  // the next search is the first after the dialog
  TSearchRange m_selection;   // the selection when the dialog closed, for "selected text"
};
