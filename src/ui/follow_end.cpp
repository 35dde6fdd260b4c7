#include "ui/follow_end.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <QScrollBar>
#include <memory>

void FollowEnd(QAbstractScrollArea* view) {
  QScrollBar* bar = view->verticalScrollBar();
  // Shared by the two connections, which live as long as the scroll bar.
  auto following = std::make_shared<bool>(true);
  QObject::connect(bar, &QScrollBar::valueChanged, bar,
                   [bar, following](int value) { *following = value >= bar->maximum(); });
  // The range grows when lines are added and changes when the view is resized or shown;
  // the value is not moved then, so the user's choice above still holds.
  QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, following](int, int max) {
    if (*following) bar->setValue(max);
  });
}
