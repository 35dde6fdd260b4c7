/*
 * Builds a dialog to pick a character-set variable, a global or local scope and a new value, and
 * turns the choice into a statement. Refresh asks the caller's reader for the variable's current
 * value whenever the target or the scope changes, and preselects that value in the new-value list.
 * UpdateOk then enables OK only for a non-empty value that differs from the current one. When the
 * target list's current item carries data, that data overrides the variable name derived from the
 * item's text.
 */
#include "shell/charset_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/catalog.h"
#include "core/server_statements.h"
#include "ui/window_translation.h"

TfCharset::TfCharset(int versionClass, const QStringList& serverCharsets, ValueReader reader, QWidget* parent)
    : QDialog(parent), m_reader(std::move(reader)) {
  setObjectName(QStringLiteral("fCharset"));
  setWindowTitle(QStringLiteral("Change charset"));
  auto* form = new QFormLayout(this);
  m_target = new QComboBox(this);
  m_target->setObjectName(QStringLiteral("cbCharsetFor"));
  m_target->addItems({QStringLiteral("Client"), QStringLiteral("Connection"), QStringLiteral("Database"),
                      QStringLiteral("Results"), QStringLiteral("Server")});
  // Before version class 2 the target list stays disabled; it then starts on the single entry
  // inserted further down.
  m_target->setEnabled(versionClass >= 2);
  m_current = new QLineEdit(this);
  m_current->setObjectName(QStringLiteral("edtCurrentCharset"));
  m_current->setReadOnly(true);
  m_newCharset = new QComboBox(this);
  m_newCharset->setObjectName(QStringLiteral("cbNewCharset"));
  m_newCharset->addItems(serverCharsets);
  auto* scope = new QWidget(this);
  auto* scopeLayout = new QHBoxLayout(scope);
  scopeLayout->setContentsMargins(0, 0, 0, 0);
  m_global = new QRadioButton(QStringLiteral("Global"), scope);
  m_global->setObjectName(QStringLiteral("rbGlobal"));
  m_local = new QRadioButton(QStringLiteral("Local"), scope);
  m_local->setObjectName(QStringLiteral("rbLocal"));
  // Global is the starting scope; the two buttons share a parent, so they exclude each other.
  m_global->setChecked(true);
  scopeLayout->addWidget(m_global);
  scopeLayout->addWidget(m_local);
  // Named so that a language file can address them.
  auto addRow = [this, form](const char* name, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(field);
    form->addRow(label, field);
  };
  addRow("lblCharsetFor", QStringLiteral("Change charset for"), m_target);
  addRow("lblCurrentCharset", QStringLiteral("Current charset"), m_current);
  addRow("lblNewCharset", QStringLiteral("New charset"), m_newCharset);
  addRow("lblScope", QStringLiteral("Scope"), scope);
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(m_buttons);
  TranslateDialog(this);
  // Old servers have one variable. Its entry shows the catalog's "not available" text,
  // which a language file may word any way it likes, so the entry carries the name.
  if (versionClass < 2) m_target->insertItem(0, Catalog::Text("itemNotAvailable2"), QStringLiteral("character_set"));
  // Selecting index 0 before the signals are connected keeps the change from firing Refresh;
  // Refresh is called once at the end instead.
  m_target->setCurrentIndex(0);
  connect(m_target, &QComboBox::currentIndexChanged, this, &TfCharset::Refresh);
  // Only the Global button is watched: its toggled signal fires both on a switch to Local and on
  // the switch back.
  connect(m_global, &QRadioButton::toggled, this, &TfCharset::Refresh);
  connect(m_newCharset, &QComboBox::currentIndexChanged, this, &TfCharset::UpdateOk);
  Refresh();
}

QString TfCharset::VariableName() const {
  const QString fixed = m_target->currentData().toString();
  if (!fixed.isEmpty()) return fixed;
  // Without item data the name comes from the shown text, e.g. "Connection" gives
  // character_set_connection.
  return QStringLiteral("character_set_") + m_target->currentText().toLower();
}

bool TfCharset::GlobalScope() const { return m_global->isChecked(); }
QString TfCharset::NewCharset() const { return m_newCharset->currentText(); }

QString TfCharset::StatementText() const {
  return ServerSql::SetCharsetVariable(VariableName(), GlobalScope(), NewCharset());
}

void TfCharset::Refresh() {
  // With no reader the current value reads as empty.
  const QString value = m_reader ? m_reader(VariableName(), GlobalScope()) : QString();
  m_current->setText(value);
  const int at = m_newCharset->findText(value);
  // A value missing from the server's list leaves the previous selection in place.
  if (at >= 0) m_newCharset->setCurrentIndex(at);
  UpdateOk();
}

void TfCharset::UpdateOk() {
  // E.g. current "latin1" with "latin1" chosen disables OK; choosing "utf8" enables it.
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!NewCharset().isEmpty() && NewCharset() != m_current->text());
}
