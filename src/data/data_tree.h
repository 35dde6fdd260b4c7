#pragma once

#include <QSet>
#include <QTableView>
#include <functional>

#include "data/data_grid_model.h"
#include "data/data_statements.h"

class TMySQLTable;
class TResultData;
class TSession;
struct TStatementResult;
class TWorkbench;

// One entry of the page list: "Page #2 (100 - 199)".
struct TPageItem {
  QString caption;
  qint64 startRow = 0;
  bool current = false;
};

// The data sheet's grid: one page of a table's rows in a table view over TDataGridModel,
// and every operation on it: loading and paging, sorting, the in-place editing of the
// current row and the statements that write it (UPDATE, INSERT, DELETE), which go
// through the session's statement flow and are reported to the workbench. Owned by the
// data window.
class TDataTree final : public QTableView {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDataTree)

 public:
  TDataTree(TSession* session, TWorkbench* workbench, QWidget* parent = nullptr);
  using QTableView::edit;

  // The table to show (nullptr: none). tableReadonly: nothing can be changed (views,
  // INFORMATION_SCHEMA). Loads the table's columns and indexes when needed, then the page.
  void SetTable(TMySQLTable* table, bool tableReadonly);
  TMySQLTable* Table() const { return m_table; }
  // The names of the table shown, kept apart from the table object: they stay readable
  // when the schema model freed it.
  const QString& DatabaseName() const { return m_databaseName; }
  const QString& TableName() const { return m_tableName; }
  bool TableReadonly() const { return m_tableReadonly; }
  TDataGridModel* Model() const { return m_model; }
  const TRowKey& Key() const { return m_key; }

  // Loads the page of the table's page state again, keeping row, column and editing.
  bool RefreshData();
  // Paging; false when there was nothing to do or the page could not be read.
  bool NextPage();
  bool PriorPage();
  bool GotoPage(qint64 startRow);
  bool CanPriorPage() const;
  bool CanNextPage() const;
  // The rows of the table (of what its filter lets through): counted where that is
  // cheap (small tables, a filter) or known from the last page, else the table status's
  // estimate; never fewer than the rows seen.
  qint64 TotalRows() const;
  bool TotalExact() const;
  // TotalRows, an estimate marked as one: "16044", "~16067".
  QString TotalText() const;
  // The page list: every page, a last partial one included.
  qint64 PageCount() const;
  TPageItem PageAt(qint64 i) const;
  QList<TPageItem> Pages() const;
  // A header click: ascending, descending, unsorted.
  void SortBy(int pageColumn);

  // Navigation within the page.
  void First();
  void Prior();
  void Next();
  void Last();
  void GotoRow(int row);
  // Selects the cell (page column) of the row.
  void GotoCell(int row, int column) { SelectCell(row, column); }
  // Closes the in-place editor, its text kept in the row buffer.
  void StopEdit() { CommitEditor(); }
  int CurrentRow() const { return m_model->CurrentRow(); }
  int CurrentColumn() const;  // page column, -1 when none
  // The row whose column holds the text; -1 when none.
  int LocateValue(const QString& columnName, const QString& text) const;

  // "Edit": the grid is writable (only for tables that can be changed).
  void SetEditing(bool on);
  bool Editing() const { return m_editing; }
  bool Writable() const;

  // Row editing. Insert adds a new row after the page's rows and makes it current; it
  // is edited like any row, Post sends one INSERT with what was typed (DEFAULT for the
  // rest) and reads the page again, Cancel drops it without a statement. Values whose
  // characters the connection's character set cannot carry are refused, never sent.
  bool Post(bool reload);
  bool Insert();
  bool Delete();
  void Cancel();
  void SetNull();

  // BLOB and TEXT cells (the current cell). Whether it is one.
  bool LongCell() const;
  // "Load data": asks for a file and loads it into the current cell (LoadDataFrom).
  void LoadData();
  // Reads the file into the current cell; the next post writes it. Refused with a
  // message (nothing changes) when the file is larger than the column takes or than the
  // server accepts in one statement (max_allowed_packet), cannot be read, or, for a TEXT
  // column, is no text in the connection's character set.
  bool LoadDataFrom(const QString& path);
  // Puts bytes into the current cell as LoadDataFrom does with a file's (the record
  // form's BLOB and TEXT editors); name is what messages call them.
  bool LoadBytes(const QByteArray& bytes, const QString& name);
  // "Save data": asks for a file and writes the current cell's bytes to it (SaveDataTo).
  void SaveData();
  // Writes the bytes whole, in one step: a failure leaves no half-written file.
  bool SaveDataTo(const QString& path);
  // "Clear data": the current cell becomes empty (the next post writes '').
  void ClearData();
  // Sets a TEXT cell of the current row to the text (the "Data view" text editor and the
  // record form).
  void SetCellText(int column, const QString& text);
  // Bytes of the connection's character set as text.
  QString DecodeBytes(const QByteArray& bytes) const;

  // The available-commands bit set (DataCommandBits in core/commands.h).
  quint16 AvailableCommands() const;
  qint64 CurrentRowBytes() const;

  // Answers the delete prompt for rows without a key that match several rows: 0 No,
  // 1 Yes (one row), 2 Yes to all. The default asks with a message box.
  using TMultiDeleteAsk = std::function<int(qint64 matching)>;
  void SetMultiDeleteAsk(TMultiDeleteAsk ask) { m_multiDeleteAsk = std::move(ask); }

 signals:
  // After every cursor or data change, with AvailableCommands().
  void CursorChanged(quint16 available);
  void PagesChanged();
  void DataReady(int rows);
  // The user chose to edit a multi-row DELETE himself: the text goes to the SQL editor.
  void AbortQuery(const QString& statement);
  // The current cell or its value changed (the "Data view" panel and the record form
  // show it again).
  void CellChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  bool LoadPage();
  // Runs a SELECT whose rows come into rows (null when they do not fit into memory).
  TStatementResult ReadRows(const QString& sql, std::shared_ptr<TResultData>* rows);
  // After a page that could not be read: no rows, the columns kept.
  void ShowNoRows();
  void BuildColumns();
  void SavePageState();
  void ReportCursor();
  bool ConfirmKeyless();
  QString RowNotFoundText() const;
  // Whether a statement of that many bytes fits into what the server takes in one
  // (max_allowed_packet); says so when not, beginning with refused.
  bool FitsPacket(qint64 bytes, const QString& refused) const;
  // After a post without reload: the row as the server stored it, into the page.
  void ReadBack(int row);
  // An open in-place editor's text was changed: Post and Cancel apply before it closes.
  void WatchEditor(QWidget* editor);
  bool m_editorEdited = false;
  // Runs a row statement; true when it changed exactly one row. A statement that changed
  // none is a failure (the row is gone or was changed), unless checkExists finds the row
  // unchanged.
  bool RunRowStatement(const QString& sql, const QString& successLine, const QString& existsCheck,
                       const QByteArray* encoded = nullptr);
  void SelectCell(int row, int column);
  // The row buffer as values for the statement builders, one per page column.
  QList<TDataValue> BufferValues() const;
  // The characters of text the connection's character set cannot carry; empty when all.
  QString NotCarried(const QString& text) const;
  // False (with a message starting with refused) when a value of a given column cannot
  // be sent as it stands.
  bool AllCarried(const QList<int>& given, const QList<TDataValue>& values, const QString& refused);
  // Sends the new row's INSERT; reload reads the page again at once and selects the row
  // (else the page is read once the cursor has moved on).
  bool PostNewRow(bool reload);
  // Removes the new row (sends nothing); the current row is where the view's cursor went.
  void DropNewRow();
  // Writes an open in-place editor's text into the buffer and closes it.
  void CommitEditor();
  QWidget* OpenEditor() const;

  TSession* m_session;
  TWorkbench* m_workbench;
  TDataGridModel* m_model;
  TMySQLTable* m_table = nullptr;
  QString m_databaseName, m_tableName;
  bool m_tableReadonly = true;
  bool m_editing = false;
  bool m_canIdentify = false;  // every column of the row key is on the page
  QList<TDataColumn> m_tableColumns;
  QList<TDataIndex> m_indexes;
  TRowKey m_key;
  QSet<QString> m_keylessConfirmed;  // tables whose keyless edits the user accepted
  bool m_moving = false;
  QString m_widthKey;  // the table and columns the column widths were set for             // the cursor is being put
                       // back after a failed post
  TMultiDeleteAsk m_multiDeleteAsk;
  // The new row's suggested key (page column, -1 none) and its text.
  int m_newKeyColumn = -1;
  QString m_newSuggestion;

  // Key-range paging: the page at startRow is the one after the row whose order columns
  // hold 'after' (backward: the one before it).
  struct TSeek {
    bool on = false;
    qint64 startRow = 0;
    QStringList after;  // literals, one per column of the page order
    bool backward = false;
    QString signature;  // the page state it was made for
  };
  TSeek m_seek;
  TRowKey m_tableKey;  // the row key over the table's columns
  // The exact row count, once counted or read to the end, for the filter it was made
  // under (rows < 0: not known).
  struct TTotal {
    QString filter;
    qint64 rows = -1;
  };
  TTotal m_total;
  // Tables whose status estimates fewer rows than this are counted.
  static constexpr qint64 kCountedBelow = 10000;
  void UpdateTotal();
  // Loads the page StartRow names, keeping the count.
  bool TurnPage();
  bool m_paging = false;
  QString PageSignature() const;
  TPageQuery PageQuery() const;
  // Whether the page after (backward: before) the shown one can be read by a key range;
  // fills seek.
  bool SeekFrom(bool backward, TSeek* seek) const;
};
