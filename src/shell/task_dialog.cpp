/*
 * Shows a QMessageBox with a plain-text main instruction and secondary content, and returns the
 * standard button that was chosen.
 */
#include "task_dialog.h"

QMessageBox::StandardButton ShowTaskDialog(QWidget* parent, const QString& title, const QString& instruction,
                                           const QString& content, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, QString(), buttons, parent);
  box.setObjectName(QStringLiteral("TaskDialog"));
  box.setTextFormat(Qt::PlainText);
  box.setText(instruction);
  box.setInformativeText(content);
  // exec returns the chosen standard button's value.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
