/*
 * Keeps one table's triggers in a list addressed by position, and Find yields the positions that
 * Get, Set and Delete take. Delete, Get and Set ignore a position outside the list; Insert clamps
 * it instead.
 */
#include "schema/triggers.h"

int TTriggers::Find(const QString& schema, const QString& table, const QString& name) const {
  for (int i = 0; i < m_items.size(); ++i) {
    const TStringTrigger& t = m_items.at(i);
    if (t.Schema.compare(schema, Qt::CaseInsensitive) == 0 && t.Table.compare(table, Qt::CaseInsensitive) == 0 &&
        t.Name.compare(name, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

void TTriggers::Delete(int index) {
  if (index >= 0 && index < m_items.size()) m_items.removeAt(index);
}

TStringTrigger TTriggers::Get(int index) const {
  return index >= 0 && index < m_items.size() ? m_items.at(index) : TStringTrigger();
}

void TTriggers::Set(int index, const TStringTrigger& trigger) {
  if (index >= 0 && index < m_items.size()) m_items[index] = trigger;
}

void TTriggers::Insert(int index, const TStringTrigger& trigger) {
  // qBound clamps the position: on a list of 3, index -5 inserts at the front and index 100
  // appends at 3.
  m_items.insert(qBound(0, index, static_cast<int>(m_items.size())), trigger);
}
