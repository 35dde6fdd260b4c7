#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/sql_history.h"

class QAction;
class QsciScintilla;
class TSqlHistoryBox;

// The SQL history's commands on the main window: start-up loading, "Add to history"
// after a successful run, "Previous in History", "Next in History", "Clear history" and
// a choice in the history box, keeping the editor, the box and the two move commands in
// step. Owned by the main window, which connects the actions to the slots and reports
// Failed() through its top-level error handling.
class TSqlHistoryCommands final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSqlHistoryCommands)

 public:
  // Any of box, prior and next may be null.
  TSqlHistoryCommands(const QString& fileName, QsciScintilla* editor, TSqlHistoryBox* box, QAction* prior,
                      QAction* next, QObject* parent = nullptr);

  const TSqlHistory& History() const { return m_history; }

  // Previous and Next are enabled only while connected, each when there is somewhere to go.
  void SetConnected(bool connected);

 public slots:
  // Loads the file, fills the box and puts the newest entry into the editor.
  void Start();
  // Adds the editor's whole text (whatever part of it was run).
  void AddToHistory();
  // Adds a text the caller took from the editor (statement execution passes the
  // editor's whole text at the moment of the run).
  void AddText(const QString& editorText);
  void Previous();
  void Next();
  void Clear();
  // A choice in the history box.
  void Choose(int index);

 signals:
  // The history file could not be read or written; the history itself goes on.
  void Failed(const QString& message);
  // A line for the journal: a text that ran but was too long to keep.
  void Notice(const QString& message);

 private:
  void ShowCurrent();
  void UpdateActions();

  TSqlHistory m_history;
  QPointer<QsciScintilla> m_editor;
  QPointer<TSqlHistoryBox> m_box;
  QPointer<QAction> m_prior;
  QPointer<QAction> m_next;
  bool m_connected = false;
};
