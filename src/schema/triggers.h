#pragma once

#include <QList>
#include <QString>

// One trigger as the trigger list and the trigger dialog see it.
struct TStringTrigger {
  QString Name;
  QString Schema;  // database
  QString Table;
  QString Event;      // INSERT, UPDATE, DELETE
  QString Timing;     // BEFORE, AFTER
  QString Statement;  // the trigger body
  QString SqlMode;
  QString Definer;  // user@host
  bool operator==(const TStringTrigger&) const = default;
};

// The triggers of one table, in the order the server lists them. Owned by the table.
class TTriggers {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  void Add(const TStringTrigger& trigger) { m_items.append(trigger); }
  // Position of the first trigger whose schema, table and name match (letter case
  // ignored); -1 when none.
  int Find(const QString& schema, const QString& table, const QString& name) const;
  // Removes one trigger and closes the gap; a position outside the list does nothing.
  void Delete(int index);
  // A copy; an empty record for a position outside the list.
  TStringTrigger Get(int index) const;
  void Set(int index, const TStringTrigger& trigger);
  // Puts the trigger at index (clamped to the list).
  void Insert(int index, const TStringTrigger& trigger);
  void Clear() { m_items.clear(); }

 private:
  QList<TStringTrigger> m_items;
};
