#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QToolBar;
class QWidget;

// The "Query" toolbar's items in order: action names, "-" for a separator and
// "historyBox" for the history drop-down.
QStringList QueryToolBarItems();

// Fills the toolbar from the main window's actions by name; names the window does not
// have are left out, and so are separators that would stand first, last or twice.
void FillQueryToolBar(QToolBar* bar, const std::function<QAction*(const QString&)>& action, QWidget* historyBox);
