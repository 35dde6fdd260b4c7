#pragma once

#include <QComboBox>
#include <QStringList>

// The read-only history drop-down of the "Query" toolbar: one line per history entry,
// in the history's order, in the fixed-pitch font. Owned by the toolbar; filled by
// TSqlHistoryCommands.
class TSqlHistoryBox final : public QComboBox {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSqlHistoryBox)

 public:
  explicit TSqlHistoryBox(QWidget* parent = nullptr);

  // Refills the box from the history entries and shows the entry at position
  // (nothing shown when the list is empty).
  void SetEntries(const QStringList& entries, int position);

  // The list opens under the box, left edges aligned (wider than the box, it would
  // otherwise be placed over the current item, far to the left of a toolbar box).
  void showPopup() override;
};
