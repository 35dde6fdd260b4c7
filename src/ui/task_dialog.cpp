#include "ui/task_dialog.h"

#include <QGridLayout>
#include <QSpacerItem>

#include "ui/window_translation.h"

QMessageBox::StandardButton ShowTaskDialog(QWidget* parent, const QString& title, const QString& instruction,
                                           const QString& content, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, QString(), buttons, parent);
  box.setObjectName(QStringLiteral("TaskDialog"));
  box.setTextFormat(Qt::PlainText);
  box.setText(instruction);
  box.setInformativeText(content);
  // The box is as wide as its short instruction; long content would wrap into a thin
  // column below it. A floor on the width keeps it readable.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(440, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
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
