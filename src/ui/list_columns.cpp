/*
 * Fits the columns of a tree or table view to their contents and keeps the widths the user drags
 * by hand. FitListColumns attaches a watcher owned by the view; model resets and inserts schedule
 * one queued Fit, which applies stored widths when their count matches the header or else sizes
 * each column to its hints. Widths are stored under a key made of the list's name and its column
 * captions.
 */
#include "ui/list_columns.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

namespace {

// Other view kinds have no such header, and FitListColumns then does nothing.
QHeaderView* HeaderOf(QAbstractItemView* view) {
  if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
  return nullptr;
}

// Watches one view: fits after every refill, records what the user's hand sized.
class TListColumns final : public QObject {
 public:
  TListColumns(QAbstractItemView* view, QHeaderView* header, QString name, TColumnWidths* store)
      : QObject(view), m_view(view), m_header(header), m_name(std::move(name)), m_store(store) {
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Mouse presses on the header's viewport tell a user's drag from the code's own resizes.
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, &TListColumns::OnResized);
    if (QAbstractItemModel* model = view->model()) {
      connect(model, &QAbstractItemModel::modelReset, this, &TListColumns::Schedule);
      connect(model, &QAbstractItemModel::rowsInserted, this, &TListColumns::Schedule);
      connect(model, &QAbstractItemModel::columnsInserted, this, &TListColumns::Schedule);
      connect(model, &QAbstractItemModel::headerDataChanged, this, &TListColumns::Schedule);
      connect(model, &QAbstractItemModel::layoutChanged, this, &TListColumns::Schedule);
    }
    Schedule();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A resize between press and release (or a double-click on a handle) is the user's.
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: m_userDragging = true; break;
      case QEvent::MouseButtonRelease:
        m_userDragging = false;
        // On release the widths are stored again once a drag has resized a section.
        if (m_userResized) Remember();
        m_userResized = false;
        break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

  // Many rows arrive one by one: one fit after them.
  void Schedule() {
    if (m_scheduled) return;
    m_scheduled = true;
    // Queued, so many rowsInserted signals in a row cause a single Fit once control is back in the
    // event loop.
    QMetaObject::invokeMethod(this, &TListColumns::Fit, Qt::QueuedConnection);
  }

  void Fit() {
    m_scheduled = false;
    if (!m_view || !m_view->model()) return;
    const int count = m_header->count();
    if (count == 0) return;
    // Marks these resizes as the watcher's own, so OnResized does not store them as the user's.
    m_fitting = true;
    const QList<int> stored = m_store ? m_store->value(ListColumnsKey(m_view, m_name)) : QList<int>();
    // Stored widths apply only when their count matches the header; zero entries keep the current
    // width.
    if (stored.size() == count) {
      for (int i = 0; i < count; ++i)
        if (stored[i] > 0) m_header->resizeSection(i, stored[i]);
    } else {
      // The last column of a stretching header takes the rest anyway.
      const int fitted = m_header->stretchLastSection() ? count - 1 : count;
      for (int i = 0; i < fitted; ++i) {
        if (m_header->isSectionHidden(i)) continue;
        // For example, contents wanting 40 and a caption wanting 80 give 80, kept between the
        // header's minimum and kMaxFittedWidth.
        const int wanted = qMax(m_view->sizeHintForColumn(i), m_header->sectionSizeHint(i));
        m_header->resizeSection(i, qBound(m_header->minimumSectionSize(), wanted, kMaxFittedWidth));
      }
    }
    m_fitting = false;
  }

 private:
  void OnResized() {
    // Only resizes while a mouse button is held on the header count as the user's.
    if (m_fitting || !m_userDragging) return;
    m_userResized = true;
    Remember();
  }

  void Remember() {
    if (!m_store || !m_view) return;
    QList<int> widths;
    for (int i = 0; i < m_header->count(); ++i) widths << m_header->sectionSize(i);
    m_store->insert(ListColumnsKey(m_view, m_name), widths);
  }

  QPointer<QAbstractItemView> m_view;
  QHeaderView* m_header;
  QString m_name;
  TColumnWidths* m_store;
  bool m_scheduled = false;
  bool m_fitting = false;
  bool m_userDragging = false;
  bool m_userResized = false;
};

}  // namespace

QString ListColumnsKey(QAbstractItemView* view, const QString& name) {
  QStringList captions;
  if (QAbstractItemModel* model = view ? view->model() : nullptr)
    for (int i = 0; i < model->columnCount(); ++i)
      captions << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
  // The key goes into an ini file: no line breaks, no "=".
  QString key = name + QLatin1Char('/') + captions.join(QLatin1Char('|'));
  // For example, name Tables with captions Name and Rows gives Tables/Name|Rows.
  key.replace(QLatin1Char('='), QLatin1Char('_'));
  key.replace(QLatin1Char('\n'), QLatin1Char(' '));
  key.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return key;
}

void FitListColumns(QAbstractItemView* view, const QString& name, TColumnWidths* store) {
  QHeaderView* header = HeaderOf(view);
  if (!header) return;
  new TListColumns(view, header, name, store);
}
