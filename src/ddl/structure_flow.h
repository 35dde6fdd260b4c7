#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class TSession;
class TWorkbench;

// The first text prefix + N (N = 1, 2, ...) that is not in names, letter case ignored.
QString ProposeName(const QString& prefix, const QStringList& names);

// A key's columns after the ticks of a check list changed: the names of order still
// ticked, in that order, then the other ticked names in list order.
QStringList KeepTickOrder(const QStringList& order, const QStringList& ticked);

// The path every structure command takes once its dialog was answered: with sqlOnly the
// statement goes into the SQL editor and nothing is sent; otherwise the statement (the
// lines joined with line breaks) is journalled and sent as one statement through the
// session's flow, the success line is written, a failure is reported with its text, and
// the server's warnings are loaded. True when the statement ran and succeeded.
bool RunStructure(TSession& session, TWorkbench& workbench, const QStringList& lines, bool sqlOnly,
                  const QString& successLine);

// A structure dialog answered until its statement ran: a statement the server refuses
// opens the dialog again with everything typed, "SQL only" ends after one answer.
// build gives the statement lines of the dialog's input (none: nothing changed, nothing
// is sent); done runs after a success.
template <class Dialog, class Build, class Done>
void RunStructureDialog(TSession& session, TWorkbench& workbench, Dialog& dialog, const QString& successLine,
                        Build build, Done done) {
  while (dialog.exec() == QDialog::Accepted) {
    const QStringList lines = build();
    if (lines.isEmpty()) return;  // accepted without a change: nothing to send
    if (RunStructure(session, workbench, lines, dialog.DoNotExecute(), successLine)) {
      done();
      return;
    }
    if (dialog.DoNotExecute()) return;
  }
}
