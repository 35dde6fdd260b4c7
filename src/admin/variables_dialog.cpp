/*
 * Builds the "Edit variable" dialog. The Main page shows the variable's name, its scope and its
 * read-only old value above an editable new value. The Additional page holds the "do not execute"
 * box. Check is rerun whenever the new value or the box changes, and it decides whether OK is
 * enabled. NewValue and DoNotExecute read the choices once the dialog is done.
 */
#include "admin/variables_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

TfrmEditVariable::TfrmEditVariable(const QString& name, const QString& scope, const QString& value, QWidget* parent)
    : QDialog(parent), m_oldValue(value) {
  setObjectName(QStringLiteral("frmEditVariable"));
  setWindowTitle(QStringLiteral("Edit variable"));
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  auto* main = new QWidget;
  auto* form = new QFormLayout(main);
  auto* nameLabel = new QLabel(name);
  nameLabel->setObjectName(QStringLiteral("lblVariableName"));
  nameLabel->setAccessibleName(QStringLiteral("Variable"));
  // Plain text, so the variable name is always shown literally and is never read as rich text.
  nameLabel->setTextFormat(Qt::PlainText);
  nameLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
  auto* scopeLabel = new QLabel(QStringLiteral("Scope: ") + scope);
  scopeLabel->setObjectName(QStringLiteral("lblScope"));
  scopeLabel->setAccessibleName(QStringLiteral("Scope"));
  auto* old = new QLineEdit(value);
  old->setObjectName(QStringLiteral("edOldValue"));
  old->setAccessibleName(QStringLiteral("Old value"));
  old->setReadOnly(true);
  m_newValue = new QLineEdit(value);
  m_newValue->setObjectName(QStringLiteral("edNewValue"));
  m_newValue->setAccessibleName(QStringLiteral("New value"));
  form->addRow(nameLabel);
  form->addRow(scopeLabel);
  form->addRow(QStringLiteral("Old value"), old);
  form->addRow(QStringLiteral("New value"), m_newValue);
  pages->addTab(main, QStringLiteral("Main"));
  m_doNotExecute = NewDoNotExecuteBox();
  pages->addTab(NewOptionsPage(QStringLiteral("Options"), DoNotExecuteExplanation(), {m_doNotExecute}),
                QStringLiteral("Additional"));
  auto* buttons = NewOkCancelButtons(this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  connect(m_newValue, &QLineEdit::textChanged, this, &TfrmEditVariable::Check);
  connect(m_doNotExecute, &QCheckBox::toggled, this, &TfrmEditVariable::Check);
  TranslateDialog(this);
  // Sets the starting OK state. Because the new value begins equal to the old one, OK starts
  // disabled unless the box is checked.
  Check();
  // Selecting the whole text lets typing replace the old value at once.
  m_newValue->selectAll();
  m_newValue->setFocus();
}

QString TfrmEditVariable::NewValue() const { return m_newValue->text(); }
bool TfrmEditVariable::DoNotExecute() const { return m_doNotExecute->isChecked(); }

void TfrmEditVariable::Check() {
  const QString value = m_newValue->text();
  // OK needs a non-empty value that differs from the old one, or the box checked. For example,
  // with old value "100": new "" is disabled, new "100" is disabled, new "200" is enabled, and any
  // value is enabled once the box is ticked.
  m_ok->setEnabled((!value.isEmpty() && value != m_oldValue) || m_doNotExecute->isChecked());
}
