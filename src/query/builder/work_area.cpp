/*
 * Keeps a list of table windows and a list of links between their columns. A canvas inside the
 * scroll area draws the links under the windows and passes clicks, tooltips and drops back to the
 * area. AddTable asks the host for a table's columns and refuses a table with one entry or none.
 * AddLink refuses duplicates and takes the join kind already set between the same two tables, and
 * SetJoinKind keeps every such link in step, reversed for links made the other way. Query collects
 * tables, links and grid rows for GenerateSql, and changes end in RaiseChanged, which emits
 * Changed.
 */
#include "query/builder/work_area.h"

#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "query/builder/link_properties.h"
#include "query/builder/query_grid.h"
#include "query/builder/table_window.h"
#include "query/object_drop.h"

namespace {

// How far the line runs straight out of a table before it turns.
constexpr int kStub = 15;
// The part of the middle segment that takes the mouse, on each side.
constexpr int kHitBand = 5;

// Projects p onto the line through a and b, clamps the parameter t to 0..1 so points beyond an end
// measure to that end, and returns the straight distance; e.g. p=(5,3), a=(0,0), b=(10,0) gives
// t=0.5, nearest (5,0), distance 3.
double DistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
  const QPointF ab = b - a;
  const double length2 = ab.x() * ab.x() + ab.y() * ab.y();
  // A zero-length segment would divide by zero, so t falls back to 0 and the distance is measured
  // to a.
  double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF nearest = a + t * ab;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// The join picture in the middle of a link: an inner join shows two bars, an outer one
// the kept side filled, both sides filled for all rows of both.
void PaintJoinPicture(QPainter& painter, const QPoint& centre, bool fillLeft, bool fillRight, bool inner) {
  // A 16-pixel box centred on the point; the outline is drawn one pixel smaller so the 1-pixel pen
  // stays inside the box.
  const QRect box(centre.x() - 8, centre.y() - 8, 16, 16);
  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 90, 170));
  if (inner) {
    painter.drawRect(box.left() + 4, box.top() + 5, 8, 2);
    painter.drawRect(box.left() + 4, box.top() + 9, 8, 2);
  }
  // The halves cover x offsets 2..8 and 8..14, so with both set the box's inside is filled from
  // edge to edge.
  if (fillLeft) painter.drawRect(box.left() + 2, box.top() + 2, 6, 12);
  if (fillRight) painter.drawRect(box.left() + 8, box.top() + 2, 6, 12);
  painter.restore();
}

}  // namespace

// ---- TGSCQBLink ------------------------------------------------------------------------

TGSCQBLink::TGSCQBLink(TGSCQBTable* table1, const QString& field1, TGSCQBTable* table2, const QString& field2,
                       QObject* parent)
    : QObject(parent), m_table1(table1), m_table2(table2), m_field1(field1), m_field2(field2) {}

// Looks the column up by its stored name on every call, so the index follows any change to the
// table's list.
int TGSCQBLink::Field1() const { return m_table1->FieldIndex(m_field1); }
int TGSCQBLink::Field2() const { return m_table2->FieldIndex(m_field2); }

QString TGSCQBLink::Hint() const {
  return LinkHint(m_table1->TableName(), FieldName1(), m_operator, m_table2->TableName(), FieldName2());
}

// Tables are named by alias, the same key TableByKey searches, rather than by table name.
TQBLinkData TGSCQBLink::Data() const {
  TQBLinkData d;
  d.table1 = m_table1->Alias();
  d.field1 = FieldName1();
  d.table2 = m_table2->Alias();
  d.field2 = FieldName2();
  d.operatorIndex = m_operator;
  d.kind = m_kind;
  return d;
}

// Compares the windows' centres; when they line up exactly the first table counts as being on the
// left.
bool TGSCQBLink::FirstOnLeft() const { return m_table1->geometry().center().x() <= m_table2->geometry().center().x(); }

// Always four points: a straight stub out of the first window, the middle segment, and a stub into
// the second. E.g. first on the left with r1.right()=99 and r2.left()=200 gives x1=100 and x2=199,
// so the points are (100,y1), (115,y1), (184,y2), (199,y2). A link within one table leaves and
// re-enters the right edge, and its middle segment is vertical, 2*kStub out.
QList<QPoint> TGSCQBLink::Points() const {
  const QRect r1 = m_table1->geometry();
  const QRect r2 = m_table2->geometry();
  const int y1 = m_table1->FieldY(Field1());
  const int y2 = m_table2->FieldY(Field2());
  if (m_table1 == m_table2) {
    const int x = r1.right() + 1;
    return {{x, y1}, {x + 2 * kStub, y1}, {x + 2 * kStub, y2}, {x, y2}};
  }
  if (FirstOnLeft()) {
    const int x1 = r1.right() + 1;
    const int x2 = r2.left() - 1;
    return {{x1, y1}, {x1 + kStub, y1}, {x2 - kStub, y2}, {x2, y2}};
  }
  const int x1 = r1.left() - 1;
  const int x2 = r2.right() + 1;
  return {{x1, y1}, {x1 - kStub, y1}, {x2 + kStub, y2}, {x2, y2}};
}

