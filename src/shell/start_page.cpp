#include "start_page.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Tile pictures are drawn rather than loaded: a coloured badge with a simple sign, so
// the start page costs no image decoding at start-up.
QPixmap DrawTileIcon(int icon) {
  struct Look {
    QColor colour;
    const char* sign;
  };
  auto look = [icon]() -> Look {
    switch (icon) {
      case tiAddConnection: return {QColor(46, 125, 50), "+"};
      case tiLocalProfile: return {QColor(21, 101, 192), "L"};
      case tiRemoteProfile: return {QColor(69, 90, 100), "R"};
      case tiSslProfile: return {QColor(121, 85, 72), "S"};
      case tiConnect: return {QColor(0, 131, 143), ">"};
      case tiServiceRunning: return {QColor(56, 142, 60), "\u25B6"};
      case tiServiceStopped: return {QColor(198, 40, 40), "\u25A0"};
      case tiSettings: return {QColor(97, 97, 97), "\u2699"};
      case tiHelp: return {QColor(245, 124, 0), "?"};
      case tiTransfer: return {QColor(94, 53, 177), "\u21C4"};
      case tiSynchronize: return {QColor(0, 105, 92), "\u21BB"};
      default: return {QColor(120, 120, 120), ""};
    }
  }();
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(look.colour);
  p.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(24);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(3, 3, 42, 42), Qt::AlignCenter, QString::fromUtf8(look.sign));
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
    existing->header->setText(caption);
    return;
  }
  Group g;
  g.id = group;
  g.header = new QLabel(caption);
  QFont f = g.header->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.15);
  g.header->setFont(f);
  g.list = new QListWidget;
  g.list->setObjectName(QStringLiteral("StartPageGroup%1").arg(group));
  g.list->setViewMode(QListView::IconMode);
  g.list->setIconSize(QSize(48, 48));
  g.list->setFlow(QListView::LeftToRight);
  g.list->setWrapping(true);
  g.list->setResizeMode(QListView::Adjust);
  g.list->setMovement(QListView::Static);
  g.list->setGridSize(QSize(260, 96));
  // Lines are broken by the tile text itself; no word-wrapping layout pass is needed.
  g.list->setWordWrap(false);
  g.list->setTextElideMode(Qt::ElideRight);
  g.list->setFrameShape(QFrame::NoFrame);
  g.list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  g.list->viewport()->installEventFilter(this);
  const int insertAt = m_layout->count() - 1;  // before the stretch
  m_layout->insertWidget(insertAt, g.header);
  m_layout->insertWidget(insertAt + 1, g.list);
  connect(g.list, &QListWidget::itemDoubleClicked, this, [this, id = group](QListWidgetItem* item) {
    Group* grp = FindGroup(id);
    if (!grp) return;
    const int row = grp->list->row(item);
    if (row >= 0 && row < grp->tiles.size()) emit TileActivated(grp->tiles[row]);
  });
  m_groups << g;
  UpdateGroupVisibility();
}

void TStartPage::AddTile(const TStartTile& tile) {
  Group* g = FindGroup(tile.group);
  if (!g) return;
  auto* item = new QListWidgetItem(StartPageIcon(tile.icon),
                                   tile.caption + QLatin1Char('\n') + tile.line1 + QLatin1Char('\n') + tile.line2);
  item->setToolTip(tile.line1 + QLatin1Char('\n') + tile.line2);
  g->list->addItem(item);
  g->tiles << tile;
  UpdateGroupVisibility();
}

void TStartPage::UpdateGroupVisibility() {
  for (Group& g : m_groups) {
    const bool any = !g.tiles.isEmpty();
    if (g.list->isVisibleTo(this) == any && g.header->isVisibleTo(this) == any) continue;
    g.header->setVisible(any);
    g.list->setVisible(any);
  }
}

QList<TStartTile> TStartPage::Tiles() const {
  QList<TStartTile> all;
  for (const Group& g : m_groups) all << g.tiles;
  return all;
}

int TStartPage::TileCount() const { return Tiles().size(); }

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
      if (watched == g.list->viewport()) onTile = g.list->itemAt(mouse->position().toPoint()) != nullptr;
    if (!onTile) {
      emit EmptyActivated();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
