#include "shell/start_page.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/text_width.h"

namespace {

// Room of one tile: the 48-pixel picture and three lines of text below it. A group's
// tiles grow wider (up to kMaxTileWidth) to fit their longest line.
constexpr QSize kTileGrid(260, 124);
constexpr int kMaxTileWidth = 520;
constexpr int kTileTextMargin = 16;

// Tile pictures are drawn rather than loaded: a coloured badge with a simple white
// sign made of lines and shapes, so the start page decodes no images and rasterises no
// extra glyphs at start-up.
QPixmap DrawTileIcon(int icon) {
  QColor colour(120, 120, 120);
  switch (icon) {
    case tiAddConnection: colour = QColor(46, 125, 50); break;
    case tiLocalProfile: colour = QColor(21, 101, 192); break;
    case tiRemoteProfile: colour = QColor(69, 90, 100); break;
    case tiSslProfile: colour = QColor(121, 85, 72); break;
    case tiConnect: colour = QColor(0, 131, 143); break;
    case tiServiceRunning: colour = QColor(56, 142, 60); break;
    case tiServiceStopped: colour = QColor(198, 40, 40); break;
    case tiSettings: colour = QColor(97, 97, 97); break;
    case tiHelp: colour = QColor(245, 124, 0); break;
    case tiTransfer: colour = QColor(94, 53, 177); break;
    case tiSynchronize: colour = QColor(0, 105, 92); break;
    default: break;
  }
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  auto arrowHead = [&p](QPointF tip, QPointF a, QPointF b) { p.drawPolyline(QPolygonF{a, tip, b}); };
  switch (icon) {
    case tiAddConnection:
      p.drawLine(QPointF(24, 13), QPointF(24, 35));
      p.drawLine(QPointF(13, 24), QPointF(35, 24));
      break;
    case tiLocalProfile:
      p.drawRect(QRectF(13, 13, 22, 15));
      p.drawLine(QPointF(24, 28), QPointF(24, 34));
      p.drawLine(QPointF(17, 35), QPointF(31, 35));
      break;
    case tiRemoteProfile:
      p.drawEllipse(QPointF(24, 24), 11, 11);
      p.drawEllipse(QPointF(24, 24), 5, 11);
      p.drawLine(QPointF(13, 24), QPointF(35, 24));
      break;
    case tiSslProfile:
      p.drawArc(QRectF(17, 11, 14, 16), 0, 180 * 16);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(15, 22, 18, 13));
      break;
    case tiConnect:
    case tiServiceRunning:
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF{QPointF(18, 14), QPointF(34, 24), QPointF(18, 34)});
      break;
    case tiServiceStopped:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(16, 16, 16, 16));
      break;
    case tiSettings:
      p.drawEllipse(QPointF(24, 24), 6, 6);
      for (int k = 0; k < 8; ++k) {
        p.save();
        p.translate(24, 24);
        p.rotate(45 * k);
        p.drawLine(QPointF(0, 9), QPointF(0, 12));
        p.restore();
      }
      break;
    case tiHelp:
      p.drawArc(QRectF(17, 11, 14, 14), -90 * 16, 270 * 16);
      p.drawLine(QPointF(24, 25), QPointF(24, 28));
      p.drawPoint(QPointF(24, 35));
      break;
    case tiTransfer:
      p.drawLine(QPointF(13, 18), QPointF(34, 18));
      arrowHead(QPointF(35, 18), QPointF(30, 13), QPointF(30, 23));
      p.drawLine(QPointF(14, 30), QPointF(35, 30));
      arrowHead(QPointF(13, 30), QPointF(18, 25), QPointF(18, 35));
      break;
    case tiSynchronize:
      p.drawArc(QRectF(13, 13, 22, 22), 30 * 16, 300 * 16);
      arrowHead(QPointF(34, 17), QPointF(34, 10), QPointF(27, 17));
      break;
    default: break;
  }
  return pixmap;
}

}  // namespace

QIcon StartPageIcon(int icon) {
  static QHash<int, QIcon> cache;
  auto it = cache.find(icon);
  if (it == cache.end()) it = cache.insert(icon, QIcon(DrawTileIcon(icon)));
  return *it;
}

