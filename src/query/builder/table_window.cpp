/*
 * Implements the table windows of the work area and the column drag format they share with the
 * grid. A TGSCQBTable is a framed child of the canvas that draws its caption, lays out its buttons
 * and list in Layout, and moves or resizes itself by mouse, telling the work area through
 * TableMoved so links can follow. Its TQBFieldList holds "*" and the columns as check entries:
 * ticks go to the work area through OnItemChanged, a dragged entry carries the table key and
 * column name, and a dropped one asks the work area for a link. SetFields must run before entries
 * can be ticked, found or linked.
 */
#include "query/builder/table_window.h"

#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include "query/builder/work_area.h"

namespace {

// Width and height of the caption buttons in pixels.
constexpr int kButtonSize = 14;
constexpr int kFrame = 3;  // the sizing frame
// Smallest size a window can be resized to; at 24 px high the list below the 18 px caption and the
// frame is 0 px tall.
constexpr int kMinWidth = 50;
constexpr int kMinHeight = 24;

}  // namespace

QMimeData* QBColumnMimeData(const QString& tableKey, const QString& column) {
  QByteArray bytes;
  // Key first, then column; ReadQBColumnMimeData reads them back in the same order.
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << tableKey << column;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kQBColumnMimeType), bytes);
  return data;
}

bool ReadQBColumnMimeData(const QMimeData* data, QString* tableKey, QString* column) {
  if (!data || !data->hasFormat(QString::fromLatin1(kQBColumnMimeType))) return false;
  QDataStream in(data->data(QString::fromLatin1(kQBColumnMimeType)));
  in >> *tableKey >> *column;
  // A short or damaged stream leaves the status other than Ok, so the data is not taken as a
  // column.
  return in.status() == QDataStream::Ok;
}

void AcceptQBColumnDrop(QDropEvent* event) {
  // Shift or Ctrl propose a move or a copy; the source keeps its entry all the same.
  event->setDropAction(event->possibleActions().testFlag(Qt::LinkAction) ? Qt::LinkAction : Qt::CopyAction);
  event->accept();
}

// ---- TQBFieldList ----------------------------------------------------------------------

TQBFieldList::TQBFieldList(TGSCQBTable* table) : QListWidget(table), m_table(table) {
  setObjectName(QStringLiteral("FieldList"));
  setAccessibleName(QStringLiteral("Columns"));
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::LinkAction);
  setFrameShape(QFrame::NoFrame);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QStringList TQBFieldList::mimeTypes() const { return {QString::fromLatin1(kQBColumnMimeType)}; }

QMimeData* TQBFieldList::mimeData(const QList<QListWidgetItem*>& items) const {
  // Only a single entry drags; with no data for more, no drag starts.
  if (items.size() != 1) return nullptr;
  // The table's key, not its name, identifies the source, so two windows of one table stay apart.
  return QBColumnMimeData(m_table->Alias(), items.first()->text());
}

// The list model offers these for a drag too, so a drag out of the list never ends as
// a move (which would remove the entry).
Qt::DropActions TQBFieldList::supportedDropActions() const { return kQBColumnDragActions; }

namespace {

// Only column drags are accepted on enter and move; other data is refused at once.
void ConsiderColumnDrag(QDropEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(kQBColumnMimeType)))
    AcceptQBColumnDrop(event);
  else
    event->ignore();
}

}  // namespace

void TQBFieldList::dragEnterEvent(QDragEnterEvent* event) { ConsiderColumnDrag(event); }

void TQBFieldList::dragMoveEvent(QDragMoveEvent* event) { ConsiderColumnDrag(event); }

void TQBFieldList::dropEvent(QDropEvent* event) {
  QString key;
  QString column;
  if (!ReadQBColumnMimeData(event->mimeData(), &key, &column)) {
    event->ignore();
    return;
  }
  AcceptQBColumnDrop(event);
  // The entry under the drop point, the last one below the list.
  QListWidgetItem* item = itemAt(event->position().toPoint());
  const int target = item ? row(item) : count() - 1;
  TGSCQBWorkArea* area = m_table->WorkArea();
  TGSCQBTable* source = area->TableByKey(key);
  // A key that no window on the work area has any more gives no link. An empty list gives target
  // -1. The link goes from the dragged column to the entry under the drop point.
  if (source) area->AddLink(source, source->FieldIndex(column), m_table, target);
}

