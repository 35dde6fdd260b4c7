#pragma once

#include <QTreeWidget>

// The Info panel of the main window: groups of server information (status, engines,
// privileges, character sets, collations). An item under "Engines" or "Charsets" can be
// dragged into an SQL editor, and a double-click asks for its text to be inserted into
// the SQL box in front. Created and filled by the main window.
class TInfoPanel final : public QTreeWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TInfoPanel)

 public:
  explicit TInfoPanel(QWidget* parent = nullptr);

  // What the item inserts into an SQL editor: " ENGINE=name " under "Engines",
  // " CHARSET=name " under "Charsets", empty for groups and other items.
  static QString InsertText(const QTreeWidgetItem* item);

 signals:
  // A double-click on an item that inserts something.
  void InsertRequested(const QString& text);

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};
