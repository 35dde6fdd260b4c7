/*
 * Provides the Session manager dialog and the free functions that run the connection dialog and
 * change stored profiles. RunAddSessionDialog and RunEditSessionDialog go through RunUntilStored,
 * which reopens the dialog until the store accepts the values or the user cancels. The delete,
 * rename and shortcut functions show a message on failure and return whether they succeeded.
 * TfrmSessions fills its list from SessionListEntries and keeps each profile's stored name in
 * column 0's UserRole, so an in-place rename can be compared with it. Each successful change
 * reloads the list and emits SessionsChanged. m_filling mutes itemChanged while Reload fills the
 * list, and m_embedded, set by CreatePanel, makes a double-click edit instead of accept.
 */
#include "shell/session_manager.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/catalog.h"
#include "core/session_store.h"
#include "platform/desktop_shortcut.h"
#include "settings/app_settings.h"
#include "shell/connection_dialog.h"
#include "shell/main_window.h"
#include "ui/list_columns.h"
#include "ui/window_translation.h"

namespace {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // With auto-default off, a focused button does not take Enter; only the button made default
  // explicitly does.
  button->setAutoDefault(false);
  return button;
}

void ShowError(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, Catalog::DialogTexts().captions[Catalog::dcError], text);
}

// Runs the connection dialog until it is cancelled or its values are stored; 'store'
// returns the error to show (the dialog then comes back with everything typed).
QString RunUntilStored(TDialog& dialog, const std::function<TSessionStoreResult(const QString&)>& store) {
  // Each refusal goes round the loop and calls exec on the same dialog again, so everything typed
  // is still there.
  while (dialog.exec() == QDialog::Accepted) {
    const QString name = dialog.FriendlyName();
    // An empty friendly name is refused before the store is asked.
    if (name.isEmpty()) {
      ShowError(&dialog, QStringLiteral("Enter a friendly name for the connection."));
      continue;
    }
    const TSessionStoreResult result = store(name);
    if (!result) {
      ShowError(&dialog, result.error);
      continue;
    }
    // The profile is already stored here, so the password warning is shown over the dialog's
    // parent and the name is still returned.
    if (!result.passwordsKept)
      ShowError(dialog.parentWidget(),
                QStringLiteral("The connection \"%1\" was saved, but its password could not be kept: %2")
                    .arg(name, result.secretNote));
    return name;
  }
  // Cancel gives an empty string, which callers take as nothing stored.
  return QString();
}

}  // namespace

QString RunAddSessionDialog(QWidget* parent, TAddSessionOrigin origin) {
  TDialog dialog(TDialog::Mode::Add, parent);
  if (origin == TAddSessionOrigin::SessionManager) {
    // From the Session manager the dialog keeps the default charset and the SSH page's
    // MySQL port, which the add mode clears for the other entries.
    if (auto* useDefault = dialog.findChild<QCheckBox*>(QStringLiteral("chkDefaultCharset")))
      useDefault->setChecked(true);
    if (auto* mysqlPort = dialog.findChild<QLineEdit*>(QStringLiteral("edtSSHMySQLPort")))
      mysqlPort->setText(QStringLiteral("3306"));
  }
  // The dialog is told to show its note when the store cannot keep passwords.
  dialog.SetPasswordNotKeptNote(!SessionStore::PasswordsCanBeKept());
  return RunUntilStored(dialog, [&dialog](const QString& name) {
    // In add mode an existing name is refused with a result marked not ok, and the store is not
    // called.
    if (SessionExists(name)) {
      TSessionStoreResult refused;
      refused.ok = false;
      refused.error = QStringLiteral("A connection named \"%1\" already exists. Choose another name.").arg(name);
      return refused;
    }
    return WriteSessionProfile(name, dialog.Profile());
  });
}

QString RunEditSessionDialog(QWidget* parent, const QString& name) {
  // The profile is read before the dialog opens; a missing one is reported and gives an empty
  // result without a dialog.
  const TSessionRead read = ReadSessionProfile(name);
  if (!read.exists) {
    ShowError(parent, QStringLiteral("There is no connection named \"%1\".").arg(name));
    return QString();
  }
  TDialog dialog(TDialog::Mode::Edit, parent);
  dialog.SetProfile(name, read.profile);
  // The note also shows when the existing profile's passwords could not be read.
  dialog.SetPasswordNotKeptNote(!read.passwordsKnown || !SessionStore::PasswordsCanBeKept());
  return RunUntilStored(dialog, [&](const QString& newName) {
    // The old name is the key being replaced, and whether its passwords were known is passed on
    // with the new values.
    return ReplaceSessionProfile(name, newName, dialog.Profile(), read.passwordsKnown);
  });
}

