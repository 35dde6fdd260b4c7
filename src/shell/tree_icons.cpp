/*
 * Draws the tree's node pictures in code and hands them out as icons or pixmaps. Draw paints one
 * picture on a 16-unit grid using small shape helpers. Render scales that grid to the requested
 * pixel size, fades disabled pictures and keeps the result in the global QPixmapCache.
 * TDrawnIconEngine calls Render only when Qt asks for a size and mode. The TreeIcon functions map
 * node kinds and routines to picture numbers, pair each picture with its selected variant, and
 * keep one QIcon per number in a static hash.
 */
#include "shell/tree_icons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {

// Every picture is drawn on a 16 x 16 grid scaled to the size asked for, from a few
// shapes and colours: no image files to decode, nothing drawn before it is shown.
const QColor kDatabase(33, 101, 176);
const QColor kTable(46, 125, 50);
const QColor kView(0, 131, 143);
const QColor kFolder(230, 170, 40);
const QColor kRoutine(121, 85, 72);
const QColor kKey(200, 150, 0);
const QColor kUser(94, 53, 177);
const QColor kFunction(198, 40, 40);
const QColor kVariable(69, 90, 100);
const QColor kNeutral(120, 120, 120);

// Selected variants use the same colour made lighter by the factor 135; otherwise the colour comes
// back unchanged.
QColor Lighter(const QColor& c, bool on) { return on ? c.lighter(135) : c; }

// Draws a cylinder inside r. The cap ellipse is a fifth of the height, which is 2.6 units for the
// database's 13-unit box. The body runs from half a cap below the top down to a half-ellipse along
// the bottom. The lighter cap is painted last so it covers the body's flat top edge.
void Cylinder(QPainter& p, const QRectF& r, const QColor& colour) {
  const qreal cap = r.height() / 5;
  QPainterPath body;
  body.moveTo(r.left(), r.top() + cap / 2);
  body.lineTo(r.left(), r.bottom() - cap / 2);
  body.arcTo(QRectF(r.left(), r.bottom() - cap, r.width(), cap), 180, 180);
  body.lineTo(r.right(), r.top() + cap / 2);
  body.closeSubpath();
  p.setPen(QPen(colour.darker(150), 0.8));
  p.setBrush(colour);
  p.drawPath(body);
  p.setBrush(colour.lighter(150));
  p.drawEllipse(QRectF(r.left(), r.top(), r.width(), cap));
}

// Draws a table grid: a coloured header band a quarter of r's height, then the remaining three
// quarters split into three rows by two lines and into two columns by a centre line. For the table
// box (top 2.5, height 11), the band and each row are 2.75 tall, so the lines fall at y 8.0 and
// 10.75.
void Grid(QPainter& p, const QRectF& r, const QColor& colour) {
  p.setPen(QPen(colour.darker(140), 0.8));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setBrush(colour);
  p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() / 4));
  p.setPen(QPen(colour.darker(110), 0.6));
  const qreal rowH = r.height() * 3 / 4 / 3;
  for (int i = 1; i < 3; ++i) {
    const qreal y = r.top() + r.height() / 4 + rowH * i;
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
  }
  p.drawLine(QPointF(r.center().x(), r.top() + r.height() / 4), QPointF(r.center().x(), r.bottom()));
}

// The back panel with its tab is always drawn first, in the darker shade. The front is a skewed
// shape when open and a plain rectangle when closed, and either way it hides the lower part of the
// back.
void Folder(QPainter& p, bool open, const QColor& colour) {
  p.setPen(QPen(colour.darker(150), 0.8));
  p.setBrush(colour.darker(110));
  p.drawPolygon(
      QPolygonF{QPointF(1, 3), QPointF(6, 3), QPointF(7.5, 4.5), QPointF(15, 4.5), QPointF(15, 14), QPointF(1, 14)});
  p.setBrush(colour);
  if (open)
    p.drawPolygon(QPolygonF{QPointF(3, 7), QPointF(16, 7), QPointF(14, 14), QPointF(1, 14)});
  else
    p.drawRect(QRectF(1, 6, 14, 8));
}

// Draws a head circle 5 times scale across, centred on x and starting at y. The shoulders are the
// upper half of a circle 9 times scale wide, starting 0.5 times scale below the head. Qt's angles
// are in sixteenths of a degree, so 0 to 180*16 is the upper half.
void Head(QPainter& p, qreal x, qreal y, qreal scale, const QColor& colour) {
  p.setPen(QPen(colour.darker(150), 0.8));
  p.setBrush(colour.lighter(170));
  p.drawEllipse(QRectF(x - 2.5 * scale, y, 5 * scale, 5 * scale));
  p.setBrush(colour);
  p.drawPie(QRectF(x - 4.5 * scale, y + 5.5 * scale, 9 * scale, 9 * scale), 0, 180 * 16);
}

