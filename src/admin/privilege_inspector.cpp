/*
 * Shows in a two-column tree the Qt properties declared by the object's own class, from
 * propertyOffset on, and writes edits back through setProperty. Show builds one row per property
 * by its type: a flag type gets one checkable child per enumerator key, an enum a combo box, a
 * bool a check box, and anything else editable text. Item data carries the property name and, for
 * set elements, the element's bit, which Changed uses to know what to write. m_filling is raised
 * while the code itself changes items, so the itemChanged signals this causes do not reach
 * Changed.
 */
#include "admin/privilege_inspector.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMetaEnum>
#include <QMetaProperty>

#include "admin/privileges.h"

namespace {

// Item data roles on column 0: the raw property name, and for a set child the bit value of its
// key.
constexpr int kNameRole = Qt::UserRole;
constexpr int kElementRole = Qt::UserRole + 1;

const QColor kNavy(0, 0, 128);
const QColor kSupported(Qt::black);
const QColor kUnsupported(215, 0, 0);  // the Windows colour value 215

// indexOfProperty gives -1 for an unknown name, and property(-1) is an invalid QMetaProperty whose
// type tests all fail.
QMetaProperty PropertyOf(const QObject* object, const QString& name) {
  const QMetaObject* meta = object->metaObject();
  return meta->property(meta->indexOfProperty(name.toLatin1().constData()));
}

}  // namespace

// With NoEditTriggers Qt opens no editor by itself; only a double-click on column 1 of an editable
// item starts one.
TPrivilegeInspector::TPrivilegeInspector(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("Inspector"));
  setAccessibleName(QStringLiteral("Privileges"));
  setColumnCount(2);
  setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  header()->resizeSection(0, 155);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setRootIsDecorated(true);
  connect(this, &QTreeWidget::itemChanged, this, &TPrivilegeInspector::Changed);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { SetExpandedMark(item, true); });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { SetExpandedMark(item, false); });
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 1 && (item->flags() & Qt::ItemIsEditable)) editItem(item, 1);
  });
}

// Only the first underscore goes: "_CREATE_USER" becomes "CREATE_USER", "Max__User_Connections"
// becomes "Max_User_Connections", and "CREATE8TMP8TABLE" becomes "CREATE TMP TABLE".
QString TPrivilegeInspector::DisplayName(const QString& name) {
  QString shown = name;
  const qsizetype underscore = shown.indexOf(QLatin1Char('_'));
  if (underscore >= 0) shown.remove(underscore, 1);
  return shown.replace(QLatin1Char('0'), QLatin1Char('-')).replace(QLatin1Char('8'), QLatin1Char(' '));
}

// A leading '+' or '-', as SetExpandedMark writes before a set's name, is dropped first, so a
// marked name gives the same answer.
bool TPrivilegeInspector::Server5Only(const QString& name) {
  QString bare = name;
  if (bare.startsWith(QLatin1Char('+')) || bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
  return IsServer5OnlyPrivilege(bare);
}

QColor TPrivilegeInspector::NameColour(const QString& name) { return Server5Only(name) ? kUnsupported : kSupported; }

// clear() and the whole build run with m_filling set, so every itemChanged they emit is ignored.
void TPrivilegeInspector::Show(TPersistentPrivileges* object) {
  m_filling = true;
  clear();
  m_object = object;
  if (object) {
    const QStringList readOnly = object->ReadOnlyProperties();
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      const QString name = QLatin1String(p.name());
      auto* item = new QTreeWidgetItem(this);
      item->setData(0, kNameRole, name);
      item->setText(0, DisplayName(name));
      item->setForeground(0, NameColour(name));
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // A read-only property disables its row. A set child is enabled only when both its set and
      // its own key are writable.
      const bool enabled = !readOnly.contains(name);
      if (p.isFlagType()) {
        const QMetaEnum e = p.enumerator();
        const int bits = object->property(p.name()).toInt();
        for (int k = 0; k < e.keyCount(); ++k) {
          auto* child = new QTreeWidgetItem(item);
          const QString key = QLatin1String(e.key(k));
          child->setData(0, kNameRole, name);
          child->setData(0, kElementRole, e.value(k));
          child->setText(0, DisplayName(key));
          child->setForeground(0, NameColour(key));
          Qt::ItemFlags childFlags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
          if (enabled && !readOnly.contains(key)) childFlags |= Qt::ItemIsEnabled;
          child->setFlags(childFlags);
          // A key is ticked when its bit is set in the property's value: with value 5, keys of
          // value 1 and 4 are ticked and 2 is not.
          child->setCheckState(1, (bits & e.value(k)) ? Qt::Checked : Qt::Unchecked);
          SetValueText(child);
        }
        SetValueText(item);
        // Sets start collapsed, so the name gets the "+" mark.
        SetExpandedMark(item, false);
      } else if (p.isEnumType()) {
        auto* combo = new QComboBox;
        combo->setAccessibleName(DisplayName(name));
        const QMetaEnum e = p.enumerator();
        for (int k = 0; k < e.keyCount(); ++k) combo->addItem(QLatin1String(e.key(k)), e.value(k));
        // If the stored value is no key, findData gives -1 and the combo shows no selection.
        combo->setCurrentIndex(combo->findData(object->property(p.name()).toInt()));
        combo->setEnabled(enabled);
        setItemWidget(item, 1, combo);
        // The combo writes to the object directly instead of going through Changed. m_object is
        // checked again when the combo is activated.
        connect(combo, &QComboBox::activated, this, [this, combo, name] {
          if (!m_object) return;
          m_object->setProperty(name.toLatin1().constData(), combo->currentData().toInt());
          emit Edited();
        });
      } else if (p.metaType().id() == QMetaType::Bool) {
        flags |= Qt::ItemIsUserCheckable;
        item->setCheckState(1, object->property(p.name()).toBool() ? Qt::Checked : Qt::Unchecked);
        SetValueText(item);
      } else {
        // Only writable plain properties become editable text; their value is the property
        // converted to a string.
        if (enabled) flags |= Qt::ItemIsEditable;
        item->setText(1, object->property(p.name()).toString());
      }
      if (!enabled) flags &= ~Qt::ItemIsEnabled;
      item->setFlags(flags);
    }
  }
  m_filling = false;
  // Runs last so the new rows take the value colour for the object's Assigned state.
  UpdateColours();
}

