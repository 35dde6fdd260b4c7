#pragma once

#include <QDropEvent>
#include <QFrame>
#include <QListWidget>
#include <memory>

#include "query/builder/builder_model.h"

class QMenu;
class QToolButton;
class TGSCQBTable;
class TGSCQBWorkArea;

// What a column dragged out of a table window carries: the window's key and the column's
// name (a name, not a place in the list, names the same column wherever it is).
inline constexpr char kQBColumnMimeType[] = "application/x-wendle-qb-column";
QMimeData* QBColumnMimeData(const QString& tableKey, const QString& column);
// The key and column of such drag data; false for other data.
bool ReadQBColumnMimeData(const QMimeData* data, QString* tableKey, QString* column);
// A column drag copies or links, never moves: a move would take the entry out of the
// table window it came from. Accepts the drop with the link (or copy) action.
inline constexpr Qt::DropActions kQBColumnDragActions = Qt::CopyAction | Qt::LinkAction;
void AcceptQBColumnDrop(QDropEvent* event);

// The check list of a table window: "*" first, then the columns. Entries drag out, and
// an entry of a table window dropped on one makes a link.
class TQBFieldList final : public QListWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TQBFieldList)

 public:
  explicit TQBFieldList(TGSCQBTable* table);

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  Qt::DropActions supportedDropActions() const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TGSCQBTable* m_table;
};

// A table window on the work area: a caption bar with "Unlink table" and "Close", the
// column check list and a sizing frame. Owned by the work area's canvas.
class TGSCQBTable final : public QFrame {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TGSCQBTable)

 public:
  static constexpr int kCaptionHeight = 18;
  static constexpr int kItemHeight = 13;

  TGSCQBTable(TGSCQBWorkArea* workArea, QWidget* canvas, const QString& database, const QString& tableName,
              const QString& key);

  QString TableName() const { return m_tableName; }
  QString Database() const { return m_database; }
  // The key unique on the work area (not written into the statement).
  QString Alias() const { return m_key; }
  TGSCQBWorkArea* WorkArea() const { return m_workArea; }
  TQBFieldList* FieldList() const { return m_list; }
  QStringList Fields() const;
  // "*" first; empty names left out.
  void SetFields(const QStringList& columns);
  bool Ticked(int field) const;
  // Ticks or unticks an entry (its grid row follows).
  void SetTicked(int field, bool ticked);
  void SelectAll();
  void SelectNone();
  bool Active() const { return m_active; }
  void SetActive(bool active);
  // The entry's row in the canvas (the middle of the visible row, or the list's edge).
  int FieldY(int field) const;
  // The column's entry, or -1.
  int FieldIndex(const QString& column) const;
  TQBTableData Data() const;
  // "Select all", "Select none", "Remove links", "Close"; the caller owns it.
  std::unique_ptr<QMenu> TableMenu();
  // The caption text as drawn: database.table cut to fit left of the buttons.
  QString CaptionText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnItemChanged(QListWidgetItem* item);
  void Layout();

  TGSCQBWorkArea* m_workArea;
  QString m_database;
  QString m_tableName;
  QString m_key;
  TQBFieldList* m_list;
  QToolButton* m_unlink;
  QToolButton* m_close;
  bool m_active = false;
  bool m_settingTicks = false;
  enum class TDrag { None, Move, Resize };
  TDrag m_drag = TDrag::None;
  QPoint m_dragStart;
  QRect m_startGeometry;
};
