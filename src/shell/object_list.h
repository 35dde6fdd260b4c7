#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <variant>

#include "core/commands.h"

class TMySQLDatabase;
class TMySQLTable;
struct TMySQLField;
struct TMySQLForeignKey;
struct TMySQLIndex;
struct TMySQLStoredProc;

// What the object list shows, chosen by the kind of the selected tree node.
enum TListKind : int {
  lkNone = 0,
  lkDatabases = 1,        // server node
  lkTables = 2,           // database, Tables folder, Views folder
  lkColumns = 3,          // table or view
  lkRoutines = 4,         // Stored procs folder
  lkRoutine = 5,          // one routine's properties
  lkObjects = 6,          // the Objects node
  lkFunctions = 7,        // functions branch
  lkFunction = 8,         // one user-defined function
  lkDatatypes = 9,        // user datatypes branch
  lkDatatype = 10,        // one user datatype
  lkUsers = 13,           // users branch
  lkAccount = 14,         // one account
  lkVariableGroups = 15,  // System variables
  lkVariables = 16,       // GLOBAL or LOCAL
  lkVariable = 17         // one variable
};

// The list kind for a node kind; lkDatabases for no node.
int ListKindOf(TNodeKind kind);

// One column of an object list: caption, width in pixels (or kAutoWidth: follows the
// content; kRestWidth: the list's width minus 200) and alignment.
struct TListColumn {
  static constexpr int kAutoWidth = -1;
  static constexpr int kRestWidth = -2;
  QString caption;
  int width = 100;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The columns of the object list for a list kind; the database list adds character set
// and collation on servers of version class 2 and 3.
QList<TListColumn> ObjectListColumns(int listKind, int versionClass);
// The fixed columns of the table's index, foreign-key and trigger lists.
QList<TListColumn> IndexListColumns();
QList<TListColumn> ForeignKeyListColumns();
QList<TListColumn> TriggerListColumns();

// The schema object behind a row, or nothing (property rows, variables, accounts: they
// are known by kind and caption).
using TRowData = std::variant<std::monostate, TMySQLDatabase*, TMySQLTable*, TMySQLStoredProc*, TMySQLField*,
                              TMySQLIndex*, TMySQLForeignKey*>;

struct TListRow {
  QStringList cells;  // caption first
  int icon = -1;      // picture of the row, shown in the first column
  TRowData data;
  TNodeKind kind = TNodeKind::None;  // what the row stands for; commands and menus follow it
};

// The rows and columns of one list of the object pages (object list, index list,
// foreign-key list, trigger list). Filled by TConnectionTree; the views only read it.
// New rows keep the columns (and the widths the user gave them); new columns reset them.
class TObjectListModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TObjectListModel)

 public:
  explicit TObjectListModel(QObject* parent = nullptr);

  void SetColumns(const QList<TListColumn>& columns);
  // New captions for the columns there are (a language switch); widths and rows stay.
  void SetCaptions(const QStringList& captions);
  const QList<TListColumn>& Columns() const { return m_columns; }
  void SetRows(QList<TListRow> rows);
  // No rows, no columns.
  void Clear();
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // nullptr outside the list.
  const TListRow* Row(int row) const;
  // Rows may be dragged out (their captions as text).
  void SetDragEnabled(bool on) { m_dragEnabled = on; }
  // A row of this list may be dropped onto another of its rows (RowDropped); other drops
  // are refused.
  void SetRowDropEnabled(bool on) { m_rowDropEnabled = on; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 signals:
  // Row from of this list was dropped onto row onto (sent once the drop has ended).
  void RowDropped(int from, int onto);

 private:
  // The dragged row, when the drag came from this list; -1 otherwise.
  int DraggedRow(const QMimeData* data) const;

  QList<TListColumn> m_columns;
  QList<TListRow> m_rows;
  bool m_dragEnabled = false;
  bool m_rowDropEnabled = false;
};
