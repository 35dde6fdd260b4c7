#pragma once

#include <QColor>
#include <QString>
#include <QTreeWidget>

class TPersistentPrivileges;

// Lists the privilege properties of one object in declaration order, names left and
// values right: flags as boxes, sets as expandable groups of boxes ("+"/"-" before the
// name), limits and SSL strings as editable text, the SSL type as a list. Names of
// privileges only 5.x servers have are red; values navy for an assigned object and gray
// otherwise. Every edit is written to the object and reported with Edited. Part of the
// users manager; it does not own the object.
class TPrivilegeInspector final : public QTreeWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TPrivilegeInspector)

 public:
  explicit TPrivilegeInspector(QWidget* parent = nullptr);
  void Show(TPersistentPrivileges* object);
  TPersistentPrivileges* Object() const { return m_object; }
  // Recolours the values (the object was assigned or not).
  void UpdateColours();
  // The row of a property (or, with element, of one element of a set); nullptr if none.
  QTreeWidgetItem* Row(const QString& property, const QString& element = QString()) const;

  // The name shown for a property or set element: first underscore gone, "0" as "-",
  // "8" as a space.
  static QString DisplayName(const QString& name);
  static bool Server5Only(const QString& name);
  static QColor NameColour(const QString& name);

 signals:
  void Edited();

 private:
  void Changed(QTreeWidgetItem* item, int column);
  void SetExpandedMark(QTreeWidgetItem* item, bool expanded);
  void SetValueText(QTreeWidgetItem* item);

  TPersistentPrivileges* m_object = nullptr;
  bool m_filling = false;
};
