/*
 * Builds a form that shows the current user and asks for a new user name and password, with an
 * optional checkbox for overwriting session settings. The caller runs the dialog and reads the
 * entered values through the getters afterwards; nothing is checked or sent here.
 */
#include "shell/change_user_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/window_translation.h"

TfrmChangeUser::TfrmChangeUser(const QString& currentUser, bool canOverwriteSession, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmChangeUser"));
  setWindowTitle(QStringLiteral("Change user"));
  auto* form = new QFormLayout(this);
  auto* current = new QLineEdit(currentUser, this);
  current->setObjectName(QStringLiteral("edtCurrentUser"));
  current->setReadOnly(true);
  m_newUser = new QLineEdit(this);
  m_newUser->setObjectName(QStringLiteral("edtNewUser"));
  // 128 and 512 cap the input lengths of the name and password fields.
  m_newUser->setMaxLength(128);
  m_newPassword = new QLineEdit(this);
  m_newPassword->setObjectName(QStringLiteral("edtNewPassword"));
  m_newPassword->setEchoMode(QLineEdit::Password);
  m_newPassword->setMaxLength(512);
  m_overwrite = new QCheckBox(QStringLiteral("Overwrite session settings "), this);
  m_overwrite->setObjectName(QStringLiteral("chkOverwriteSession"));
  // When the caller forbids overwriting, the box stays disabled and OverwriteSession reports false
  // even if it was ticked.
  m_overwrite->setEnabled(canOverwriteSession);
  // Named so that a language file can address them.
  auto addRow = [this, form](const char* name, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name));
    // The buddy lets a translated caption with a mnemonic move the focus to its field.
    label->setBuddy(field);
    form->addRow(label, field);
  };
  addRow("lblCurrentUser", QStringLiteral("Current user"), current);
  addRow("lblNewUser", QStringLiteral("New user name"), m_newUser);
  addRow("lblNewPassword", QStringLiteral("New Password"), m_newPassword);
  // The checkbox gets a row of its own, without a label.
  form->addRow(m_overwrite);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  // Runs after every widget is named and in place, so translation can reach all of them.
  TranslateDialog(this);
}

QString TfrmChangeUser::NewUser() const { return m_newUser->text(); }
QString TfrmChangeUser::NewPassword() const { return m_newPassword->text(); }
bool TfrmChangeUser::OverwriteSession() const { return m_overwrite->isEnabled() && m_overwrite->isChecked(); }