bool AskDeleteSession(QWidget* parent, const QString& name, const char* messageKey) {
  QMessageBox box(QMessageBox::Question, Catalog::DialogTexts().captions[Catalog::dcConfirmation],
                  Catalog::Format(messageKey, {name}), QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName(QStringLiteral("ConfirmDeleteSession"));
  // No is the default button, so pressing Enter does not delete.
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return false;
  // The profile is deleted only after Yes; a store failure is shown and counts as not deleted.
  const TSessionStoreResult result = DeleteSessionProfile(name);
  if (!result) {
    ShowError(parent, result.error);
    return false;
  }
  return true;
}

bool ApplySessionRename(QWidget* parent, const QString& oldName, const QString& newName) {
  const TSessionStoreResult result = RenameSessionProfile(oldName, newName);
  if (!result) ShowError(parent, result.error);
  return result.ok;
}

bool PutSessionShortcut(QWidget* parent, const QString& name) {
  QString error;
  // An empty result from Put means failure, with the reason in error.
  if (TDesktopShortcut::Put(name, &error).isEmpty()) {
    ShowError(parent, error);
    return false;
  }
  return true;
}

TfrmSessions::TfrmSessions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSessions"));
  setWindowTitle(QStringLiteral("Session manager"));
  // The fixed size holds for the dialog; CreatePanel lifts it again.
  setFixedSize(483, 386);

  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("lvSessions"));
  m_list->setAccessibleName(QStringLiteral("Connections"));
  m_list->setColumnCount(3);
  m_list->setHeaderLabels(
      {Catalog::Text("cptNameColumn"), Catalog::Text("cptHostColumn"), Catalog::Text("cptPortColumn")});
  m_list->setColumnWidth(0, 150);
  m_list->setColumnWidth(1, 120);
  m_list->setColumnWidth(2, 70);
  // The default widths are set first, then FitListColumns is given the list under "Sessions" with
  // the settings' columnWidths.
  FitListColumns(m_list, QStringLiteral("Sessions"), &Settings().columnWidths);
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only Rename opens the name for editing; a double-click chooses the row.
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

  m_add = NewButton(this, "btnAdd", QStringLiteral("Add"));
  m_edit = NewButton(this, "btnEdit", QStringLiteral("Edit"));
  m_delete = NewButton(this, "btnDelete", QStringLiteral("Delete"));
  m_rename = NewButton(this, "btnRename", QStringLiteral("Rename"));
  auto* help = NewButton(this, "btnHelp", QStringLiteral("Help"));
  m_connect = NewButton(this, "btnConnect", QStringLiteral("Connect"));
  auto* cancel = NewButton(this, "btnCancel", QStringLiteral("Cancel"));
  // Connect is the default button, so Enter closes the dialog with accept.
  m_connect->setDefault(true);

  auto* side = new QVBoxLayout;
  side->addWidget(m_add);
  side->addWidget(m_edit);
  side->addWidget(m_delete);
  side->addWidget(m_rename);
  side->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(m_list, 1);
  top->addLayout(side);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(help);
  bottom->addStretch(1);
  bottom->addWidget(m_connect);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);

  connect(m_add, &QPushButton::clicked, this, &TfrmSessions::AddSession);
  connect(m_edit, &QPushButton::clicked, this, &TfrmSessions::EditSession);
  connect(m_delete, &QPushButton::clicked, this, &TfrmSessions::DeleteSession);
  connect(m_rename, &QPushButton::clicked, this, &TfrmSessions::RenameSession);
  connect(m_connect, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [] { ShowHelpPage(QStringLiteral("Options/Connections management.htm")); });
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TfrmSessions::UpdateButtons);
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    // In a panel a double-click edits the profile; in the dialog it accepts, like Connect.
    if (m_embedded)
      EditSession();
    else
      accept();
  });
  connect(m_list, &QTreeWidget::itemChanged, this, &TfrmSessions::OnItemChanged);

  // The fixed texts first, then the catalog's, so the catalog's win.
  TranslateDialog(this);
  // This runs after TranslateDialog, so the catalog's caption for Connect replaces the fixed one.
  m_connect->setText(Catalog::Text("cptConnect"));
  // Reload runs after the signals are connected, so UpdateButtons starts with the buttons disabled
  // when nothing is selected.
  Reload();
}