TStartPage::TStartPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StartPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setAccessibleName(QStringLiteral("Start page"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  m_layout = new QVBoxLayout(inner);
  m_layout->addStretch(1);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  inner->installEventFilter(this);
}

void TStartPage::Clear() {
  for (Group& g : m_groups) {
    delete g.header;
    delete g.list;
  }
  m_groups.clear();
}

// A group's tiles as the list shows them. Texts, pictures and sizes are made when the
// view asks, for the tiles it paints: a thousand profiles cost one insertion.
class TStartTileModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  QList<TStartTile> tiles;
  QSize tileSize = kTileGrid - QSize(4, 4);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(tiles.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= tiles.size()) return {};
    const TStartTile& t = tiles[index.row()];
    switch (role) {
      case Qt::DisplayRole: return t.caption + QLatin1Char('\n') + t.line1 + QLatin1Char('\n') + t.line2;
      case Qt::ToolTipRole:
        return t.unavailable.isEmpty() ? t.caption + QLatin1Char('\n') + t.line1 + QLatin1Char('\n') + t.line2
                                       : t.unavailable;
      case Qt::DecorationRole: return StartPageIcon(t.icon);
      case Qt::SizeHintRole: return tileSize;
      case Qt::AccessibleTextRole: return t.caption;
      default: return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid() || index.row() >= tiles.size()) return Qt::NoItemFlags;
    return tiles[index.row()].unavailable.isEmpty() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsSelectable;
  }

  void Append(const QList<TStartTile>& more) {
    if (more.isEmpty()) return;
    beginInsertRows(QModelIndex(), int(tiles.size()), int(tiles.size() + more.size() - 1));
    tiles << more;
    endInsertRows();
  }

  void SetTileSize(QSize size) {
    if (size == tileSize) return;
    tileSize = size;
    if (!tiles.isEmpty()) emit dataChanged(index(0), index(int(tiles.size()) - 1), {Qt::SizeHintRole});
  }
};

TStartPage::Group* TStartPage::FindGroup(int id) {
  for (Group& g : m_groups)
    if (g.id == id) return &g;
  return nullptr;
}

void TStartPage::DefineGroup(int group, const QString& caption) {
  if (Group* existing = FindGroup(group)) {
    existing->caption = caption;
    if (existing->header) existing->header->setText(caption);
    if (existing->list) existing->list->setAccessibleName(caption);
    return;
  }
  Group g;
  g.id = group;
  g.caption = caption;
  m_groups << g;
}

// A group's header and list are made with its first tile: empty groups cost nothing.
void TStartPage::MakeGroupWidgets(Group& g) {
  const int group = g.id;
  g.header = new QLabel(g.caption);
  QFont f = g.header->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.15);
  g.header->setFont(f);
  g.list = new QListView;
  g.model = new TStartTileModel(g.list);
  g.list->setModel(g.model);
  g.list->setObjectName(QStringLiteral("StartPageGroup%1").arg(group));
  g.list->setAccessibleName(g.caption);  // the list is announced by its group's caption
  g.list->setViewMode(QListView::IconMode);
  g.list->setIconSize(QSize(48, 48));
  g.list->setFlow(QListView::LeftToRight);
  g.list->setWrapping(true);
  g.list->setResizeMode(QListView::Adjust);
  g.list->setMovement(QListView::Static);
  g.list->setGridSize(kTileGrid);
  // Tiles carry their size (AddTile): a thousand profiles are laid out without measuring
  // any text.
  g.list->setUniformItemSizes(false);
  // Lines are broken by the tile text itself; no word-wrapping layout pass is needed.
  g.list->setWordWrap(false);
  g.list->setTextElideMode(Qt::ElideRight);
  g.list->setFrameShape(QFrame::NoFrame);
  // The page scrolls as a whole; each group is exactly as tall as its rows of tiles.
  g.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g.list->viewport()->installEventFilter(this);
  g.list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(g.list, &QListView::customContextMenuRequested, this, [this, id = group](const QPoint& pos) {
    Group* grp = FindGroup(id);
    if (!grp) return;
    const QModelIndex item = grp->list->indexAt(pos);
    int index = -1;
    if (item.isValid()) {
      grp->list->setCurrentIndex(item);
      index = item.row();
      for (const Group& other : std::as_const(m_groups)) {
        if (other.id == id) break;
        index += TileCountOf(other);
      }
    }
    emit TileContextMenu(index, grp->list->viewport()->mapToGlobal(pos));
  });
  // Groups keep their defined order on the page: count the widgets of the groups before.
  int insertAt = 0;
  for (const Group& other : std::as_const(m_groups)) {
    if (other.id == group) break;
    if (other.header) insertAt += 2;
  }
  m_layout->insertWidget(insertAt, g.header);
  m_layout->insertWidget(insertAt + 1, g.list);
  connect(g.list, &QListView::doubleClicked, this, [this, id = group](const QModelIndex& item) {
    Group* grp = FindGroup(id);
    if (!grp || !item.isValid()) return;
    // Like a list of items, a disabled tile does nothing.
    if (!(grp->model->flags(item) & Qt::ItemIsEnabled)) return;
    const int row = item.row();
    if (row >= 0 && row < grp->model->tiles.size()) emit TileActivated(grp->model->tiles[row]);
  });
}

