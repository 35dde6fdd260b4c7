#pragma once

class QCheckBox;
class QDialog;
class QDialogButtonBox;

// Parts every structure dialog has. The "Do not execute SQL" box: ticked, the statement
// goes into the SQL editor instead of to the server.
QCheckBox* NewDoNotExecuteBox();

// OK and Cancel, named for the language files and screen readers, answering the dialog.
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog);
