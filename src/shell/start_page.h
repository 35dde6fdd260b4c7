#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QListView;
class TStartTileModel;
class QLabel;
class QVBoxLayout;

// Icon numbers of the start page; they also say what a double-click does.
enum TTileIcon : int {
  tiAddConnection = 0,
  tiLocalProfile = 1,
  tiRemoteProfile = 2,
  tiSslProfile = 3,
  tiConnect = 4,
  tiServiceRunning = 5,
  tiServiceStopped = 6,
  tiSettings = 9,
  tiHelp = 11,
  tiTransfer = 12,
  tiSynchronize = 13,
};

// Group numbers of the start page.
enum TTileGroup : int { tgTasks = 0, tgMyConnections = 1, tgServices = 4 };

struct TStartTile {
  QString caption;
  QString line1;
  QString line2;
  int icon = 0;
  int group = tgTasks;
  // Why the tile cannot be used now; a tile with a reason is shown disabled and says it
  // in its tool tip.
  QString unavailable;
};

// The page shown before a connection exists: tiles in groups, each with a caption and
// two lines. Reports double-clicks; what they do is the main window's business.
class TStartPage final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TStartPage)

 public:
  explicit TStartPage(QWidget* parent = nullptr);

  void Clear();
  void DefineGroup(int group, const QString& caption);
  void AddTile(const TStartTile& tile);
  // Tiles of one group at once: one insertion and one layout for all of them.
  void AddTiles(const QList<TStartTile>& tiles);
  // Tiles in display order (groups in the order they were defined).
  QList<TStartTile> Tiles() const;
  int TileCount() const;
  // Index in Tiles() of the selected tile, -1 when none.
  int SelectedTile() const;
  // Selects the tile (by its index in Tiles()) and reports it as activated.
  void ActivateTile(int index);

 signals:
  void TileActivated(const TStartTile& tile);
  void EmptyActivated();  // a double-click with no tile under the mouse
  // A context menu asked for over a tile (its index in Tiles()) or over empty space (-1).
  void TileContextMenu(int index, const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Group {
    int id = 0;
    QString caption;
    QLabel* header = nullptr;
    QListView* list = nullptr;
    TStartTileModel* model = nullptr;  // the group's tiles
    int tileWidth = 260;               // grows with the longest line
  };
  Group* FindGroup(int id);
  void MakeGroupWidgets(Group& g);
  void FitGroupHeight(Group& g);
  static int TileCountOf(const Group& g);

  QVBoxLayout* m_layout = nullptr;
  QList<Group> m_groups;
};

// The picture of a tile or tree icon number (drawn from the style's standard icons).
QIcon StartPageIcon(int icon);
