#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "Session manager": the stored profiles with Host and Port, and the commands to
// add, edit, delete and rename them. Closes with OK (Connect, or a double-click on a
// row) once a profile is chosen; the caller connects SelectedSession(). Reports every
// change of the stored profiles through SessionsChanged so the start page can reload.
// Created for one command and freed when it ends.
class TfrmSessions final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmSessions)

 public:
  explicit TfrmSessions(QWidget* parent = nullptr);
  // The list and its Add, Edit, Delete and Rename buttons as a panel inside another
  // window (the Settings dialog's "Connections" page): no Help, Connect or Cancel, and a
  // double-click edits the profile.
  static TfrmSessions* CreatePanel(QWidget* parent);

  // The profile of the selected row; empty when none.
  QString SelectedSession() const;
  // Refills the list from the store, keeping 'select' selected when it is listed.
  void Reload(const QString& select = QString());
  QTreeWidget* List() const { return m_list; }

  void AddSession();
  void EditSession();
  void DeleteSession();
  void RenameSession();

 signals:
  void SessionsChanged();

 private:
  void UpdateButtons();
  void OnItemChanged(QTreeWidgetItem* item, int column);

  QTreeWidget* m_list = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_edit = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_rename = nullptr;
  QPushButton* m_connect = nullptr;
  bool m_filling = false;
  bool m_embedded = false;
};

// Where an add-profile dialog is started from: the Session manager's Add keeps "Use
// default charset" on and the SSH page's MySQL port; File > Add connection and the
// start page start with both cleared.
enum class TAddSessionOrigin { SessionManager, MenuOrStartPage };

// The connection dialog in its add mode; on OK the profile is stored under its friendly
// name. An empty name or the name of an existing profile is refused with a message and
// the dialog comes back with everything typed. The stored name, or empty when cancelled.
QString RunAddSessionDialog(QWidget* parent, TAddSessionOrigin origin);
// The connection dialog in its edit mode for a stored profile; on OK the new values
// replace it (under the possibly changed name, written before the old key goes). The
// stored name, or empty when cancelled.
QString RunEditSessionDialog(QWidget* parent, const QString& name);
// Asks the catalog's question (messageKey: "msgConfirmDeleteSession" or
// "msgConfirmDeleteConnection") and on Yes deletes the profile. True when deleted.
bool AskDeleteSession(QWidget* parent, const QString& name, const char* messageKey);
// Applies an in-place rename; shows why when it is refused. True when renamed.
bool ApplySessionRename(QWidget* parent, const QString& oldName, const QString& newName);
// "Put shortcut on desktop"; shows why when it fails. True when written.
bool PutSessionShortcut(QWidget* parent, const QString& name);
