#pragma once

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QString;

// Parts every structure dialog has. The "Do not execute SQL" box: ticked, the statement
// goes into the SQL editor instead of to the server.
QCheckBox* NewDoNotExecuteBox();

// OK and Cancel, named for the language files and screen readers, answering the dialog;
// with a help topic also "Help", which opens that page of the shipped help.
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog);
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog, const QString& helpTopic);

// Opens a page of the shipped help ("Indexes.htm") in the desktop's browser.
void OpenHelpTopic(const QString& topic);
