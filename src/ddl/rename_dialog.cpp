/*
 * Asks for a new name, showing the old one read-only beside an edit of at most 64 characters. Each
 * change of the edit runs Check, which looks the text up in the list of taken names with letter
 * case ignored. A taken name turns red and shows a warning. OK is enabled only for a name that is
 * not empty, not taken and not the old name. AskNewName runs the dialog modally, seeds the
 * do-not-execute box from the caller and writes the answers back only when the user presses OK.
 */
#include "ddl/rename_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

TfrmSaferRename::TfrmSaferRename(const QString& groupCaption, const QString& oldName, const QStringList& existing,
                                 QWidget* parent)
    : QDialog(parent), m_group(groupCaption), m_oldName(oldName), m_existing(existing) {
  setObjectName(QStringLiteral("frmSaferRename"));
  setWindowTitle(Catalog::Text("cptRename"));
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  auto* main = new QWidget;
  auto* form = new QFormLayout(main);
  auto* old = new QLineEdit(oldName);
  old->setObjectName(QStringLiteral("edOldName"));
  old->setReadOnly(true);
  old->setAccessibleName(QStringLiteral("Old name"));
  m_newName = new QLineEdit;
  m_newName->setObjectName(QStringLiteral("edNewName"));
  m_newName->setAccessibleName(QStringLiteral("New name"));
  m_newName->setMaxLength(64);
  m_warning = new QLabel;
  m_warning->setObjectName(QStringLiteral("lblWarning"));
  m_warning->setAccessibleName(QStringLiteral("Warning"));
  form->addRow(QStringLiteral("Old name"), old);
  form->addRow(QStringLiteral("New name"), m_newName);
  form->addRow(m_warning);
  pages->addTab(main, QStringLiteral("Main"));
  auto* additional = new QWidget;
  auto* additionalLayout = new QVBoxLayout(additional);
  m_doNotExecute = NewDoNotExecuteBox();
  additionalLayout->addWidget(m_doNotExecute);
  additionalLayout->addStretch();
  pages->addTab(additional, QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  // Connected before the edit is seeded with the old name, so that setText below already runs
  // Check.
  connect(m_newName, &QLineEdit::textChanged, this, &TfrmSaferRename::Check);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  TranslateDialog(this);
  // The old name to start from, selected: typing replaces it, a key moves into it.
  m_newName->setText(oldName);
  m_newName->selectAll();
  // setText emits no change signal when the old name is empty, so Check runs here as well to set
  // OK and the warning in every case.
  Check();
  m_newName->setFocus();
}

QString TfrmSaferRename::NewName() const { return m_newName->text(); }
bool TfrmSaferRename::DoNotExecute() const { return m_doNotExecute->isChecked(); }
QString TfrmSaferRename::WarningText() const { return m_warning->text(); }

void TfrmSaferRename::Check() {
  const QString name = m_newName->text();
  // Whole-name match with case ignored: with "orders" in the list, "ORDERS" is taken while "order"
  // is not.
  const bool taken = m_existing.contains(name, Qt::CaseInsensitive);
  m_newName->setStyleSheet(taken ? QStringLiteral("color: red") : QString());
  // With group caption "Table" and the text "Items", the warning reads: Table "Items" already
  // exists.
  m_warning->setText(taken ? m_group + QStringLiteral(" \"") + name + QStringLiteral("\" already exists") : QString());
  // The old-name test also ignores case, so renaming "Orders" to "orders" keeps OK disabled: a
  // change of letter case alone is refused.
  m_ok->setEnabled(!name.isEmpty() && name.compare(m_oldName, Qt::CaseInsensitive) != 0 && !taken);
}

bool AskNewName(QWidget* parent, const QString& groupCaption, bool* doNotExecute, QString* newName,
                const QString& oldName, const QStringList& existing) {
  TfrmSaferRename dialog(groupCaption, oldName, existing, parent);
  // Either output pointer may be null; a given doNotExecute supplies the box's starting state.
  if (doNotExecute) dialog.DoNotExecuteBox()->setChecked(*doNotExecute);
  // On Cancel the function returns before writing, so both outputs keep what the caller put in
  // them.
  if (dialog.exec() != QDialog::Accepted) return false;
  if (doNotExecute) *doNotExecute = dialog.DoNotExecute();
  if (newName) *newName = dialog.NewName();
  return true;
}
