/*
 * Implements find and replace-all for a Scintilla editor by sending its target-based search
 * messages directly. A file-local helper turns the options into Scintilla search flags, sets the
 * target range and searches, which leaves the match in the target. Find and ReplaceAll both read
 * each match back from the target's start and end. Find selects and scrolls to one match.
 * ReplaceAll replaces matches in a loop inside one undo action and moves the caller's range by the
 * change in text length.
 */
#include "query/sql_search.h"

#include <Qsci/qsciscintilla.h>

namespace SqlSearch {

namespace {

using Sci = QsciScintillaBase;

// Flags combine freely; a regular expression uses Scintilla's C++11 regex engine.
long Flags(const TSearchOptions& o) {
  long flags = 0;
  if (o.caseSensitive) flags |= Sci::SCFIND_MATCHCASE;
  if (o.wholeWords) flags |= Sci::SCFIND_WHOLEWORD;
  if (o.regularExpression) flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
  return flags;
}

// Searches o.text between two positions (backwards when start > end); the match is in
// the target afterwards. -1 when there is none.
long SearchIn(QsciScintilla* e, const TSearchOptions& o, long start, long end) {
  // The pattern goes to Scintilla as UTF-8 bytes with an explicit length, so every position here
  // is a byte position, as in TSearchRange.
  const QByteArray text = o.text.toUtf8();
  e->SendScintilla(Sci::SCI_SETSEARCHFLAGS, Flags(o));
  e->SendScintilla(Sci::SCI_SETTARGETRANGE, start, end);
  return e->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<uintptr_t>(text.size()), text.constData());
}

}  // namespace

bool Find(QsciScintilla* e, const TSearchOptions& o, TSearchRange range, long from) {
  if (o.text.isEmpty()) return false;
  // A 'from' outside the range moves to its nearest end: from 120 in a range of 0..100 searches
  // from 100.
  from = std::clamp(from, range.start, range.end);
  long found = -1;
  if (o.backwards) {
    // Scintilla searches backwards when the target's start is past its end, so this scans from
    // 'from' down to range.start.
    found = SearchIn(e, o, from, range.start);
    // A match must end before 'from'; searching backwards finds matches that start
    // before it, and one reaching past it is the current one again.
    while (found >= 0 && e->SendScintilla(Sci::SCI_GETTARGETEND) > from && found > range.start)
      found = SearchIn(e, o, found - 1 >= range.start ? found - 1 : range.start, range.start);
    // Once the loop has reached range.start, a match that still reaches past 'from' is dropped
    // rather than selected.
    if (found >= 0 && e->SendScintilla(Sci::SCI_GETTARGETEND) > from) found = -1;
  } else {
    found = SearchIn(e, o, from, range.end);
  }
  if (found < 0) return false;
  const long start = e->SendScintilla(Sci::SCI_GETTARGETSTART);
  const long end = e->SendScintilla(Sci::SCI_GETTARGETEND);
  // A backwards match leaves the anchor at its end and the caret at its start, so the next
  // backwards search begins before it. A forwards match leaves the caret at its end.
  e->SendScintilla(Sci::SCI_SETSEL, o.backwards ? end : start, o.backwards ? start : end);
  e->SendScintilla(Sci::SCI_SCROLLCARET);
  return true;
}

int ReplaceAll(QsciScintilla* e, const TSearchOptions& o, TSearchRange* range, long from) {
  if (o.text.isEmpty() || e->isReadOnly()) return 0;
  from = std::clamp(from, range->start, range->end);
  // Matches are always replaced front to back. Backwards covers range.start..from and forwards
  // covers from..range.end: with a range of 0..100 and from 40, that is 0..40 or 40..100.
  long pos = o.backwards ? range->start : from;
  long end = o.backwards ? from : range->end;
  const QByteArray replacement = o.replaceText.toUtf8();
  int count = 0;
  long lastEnd = -1;
  e->SendScintilla(Sci::SCI_BEGINUNDOACTION);
  while (pos <= end) {
    if (SearchIn(e, o, pos, end) < 0) break;
    const long start = e->SendScintilla(Sci::SCI_GETTARGETSTART);
    const long matchEnd = e->SendScintilla(Sci::SCI_GETTARGETEND);
    // SCI_REPLACETARGETRE expands \1.. groups from the last regex match. Both messages return the
    // inserted text's length in bytes.
    const long length = o.regularExpression
                            ? e->SendScintilla(Sci::SCI_REPLACETARGETRE, static_cast<uintptr_t>(replacement.size()),
                                               replacement.constData())
                            : e->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.size()),
                                               replacement.constData());
    ++count;
    // end shifts by the change in length so it still marks the same text: a 3-byte match replaced
    // by 5 bytes moves end from 100 to 102.
    end += length - (matchEnd - start);
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not matched again.
    pos = start + length;
    lastEnd = pos;
    // An empty match (a pattern like "x*") would be found again at the same place.
    if (matchEnd == start) {
      // An empty match at the end of the stretch leaves nothing further to search.
      if (pos >= end) break;
      pos = e->SendScintilla(Sci::SCI_POSITIONAFTER, pos);
    }
  }
  e->SendScintilla(Sci::SCI_ENDUNDOACTION);
  // Backwards, end started at 'from', so the range grows by the total change: from 40 with end now
  // 46 adds 6 to range->end. Forwards, end is the new range end.
  if (o.backwards)
    range->end += end - from;
  else
    range->end = end;
  // The caret goes just after the last replacement; with no replacements it stays where it was.
  if (count > 0) e->SendScintilla(Sci::SCI_GOTOPOS, lastEnd);
  return count;
}

}  // namespace SqlSearch
