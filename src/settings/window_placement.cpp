#include "settings/window_placement.h"

#include <algorithm>

namespace {

// The strip of the window's top edge that has to be on a screen for the user to grab
// the title bar, and how much of it.
constexpr int kTitleHeight = 24;
constexpr int kGrabWidth = 80;

qint64 Area(const QRect& r) { return r.isValid() ? qint64(r.width()) * r.height() : 0; }

}  // namespace

QRect PlacementOnScreen(const QRect& stored, const QList<QRect>& screens) {
  if (screens.isEmpty() || !stored.isValid()) return stored;
  const QRect title(stored.left(), stored.top(), stored.width(), std::min(kTitleHeight, stored.height()));
  const int grab = std::min(kGrabWidth, stored.width());
  for (const QRect& screen : screens) {
    const QRect visible = title.intersected(screen);
    if (visible.width() >= grab && visible.height() > 0) return stored;
  }
  QRect target = screens.first();
  qint64 best = 0;
  for (const QRect& screen : screens) {
    const qint64 overlap = Area(stored.intersected(screen));
    if (overlap > best) {
      best = overlap;
      target = screen;
    }
  }
  QRect placed(stored.topLeft(), stored.size().boundedTo(target.size()));
  placed.moveLeft(std::clamp(placed.left(), target.left(), target.right() - placed.width() + 1));
  placed.moveTop(std::clamp(placed.top(), target.top(), target.bottom() - placed.height() + 1));
  return placed;
}
