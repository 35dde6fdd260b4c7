#pragma once

#include <QString>
#include <QStringList>

class QsciScintilla;

// The options of the search and replace dialogs, remembered for the run.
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

// A part of an editor's text, as byte positions (Scintilla's), start <= end.
struct TSearchRange {
  long start = 0;
  long end = 0;
};

// The search engine of the SQL editors over Scintilla's own search.
namespace SqlSearch {

// Finds the next match of o.text inside range, going forwards from 'from' to range.end
// or, with o.backwards, backwards from 'from' to range.start. A match is selected and
// scrolled into view; without one the editor is left as it is and false comes back.
bool Find(QsciScintilla* editor, const TSearchOptions& o, TSearchRange range, long from);

// Replaces every match inside range (from 'from' to its end, or backwards to its start)
// with o.replaceText (with \1.. groups for regular expressions), as one undo step.
// Returns the number of replacements; *range is moved to cover the changed text.
int ReplaceAll(QsciScintilla* editor, const TSearchOptions& o, TSearchRange* range, long from);

// Puts text first in a history list (no duplicates, at most 20).
void Remember(QStringList* history, const QString& text);

}  // namespace SqlSearch
