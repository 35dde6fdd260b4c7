#include "ui/form_labels.h"

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace {

bool TakesFocus(const QWidget* w) { return w && w->focusPolicy() != Qt::NoFocus && !w->isWindow(); }

// The control a label stands for: the widget, else the first control inside it or inside
// the layout of the row.
QWidget* FieldControl(QLayoutItem* item) {
  if (!item) return nullptr;
  if (QWidget* w = item->widget()) {
    if (TakesFocus(w)) return w;
    for (QWidget* child : w->findChildren<QWidget*>())
      if (TakesFocus(child)) return child;
    return nullptr;
  }
  if (QLayout* layout = item->layout()) {
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* found = FieldControl(layout->itemAt(i))) return found;
  }
  return nullptr;
}

}  // namespace

void LinkFormLabels(QWidget* root) {
  if (!root) return;
  for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
    for (int row = 0; row < form->rowCount(); ++row) {
      QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
      auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
      // A buddy that takes no focus (a panel holding the field) gives the reader nothing.
      if (!label || (label->buddy() && TakesFocus(label->buddy()))) continue;
      QWidget* field = FieldControl(form->itemAt(row, QFormLayout::FieldRole));
      if (!field) continue;
      label->setBuddy(field);
      // Readers look for a buddy label only beside the control; one inside a panel of
      // its row gets the label's text as its name.
      if (field->parentWidget() != label->parentWidget() && field->accessibleName().isEmpty())
        field->setAccessibleName(QString(label->text()).remove(QLatin1Char('&')));
    }
  }
}
