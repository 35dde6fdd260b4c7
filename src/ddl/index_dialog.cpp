/*
 * Builds the index dialog and keeps m_order, the ticked columns in key order. Every tick change
 * runs OnColumnTicked, which rebuilds m_order and opens "Character count" only for a single
 * prefixable column. It also enables OK only when there is a name and at least one column. Callers
 * fill it with SetPlace, SetColumns and then TickColumns and the setters, and read it with
 * Index().
 */
#include "ddl/index_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ddl/structure_flow.h"
#include "ui/window_translation.h"

TfrmIndex::TfrmIndex(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmIndex"));
  auto named = [](QWidget* w, const char* object, const QString& accessible) {
    w->setObjectName(QLatin1String(object));
    w->setAccessibleName(accessible);
  };
  m_name = new QLineEdit;
  named(m_name, "edIndexName", QStringLiteral("Index name"));
  m_name->setMaxLength(64);
  // Index names accept only ASCII letters, digits and underscore, at most 64 characters.
  m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z_]*")), this));
  m_database = new QComboBox;
  named(m_database, "cbDatabase", QStringLiteral("Database"));
  m_database->setEnabled(false);
  m_table = new QComboBox;
  named(m_table, "cbTable", QStringLiteral("Table"));
  m_table->setEnabled(false);
  m_columns = new QListWidget;
  named(m_columns, "lbFields", QStringLiteral("Fields"));
  // Digits only, so the text is either empty or an unsigned number. Index() turns an empty or
  // overflowing value into 0.
  m_subPart = new QLineEdit(QStringLiteral("0"));
  named(m_subPart, "edCharCount", QStringLiteral("Character count"));
  m_subPart->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  m_subPartLabel = new QLabel(QStringLiteral("(0 for All)"));
  m_kind = new QComboBox;
  named(m_kind, "cbCreateAs", QStringLiteral("Create as"));
  // SetKind, SetMethod and Index() cast between item index and enum value, so these item orders
  // must follow the order of TCreateIndexType and TIndexType.
  m_kind->addItems({QStringLiteral("KEY"), QStringLiteral("UNIQUE KEY"), QStringLiteral("FULLTEXT KEY"),
                    QStringLiteral("SPATIAL KEY")});
  m_method = new QComboBox;
  named(m_method, "cbIndexType", QStringLiteral("Index type"));
  m_method->addItems({QStringLiteral("(default)"), QStringLiteral("BTREE"), QStringLiteral("FULLTEXT"),
                      QStringLiteral("HASH"), QStringLiteral("RTREE")});
  m_doNotExecute = NewDoNotExecuteBox();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Index name"), m_name);
  form->addRow(QStringLiteral("Database"), m_database);
  form->addRow(QStringLiteral("Table"), m_table);
  form->addRow(QStringLiteral("Fields"), m_columns);
  auto* count = new QHBoxLayout;
  count->addWidget(m_subPart);
  count->addWidget(m_subPartLabel);
  form->addRow(QStringLiteral("Character count"), count);
  form->addRow(QStringLiteral("Create as"), m_kind);
  form->addRow(QStringLiteral("Index type"), m_method);
  form->addRow(m_doNotExecute);
  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Indexes.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  connect(m_columns, &QListWidget::itemChanged, this, &TfrmIndex::OnColumnTicked);
  connect(m_name, &QLineEdit::textChanged, this,
          [this] { m_ok->setEnabled(!m_name->text().isEmpty() && !m_order.isEmpty()); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  TranslateDialog(this);
  // OK starts disabled because the dialog has neither a name nor a ticked column yet.
  m_ok->setEnabled(false);
}

void TfrmIndex::SetPlace(const QStringList& databases, const QString& database, const QStringList& tables,
                         const QString& table) {
  m_database->clear();
  m_database->addItems(databases);
  // findText gives -1 for a name not in the list, which leaves the box showing nothing.
  m_database->setCurrentIndex(m_database->findText(database));
  m_table->clear();
  m_table->addItems(tables);
  m_table->setCurrentIndex(m_table->findText(table));
}

void TfrmIndex::SetColumns(const QStringList& names, const QList<bool>& prefixable) {
  // Blocks itemChanged while the items are rebuilt. After the list is complete, OnColumnTicked
  // runs once to recompute the state.
  const QSignalBlocker block(m_columns);
  m_columns->clear();
  m_order.clear();
  for (int i = 0; i < names.size(); ++i) {
    auto* item = new QListWidgetItem(names.at(i), m_columns);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // A prefixable list shorter than names marks the remaining columns not prefixable.
    item->setData(Qt::UserRole, prefixable.value(i, false));
  }
  OnColumnTicked();
}

void TfrmIndex::TickColumns(const QStringList& names) {
  {
    // The ticks are set with signals blocked so that OnColumnTicked does not run per item; m_order
    // is set from names just below.
    const QSignalBlocker block(m_columns);
    for (const QString& name : names)
      for (int i = 0; i < m_columns->count(); ++i)
        if (m_columns->item(i)->text() == name) m_columns->item(i)->setCheckState(Qt::Checked);
  }
  // Key order follows names, skipping names not in the list and repeated names. For example, names
  // {b, a, b} give m_order {b, a}.
  m_order.clear();
  for (const QString& name : names)
    for (int i = 0; i < m_columns->count(); ++i)
      if (m_columns->item(i)->text() == name && !m_order.contains(name)) m_order << name;
  OnColumnTicked();
}

void TfrmIndex::OnColumnTicked() {
  // The key keeps the order the columns were ticked in; unticked ones leave it.
  QStringList ticked;
  for (int i = 0; i < m_columns->count(); ++i)
    if (m_columns->item(i)->checkState() == Qt::Checked) ticked << m_columns->item(i)->text();
  m_order = KeepTickOrder(m_order, ticked);
  // The key-part length applies only to a one-column key. For example, a single ticked VARCHAR
  // column flagged prefixable opens the field; ticking a second column closes it.
  bool prefixable = false;
  if (m_order.size() == 1)
    for (int i = 0; i < m_columns->count(); ++i)
      if (m_columns->item(i)->text() == m_order.first()) prefixable = m_columns->item(i)->data(Qt::UserRole).toBool();
  // With nothing ticked the field stays open, so it is not greyed out before the user picks a
  // column.
  const bool open = m_order.isEmpty() || prefixable;
  m_subPart->setEnabled(open);
  m_subPartLabel->setEnabled(open);
  m_ok->setEnabled(!m_name->text().isEmpty() && !m_order.isEmpty());
}

void TfrmIndex::SetIndexName(const QString& name) { m_name->setText(name); }
void TfrmIndex::SetKind(TCreateIndexType kind) { m_kind->setCurrentIndex(static_cast<int>(kind)); }
void TfrmIndex::SetMethod(TIndexType method) { m_method->setCurrentIndex(static_cast<int>(method)); }
void TfrmIndex::SetSubPart(int length) { m_subPart->setText(QString::number(length)); }
void TfrmIndex::SetDoNotExecuteEnabled(bool on) {
  // Unticking before disabling keeps DoNotExecute() from returning true for a box the user can no
  // longer change.
  if (!on) m_doNotExecute->setChecked(false);
  m_doNotExecute->setEnabled(on);
}
QStringList TfrmIndex::TickedColumns() const { return m_order; }
bool TfrmIndex::DoNotExecute() const { return m_doNotExecute->isChecked(); }

TMyIndex TfrmIndex::Index() const {
  TMyIndex index;
  index.Name = m_name->text();
  // qMax guards against index -1 (no current item) by falling back to the first enum value.
  index.Kind = static_cast<TCreateIndexType>(qMax(0, m_kind->currentIndex()));
  index.Method = static_cast<TIndexType>(qMax(0, m_method->currentIndex()));
  index.Table = m_table->currentText();
  index.Columns = m_order;
  // A closed field yields 0, whatever text it still holds.
  index.SubPart = m_subPart->isEnabled() ? m_subPart->text().toInt() : 0;
  return index;
}