// Only the middle segment p[1]..p[2] takes the mouse, within kHitBand pixels; the stubs beside the
// windows don't.
bool TGSCQBLink::Hit(const QPoint& canvasPoint) const {
  const QList<QPoint> p = Points();
  return DistanceToSegment(canvasPoint, p[1], p[2]) <= kHitBand;
}

// ---- the canvas ------------------------------------------------------------------------

// The work area's scrolled surface: draws the links, takes clicks outside the table
// windows and tables dragged from the connection tree.
class TQBCanvas final : public QWidget {
 public:
  // Window takes the Base colour and the background fills itself, so paintEvent only has to draw
  // the links.
  explicit TQBCanvas(TGSCQBWorkArea* area) : QWidget(area), m_area(area) {
    setObjectName(QStringLiteral("QBCanvas"));
    setAccessibleName(QStringLiteral("Query builder tables"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
  }

 protected:
  // The table windows are child widgets and paint themselves over the links.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_area->PaintLinks(painter);
  }
  // Presses on a table window go to that window, so only presses on bare canvas get here.
  void mousePressEvent(QMouseEvent* event) override { m_area->CanvasPressed(event); }
  bool event(QEvent* event) override {
    // The first link, in the order made, whose middle segment is under the cursor gives the tip;
    // with none, any tip shown is hidden. Both paths return true, so the base class adds no tip of
    // its own.
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      for (TGSCQBLink* link : m_area->Links())
        if (link->Hit(help->pos())) {
          QToolTip::showText(help->globalPos(), link->Hint(), this);
          return true;
        }
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    return QWidget::event(event);
  }
  void dragEnterEvent(QDragEnterEvent* event) override { Consider(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Consider(event); }
  void dropEvent(QDropEvent* event) override {
    const auto table = Dragged(event);
    if (!table) {
      event->ignore();
      return;
    }
    event->acceptProposedAction();
    // The drop position is in canvas coordinates, which AddTable expects; a table already shown is
    // activated instead of added again.
    m_area->AddTable(event->position().toPoint(), table->first, table->second);
  }

 private:
  // Needs a host and the object MIME format; the host then decides from the drag's source whether
  // it carries a table.
  std::optional<std::pair<QString, QString>> Dragged(const QDropEvent* event) const {
    if (!m_area->m_host || !event->mimeData()->hasFormat(QString::fromLatin1(kObjectMimeType))) return std::nullopt;
    return m_area->m_host->DraggedTable(event->source());
  }
  // Called on both enter and move, so the drop cursor stays right as the drag crosses the canvas.
  void Consider(QDropEvent* event) {
    if (Dragged(event))
      event->acceptProposedAction();
    else
      event->ignore();
  }

  TGSCQBWorkArea* m_area;
};

// ---- TGSCQBWorkArea --------------------------------------------------------------------

TGSCQBWorkArea::TGSCQBWorkArea(QWidget* parent) : QScrollArea(parent), m_canvas(new TQBCanvas(this)) {
  setObjectName(QStringLiteral("QBWorkArea"));
  setAccessibleName(QStringLiteral("Query builder"));
  // Not resizable, so the canvas keeps the size FitCanvas gives it and the area scrolls over it.
  setWidgetResizable(false);
  setWidget(m_canvas);
  m_canvas->resize(400, 300);
}

TGSCQBWorkArea::~TGSCQBWorkArea() = default;

// The equality check and the WorkArea() test end the two-way binding after one round, even if the
// grid's SetWorkArea binds back.
void TGSCQBWorkArea::SetFieldGrid(TGSCQBGrid* grid) {
  if (m_grid == grid) return;
  m_grid = grid;
  if (grid && grid->WorkArea() != this) grid->SetWorkArea(this);
}

TGSCQBGrid* TGSCQBWorkArea::FieldGrid() const { return m_grid; }

// Linear search by alias; nullptr when no window has that key.
TGSCQBTable* TGSCQBWorkArea::TableByKey(const QString& key) const {
  for (TGSCQBTable* t : m_tables)
    if (t->Alias() == key) return t;
  return nullptr;
}

// Only one window per table and database: a match is activated, scrolled into view and returned.
// Otherwise the new window gets a key not among the current aliases.
TGSCQBTable* TGSCQBWorkArea::AddTable(const QPoint& at, const QString& database, const QString& tableName) {
  for (TGSCQBTable* t : std::as_const(m_tables))
    if (t->TableName() == tableName && t->Database() == database) {
      SetActiveObject(t);
      ensureWidgetVisible(t);
      RaiseChanged();
      return t;
    }
  QStringList keys;
  for (const TGSCQBTable* t : std::as_const(m_tables)) keys << t->Alias();
  auto* table = new TGSCQBTable(this, m_canvas, database, tableName, NewTableKey(tableName, keys));
  table->move(at);
  // Without a host the list is empty, which the next check rejects.
  table->SetFields(m_host ? m_host->TableFields(database, tableName) : QStringList());
  // One entry or none counts as no columns. The window is deleted before it joins m_tables, and
  // Changed is still raised.
  if (table->Fields().size() <= 1) {
    delete table;
    const QString message = QStringLiteral("Table \"%1\" doesn't have any fields!").arg(tableName);
    if (m_host) m_host->ShowError(message);
    RaiseChanged();
    return nullptr;
  }
  // Fits the height to rows times kItemHeight plus 28, but never beyond the window's current
  // height: short lists shrink it, long ones keep it.
  const int height =
      std::min(static_cast<int>(table->Fields().size()) * TGSCQBTable::kItemHeight + 28, table->height());
  // Wide enough for "table.database" plus 54 pixels, never narrower than now.
  const int width =
      std::max(table->width(), table->fontMetrics().horizontalAdvance(tableName + QLatin1Char('.') + database) + 54);
  table->resize(width, height);
  m_tables << table;
  table->show();
  SetActiveObject(table);
  // The canvas grows first, so ensureWidgetVisible can scroll to a window placed beyond the old
  // edge.
  FitCanvas();
  ensureWidgetVisible(table);
  RaiseChanged();
  return table;
}

// Refuses tables not in this area and indices outside 1..size-1, since index 0 is never linked. It
// also refuses a column linked to itself, and a link already present in either direction.
TGSCQBLink* TGSCQBWorkArea::AddLink(TGSCQBTable* table1, int field1, TGSCQBTable* table2, int field2) {
  if (!table1 || !table2 || !m_tables.contains(table1) || !m_tables.contains(table2)) return nullptr;
  if (field1 <= 0 || field2 <= 0 || field1 >= table1->Fields().size() || field2 >= table2->Fields().size())
    return nullptr;
  if (table1 == table2 && field1 == field2) return nullptr;
  const QString name1 = table1->Fields().value(field1);
  const QString name2 = table2->Fields().value(field2);
  std::optional<TQBJoinKind> pairKind;
  for (const TGSCQBLink* l : std::as_const(m_links)) {
    const bool along = l->Table1() == table1 && l->Table2() == table2;
    const bool against = l->Table1() == table2 && l->Table2() == table1;
    if ((along && l->FieldName1() == name1 && l->FieldName2() == name2) ||
        (against && l->FieldName1() == name2 && l->FieldName2() == name1))
      return nullptr;
    // The first link between the same two distinct tables sets the kind, reversed when it was made
    // the other way; links within one table don't share a kind.
    if (table1 != table2 && !pairKind && (along || against)) pairKind = along ? l->Kind() : ReversedKind(l->Kind());
  }
  auto* link = new TGSCQBLink(table1, name1, table2, name2, this);
  if (pairKind) link->SetKind(*pairKind);
  m_links << link;
  SetActiveObject(link);
  RaiseChanged();
  return link;
}

// A link not in the list is left alone; one that is gets deleted, and the canvas repaints without
// it.
void TGSCQBWorkArea::RemoveLink(TGSCQBLink* link) {
  if (!m_links.removeOne(link)) return;
  delete link;
  m_canvas->update();
  RaiseChanged();
}

// Runs backwards so takeAt doesn't skip the entry after a removed one. It always repaints but
// raises Changed only when a link went.
void TGSCQBWorkArea::UnlinkTable(TGSCQBTable* table) {
  bool removed = false;
  for (int i = m_links.size() - 1; i >= 0; --i)
    if (m_links[i]->Table1() == table || m_links[i]->Table2() == table) {
      delete m_links.takeAt(i);
      removed = true;
    }
  m_canvas->update();
  if (removed) RaiseChanged();
}

// Ignores tables not in this area. Its links go first, then its grid rows by alias. A deleted link
// that was active leaves m_active null through the QPointer.
void TGSCQBWorkArea::CloseTable(TGSCQBTable* table) {
  if (!m_tables.contains(table)) return;
  for (int i = m_links.size() - 1; i >= 0; --i)
    if (m_links[i]->Table1() == table || m_links[i]->Table2() == table) delete m_links.takeAt(i);
  if (m_grid) m_grid->Model()->RemoveTableRows(table->Alias());
  m_tables.removeOne(table);
  if (m_active == table) m_active = nullptr;
  table->hide();
  // The press that asked for it may come from the window's own button.
  table->deleteLater();
  m_canvas->update();
  RaiseChanged();
}

// Only table windows get SetActive and are raised. A link shows as active through the thicker pen
// in PaintLinks, so every change repaints. A null object just clears the selection.
void TGSCQBWorkArea::SetActiveObject(QObject* object) {
  if (m_active == object) return;
  if (auto* before = qobject_cast<TGSCQBTable*>(m_active)) before->SetActive(false);
  m_active = object;
  if (auto* table = qobject_cast<TGSCQBTable*>(object)) {
    table->SetActive(true);
    table->raise();
  }
  m_canvas->update();
}

// The actions hold the link through a QPointer, so a choice made after the link is gone does
// nothing. Each join toggle goes through SetJoinKind, which carries the new kind to every link
// between the pair.
std::unique_ptr<QMenu> TGSCQBWorkArea::LinkMenu(TGSCQBLink* link) {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("LinkMenu"));
  const QString name1 = link->Table1()->TableName();
  const QString name2 = link->Table2()->TableName();
  // A disabled title naming the two tables.
  menu->addAction(name1 + QStringLiteral(" :: ") + name2)->setEnabled(false);
  QPointer<TGSCQBLink> guarded(link);
  QAction* remove = menu->addAction(QStringLiteral("Remove"));
  remove->setObjectName(QStringLiteral("mnuLinkRemove"));
  connect(remove, &QAction::triggered, this, [this, guarded] {
    if (guarded) RemoveLink(guarded);
  });
  QAction* all1 = menu->addAction(QStringLiteral("All rows from %1").arg(name1));
  all1->setObjectName(QStringLiteral("mnuAllRows1"));
  all1->setCheckable(true);
  all1->setChecked(AllFromFirst(link->Kind()));
  connect(all1, &QAction::triggered, this, [this, guarded] {
    if (!guarded) return;
    SetJoinKind(guarded, ToggleAllFromFirst(guarded->Kind(), AllFromFirst(guarded->Kind())));
    RaiseChanged();
  });
  QAction* all2 = menu->addAction(QStringLiteral("All rows from %1").arg(name2));
  all2->setObjectName(QStringLiteral("mnuAllRows2"));
  all2->setCheckable(true);
  all2->setChecked(AllFromSecond(link->Kind()));
  connect(all2, &QAction::triggered, this, [this, guarded] {
    if (!guarded) return;
    SetJoinKind(guarded, ToggleAllFromSecond(guarded->Kind(), AllFromSecond(guarded->Kind())));
    RaiseChanged();
  });
  QAction* properties = menu->addAction(QStringLiteral("Properties"));
  properties->setObjectName(QStringLiteral("mnuLinkProperties"));
  connect(properties, &QAction::triggered, this, [this, guarded] {
    if (guarded) EditLink(guarded);
  });
  return menu;
}

// The link is looked for again after the dialog, since it may have been removed while the dialog
// ran; Cancel or a missing link changes nothing.
bool TGSCQBWorkArea::EditLink(TGSCQBLink* link) {
  TGSCQBLinkPropForm dialog(link->Table1()->TableName(), link->FieldName1(), link->Table2()->TableName(),
                            link->FieldName2(), link->OperatorIndex(), link->Kind(), this);
  if (RunDialog(&dialog) != QDialog::Accepted || !m_links.contains(link)) return false;
  link->SetOperatorIndex(dialog.OperatorIndex());
  SetJoinKind(link, dialog.Kind());
  RaiseChanged();
  return true;
}

// E.g. setting AllFromFirst on a link A to B gives every A to B link AllFromFirst and every B to A
// link ReversedKind(AllFromFirst). A link within one table changes alone.
void TGSCQBWorkArea::SetJoinKind(TGSCQBLink* link, TQBJoinKind kind) {
  link->SetKind(kind);
  // Every link between the same two tables is part of the one join between them.
  if (link->Table1() != link->Table2())
    for (TGSCQBLink* other : std::as_const(m_links)) {
      if (other->Table1() == link->Table1() && other->Table2() == link->Table2()) other->SetKind(kind);
      if (other->Table1() == link->Table2() && other->Table2() == link->Table1()) other->SetKind(ReversedKind(kind));
    }
  m_canvas->update();
}

// The runner, when set, stands in for exec.
int TGSCQBWorkArea::RunDialog(QDialog* dialog) { return m_dialogRunner ? m_dialogRunner(dialog) : dialog->exec(); }

// Tables in the order added and links in the order made. Grid rows and the group-by flag come only
// when a grid is bound.
TQBQuery TGSCQBWorkArea::Query() const {
  TQBQuery q;
  for (const TGSCQBTable* t : m_tables) q.tables << t->Data();
  for (const TGSCQBLink* l : m_links) q.links << l->Data();
  if (m_grid) {
    q.rows = m_grid->Model()->Rows();
    q.useGroupBy = m_grid->UseGroupBy();
  }
  q.defaultDatabase = m_defaultDatabase;
  q.optionsClause = m_optionsClause;
  q.closingClause = m_closingClause;
  return q;
}

BuilderSql::TGenerated TGSCQBWorkArea::GenerateSql(const TQuoteValue& quote) const {
  return BuilderSql::Select(Query(), quote);
}

// A moved window may need a bigger canvas, and its links must be redrawn to follow it.
void TGSCQBWorkArea::TableMoved() {
  FitCanvas();
  m_canvas->update();
}

void TGSCQBWorkArea::RaiseChanged() { emit Changed(); }

// The index becomes a column name. Ticking adds a grid row with table name and alias, unticking
// removes it by column and alias. Changed is raised even without a grid.
void TGSCQBWorkArea::ColumnTicked(TGSCQBTable* table, int field, bool ticked) {
  if (m_grid) {
    const QString column = table->Fields().value(field);
    if (ticked)
      m_grid->AddRow(column, table->TableName(), table->Alias());
    else
      m_grid->RemoveRow(column, table->Alias());
  }
  RaiseChanged();
}

void TGSCQBWorkArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  FitCanvas();
}