void TQBFieldList::mousePressEvent(QMouseEvent* event) {
  // A press in the list, with any button, makes its table the active object before the list
  // handles it.
  m_table->WorkArea()->SetActiveObject(m_table);
  QListWidget::mousePressEvent(event);
}

// ---- TGSCQBTable -----------------------------------------------------------------------

TGSCQBTable::TGSCQBTable(TGSCQBWorkArea* workArea, QWidget* canvas, const QString& database, const QString& tableName,
                         const QString& key)
    : QFrame(canvas), m_workArea(workArea), m_database(database), m_tableName(tableName), m_key(key) {
  setObjectName(QStringLiteral("QBTable_") + key);
  setAccessibleName(QStringLiteral("Table ") + tableName);
  setToolTip(tableName);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(kFrame);
  setMinimumSize(kMinWidth, kMinHeight);
  setMouseTracking(true);
  m_list = new TQBFieldList(this);
  m_unlink = new QToolButton(this);
  m_unlink->setObjectName(QStringLiteral("UnLinkBtn"));
  m_unlink->setAccessibleName(QStringLiteral("Unlink table"));
  m_unlink->setToolTip(QStringLiteral("Unlink table"));
  m_unlink->setText(QStringLiteral("-"));
  m_close = new QToolButton(this);
  m_close->setObjectName(QStringLiteral("CloseBtn"));
  m_close->setAccessibleName(QStringLiteral("Close"));
  m_close->setToolTip(QStringLiteral("Close"));
  m_close->setText(QStringLiteral("x"));
  for (QToolButton* b : {m_unlink, m_close}) {
    b->setFixedSize(kButtonSize, kButtonSize);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  // Both buttons hand the table to the work area, which does the unlinking or closing.
  connect(m_unlink, &QToolButton::clicked, this, [this] { m_workArea->UnlinkTable(this); });
  connect(m_close, &QToolButton::clicked, this, [this] { m_workArea->CloseTable(this); });
  connect(m_list, &QListWidget::itemChanged, this, &TGSCQBTable::OnItemChanged);
  // Links end at their column's row, which moves when the list scrolls.
  connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_workArea->TableMoved(); });
  // The starting size is a 127 by 163 inner area plus the frame on each side, 133 by 169 in all.
  resize(127 + 2 * kFrame, 163 + 2 * kFrame);
}

QStringList TGSCQBTable::Fields() const {
  QStringList fields;
  for (int i = 0; i < m_list->count(); ++i) fields << m_list->item(i)->text();
  return fields;
}