// An element is found by comparing each child's shown text with DisplayName(element), so element
// must be the raw enumerator key.
QTreeWidgetItem* TPrivilegeInspector::Row(const QString& property, const QString& element) const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (item->data(0, kNameRole).toString() != property) continue;
    if (element.isEmpty()) return item;
    for (int k = 0; k < item->childCount(); ++k)
      if (item->child(k)->text(0) == DisplayName(element)) return item->child(k);
  }
  return nullptr;
}

void TPrivilegeInspector::UpdateColours() {
  // Setting foregrounds emits itemChanged, hence the guard. With no object the values are gray.
  const QColor value = m_object && m_object->Assigned ? kNavy : QColor(Qt::gray);
  m_filling = true;
  for (QTreeWidgetItemIterator it(this); *it; ++it) (*it)->setForeground(1, value);
  m_filling = false;
}

// m_filling is saved and restored, not cleared, so calling this inside Show does not end Show's
// guard early. Rows without children get no mark.
void TPrivilegeInspector::SetExpandedMark(QTreeWidgetItem* item, bool expanded) {
  if (item->childCount() == 0) return;
  const bool was = m_filling;
  m_filling = true;
  item->setText(0, (expanded ? QLatin1String("-") : QLatin1String("+")) +
                       DisplayName(item->data(0, kNameRole).toString()));
  m_filling = was;
}

// A set row lists its ticked children's shown names, e.g. "[SELECT,INSERT]" or "[]" when none is
// ticked; a plain check shows True or False.
void TPrivilegeInspector::SetValueText(QTreeWidgetItem* item) {
  const bool was = m_filling;
  m_filling = true;
  if (item->childCount() > 0) {
    QStringList on;
    for (int k = 0; k < item->childCount(); ++k)
      if (item->child(k)->checkState(1) == Qt::Checked) on << item->child(k)->text(0);
    item->setText(1, QLatin1Char('[') + on.join(QLatin1Char(',')) + QLatin1Char(']'));
  } else {
    item->setText(1, item->checkState(1) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"));
  }
  m_filling = was;
}

// A set element reads the object's current bits and sets or clears its own bit: with 5 and bit 2
// ticked the value becomes 7. Then it refreshes both its own text and its parent's summary.
void TPrivilegeInspector::Changed(QTreeWidgetItem* item, int column) {
  if (m_filling || column != 1 || !m_object) return;
  const QByteArray name = item->data(0, kNameRole).toString().toLatin1();
  const QMetaProperty p = PropertyOf(m_object, QString::fromLatin1(name));
  if (item->data(0, kElementRole).isValid()) {
    int bits = m_object->property(name.constData()).toInt();
    const int bit = item->data(0, kElementRole).toInt();
    bits = item->checkState(1) == Qt::Checked ? (bits | bit) : (bits & ~bit);
    m_object->setProperty(name.constData(), bits);
    SetValueText(item);
    SetValueText(item->parent());
  } else if (p.metaType().id() == QMetaType::Bool) {
    m_object->setProperty(name.constData(), item->checkState(1) == Qt::Checked);
    SetValueText(item);
  } else if (p.metaType().id() == QMetaType::ULongLong) {
    // Text that does not parse as an unsigned number is replaced by the object's current value,
    // and no Edited is emitted.
    bool ok = false;
    const qulonglong n = item->text(1).trimmed().toULongLong(&ok);
    if (!ok) {
      m_filling = true;
      item->setText(1, m_object->property(name.constData()).toString());
      m_filling = false;
      return;
    }
    m_object->setProperty(name.constData(), n);
  } else {
    // Other types are written as the item's text, leaving the conversion to QVariant.
    m_object->setProperty(name.constData(), item->text(1));
  }
  emit Edited();
}
