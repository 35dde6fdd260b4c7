#include "ui/task_dialog.h"

#include "ui/window_translation.h"

QMessageBox::StandardButton ShowTaskDialog(QWidget* parent, const QString& title, const QString& instruction,
                                           const QString& content, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, QString(), buttons, parent);
  box.setObjectName(QStringLiteral("TaskDialog"));
  box.setTextFormat(Qt::PlainText);
  box.setText(instruction);
  box.setInformativeText(content);
  ApplyDialogTexts(&box);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, DialogCaption(icon), text, buttons, parent);
  box.setObjectName(QStringLiteral("MessageDialog"));
  box.setTextFormat(Qt::PlainText);
  ApplyDialogTexts(&box);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