// Union of all windows, starting from a 1x1 rect at the origin, plus 40 pixels right and 20 below,
// never smaller than the viewport. E.g. windows reaching right 500 and bottom 300 in a 400x300
// viewport give 540x320.
void TGSCQBWorkArea::FitCanvas() {
  QRect used(0, 0, 1, 1);
  for (const TGSCQBTable* t : std::as_const(m_tables)) used |= t->geometry();
  const QSize size(std::max(viewport()->width(), used.right() + 40),
                   std::max(viewport()->height(), used.bottom() + 20));
  if (m_canvas->size() != size) m_canvas->resize(size);
}

// The active link gets a 2-pixel pen. The picture sits at the middle of the middle segment, and
// each join kind fills the half on the side where its kept table lies. E.g. AllFromFirst with the
// first table on the right fills the right half.
void TGSCQBWorkArea::PaintLinks(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const TGSCQBLink* link : std::as_const(m_links)) {
    const QList<QPoint> p = link->Points();
    painter.setPen(QPen(palette().color(QPalette::WindowText), m_active == link ? 2 : 1));
    painter.drawPolyline(p.constData(), static_cast<int>(p.size()));
    const QPoint middle = (p[1] + p[2]) / 2;
    const bool onLeft = link->FirstOnLeft();
    bool fillLeft = false;
    bool fillRight = false;
    switch (link->Kind()) {
      case TQBJoinKind::Inner: break;
      case TQBJoinKind::AllFromFirst: (onLeft ? fillLeft : fillRight) = true; break;
      case TQBJoinKind::AllFromSecond: (onLeft ? fillRight : fillLeft) = true; break;
      case TQBJoinKind::AllFromBoth: fillLeft = fillRight = true; break;
    }
    PaintJoinPicture(painter, middle, fillLeft, fillRight, link->Kind() == TQBJoinKind::Inner);
  }
}

// Links are tried from the last made, which is painted over earlier ones. A press of any button on
// a link selects it and runs its menu modally, and the menu is deleted when exec returns.
// Elsewhere the selection clears, and only a right click asks for the context menu.
void TGSCQBWorkArea::CanvasPressed(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  for (int i = m_links.size() - 1; i >= 0; --i) {
    TGSCQBLink* link = m_links[i];
    if (!link->Hit(pos)) continue;
    SetActiveObject(link);
    const std::unique_ptr<QMenu> menu = LinkMenu(link);
    menu->exec(event->globalPosition().toPoint());
    return;
  }
  SetActiveObject(nullptr);
  if (event->button() == Qt::RightButton) emit ContextMenuWanted(event->globalPosition().toPoint());
}
