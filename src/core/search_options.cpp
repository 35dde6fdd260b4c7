/*
 * Keeps a most-recent-first history: a repeated text moves to the front, entries past twenty drop.
 */
#include "core/search_options.h"

namespace SqlSearch {

namespace {

constexpr int kHistoryLength = 20;

}  // namespace

void Remember(QStringList* history, const QString& text) {
  if (text.isEmpty()) return;
  history->removeAll(text);
  history->prepend(text);
  while (history->size() > kHistoryLength) history->removeLast();
}

}  // namespace SqlSearch