void TStartPage::AddTile(const TStartTile& tile) { AddTiles({tile}); }

void TStartPage::AddTiles(const QList<TStartTile>& tiles) {
  if (tiles.isEmpty()) return;
  Group* g = FindGroup(tiles.first().group);
  if (!g) return;
  if (!g->list) MakeGroupWidgets(*g);
  // Lines are not wrapped: the group's tiles are made as wide as its longest line needs.
  // The model hands every tile the group's size, so laying out a thousand measures none.
  QList<TStartTile> own;
  QList<TStartTile> others;  // tiles of other groups (rare): added after these
  own.reserve(tiles.size());
  for (const TStartTile& tile : tiles) (tile.group == g->id ? own : others) << tile;
  TTextWidths measure(g->list->font());
  int widest = 0;
  for (const TStartTile& tile : std::as_const(own))
    for (const QString& line : {tile.caption, tile.line1, tile.line2}) widest = qMax(widest, measure.Width(line));
  const int width = qBound(kTileGrid.width(), widest + kTileTextMargin, kMaxTileWidth);
  if (width > g->tileWidth) {
    g->tileWidth = width;
    g->list->setGridSize(QSize(g->tileWidth, kTileGrid.height()));
  }
  g->model->SetTileSize(QSize(g->tileWidth - 4, kTileGrid.height() - 4));
  g->model->Append(own);
  FitGroupHeight(*g);
  AddTiles(others);
}

int TStartPage::TileCountOf(const Group& g) { return g.model ? int(g.model->tiles.size()) : 0; }

void TStartPage::FitGroupHeight(Group& g) {
  if (!g.list) return;
  // The page's width less its margins and a vertical scroll bar.
  const int available = qMax(g.tileWidth, width() - 40);
  const int perRow = qMax(1, available / g.tileWidth);
  const int rows = (TileCountOf(g) + perRow - 1) / perRow;
  const int height = rows * kTileGrid.height() + 2 * g.list->frameWidth() + 4;
  // Most tiles join a row that is already there: nothing to lay out again.
  if (g.list->height() != height || g.list->minimumHeight() != height) g.list->setFixedHeight(height);
}

void TStartPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (Group& g : m_groups) FitGroupHeight(g);
}

QList<TStartTile> TStartPage::Tiles() const {
  QList<TStartTile> all;
  for (const Group& g : m_groups)
    if (g.model) all << g.model->tiles;
  return all;
}

int TStartPage::TileCount() const { return Tiles().size(); }

int TStartPage::SelectedTile() const {
  int offset = 0;
  for (const Group& g : m_groups) {
    if (!g.list) continue;
    const QModelIndex current = g.list->currentIndex();
    if (current.isValid() && g.list->selectionModel()->isSelected(current)) return offset + current.row();
    offset += TileCountOf(g);
  }
  return -1;
}

void TStartPage::ActivateTile(int index) {
  for (Group& g : m_groups) {
    if (index < TileCountOf(g)) {
      g.list->setCurrentIndex(g.model->index(index));
      emit TileActivated(g.model->tiles[index]);
      return;
    }
    index -= TileCountOf(g);
  }
}

bool TStartPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    bool onTile = false;
    for (Group& g : m_groups)
      if (g.list && watched == g.list->viewport()) onTile = g.list->indexAt(mouse->position().toPoint()).isValid();
    if (!onTile) {
      emit EmptyActivated();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
