/*
 * Lays out the Query toolbar from a fixed item list made of action names, "-" separators and the
 * "historyBox" slot.
 */
#include "query/query_toolbar.h"

#include <QAction>
#include <QToolBar>

QStringList QueryToolBarItems() {
  return {QStringLiteral("actExecSQL"),
          QStringLiteral("actExecSQLFile"),
          QStringLiteral("actDisplayAsTable"),
          QStringLiteral("-"),
          QStringLiteral("actNewSQLPanel"),
          QStringLiteral("-"),
          QStringLiteral("actLoadSQLFromFile"),
          QStringLiteral("actSaveSQLToFile"),
          QStringLiteral("-"),
          QStringLiteral("actPriorHistory"),
          QStringLiteral("historyBox"),
          QStringLiteral("actNextHistory"),
          QStringLiteral("actDoAddHistory"),
          QStringLiteral("actClearHistory")};
}

void FillQueryToolBar(QToolBar* bar, const std::function<QAction*(const QString&)>& action, QWidget* historyBox) {
  bool separatorDue = false;
  for (const QString& item : QueryToolBarItems()) {
    if (item == QLatin1String("-")) {
      // A separator is only noted here, not added. It goes in before the next item that actually
      // lands, never at the start of the bar and never at the end, and consecutive dashes collapse
      // into one.
      separatorDue = !bar->actions().isEmpty();
      continue;
    }
    QAction* a = item == QLatin1String("historyBox") ? nullptr : action(item);
    // A name the callback cannot resolve, and the box slot when no box was given, are skipped
    // without adding a pending separator.
    if (!a && !(item == QLatin1String("historyBox") && historyBox)) continue;
    if (separatorDue) bar->addSeparator();
    separatorDue = false;
    if (a)
      bar->addAction(a);
    else
      bar->addWidget(historyBox);
  }
}
