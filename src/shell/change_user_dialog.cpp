#include "change_user_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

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
  m_newUser->setMaxLength(128);
  m_newPassword = new QLineEdit(this);
  m_newPassword->setObjectName(QStringLiteral("edtNewPassword"));
  m_newPassword->setEchoMode(QLineEdit::Password);
  m_newPassword->setMaxLength(512);
  m_overwrite = new QCheckBox(QStringLiteral("Overwrite session settings "), this);
  m_overwrite->setObjectName(QStringLiteral("chkOverwriteSession"));
  m_overwrite->setEnabled(canOverwriteSession);
  form->addRow(QStringLiteral("Current user"), current);
  form->addRow(QStringLiteral("New user name"), m_newUser);
  form->addRow(QStringLiteral("New Password"), m_newPassword);
  form->addRow(m_overwrite);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

QString TfrmChangeUser::NewUser() const { return m_newUser->text(); }
QString TfrmChangeUser::NewPassword() const { return m_newPassword->text(); }
bool TfrmChangeUser::OverwriteSession() const { return m_overwrite->isEnabled() && m_overwrite->isChecked(); }
