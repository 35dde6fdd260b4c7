/*
 * Builds the foreign-key dialog and reads it back as one DdlSql::TForeignKeyInput. The table's own
 * columns and the referenced table's columns are checkable lists, and the referenced list is
 * refilled through the columnsOf callback whenever the reference table changes. The two action
 * boxes leave the action unset unless a real action is picked. Key() collects everything at once
 * after the dialog closes.
 */
#include "ddl/foreign_key_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

namespace {

// Replaces the list's contents with one unticked checkable item per name; duplicate names give
// separate items.
void FillChecks(QListWidget* list, const QStringList& names) {
  list->clear();
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// Returns the ticked names in list order, not in the order they were ticked.
QStringList Checked(const QListWidget* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) names << list->item(i)->text();
  return names;
}

// The box starts with no current item (index -1), and "<empty>" sits at index 0 ahead of the
// actions. Key() treats both as "no action".
QComboBox* ActionBox(const char* object, const QString& accessible) {
  auto* box = new QComboBox;
  box->setObjectName(QLatin1String(object));
  box->setAccessibleName(accessible);
  box->addItem(QStringLiteral("<empty>"));
  box->addItems(DdlSql::ReferenceActions());
  box->setCurrentIndex(-1);
  return box;
}

}  // namespace

// columnsOf is moved into m_columnsOf; a null callback just leaves the referenced column list
// empty.
TfrmAddForeignKey::TfrmAddForeignKey(const QStringList& columns, const QStringList& referenceTables,
                                     std::function<QStringList(const QString&)> columnsOf, QWidget* parent)
    : QDialog(parent), m_columnsOf(std::move(columnsOf)) {
  setObjectName(QStringLiteral("frmAddForeignKey"));
  setWindowTitle(Catalog::Text("cptAddForeignKey"));
  auto named = [](QWidget* w, const char* object, const QString& accessible) {
    w->setObjectName(QLatin1String(object));
    w->setAccessibleName(accessible);
  };
  m_id = new QLineEdit;
  named(m_id, "edID", QStringLiteral("ID"));
  // The ID and the constraint symbol are capped at 64 characters.
  m_id->setMaxLength(64);
  m_columns = new QListWidget;
  named(m_columns, "lbFields", QStringLiteral("Fields"));
  FillChecks(m_columns, columns);
  m_referenceTable = new QComboBox;
  named(m_referenceTable, "cbReferenceTable", QStringLiteral("Reference table"));
  // The reference tables are added before the currentIndexChanged connection exists. The first
  // table becomes current without refilling the columns, so the explicit FillReferenceColumns call
  // at the end of the constructor does that first fill.
  m_referenceTable->addItems(referenceTables);
  m_referenceColumns = new QListWidget;
  named(m_referenceColumns, "lbForeignFields", QStringLiteral("Foreign fields"));
  m_onDelete = ActionBox("cbOnDelete", QStringLiteral("On Delete"));
  m_onUpdate = ActionBox("cbOnUpdate", QStringLiteral("On Update"));
  m_symbol = new QLineEdit;
  named(m_symbol, "edConstraint", QStringLiteral("Constraint symbol"));
  m_symbol->setMaxLength(64);
  m_doNotExecute = NewDoNotExecuteBox();

  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  auto* properties = new QWidget;
  auto* propertiesLayout = new QVBoxLayout(properties);
  auto* key = new QGroupBox(QStringLiteral("Foreign Key"));
  auto* keyForm = new QFormLayout(key);
  keyForm->addRow(QStringLiteral("ID"), m_id);
  keyForm->addRow(QStringLiteral("Fields"), m_columns);
  auto* references = new QGroupBox(QStringLiteral("References"));
  auto* referencesForm = new QFormLayout(references);
  referencesForm->addRow(QStringLiteral("Reference table"), m_referenceTable);
  referencesForm->addRow(QStringLiteral("Foreign fields"), m_referenceColumns);
  propertiesLayout->addWidget(key);
  propertiesLayout->addWidget(references);
  pages->addTab(properties, QStringLiteral("Properties"));
  auto* advanced = new QWidget;
  auto* advancedLayout = new QVBoxLayout(advanced);
  auto* events = new QGroupBox(QStringLiteral("Key events"));
  auto* eventsForm = new QFormLayout(events);
  eventsForm->addRow(QStringLiteral("On Delete"), m_onDelete);
  eventsForm->addRow(QStringLiteral("On Update"), m_onUpdate);
  auto* constraint = new QGroupBox(QStringLiteral("Constraint"));
  auto* constraintForm = new QFormLayout(constraint);
  constraintForm->addRow(QStringLiteral("Constraint symbol"), m_symbol);
  advancedLayout->addWidget(events);
  advancedLayout->addWidget(constraint);
  advancedLayout->addStretch();
  pages->addTab(advanced, QStringLiteral("Advanced"));
  auto* additional = new QWidget;
  auto* additionalLayout = new QVBoxLayout(additional);
  additionalLayout->addWidget(m_doNotExecute);
  auto* conditions = new QGroupBox(QStringLiteral("Conditions"));
  auto* conditionsLayout = new QVBoxLayout(conditions);
  auto* remarks = new QLabel(QStringLiteral(
      "Foreign keys definitions are subject to the following conditions:\n"
      "\u2022 Both tables must be InnoDB type.\n"
      "\u2022 The referencing table needs an index that lists the foreign key columns first, in the same order.\n"
      "\u2022 The referenced table needs an index that lists the referenced columns first, in the same order.\n"
      "\u2022 Index prefixes on foreign key columns are not supported, so BLOB and TEXT columns cannot take part."));
  remarks->setWordWrap(true);
  remarks->setAccessibleName(QStringLiteral("Conditions"));
  conditionsLayout->addWidget(remarks);
  additionalLayout->addWidget(conditions);
  pages->addTab(additional, QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Foreign Keys.htm"));
  // Each change of reference table rebuilds the referenced column list, which drops any ticks made
  // for the previous table.
  connect(m_referenceTable, &QComboBox::currentIndexChanged, this, &TfrmAddForeignKey::FillReferenceColumns);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  TranslateDialog(this);
  // Shows the columns of the reference table that addItems made current, or an empty list when
  // there are no tables.
  FillReferenceColumns();
}

// An empty table name (no tables, or no current item) or a missing callback gives an empty list
// instead of calling m_columnsOf.
void TfrmAddForeignKey::FillReferenceColumns() {
  const QString table = m_referenceTable->currentText();
  FillChecks(m_referenceColumns, table.isEmpty() || !m_columnsOf ? QStringList() : m_columnsOf(table));
}

DdlSql::TForeignKeyInput TfrmAddForeignKey::Key() const {
  DdlSql::TForeignKeyInput key;
  // The symbol and ID are trimmed, so a name of only spaces becomes empty. The reference table
  // text is taken as shown.
  key.symbol = m_symbol->text().trimmed();
  key.id = m_id->text().trimmed();
  key.columns = Checked(m_columns);
  key.referenceTable = m_referenceTable->currentText();
  key.referenceColumns = Checked(m_referenceColumns);
  // Index -1 (never chosen) and 0 ("<empty>") both leave onDelete and onUpdate untouched in the
  // returned key.
  if (m_onDelete->currentIndex() > 0) key.onDelete = m_onDelete->currentText();
  if (m_onUpdate->currentIndex() > 0) key.onUpdate = m_onUpdate->currentText();
  return key;
}

bool TfrmAddForeignKey::DoNotExecute() const { return m_doNotExecute->isChecked(); }