void TGSCQBTable::SetFields(const QStringList& columns) {
  // The flag stops OnItemChanged while entries are built, so building the list reports no ticks to
  // the work area.
  m_settingTicks = true;
  m_list->clear();
  // "*" always comes first; empty names and any further "*" are dropped, while other repeated
  // names stay.
  QStringList entries{QBText::kAll};
  for (const QString& c : columns)
    if (!c.isEmpty() && c != QBText::kAll) entries << c;
  for (const QString& e : entries) {
    auto* item = new QListWidgetItem(e, m_list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    item->setCheckState(Qt::Unchecked);
    // Rows are at least kItemHeight high, taller with a larger font: a font 16 px high gives 18.
    item->setSizeHint(QSize(0, std::max(kItemHeight, m_list->fontMetrics().height() + 2)));
  }
  m_settingTicks = false;
}

bool TGSCQBTable::Ticked(int field) const {
  const QListWidgetItem* item = m_list->item(field);
  // An index out of range, -1 included, finds no item and counts as unticked.
  return item && item->checkState() == Qt::Checked;
}

void TGSCQBTable::SetTicked(int field, bool ticked) {
  // setCheckState fires itemChanged, so each tick change here reaches the work area through
  // OnItemChanged unless SetFields is running.
  if (QListWidgetItem* item = m_list->item(field)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TGSCQBTable::SelectAll() {
  // A list with only "*", or none, is left as it is. Otherwise every entry, "*" included, is set
  // one by one, each reporting its own change.
  if (m_list->count() <= 1) return;
  for (int i = 0; i < m_list->count(); ++i) SetTicked(i, true);
}

void TGSCQBTable::SelectNone() {
  if (m_list->count() <= 1) return;
  for (int i = 0; i < m_list->count(); ++i) SetTicked(i, false);
}

void TGSCQBTable::OnItemChanged(QListWidgetItem* item) {
  if (m_settingTicks) return;
  m_workArea->ColumnTicked(this, m_list->row(item), item->checkState() == Qt::Checked);
}

void TGSCQBTable::SetActive(bool active) {
  m_active = active;
  update();
}

int TGSCQBTable::FieldY(int field) const {
  const QRect listRect = m_list->geometry();
  // Without the entry, the result is the middle of the list, e.g. 21 + 142 / 2 = 92 for a list at
  // 21 that is 142 tall.
  int y = listRect.top() + listRect.height() / 2;
  if (QListWidgetItem* item = m_list->item(field)) {
    const QRect r = m_list->visualItemRect(item);
    // The row's middle is mapped into the window and clamped to the list, so a row scrolled out of
    // sight puts the link end at the list's top or bottom edge.
    y = std::clamp(m_list->viewport()->mapTo(this, r.center()).y(), listRect.top(), listRect.bottom());
  }
  // Adding the window's position turns it into canvas coordinates.
  return pos().y() + y;
}

int TGSCQBTable::FieldIndex(const QString& column) const {
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->text() == column) return i;
  return -1;
}

TQBTableData TGSCQBTable::Data() const {
  TQBTableData d;
  d.key = m_key;
  d.database = m_database;
  d.tableName = m_tableName;
  d.fields = Fields();
  // ticked runs parallel to fields, one flag per entry.
  for (int i = 0; i < m_list->count(); ++i) d.ticked << Ticked(i);
  return d;
}

std::unique_ptr<QMenu> TGSCQBTable::TableMenu() {
  // The menu has this window as parent, but the returned pointer decides its life; deleting
  // through it also takes it out of the window's children.
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("TableMenu"));
  QAction* all = menu->addAction(QStringLiteral("Select all"));
  all->setObjectName(QStringLiteral("mnuSelectAll"));
  connect(all, &QAction::triggered, this, &TGSCQBTable::SelectAll);
  QAction* none = menu->addAction(QStringLiteral("Select none"));
  none->setObjectName(QStringLiteral("mnuSelectNone"));
  connect(none, &QAction::triggered, this, &TGSCQBTable::SelectNone);
  menu->addSeparator();
  QAction* unlink = menu->addAction(QStringLiteral("Remove links"));
  unlink->setObjectName(QStringLiteral("mnuRemoveLinks"));
  connect(unlink, &QAction::triggered, this, [this] { m_workArea->UnlinkTable(this); });
  QAction* close = menu->addAction(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("mnuClose"));
  connect(close, &QAction::triggered, this, [this] { m_workArea->CloseTable(this); });
  return menu;
}

QString TGSCQBTable::CaptionText() const {
  const QString full = m_database + QLatin1Char('.') + m_tableName;
  // Room for the text ends 5 px left of the unlink button, less the frame and the 3 px text inset:
  // in the 133 px starting window the unlink button is at 100, giving 89 px.
  const int room = m_unlink->x() - 5 - (kFrame + 3);
  const QFontMetrics fm = fontMetrics();
  if (fm.horizontalAdvance(full) <= room) return full;
  QString cut = full;
  while (!cut.isEmpty() && fm.horizontalAdvance(cut) > room) cut.chop(1);
  return cut;
}

void TGSCQBTable::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect caption(kFrame, kFrame, width() - 2 * kFrame, kCaptionHeight);
  const QPalette::ColorGroup group = m_active ? QPalette::Active : QPalette::Inactive;
  QLinearGradient gradient(caption.topLeft(), caption.topRight());
  // An active window fills its caption from the highlight colour, an inactive one from the mid
  // colour, each fading to a lighter shade to the right.
  const QColor start = m_active ? palette().color(group, QPalette::Highlight) : palette().color(group, QPalette::Mid);
  gradient.setColorAt(0, start);
  gradient.setColorAt(1, start.lighter(160));
  painter.fillRect(caption, gradient);
  painter.setPen(m_active ? palette().color(group, QPalette::HighlightedText)
                          : palette().color(group, QPalette::WindowText));
  painter.drawText(caption.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, CaptionText());
}