// The font's pixel size follows the box height, at least 1, so a very short box still gives a
// valid font; the painter keeps this font afterwards.
void Letter(QPainter& p, const QRectF& r, const QString& text, const QColor& colour) {
  QFont font = p.font();
  font.setPixelSize(qMax(1, int(r.height())));
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, text);
}

void Badge(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(140), 0.8));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
}

// A key lying on its side: a 4-unit ring at the given point, a shaft 5 units long from the ring's
// right middle, and one tooth 2 units down near the shaft's end.
void Key(QPainter& p, const QPointF& at, const QColor& colour) {
  p.setPen(QPen(colour.darker(150), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(at.x(), at.y(), 4, 4));
  p.drawLine(QPointF(at.x() + 4, at.y() + 2), QPointF(at.x() + 9, at.y() + 2));
  p.drawLine(QPointF(at.x() + 8, at.y() + 2), QPointF(at.x() + 8, at.y() + 4));
}

void Bolt(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(150), 0.8));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF{QPointF(9, 1), QPointF(3, 9), QPointF(7, 9), QPointF(5, 15), QPointF(12, 6), QPointF(8, 6)});
}

// Each selected case shares the drawing of its plain case and only lightens the colour; folders
// are drawn open instead. Any number without a case, including out-of-range ones, gets a grey
// circle.
void Draw(QPainter& p, int icon) {
  using namespace TreeIcon;
  p.setRenderHint(QPainter::Antialiasing);
  switch (icon) {
    case Database:
    case DatabaseSelected: Cylinder(p, QRectF(2.5, 1.5, 11, 13), Lighter(kDatabase, icon == DatabaseSelected)); break;
    case Table:
    case TableSelected: Grid(p, QRectF(1.5, 2.5, 13, 11), Lighter(kTable, icon == TableSelected)); break;
    case View:
    case ViewSelected:
      Grid(p, QRectF(1.5, 2.5, 13, 11), Lighter(kView, icon == ViewSelected));
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(6, 8, 8, 6));
      p.setBrush(Qt::black);
      p.drawEllipse(QRectF(8.8, 9.8, 2.4, 2.4));
      break;
    case Field:
    case PrimaryField:
      p.setPen(QPen(kTable.darker(140), 0.8));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5.5, 1.5, 5, 13));
      p.setBrush(kTable);
      p.drawRect(QRectF(5.5, 1.5, 5, 3.5));
      if (icon == PrimaryField) Key(p, QPointF(1, 9), kKey);
      break;
    case Index:
      p.setPen(QPen(kDatabase, 1.6, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < 4; ++i) p.drawLine(QPointF(2, 3 + 3.3 * i), QPointF(5 + 2.5 * i, 3 + 3.3 * i));
      Key(p, QPointF(6, 9), kKey);
      break;
    case ForeignKey:
      p.setPen(QPen(kKey.darker(120), 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(1.5, 5, 7, 5), 2.5, 2.5);
      p.drawRoundedRect(QRectF(7.5, 6, 7, 5), 2.5, 2.5);
      break;
    case Server:
      p.setPen(QPen(kVariable.darker(140), 0.8));
      p.setBrush(kVariable);
      p.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 1.5, 1.5);
      p.setBrush(QColor(120, 220, 120));
      p.drawEllipse(QRectF(6.5, 11, 3, 2));
      p.setPen(QPen(Qt::white, 0.8));
      for (int i = 0; i < 3; ++i) p.drawLine(QPointF(5.5, 4 + 2 * i), QPointF(10.5, 4 + 2 * i));
      break;
    case TablesFolder:
    case TablesFolderSelected:
    case ViewsFolder:
    case ViewsFolderSelected:
    case ProcsFolder:
    case ProcsFolderSelected: {
      // Selected folders are drawn open; the small mark in the corner tells tables, views and
      // procedures apart by colour.
      const bool open = icon == TablesFolderSelected || icon == ViewsFolderSelected || icon == ProcsFolderSelected;
      Folder(p, open, kFolder);
      const QColor mark = icon == TablesFolder || icon == TablesFolderSelected ? kTable
                          : icon == ViewsFolder || icon == ViewsFolderSelected ? kView
                                                                               : kRoutine;
      p.setPen(Qt::NoPen);
      p.setBrush(mark);
      p.drawRect(QRectF(9, 9, 5, 4));
      break;
    }
    case Routine:
    case RoutineSelected:
      Badge(p, Lighter(kRoutine, icon == RoutineSelected));
      Letter(p, QRectF(1.5, 1.5, 13, 13), QStringLiteral("P"), Qt::white);
      break;
    case StoredFunction:
    case StoredFunctionSelected:
      Badge(p, Lighter(kFunction, icon == StoredFunctionSelected));
      Letter(p, QRectF(1.5, 1.5, 13, 13), QStringLiteral("F"), Qt::white);
      break;
    case TriggerBefore:
    case TriggerAfter:
      Bolt(p, kFolder);
      p.setPen(QPen(kFunction, 1.4, Qt::SolidLine, Qt::RoundCap));
      // Before triggers get an arrow pointing left and after triggers one pointing right, both
      // beside the bolt.
      if (icon == TriggerBefore) {
        p.drawLine(QPointF(15, 12), QPointF(10, 12));
        p.drawPolyline(QPolygonF{QPointF(12, 10), QPointF(10, 12), QPointF(12, 14)});
      } else {
        p.drawLine(QPointF(10, 12), QPointF(15, 12));
        p.drawPolyline(QPolygonF{QPointF(13, 10), QPointF(15, 12), QPointF(13, 14)});
      }
      break;
    case Objects:
    case ObjectsSelected: {
      const bool on = icon == ObjectsSelected;
      p.setPen(QPen(kNeutral.darker(140), 0.8));
      p.setBrush(Lighter(kDatabase, on));
      p.drawRect(QRectF(1.5, 1.5, 6, 6));
      p.setBrush(Lighter(kTable, on));
      p.drawEllipse(QRectF(8.5, 1.5, 6, 6));
      p.setBrush(Lighter(kUser, on));
      p.drawPolygon(QPolygonF{QPointF(4.5, 8.5), QPointF(7.5, 14.5), QPointF(1.5, 14.5)});
      p.setBrush(Lighter(kFunction, on));
      p.drawRect(QRectF(8.5, 8.5, 6, 6));
      break;
    }
    case Functions:
    case FunctionsSelected:
      Folder(p, icon == FunctionsSelected, kFolder);
      Letter(p, QRectF(6, 6, 9, 9), QStringLiteral("f"), kFunction);
      break;
    case Function:
    case FunctionSelected:
      Badge(p, Lighter(kFunction, icon == FunctionSelected));
      Letter(p, QRectF(1.5, 1.5, 13, 13), QStringLiteral("f"), Qt::white);
      break;
    case Datatypes:
    case DatatypesSelected:
      Folder(p, icon == DatatypesSelected, kFolder);
      Letter(p, QRectF(6, 6, 9, 9), QStringLiteral("T"), kDatabase);
      break;
    case Datatype:
    case DatatypeSelected:
      Badge(p, Lighter(kDatabase, icon == DatatypeSelected));
      Letter(p, QRectF(1.5, 1.5, 13, 13), QStringLiteral("T"), Qt::white);
      break;
    case Users:
    case UsersSelected:
      Head(p, 10.5, 1, 0.9, Lighter(kUser, icon == UsersSelected).darker(120));
      Head(p, 6, 2.5, 1, Lighter(kUser, icon == UsersSelected));
      break;
    case Account:
    case AccountSelected: Head(p, 8, 1.5, 1.1, Lighter(kUser, icon == AccountSelected)); break;
    case Property:
      p.setPen(QPen(kNeutral.darker(130), 0.8));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 1.5, 9, 13));
      p.setPen(QPen(kNeutral, 1));
      for (int i = 0; i < 4; ++i) p.drawLine(QPointF(5.5, 4.5 + 2.5 * i), QPointF(10.5, 4.5 + 2.5 * i));
      break;
    case SystemVariables:
    case SystemVariablesSelected:
      p.setPen(QPen(Lighter(kVariable, icon == SystemVariablesSelected), 1.4, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < 3; ++i) p.drawLine(QPointF(2, 3.5 + 4.5 * i), QPointF(14, 3.5 + 4.5 * i));
      p.setPen(QPen(kVariable.darker(150), 0.8));
      p.setBrush(kFolder);
      p.drawRect(QRectF(4, 2, 3, 3));
      p.drawRect(QRectF(9, 6.5, 3, 3));
      p.drawRect(QRectF(6, 11, 3, 3));
      break;
    case VariableScope:
      p.setPen(QPen(kVariable, 1.2));
      p.setBrush(QColor(200, 225, 240));
      p.drawEllipse(QRectF(2, 2, 12, 12));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(5.5, 2, 5, 12));
      p.drawLine(QPointF(2, 8), QPointF(14, 8));
      break;
    case Variable: Letter(p, QRectF(0, 3, 16, 10), QStringLiteral("x="), kVariable); break;
    default:
      p.setPen(QPen(kNeutral, 1));
      p.setBrush(kNeutral.lighter(160));
      p.drawEllipse(QRectF(4, 4, 8, 8));
      break;
  }
}

