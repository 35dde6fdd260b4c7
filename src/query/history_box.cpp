#include "query/history_box.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QSignalBlocker>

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
