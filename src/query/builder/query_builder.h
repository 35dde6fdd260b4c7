#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

#include "query/builder/work_area.h"

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QToolBar;
class QsciScintilla;
class TGSCQBGrid;

// What the query builder asks of the main window besides the work area's needs.
class TQueryBuilderHost : public TQBWorkAreaHost {
 public:
  // The SQL box the statement goes into.
  virtual QsciScintilla* ActiveSqlBox() = 0;
  // A value quoted as the connection reads it.
  virtual QString QuoteValue(const QString& value) = 0;
  // The database the connection uses now (its tables need no database in front), as
  // the session knows it: asking must send nothing to the server.
  virtual QString CurrentDatabase() = 0;
  // The table selected in the tree (database, name); nothing when none is.
  virtual std::optional<std::pair<QString, QString>> SelectedTable() = 0;
  // Every table and view of the schema model, in its order.
  virtual QList<std::pair<QString, QString>> AllTables() = 0;
  virtual bool Connected() = 0;
};

// The query builder's two panels and their commands: the work area ("Query builder")
// and the "Query options" panel with its toolbar (Enabled, Use Group By, Offset, Row
// count, Update query) and the grid. After every change, while "Enabled" is on, the
// statement replaces the text of the active SQL box. Created once by the main window,
// which puts the two panels into its docks; the actions "Enabled" and "Use Group By"
// are the window's.
class TQueryBuilder final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TQueryBuilder)

 public:
  TQueryBuilder(TQueryBuilderHost* host, QAction* enabled, QAction* useGroupBy, QObject* parent = nullptr);
  ~TQueryBuilder() override;

  TGSCQBWorkArea* WorkArea() const { return m_workArea; }
  QWidget* OptionsPanel() const { return m_options; }
  TGSCQBGrid* Grid() const { return m_grid; }
  QLineEdit* OffsetBox() const { return m_offset; }
  QLineEdit* RowCountBox() const { return m_rowCount; }
  QAction* AddTableAction() const { return m_addTable; }
  QAction* UpdateQueryAction() const { return m_updateQuery; }

  // "Add table": the tree's table, else the one chosen in "No table selected".
  void AddTable();
  // Writes the statement into the active SQL box while "Enabled" is on.
  void UpdateQuery();
  // "Add table" is on while connected.
  void SetConnected(bool connected);
  // The menu of work area and grid; the caller owns it.
  std::unique_ptr<QMenu> ContextMenu();
  // Test seam: runs instead of a dialog's exec, returning its result.
  void SetDialogRunner(std::function<int(QDialog*)> runner);

 private:
  TQueryBuilderHost* m_host;
  QAction* m_enabled;
  QAction* m_useGroupBy;
  QPointer<TGSCQBWorkArea> m_workArea;
  QPointer<QWidget> m_options;
  TGSCQBGrid* m_grid;
  QToolBar* m_toolBar;
  QLineEdit* m_offset;
  QLineEdit* m_rowCount;
  QAction* m_addTable;
  QAction* m_updateQuery;
  std::function<int(QDialog*)> m_dialogRunner;
};
