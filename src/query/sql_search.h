#pragma once

#include "core/search_options.h"

class QsciScintilla;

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

}  // namespace SqlSearch
