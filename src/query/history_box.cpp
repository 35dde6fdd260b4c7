#include "query/history_box.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "core/sql_history.h"

namespace {

constexpr int kEditWidth = 160;
constexpr int kListMinWidth = 200;
constexpr int kListMaxWidth = 480;

}  // namespace

TSqlHistoryBox::TSqlHistoryBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("cbHistory"));
  setEditable(false);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(1);
  setFixedWidth(kEditWidth + 20);  // the edit part plus the arrow
  view()->setMinimumWidth(kListMinWidth);
  view()->setMaximumWidth(kListMaxWidth);
  view()->setTextElideMode(Qt::ElideRight);
  setToolTip(QStringLiteral("SQL history"));
}

void TSqlHistoryBox::SetEntries(const QStringList& entries, int position) {
  const QSignalBlocker block(this);  // refilling is not a choice of the user
  clear();
  for (int i = 0; i < entries.size(); ++i) addItem(TSqlHistory::DisplayLine(i, entries.at(i)));
  setCurrentIndex(entries.isEmpty() ? -1 : position);
}

void TSqlHistoryBox::showPopup() {
  QComboBox::showPopup();
  QWidget* popup = view()->window();
  if (popup == window()) return;  // no separate popup window
  QPoint at = mapToGlobal(QPoint(0, height()));
  // Kept on the screen: above the box when there is no room below it.
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    if (at.y() + popup->height() > area.bottom() + 1) at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - popup->width())));
  }
  popup->move(at);
}
