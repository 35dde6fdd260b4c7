#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QString>

class QLabel;
class QVBoxLayout;

// One choice of a command-link dialog: its id, title, explanation, and whether it needs
// raised rights (it then carries the shield mark).
struct TCommandLink {
  int id = 0;
  QString title;
  QString subtitle;
  bool shield = false;
  bool isDefault = false;
};

// The access dialogs' choices (their ids are the ones the callers test).
enum TAccessChoice : int {
  acNone = 0,
  acModifyFile = 101,
  acModifyFolder = 102,
  acAbort = 104,
  acContinue = 105,
};

// A task dialog with command links: icon, main instruction, content, one button per
// choice (title, explanation, shield mark) stacked from top to bottom, and details behind
// "Show details". Exec() returns the chosen id, 0 when closed otherwise.
class TfrmVistaDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmVistaDialog)

 public:
  TfrmVistaDialog(QWidget* parent, const QString& title, QMessageBox::Icon icon, const QString& instruction,
                  const QString& content, const QString& details, const QList<TCommandLink>& links);
  int Choice() const { return m_choice; }
  // A link in the details opens the folder it names in the file manager.
  void SetDetailsLinksEnabled(bool on);

 private:
  int m_choice = acNone;
  QLabel* m_details = nullptr;
};

// The shield mark of a command that needs raised rights.
QIcon ShieldIcon();

// Starts grantwell on path with raised rights and waits for it; false (after saying why)
// when it could not be started. The result flag is cleared first.
bool RunAccessHelper(QWidget* parent, const QString& path);

// The "Protected directory" dialog when the server's data directory lies on this machine
// and this user cannot write it; "Ignore" silences it for that folder until exit.
void CheckDataDirectory(QWidget* parent, const QString& datadir);

// The "File warning" dialog after a write of path failed for lack of rights. Returns
// false when the calling command should end silently (Abort, or a repair that did not
// succeed); true to go on.
bool OfferFileAccessFix(QWidget* parent, const QString& path, const QString& error);
// True when a failed write of path is one the access repair may mend: the file or the
// folder it would go in exists on this machine and this user may not write it.
bool IsAccessDenied(const QString& path);
// Makes the "File warning" offer the answer to every failed file write of the program
// (Save to file, exports) whose cause is a lack of rights.
void InstallFileAccessFix();
