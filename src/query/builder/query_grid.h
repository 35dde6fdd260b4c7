#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "query/builder/builder_model.h"

class TGSCQBWorkArea;

// The grid's rows as a table model: 9 columns (an indicator, Column, Alias, Table,
// Output, Sort type, Sort order, Group by, Criteria). Edits apply the grid's rules
// (builder_model.h) and raise Changed.
class TQBGridModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TQBGridModel)

 public:
  enum Column { Indicator, ColumnName, Alias, Table, Output, SortType, SortOrder, GroupBy, Criteria, ColumnCount };

  explicit TQBGridModel(QObject* parent = nullptr);

  const QList<TQBGridRow>& Rows() const { return m_rows; }
  bool UseGroupBy() const { return m_useGroupBy; }
  void SetUseGroupBy(bool on);
  // The row for the column of the table (an existing one, or a new one); its index.
  int AddRow(const QString& column, const QString& tableName, const QString& tableKey);
  void RemoveRow(const QString& column, const QString& tableKey);
  void RemoveTableRows(const QString& tableKey);
  // What the drop-down of the cell offers; empty for cells without one.
  QStringList Choices(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void Changed();

 private:
  void Reset(const QList<TQBGridRow>& rows);
  QList<TQBGridRow> m_rows{TQBGridRow()};
  bool m_useGroupBy = false;
};

// The drop-down editors of Sort type, Sort order (lists to choose from) and Group by
// (a list that also takes typed text).
class TQBGridDelegate final : public QStyledItemDelegate {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TQBGridDelegate)

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The query grid: one row per ticked column of the work area's tables. Takes columns
// dragged out of a table window (they are ticked). Raises Changed after each change.
class TGSCQBGrid final : public QTableView {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TGSCQBGrid)

 public:
  explicit TGSCQBGrid(QWidget* parent = nullptr);

  TQBGridModel* Model() const { return m_model; }
  TGSCQBWorkArea* WorkArea() const { return m_workArea; }
  // Binds the work area (and the work area to this grid).
  void SetWorkArea(TGSCQBWorkArea* workArea);
  bool UseGroupBy() const { return m_model->UseGroupBy(); }
  void SetUseGroupBy(bool on);
  // Adds (or finds) the row and makes it current.
  void AddRow(const QString& column, const QString& tableName, const QString& tableKey);
  void RemoveRow(const QString& column, const QString& tableKey);
  void ApplyCatalogCaptions();

 signals:
  void Changed();
  void ContextMenuWanted(const QPoint& globalPos);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TQBGridModel* m_model;
  QPointer<TGSCQBWorkArea> m_workArea;
};
