#include "shell/start_page.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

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
  g.list = new QListWidget;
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
  connect(g.list, &QListWidget::customContextMenuRequested, this, [this, id = group](const QPoint& pos) {
    Group* grp = FindGroup(id);
    if (!grp) return;
    QListWidgetItem* item = grp->list->itemAt(pos);
    int index = -1;
    if (item) {
      grp->list->setCurrentItem(item);
      index = grp->list->row(item);
      for (const Group& other : std::as_const(m_groups)) {
        if (other.id == id) break;
        index += other.tiles.size();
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
  connect(g.list, &QListWidget::itemDoubleClicked, this, [this, id = group](QListWidgetItem* item) {
    Group* grp = FindGroup(id);
    if (!grp) return;
    const int row = grp->list->row(item);
    if (row >= 0 && row < grp->tiles.size()) emit TileActivated(grp->tiles[row]);
  });
}

void TStartPage::AddTile(const TStartTile& tile) {
  Group* g = FindGroup(tile.group);
  if (!g) return;
  if (!g->list) MakeGroupWidgets(*g);
  auto* item = new QListWidgetItem(StartPageIcon(tile.icon),
                                   tile.caption + QLatin1Char('\n') + tile.line1 + QLatin1Char('\n') + tile.line2);
  item->setToolTip(tile.caption + QLatin1Char('\n') + tile.line1 + QLatin1Char('\n') + tile.line2);
  if (!tile.unavailable.isEmpty()) {
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    item->setToolTip(tile.unavailable);
  }
  // Lines are not wrapped: the group's tiles are made as wide as its longest line needs.
  // Each tile carries its size, so laying out a thousand of them measures none.
  int widest = 0;
  const QFontMetrics metrics(g->list->font());
  for (const QString& line : {tile.caption, tile.line1, tile.line2})
    widest = qMax(widest, TextWidth(*g, metrics, line));
  const int width = qBound(kTileGrid.width(), widest + kTileTextMargin, kMaxTileWidth);
  const bool wider = width > g->tileWidth;
  g->tileWidth = qMax(g->tileWidth, width);
  const QSize tileSize(g->tileWidth - 4, kTileGrid.height() - 4);
  item->setSizeHint(tileSize);
  g->list->addItem(item);
  g->tiles << tile;
  if (wider) {
    g->list->setGridSize(QSize(g->tileWidth, kTileGrid.height()));
    for (int i = 0; i < g->list->count() - 1; ++i) g->list->item(i)->setSizeHint(tileSize);
  }
  FitGroupHeight(*g);
}

// Shaping a thousand tiles' lines would cost more than the rest of start-up: Latin-1
// lines are measured by their characters' advances (kept per group), others as a whole.
int TStartPage::TextWidth(Group& g, const QFontMetrics& metrics, const QString& text) {
  int width = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 256) return metrics.horizontalAdvance(text);
    int& advance = g.latinAdvance[u];
    if (advance < 0) advance = metrics.horizontalAdvance(c);
    width += advance;
  }
  return width;
}

void TStartPage::FitGroupHeight(Group& g) {
  if (!g.list) return;
  // The page's width less its margins and a vertical scroll bar.
  const int available = qMax(g.tileWidth, width() - 40);
  const int perRow = qMax(1, available / g.tileWidth);
  const int rows = (static_cast<int>(g.tiles.size()) + perRow - 1) / perRow;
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
  for (const Group& g : m_groups) all << g.tiles;
  return all;
}

int TStartPage::TileCount() const { return Tiles().size(); }

int TStartPage::SelectedTile() const {
  int offset = 0;
  for (const Group& g : m_groups) {
    if (!g.list) continue;
    const int row = g.list->currentRow();
    if (row >= 0 && g.list->currentItem() && g.list->currentItem()->isSelected()) return offset + row;
    offset += g.tiles.size();
  }
  return -1;
}

void TStartPage::ActivateTile(int index) {
  for (Group& g : m_groups) {
    if (index < g.tiles.size()) {
      g.list->setCurrentRow(index);
      emit TileActivated(g.tiles[index]);
      return;
    }
    index -= g.tiles.size();
  }
}

bool TStartPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    bool onTile = false;
    for (Group& g : m_groups)
      if (g.list && watched == g.list->viewport()) onTile = g.list->itemAt(mouse->position().toPoint()) != nullptr;
    if (!onTile) {
      emit EmptyActivated();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