// The cache key carries the picture number, pixel size and disabled flag. Each combination is
// therefore drawn once and shared by the icons and by Pixmap until QPixmapCache evicts it, after
// which it is drawn again.
QPixmap Render(int icon, int size, bool disabled) {
  const QString key = QStringLiteral("wendle-tree-%1-%2-%3").arg(icon).arg(size).arg(disabled);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = QPixmap(size, size);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    if (disabled) p.setOpacity(0.4);
    // Maps the 16-unit grid onto the pixmap: for size 24 the scale is 1.5, so the table box, 13
    // units wide, becomes 19.5 pixels.
    p.scale(size / 16.0, size / 16.0);
    Draw(p, icon);
  }
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

// Draws the node's picture, or its selected picture in the selected mode, on demand.
class TDrawnIconEngine final : public QIconEngine {
 public:
  explicit TDrawnIconEngine(int icon) : m_icon(icon) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  // Pictures are square: the edge is the shorter side of the requested size, at least 1. Selected
  // mode swaps in the selected variant and Disabled mode renders faded; the state is ignored.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int edge = qMax(1, qMin(size.width(), size.height()));
    const int icon = mode == QIcon::Selected ? TreeIcon::SelectedOf(m_icon) : m_icon;
    return Render(icon, edge, mode == QIcon::Disabled);
  }
  // Reports a square of the shorter side, the same edge pixmap uses for any size of at least 1
  // pixel.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int edge = qMin(size.width(), size.height());
    return QSize(edge, edge);
  }
  // A copy needs only the picture number; all drawing goes through Render.
  QIconEngine* clone() const override { return new TDrawnIconEngine(m_icon); }
  QString key() const override { return QStringLiteral("wendle-tree"); }

 private:
  int m_icon;
};

}  // namespace

