#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

#include "query/builder/builder_model.h"
#include "query/builder/builder_statements.h"

class QMenu;
class TGSCQBGrid;
class TGSCQBTable;
class TGSCQBWorkArea;

// A link between a column of one table window and a column of another (or the same)
// one; owned by the work area, which draws it and hands it to the statement. It holds
// its columns by name, so it names the same columns whatever happens to the lists.
class TGSCQBLink final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TGSCQBLink)

 public:
  TGSCQBLink(TGSCQBTable* table1, const QString& field1, TGSCQBTable* table2, const QString& field2, QObject* parent);

  TGSCQBTable* Table1() const { return m_table1; }
  TGSCQBTable* Table2() const { return m_table2; }
  // The columns' entries in their lists now (-1 for one no longer listed).
  int Field1() const;
  int Field2() const;
  QString FieldName1() const { return m_field1; }
  QString FieldName2() const { return m_field2; }
  int OperatorIndex() const { return m_operator; }
  void SetOperatorIndex(int index) { m_operator = index; }
  TQBJoinKind Kind() const { return m_kind; }
  void SetKind(TQBJoinKind kind) { m_kind = kind; }
  QString Hint() const;
  TQBLinkData Data() const;

  // The line from the first column's row to the second's, in the work area's canvas,
  // and the middle segment, the part that takes the mouse.
  QList<QPoint> Points() const;
  bool Hit(const QPoint& canvasPoint) const;
  // Whether the first table lies left of the second.
  bool FirstOnLeft() const;

 private:
  TGSCQBTable* m_table1;
  TGSCQBTable* m_table2;
  QString m_field1;
  QString m_field2;
  int m_operator = 0;
  TQBJoinKind m_kind = TQBJoinKind::Inner;
};

// What the work area asks of the window it sits in.
class TQBWorkAreaHost {
 public:
  virtual ~TQBWorkAreaHost() = default;
  // The column names of a table being added ("*" need not be among them).
  virtual QStringList TableFields(const QString& database, const QString& table) = 0;
  // The table a drag from the connection tree carries (database, name); nothing when the
  // drag comes from elsewhere or the tree's node is no table or view.
  virtual std::optional<std::pair<QString, QString>> DraggedTable(const QObject* source) = 0;
  virtual void ShowError(const QString& text) = 0;
};

// The query builder's work area: a scrolling canvas holding the table windows (in the
// order added) and the links between their columns (in the order made), bound to the
// query grid. Raises Changed after every change of tables, links or their settings.
// Owned by the query builder's panel.
class TGSCQBWorkArea final : public QScrollArea {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TGSCQBWorkArea)

 public:
  explicit TGSCQBWorkArea(QWidget* parent = nullptr);
  ~TGSCQBWorkArea() override;

  void SetHost(TQBWorkAreaHost* host) { m_host = host; }
  // Binds the grid (and the grid to this work area).
  void SetFieldGrid(TGSCQBGrid* grid);
  TGSCQBGrid* FieldGrid() const;
  QString DefaultDatabase() const { return m_defaultDatabase; }
  void SetDefaultDatabase(const QString& database) { m_defaultDatabase = database; }
  QString OptionsClause() const { return m_optionsClause; }
  void SetOptionsClause(const QString& text) { m_optionsClause = text; }
  QString ClosingClause() const { return m_closingClause; }
  void SetClosingClause(const QString& text) { m_closingClause = text; }

  // Adds the table at the canvas point (or activates its window when it is there);
  // nullptr when it has no columns (the user is told).
  TGSCQBTable* AddTable(const QPoint& at, const QString& database, const QString& tableName);
  QList<TGSCQBTable*> Tables() const { return m_tables; }
  TGSCQBTable* TableByKey(const QString& key) const;
  // Links the first column to the second; nullptr when refused (the same link exists,
  // a side is "*" or no column). A further link between two tables already linked
  // takes their join kind: the two tables are joined one way.
  TGSCQBLink* AddLink(TGSCQBTable* table1, int field1, TGSCQBTable* table2, int field2);
  QList<TGSCQBLink*> Links() const { return m_links; }
  void RemoveLink(TGSCQBLink* link);
  // Every link that touches the table.
  void UnlinkTable(TGSCQBTable* table);
  // Closes the table's window: its links and grid rows go with it.
  void CloseTable(TGSCQBTable* table);

  // The selected table window or link (at most one).
  QObject* ActiveObject() const { return m_active; }
  void SetActiveObject(QObject* object);

  // The link's menu (its tables, Remove, the two "All rows from", Properties); the
  // caller owns it.
  std::unique_ptr<QMenu> LinkMenu(TGSCQBLink* link);
  // "Properties": the join dialog; true when OK changed the link.
  bool EditLink(TGSCQBLink* link);
  // The link's join kind, and that of every other link between the same two tables.
  void SetJoinKind(TGSCQBLink* link, TQBJoinKind kind);
  // Test seam: runs instead of the dialog's exec, returning its result.
  void SetDialogRunner(std::function<int(QDialog*)> runner) { m_dialogRunner = std::move(runner); }

  // The picture as values, and the statement made from it.
  TQBQuery Query() const;
  BuilderSql::TGenerated GenerateSql(const TQuoteValue& quote) const;

  QWidget* Canvas() const { return m_canvas; }
  // Called by the table windows.
  void TableMoved();
  void RaiseChanged();
  void ColumnTicked(TGSCQBTable* table, int field, bool ticked);

 signals:
  void Changed();
  // A right click on the canvas outside tables and links (global position).
  void ContextMenuWanted(const QPoint& globalPos);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TQBCanvas;
  void PaintLinks(QPainter& painter);
  void CanvasPressed(QMouseEvent* event);
  void FitCanvas();
  int RunDialog(QDialog* dialog);

  QWidget* m_canvas;
  TQBWorkAreaHost* m_host = nullptr;
  QPointer<TGSCQBGrid> m_grid;
  QList<TGSCQBTable*> m_tables;
  QList<TGSCQBLink*> m_links;
  QPointer<QObject> m_active;
  QString m_defaultDatabase;
  QString m_optionsClause;
  QString m_closingClause;
  std::function<int(QDialog*)> m_dialogRunner;
};
