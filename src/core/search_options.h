#pragma once

#include <QString>
#include <QStringList>

// The options of the search and replace dialogs, remembered for the run. The search
// itself works on the editor (query/sql_search.h).
struct TSearchOptions {
  QString text;
  QStringList textHistory;
  QString replaceText;
  QStringList replaceHistory;
  bool backwards = false;
  bool caseSensitive = false;
  bool fromCaret = false;  // the first search starts at the caret instead of covering the whole text
  bool selectionOnly = false;
  bool wholeWords = false;
  bool regularExpression = false;
};

namespace SqlSearch {

// Puts text first in a history list (no duplicates, at most 20).
void Remember(QStringList* history, const QString& text);

}  // namespace SqlSearch
