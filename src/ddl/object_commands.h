#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "ddl/object_statements.h"
#include "schema/triggers.h"

class QWidget;
class TMySQLTable;
class TSession;
class TWorkbench;
struct TMySQLStoredProc;

// What the view, routine, trigger and UDF commands need of the window that starts them:
// the objects the user chose, a parent for dialogs, and the refreshes after a change.
// The main window implements it over its connection tree.
class TObjectHost {
 public:
  virtual ~TObjectHost() = default;
  virtual QWidget* DialogParent() const = 0;
  // The database of the selection; empty when none.
  virtual QString CurrentDatabase() const = 0;
  virtual TMySQLTable* CurrentTable() const = 0;
  // The routine of the selected tree node or object-list row; nullptr when none.
  virtual TMySQLStoredProc* CurrentRoutine() const = 0;
  // The selected row of the table's trigger list; false when none.
  virtual bool SelectedTrigger(TStringTrigger* trigger) const = 0;
  // The function of the selected node or row of the functions branch; empty when none.
  virtual QString CurrentFunction() const = 0;
  // The routine list was changed: the model reads it again and the tree follows.
  virtual void RoutinesChanged() = 0;
  // The loaded functions changed: the functions branch is read again.
  virtual void FunctionsChanged() = 0;
  // A view was created or altered: its node shows it, selected.
  virtual void ViewChanged(const QString& database, const QString& view, bool created) = 0;
  // The current table's triggers changed: its lists are read again.
  virtual void TriggersChanged() = 0;
};

// The view, stored routine, trigger and user-defined function commands of the main
// window ("Create view", "View properties", "Add/Edit/Drop stored proc", "Show CREATE
// stored proc", "Create/Edit/Drop trigger", "Add UDF", "Drop UDF"). Each opens its dialog
// (again, with what the user typed, when the server refuses the statement) and runs its
// statements through the session's flow. Owned by the main window, which it outlives
// never; it keeps the trigger a failed "Create trigger" offers again.
class TObjectCommands final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TObjectCommands)

 public:
  TObjectCommands(TSession* session, TWorkbench* workbench, TObjectHost* host, QObject* parent = nullptr);

  void CreateView();
  void ViewProperties();

  void AddStoredProc();
  void EditStoredProc();
  void DropStoredProc();
  void ShowCreateStoredProc();

  void CreateTrigger();
  void EditTrigger();
  void DropTrigger();

  void AddUdf();
  void DropUdf();

  // Whether an edited routine of the same name and kind is replaced by one CREATE OR
  // REPLACE; decided by the server at first, tests choose the other way too.
  void SetOneStatementReplace(bool allowed) { m_oneStatementReplace = allowed; }

 private:
  bool Modern(bool views) const;
  QStringList DatabaseNames() const;
  // Replaces the routine old (read from the server's routine table) by input (CREATE OR
  // REPLACE when orReplace), under old's sql_mode and definer; the old one is never lost,
  // nor are its grants. True when the new routine is in place.
  bool ReplaceRoutine(const TMySQLStoredProc& old, const ObjectSql::TRoutineInput& input, bool orReplace,
                      bool sameRoutine);
  // work run under an object's sql_mode (RunUnderSqlMode); a mode that cannot be set is
  // reported.
  bool UnderSqlMode(const QString& sqlMode, const std::function<bool()>& work);
  // The rows of mysql.procs_priv of the routine; false (reported) when they cannot be read.
  bool ReadRoutineGrants(const TMySQLStoredProc& routine, QList<ObjectSql::TRoutineGrant>* grants);
  bool Send(const QString& sql, const QString& successLine, bool journal = true);

  TSession* m_session;
  TWorkbench* m_workbench;
  TObjectHost* m_host;
  // The trigger the last "Create trigger" tried, offered again after it failed.
  TStringTrigger m_retryTrigger;
  bool m_retry = false;
  std::optional<bool> m_oneStatementReplace;
};