void TGSCQBTable::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The list and buttons follow the new size before the work area redraws links against it.
  Layout();
  m_workArea->TableMoved();
}

void TGSCQBTable::Layout() {
  // Buttons sit centred in the caption, 3 + (18 - 14) / 2 = 5 from the top, with the close button
  // rightmost.
  const int top = kFrame + (kCaptionHeight - kButtonSize) / 2;
  m_close->move(width() - kFrame - kButtonSize - 1, top);
  m_unlink->move(m_close->x() - kButtonSize - 1, top);
  // The list is the window less the caption and the frame.
  m_list->setGeometry(kFrame, kFrame + kCaptionHeight, width() - 2 * kFrame,
                      std::max(0, height() - kCaptionHeight - 2 * kFrame));
}

// Any button activates the table; only the left one starts a drag.
void TGSCQBTable::mousePressEvent(QMouseEvent* event) {
  m_workArea->SetActiveObject(this);
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  // The start point is global because the window itself moves during a drag, which would shift
  // local coordinates under the cursor.
  m_dragStart = event->globalPosition().toPoint();
  m_startGeometry = geometry();
  // The last 5 px (frame plus 2) along the right or bottom edge resize, the caption moves, and a
  // press elsewhere starts nothing.
  const bool onEdge = p.x() >= width() - kFrame - 2 || p.y() >= height() - kFrame - 2;
  if (onEdge)
    m_drag = TDrag::Resize;
  else if (p.y() < kFrame + kCaptionHeight)
    m_drag = TDrag::Move;
}

void TGSCQBTable::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (m_drag == TDrag::None) {
    const bool right = p.x() >= width() - kFrame - 2;
    const bool bottom = p.y() >= height() - kFrame - 2;
    // Without a drag only the cursor changes, showing the resize edge a press would catch; the
    // corner takes both directions.
    setCursor(right && bottom ? Qt::SizeFDiagCursor
              : right         ? Qt::SizeHorCursor
              : bottom        ? Qt::SizeVerCursor
                              : Qt::ArrowCursor);
    return;
  }
  const QPoint delta = event->globalPosition().toPoint() - m_dragStart;
  if (m_drag == TDrag::Move) {
    // Moving keeps the window's top left at or past the canvas origin and tells the work area, so
    // links follow.
    move(QPoint(std::max(0, m_startGeometry.x() + delta.x()), std::max(0, m_startGeometry.y() + delta.y())));
    m_workArea->TableMoved();
  } else {
    // Resizing stops at the minimum size; resizeEvent then lays out and tells the work area.
    resize(std::max(kMinWidth, m_startGeometry.width() + delta.x()),
           std::max(kMinHeight, m_startGeometry.height() + delta.y()));
  }
}

void TGSCQBTable::mouseReleaseEvent(QMouseEvent* event) {
  // Release ends any drag, so later moves only update the cursor.
  m_drag = TDrag::None;
  QFrame::mouseReleaseEvent(event);
}

void TGSCQBTable::contextMenuEvent(QContextMenuEvent* event) {
  m_workArea->SetActiveObject(this);
  // exec blocks until the menu closes; the menu is deleted when the pointer leaves scope.
  const std::unique_ptr<QMenu> menu = TableMenu();
  menu->exec(event->globalPos());
}
