/*
 * Asks a question with a check box and composes the loss texts that go into such questions.
 * AskConfirmation builds a TfrmConfirm, runs it modally and copies the check box state back only
 * on OK. WithLoss appends a loss paragraph taken from DatabaseLoss or TableRowsLoss. Those two
 * read only what the schema model already holds and return empty text when they cannot tell.
 */
#include "ddl/confirm_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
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
  // The "&" lets Alt+O press OK, its keyboard way in since Return goes to Cancel.
  m_ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_ok->setAccessibleName(QStringLiteral("OK"));
  // Every question here destroys something: Return and Enter answer Cancel, and OK
  // takes a click or its own key.
  m_ok->setAutoDefault(false);
  m_cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  m_cancel->setAccessibleName(QStringLiteral("Cancel"));
  m_cancel->setDefault(true);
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
  // Focus goes to Cancel as the last step, so both the default and the initial focus are Cancel.
  m_cancel->setFocus();
}

bool TfrmConfirm::Checked() const { return m_check->isChecked(); }

bool AskConfirmation(QWidget* parent, const QString& caption, const QString& message, bool* sqlOnly,
                     const QString& checkCaption) {
  // A null sqlOnly starts the box unticked and is never written.
  TfrmConfirm dialog(caption, message, sqlOnly && *sqlOnly, checkCaption, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // On Cancel the caller's flag is left as it was.
  if (sqlOnly) *sqlOnly = dialog.Checked();
  return true;
}

QString WithLoss(const QString& question, const QString& loss) {
  // For example, "Drop t?" with the loss "about 5 rows ..." gives the two texts joined by a blank
  // line; an empty loss leaves the question alone.
  return loss.isEmpty() ? question : question + QStringLiteral("\n\n") + loss;
}

QString DatabaseLoss(const TMySQLDatabase* database) {
  // A database whose table list was not loaded reports nothing, rather than zero tables.
  if (!database || !database->Loaded) return QString();
  return QStringLiteral("It holds %1 tables and views; they and their rows will be lost.").arg(database->Count());
}

QString TableRowsLoss(const TMySQLTable* table, TLoss loss) {
  // Views, and tables whose status row was not read, get no loss text.
  if (!table || table->IsView || !table->StatusLoaded) return QString();
  bool number = false;
  const qulonglong rows = table->Status.Rows.trimmed().toULongLong(&number);
  // A Rows text that is empty or not a whole number gives no loss text; " 1200 " gives "about 1200
  // rows".
  if (!number) return QString();
  // The status row's count is exact for some engines and an estimate for others.
  return (loss == TLoss::Rows ? QStringLiteral("The table holds about %1 rows; they will be lost.")
                              : QStringLiteral("The field's values in about %1 rows will be lost."))
      .arg(rows);
}
