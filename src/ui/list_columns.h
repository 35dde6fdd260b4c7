#pragma once

#include <QList>
#include <QMap>
#include <QString>

class QAbstractItemView;

// Remembered column widths by list key ("ObjectList/Field|Type|Null|..."); the settings
// keep them between runs.
using TColumnWidths = QMap<QString, QList<int>>;

// Makes the columns of a list with a header (tree or table view, model already set)
// work as users expect: every column can be resized; whenever the list is refilled its
// columns are fitted to their captions and contents (at most kMaxFittedWidth pixels
// each); once the user resized a column, the widths of that set of columns are kept in
// *store under 'name' + "/" + the column captions, and used from then on instead of the
// fitted ones. Lists that change their columns (the object list) keep one entry per set.
// The helper lives as long as the view; 'store' must outlive it.
void FitListColumns(QAbstractItemView* view, const QString& name, TColumnWidths* store);

constexpr int kMaxFittedWidth = 480;

// The key FitListColumns stores the view's current columns under.
QString ListColumnsKey(QAbstractItemView* view, const QString& name);
