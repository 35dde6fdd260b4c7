#pragma once

#include <QList>
#include <QtGlobal>

// The Backward/Forward list of the connection tree: the ids of the nodes selected, in
// order, and the position in that list. New entries always go to the end; entries stay
// until Clear (disconnect), also when their node is gone. Owned by TConnectionTree.
class TNavigationHistory {
 public:
  // Appends an entry and moves the position onto it.
  void Append(quint64 nodeId) {
    m_entries.append(nodeId);
    m_position = static_cast<int>(m_entries.size()) - 1;
  }
  void Clear() {
    m_entries.clear();
    m_position = 0;
  }
  int Count() const { return static_cast<int>(m_entries.size()); }
  int Position() const { return m_position; }
  // A position outside the list is ignored.
  void SetPosition(int position) {
    if (position >= 0 && position < Count()) m_position = position;
  }
  quint64 At(int position) const { return position >= 0 && position < Count() ? m_entries.at(position) : 0; }
  bool CanGoBack() const { return m_position > 0; }
  bool CanGoForward() const { return m_position < Count() - 1; }

 private:
  QList<quint64> m_entries;
  int m_position = 0;
};
