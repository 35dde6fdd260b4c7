#include "start_page.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

QIcon StartPageIcon(int icon) {
  QStyle* style = QApplication::style();
  switch (icon) {
    case tiAddConnection: return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case tiLocalProfile: return style->standardIcon(QStyle::SP_ComputerIcon);
    case tiRemoteProfile: return style->standardIcon(QStyle::SP_DriveNetIcon);
    case tiSslProfile: return style->standardIcon(QStyle::SP_VistaShield);
    case tiConnect: return style->standardIcon(QStyle::SP_DialogYesButton);
    case tiServiceRunning: return style->standardIcon(QStyle::SP_MediaPlay);
    case tiServiceStopped: return style->standardIcon(QStyle::SP_MediaStop);
    case tiSettings: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case tiHelp: return style->standardIcon(QStyle::SP_DialogHelpButton);
    case tiTransfer: return style->standardIcon(QStyle::SP_ArrowRight);
    case tiSynchronize: return style->standardIcon(QStyle::SP_BrowserReload);
    default: return style->standardIcon(QStyle::SP_FileIcon);
  }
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
  g.list->setWordWrap(true);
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
