/*
 * Makes the Info panel a drag-only tree. Its leaf items under the "Engines" or "Charsets" group
 * turn into text for an SQL editor: a double-click emits InsertRequested with that text, and a
 * drag carries it as object MIME data. InfoPanelInsertText builds the text from the group kind and
 * the item's name.
 */
#include "shell/info_panel.h"

#include <QMimeData>

#include "query/object_drop.h"

TInfoPanel::TInfoPanel(QWidget* parent) : QTreeWidget(parent) {
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const QString text = InsertText(item);
    if (!text.isEmpty()) emit InsertRequested(text);
  });
}

QString TInfoPanel::InsertText(const QTreeWidgetItem* item) {
  // Only leaves that have a parent qualify: top-level groups and items with children give empty
  // text.
  if (!item || item->childCount() > 0 || !item->parent()) return QString();
  const QString group = item->parent()->text(0);
  const TInfoGroup kind = group == QLatin1String("Engines")    ? TInfoGroup::Engines
                          : group == QLatin1String("Charsets") ? TInfoGroup::Charsets
                                                               : TInfoGroup::Other;
  return InfoPanelInsertText(kind, item->text(0));
}

QStringList TInfoPanel::mimeTypes() const { return {QString::fromLatin1(kObjectMimeType)}; }

QMimeData* TInfoPanel::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // Items without text to insert (groups, status rows) still drag, but no editor takes them.
  return ObjectMimeData(items.size() == 1 ? InsertText(items.first()) : QString());
}