namespace TreeIcon {

// Node kinds map one to one onto their plain pictures. None gives -1, which Icon and Pixmap turn
// into an empty result.
int OfKind(TNodeKind kind) {
  switch (kind) {
    case TNodeKind::Server: return Server;
    case TNodeKind::Database: return Database;
    case TNodeKind::TablesFolder: return TablesFolder;
    case TNodeKind::ViewsFolder: return ViewsFolder;
    case TNodeKind::ProcsFolder: return ProcsFolder;
    case TNodeKind::Table: return Table;
    case TNodeKind::View: return View;
    case TNodeKind::Routine: return Routine;
    case TNodeKind::Objects: return Objects;
    case TNodeKind::Users: return Users;
    case TNodeKind::Account: return Account;
    case TNodeKind::Functions: return Functions;
    case TNodeKind::Function: return Function;
    case TNodeKind::Datatypes: return Datatypes;
    case TNodeKind::Datatype: return Datatype;
    case TNodeKind::SystemVariables: return SystemVariables;
    case TNodeKind::VariableScope: return VariableScope;
    case TNodeKind::Variable: return Variable;
    case TNodeKind::Field: return Field;
    case TNodeKind::Property: return Property;
    case TNodeKind::None: break;
  }
  return -1;
}

int OfRoutine(bool function) { return function ? StoredFunction : Routine; }

// Pictures without a selected variant are returned unchanged, so any number can be passed.
int SelectedOf(int icon) {
  switch (icon) {
    case Database: return DatabaseSelected;
    case Table: return TableSelected;
    case View: return ViewSelected;
    case TablesFolder: return TablesFolderSelected;
    case ViewsFolder: return ViewsFolderSelected;
    case ProcsFolder: return ProcsFolderSelected;
    case Routine: return RoutineSelected;
    case StoredFunction: return StoredFunctionSelected;
    case Objects: return ObjectsSelected;
    case Functions: return FunctionsSelected;
    case Function: return FunctionSelected;
    case Datatypes: return DatatypesSelected;
    case Datatype: return DatatypeSelected;
    case Users: return UsersSelected;
    case Account: return AccountSelected;
    case SystemVariables: return SystemVariablesSelected;
    default: return icon;  // the server, scopes, variables and list pictures keep theirs
  }
}

// Numbers outside 0 to Count-1 give a null icon. The hash holds one QIcon per number, and that
// QIcon owns its engine; later calls return copies of it.
QIcon Icon(int icon) {
  if (icon < 0 || icon >= Count) return QIcon();
  // One icon object per picture, made when first asked for; drawing waits for painting.
  static QHash<int, QIcon> icons;
  auto it = icons.find(icon);
  if (it == icons.end()) it = icons.insert(icon, QIcon(new TDrawnIconEngine(icon)));
  return *it;
}

// Returns a null pixmap for bad numbers and non-positive sizes, and otherwise always renders the
// enabled picture.
QPixmap Pixmap(int icon, int size) {
  if (icon < 0 || icon >= Count || size <= 0) return QPixmap();
  return Render(icon, size, false);
}

}  // namespace TreeIcon