TfrmSessions* TfrmSessions::CreatePanel(QWidget* parent) {
  auto* panel = new TfrmSessions(parent);
  // Plain widget flags make the dialog a child widget inside the parent, and the min and max sizes
  // undo setFixedSize.
  panel->setWindowFlags(Qt::Widget);
  panel->setMinimumSize(0, 0);
  panel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The buttons are found by their object names and only hidden, so their connections stay.
  for (const char* name : {"btnHelp", "btnConnect", "btnCancel"})
    if (auto* button = panel->findChild<QPushButton*>(QString::fromLatin1(name))) button->hide();
  panel->m_list->setColumnWidth(0, 250);
  panel->m_list->setColumnWidth(1, 160);
  panel->m_list->setColumnWidth(2, 70);
  panel->m_embedded = true;
  return panel;
}

QString TfrmSessions::SelectedSession() const {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  // The stored name comes from UserRole rather than the text, which an unfinished rename may
  // already have changed.
  return selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
}

void TfrmSessions::Reload(const QString& select) {
  // Adding items and setting their data emits itemChanged; m_filling keeps OnItemChanged from
  // taking that as a rename.
  m_filling = true;
  m_list->clear();
  for (const TSessionListEntry& row : SessionListEntries()) {
    auto* item = new QTreeWidgetItem(m_list, {row.name, row.host, row.port});
    item->setData(0, Qt::UserRole, row.name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The selection is restored by name; an empty select leaves no row selected.
    if (!select.isEmpty() && row.name == select) {
      m_list->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  m_filling = false;
  UpdateButtons();
}

void TfrmSessions::UpdateButtons() {
  const bool chosen = !m_list->selectedItems().isEmpty();
  // Connect also needs a chosen row, so the dialog cannot be accepted with nothing to connect to.
  for (QPushButton* b : {m_edit, m_delete, m_rename, m_connect}) b->setEnabled(chosen);
}

void TfrmSessions::AddSession() {
  const QString name = RunAddSessionDialog(this, TAddSessionOrigin::SessionManager);
  if (name.isEmpty()) return;
  // The list is reloaded before SessionsChanged is emitted, with the new profile selected.
  Reload(name);
  emit SessionsChanged();
}

void TfrmSessions::EditSession() {
  const QString old = SelectedSession();
  if (old.isEmpty()) return;
  const QString name = RunEditSessionDialog(this, old);
  if (name.isEmpty()) return;
  Reload(name);
  emit SessionsChanged();
}

void TfrmSessions::DeleteSession() {
  const QString name = SelectedSession();
  // The question is only asked when a row is selected; afterwards nothing stays selected.
  if (name.isEmpty() || !AskDeleteSession(this, name, "msgConfirmDeleteSession")) return;
  Reload();
  emit SessionsChanged();
}

void TfrmSessions::RenameSession() {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  // This only opens the editor on column 0; the new name arrives through OnItemChanged when
  // editing ends.
  if (!selected.isEmpty()) m_list->editItem(selected.first(), 0);
}

void TfrmSessions::OnItemChanged(QTreeWidgetItem* item, int column) {
  // Changes made while filling, and changes to other columns, are ignored.
  if (m_filling || column != 0) return;
  const QString old = item->data(0, Qt::UserRole).toString();
  const QString typed = item->text(0);
  // Committing an unchanged name does nothing.
  if (typed == old) return;
  // The list is rebuilt after the edit ends, not inside the item's own change signal.
  QMetaObject::invokeMethod(
      this,
      [this, old, typed] {
        const bool renamed = ApplySessionRename(this, old, typed);
        // On refusal the reload restores the old text. For example, renaming "A" to "B" when the
        // store refuses leaves "A" listed and selected.
        Reload(renamed ? typed : old);
        if (renamed) emit SessionsChanged();
      },
      Qt::QueuedConnection);
}
