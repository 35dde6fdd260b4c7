#pragma once

#include <QList>
#include <QString>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QWidget;

// Parts every structure dialog has. The "Do not execute SQL" box: ticked, the statement
// goes into the SQL editor instead of to the server.
QCheckBox* NewDoNotExecuteBox();

// OK and Cancel, named for the language files and screen readers, answering the dialog;
// with a help topic also "Help", which opens that page of the shipped help.
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog);
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog, const QString& helpTopic);

// Opens a page of the shipped help ("Indexes.htm") in the desktop's browser.
void OpenHelpTopic(const QString& topic);

// The "Additional" page of the structure dialogs: a group with the explanation (none
// when empty) above the boxes given ("Do not execute SQL" first). The names, when given,
// are the group's and the explanation's object names (the language files' keys).
QWidget* NewOptionsPage(const QString& groupCaption, const QString& explanation, const QList<QWidget*>& boxes,
                        const QString& groupName = QString(), const QString& explanationName = QString());
// The usual explanation of "Do not execute SQL".
QString DoNotExecuteExplanation();
