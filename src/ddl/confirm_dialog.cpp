#include "ddl/confirm_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/window_translation.h"

TfrmConfirm::TfrmConfirm(const QString& caption, const QString& message, bool checked, const QString& checkCaption,
                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmConfirm"));
  setWindowTitle(caption);
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setAccessibleName(QStringLiteral("Question"));
  auto* text = new QLabel(message);
  text->setObjectName(QStringLiteral("lblMessage"));
  text->setWordWrap(true);
  text->setAccessibleName(QStringLiteral("Message"));
  m_check = new QCheckBox(checkCaption);
  m_check->setObjectName(QStringLiteral("chkSqlOnly"));
  m_check->setChecked(checked);
  m_check->setAccessibleName(checkCaption);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setAccessibleName(QStringLiteral("OK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setAccessibleName(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_check);
  layout->addWidget(buttons);
  TranslateDialog(this);
}

bool TfrmConfirm::Checked() const { return m_check->isChecked(); }

bool AskConfirmation(QWidget* parent, const QString& caption, const QString& message, bool* sqlOnly,
                     const QString& checkCaption) {
  TfrmConfirm dialog(caption, message, sqlOnly && *sqlOnly, checkCaption, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (sqlOnly) *sqlOnly = dialog.Checked();
  return true;
}
