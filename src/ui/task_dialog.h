#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A message with a title, a main instruction and content below it, in the manner of a
// task dialog. Returns the button pressed.
QMessageBox::StandardButton ShowTaskDialog(QWidget* parent, const QString& title, const QString& instruction,
                                           const QString& content, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The program's message box: window title and button captions from the language file.
QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
