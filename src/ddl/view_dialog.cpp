/*
 * Builds the create and alter view dialog. In create mode, SetForCreate resets it and preselects a
 * database. Picking a prototype database fills its tables through m_lookup.baseTables; picking a
 * table fills the column tree through m_lookup.columns with checkable rows whose editable first
 * cell is the alias. Ticking a column, or typing a SELECT, makes OK possible. LoadView switches to
 * alter mode, locks name, database and select mode, and records Input() so Changed() can compare
 * against it. Input() gathers every control into one ObjectSql::TViewInput, and UpdateOk re-checks
 * OK after each edit.
 */
#include "ddl/view_dialog.h"

#include <Qsci/qsciscintilla.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ddl/dialog_parts.h"
#include "ddl/routine_dialogs.h"
#include "schema/sql_text.h"
#include "schema/view_definition.h"
#include "ui/window_translation.h"

namespace {

void Named(QWidget* w, const char* object, const QString& accessible) {
  w->setObjectName(QLatin1String(object));
  w->setAccessibleName(accessible);
}

// Item data roles on each column row's first cell, kept above Qt::UserRole so they do not clash
// with Qt's display roles. They hold the source database, table and column for Input().
enum TColumnRole { crDatabase = Qt::UserRole, crTable, crColumn };

}  // namespace

TfrmCreateView::TfrmCreateView(const QStringList& databases, TSchemaLookup lookup, QWidget* parent)
    : QDialog(parent), m_lookup(std::move(lookup)) {
  setObjectName(QStringLiteral("frmCreateView"));
  setWindowTitle(QStringLiteral("Create view"));
  m_pages = new QTabWidget;
  m_pages->setAccessibleName(QStringLiteral("Pages"));

  m_name = new QLineEdit;
  Named(m_name, "edName", QStringLiteral("Name"));
  m_database = new QComboBox;
  Named(m_database, "cbDatabase", QStringLiteral("Database"));
  m_database->addItems(databases);
  m_algorithm = new QComboBox;
  Named(m_algorithm, "cbAlgorithm", QStringLiteral("Algorithm"));
  m_algorithm->addItems(ObjectSql::ViewAlgorithms());
  m_replace = new QCheckBox(QStringLiteral("Replace if exists"));
  Named(m_replace, "chkReplace", QStringLiteral("Replace if exists"));
  // Only UpdateOk turns this on, and only when the name is already taken in the chosen database.
  m_replace->setEnabled(false);
  auto* viewGroup = new QGroupBox(QStringLiteral("View"));
  auto* viewForm = new QFormLayout(viewGroup);
  viewForm->addRow(QStringLiteral("Name"), m_name);
  viewForm->addRow(QStringLiteral("Database"), m_database);
  viewForm->addRow(QStringLiteral("Algorithm"), m_algorithm);
  viewForm->addRow(m_replace);

  m_protoDatabase = new QComboBox;
  Named(m_protoDatabase, "cbPrototypeDatabase", QStringLiteral("Prototype database"));
  m_protoDatabase->addItems(databases);
  m_protoTable = new QComboBox;
  Named(m_protoTable, "cbPrototypeTable", QStringLiteral("Prototype table"));
  auto* protoGroup = new QGroupBox(QStringLiteral("Prototype"));
  auto* protoForm = new QFormLayout(protoGroup);
  protoForm->addRow(QStringLiteral("Database"), m_protoDatabase);
  protoForm->addRow(QStringLiteral("Table"), m_protoTable);

  auto* optionGroup = new QGroupBox(QStringLiteral("With option"));
  auto* optionLayout = new QVBoxLayout(optionGroup);
  m_option = new QButtonGroup(this);
  for (int i = 0; i < ObjectSql::ViewCheckOptions().size(); ++i) {
    auto* radio = new QRadioButton(ObjectSql::ViewCheckOptions().at(i));
    // Buttons are named rbOption0, rbOption1 and so on by position. The button id is the same
    // index into ViewCheckOptions(), which Input() uses to map back.
    radio->setObjectName(QStringLiteral("rbOption%1").arg(i));
    radio->setAccessibleName(ObjectSql::ViewCheckOptions().at(i));
    m_option->addButton(radio, i);
    optionLayout->addWidget(radio);
  }
  // The first check option starts chosen, so checkedId() is never -1 in normal use.
  m_option->button(0)->setChecked(true);

  auto* properties = new QWidget;
  auto* propertiesLayout = new QVBoxLayout(properties);
  propertiesLayout->addWidget(viewGroup);
  propertiesLayout->addWidget(protoGroup);
  propertiesLayout->addWidget(optionGroup);
  propertiesLayout->addStretch();
  m_pages->addTab(properties, QStringLiteral("Properties"));

  m_editSelect = new QCheckBox(QStringLiteral("Edit SELECT statement"));
  Named(m_editSelect, "chkEditSelect", QStringLiteral("Edit SELECT statement"));
  m_columns = new QTreeWidget;
  Named(m_columns, "lvColumns", QStringLiteral("Columns"));
  m_columns->setHeaderLabels({QStringLiteral("AS"), QStringLiteral("Table column")});
  m_columns->setRootIsDecorated(false);
  m_select = NewSqlTextEditor("edSelect", QStringLiteral("Select statement"));
  m_select->setText(ObjectSql::DefaultViewSelect());
  // Kept hidden until Edit SELECT is ticked. OnEditSelect swaps it with the column tree.
  m_select->hide();
  m_columnsPage = new QWidget;
  auto* columnsLayout = new QVBoxLayout(m_columnsPage);
  columnsLayout->addWidget(m_editSelect);
  columnsLayout->addWidget(m_columns);
  columnsLayout->addWidget(m_select);
  m_pages->addTab(m_columnsPage, Catalog::Text("cptColumns"));

  m_doNotExecute = NewDoNotExecuteBox();
  m_generateAlter = new QCheckBox(QStringLiteral("Generate ALTER VIEW statement"));
  Named(m_generateAlter, "chkGenerateAlter", QStringLiteral("Generate ALTER VIEW statement"));
  // In create mode the do-not-execute box turns this on and off. In alter mode it stays off and
  // ticked, as LoadView leaves it.
  m_generateAlter->setEnabled(false);
  QWidget* additional =
      NewOptionsPage(QStringLiteral("Options"), DoNotExecuteExplanation(), {m_doNotExecute, m_generateAlter});
  m_pages->addTab(additional, QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Views.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addWidget(buttons);
  resize(560, 520);

  connect(m_name, &QLineEdit::textChanged, this, &TfrmCreateView::UpdateOk);
  connect(m_database, &QComboBox::currentIndexChanged, this, &TfrmCreateView::UpdateOk);
  connect(m_algorithm, &QComboBox::currentIndexChanged, this, &TfrmCreateView::UpdateOk);
  connect(m_option, &QButtonGroup::idClicked, this, &TfrmCreateView::UpdateOk);
  connect(m_protoDatabase, &QComboBox::currentIndexChanged, this, &TfrmCreateView::OnPrototypeDatabase);
  connect(m_protoTable, &QComboBox::currentIndexChanged, this, &TfrmCreateView::OnPrototypeTable);
  connect(m_columns, &QTreeWidget::itemChanged, this, &TfrmCreateView::UpdateOk);
  connect(m_editSelect, &QCheckBox::toggled, this, &TfrmCreateView::OnEditSelect);
  connect(m_doNotExecute, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_altering) m_generateAlter->setEnabled(on);
  });
  TranslateDialog(this);
  // Called here because no signal has fired yet; with an empty name, OK starts off.
  UpdateOk();
}

void TfrmCreateView::SetForCreate(const QString& database) {
  m_altering = false;
  m_algorithm->setCurrentIndex(0);
  m_columns->clear();
  // An unknown database gives -1, so none is chosen and OK stays off.
  m_database->setCurrentIndex(m_database->findText(database));
  // Going to -1 first makes the following setCurrentIndex a real change even when the same
  // database was chosen before. currentIndexChanged then fires, and OnPrototypeDatabase refills
  // the tables and columns.
  m_protoDatabase->setCurrentIndex(-1);
  m_protoDatabase->setCurrentIndex(m_protoDatabase->findText(database));
  UpdateOk();
}

void TfrmCreateView::LoadView(const TViewDefinition& view, const QString& selectText) {
  m_altering = true;
  setWindowTitle(QStringLiteral("Alter view"));
  m_select->setText(ObjectSql::WrapSelect(selectText));
  // Clamps the stored algorithm to the list indexes 0 to 2, so 5 becomes 2 and -1 becomes 0.
  m_algorithm->setCurrentIndex(qBound(0, view.Algorithm, 2));
  SetCheckOption(view.CheckOption);
  m_database->setCurrentIndex(m_database->findText(view.Schema));
  m_database->setEnabled(false);
  // Clearing the prototype fires OnPrototypeDatabase, which empties the tables and columns. The
  // clears below repeat that in case no signal fired.
  m_protoDatabase->setCurrentIndex(-1);
  m_protoTable->clear();
  m_columns->clear();
  m_replace->setChecked(false);
  m_replace->setEnabled(false);
  m_name->setText(view.ViewName);
  m_name->setEnabled(false);
  m_generateAlter->setChecked(true);
  m_generateAlter->setEnabled(false);
  // Ticking emits toggled, which runs OnEditSelect only when the box was unticked before. The
  // direct call below covers the case where it was already ticked.
  m_editSelect->setChecked(true);
  // An existing view is altered through its SELECT text only.
  m_editSelect->setEnabled(false);
  OnEditSelect();
  m_pages->setCurrentIndex(0);
  UpdateOk();
  // Taken last, after every control holds the view's values, so Changed() starts out false.
  m_loaded = Input();
}

// Compares only what alter mode leaves editable: the algorithm, the check option and the SELECT
// text.
bool TfrmCreateView::Changed() const {
  const ObjectSql::TViewInput now = Input();
  return now.algorithm != m_loaded.algorithm || now.checkOption != m_loaded.checkOption ||
         now.selectText != m_loaded.selectText;
}

void TfrmCreateView::SetCheckOption(int option) {
  // Clamps to 0 to 3. button() returns null when no button has that id, and then the current
  // choice stays.
  if (QAbstractButton* button = m_option->button(qBound(0, option, 3))) button->setChecked(true);
}

void TfrmCreateView::OnPrototypeDatabase() {
  // Blocks the table list's signals so clearing and refilling do not run OnPrototypeTable for each
  // step; it is called once at the end instead.
  const QSignalBlocker block(m_protoTable);
  m_protoTable->clear();
  if (m_protoDatabase->currentIndex() >= 0 && m_lookup.baseTables)
    m_protoTable->addItems(m_lookup.baseTables(m_protoDatabase->currentText()));
  // Picks the first table, or none when the database has none or there is no lookup.
  m_protoTable->setCurrentIndex(m_protoTable->count() > 0 ? 0 : -1);
  OnPrototypeTable();
}

void TfrmCreateView::OnPrototypeTable() {
  // Blocks itemChanged while rows are built, since setting the check state and data would
  // otherwise call UpdateOk for each row. UpdateOk runs once at the end.
  const QSignalBlocker block(m_columns);
  m_columns->clear();
  if (m_protoTable->currentIndex() >= 0 && m_lookup.columns) {
    const QString database = m_protoDatabase->currentText();
    const QString table = m_protoTable->currentText();
    for (const QString& column : m_lookup.columns(database, table)) {
      // The first cell is the alias and starts as the column name. The second shows the quoted
      // table followed by '.' and the quoted column name.
      auto* item = new QTreeWidgetItem(m_columns, {column, QuoteName(database, table) + '.' + QuoteName(column)});
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
      item->setCheckState(0, Qt::Unchecked);
      item->setData(0, crDatabase, database);
      item->setData(0, crTable, table);
      item->setData(0, crColumn, column);
    }
  }
  UpdateOk();
}

void TfrmCreateView::OnEditSelect() {
  const bool select = m_editSelect->isChecked();
  // The typed SELECT starts from the statement the ticked columns make; text the user
  // typed there before stays.
  if (select && !m_altering) {
    const ObjectSql::TViewInput input = Input();
    const QString text = m_select->text();
    // Generated text replaces the editor only while it still holds the default or the last
    // generated statement, so typed text is kept. With no ticked columns, the editor is left
    // alone.
    if (!input.columns.isEmpty() && (text == ObjectSql::DefaultViewSelect() || text == m_pickedSelect)) {
      m_pickedSelect = ObjectSql::PickedColumnsSelect(input);
      m_select->setText(m_pickedSelect);
    }
  }
  m_select->setVisible(select);
  m_columns->setVisible(!select);
  m_pages->setTabText(m_pages->indexOf(m_columnsPage),
                      select ? ObjectSql::SelectPageCaption() : Catalog::Text("cptColumns"));
  // The prototype lists are locked while a typed SELECT is in use, because they only feed the
  // column tree.
  m_protoDatabase->setEnabled(!select);
  m_protoTable->setEnabled(!select);
  UpdateOk();
}

void TfrmCreateView::UpdateOk() {
  m_ok->setEnabled(false);
  // A name needs non-blank text and a chosen database, in both modes.
  const bool named = !m_name->text().trimmed().isEmpty() && m_database->currentIndex() >= 0;
  if (m_altering) {
    m_ok->setEnabled(named);
    return;
  }
  // A name taken in the view's database: shown in red, and replacing becomes possible.
  const QStringList existing = m_lookup.allTables && m_database->currentIndex() >= 0
                                   ? m_lookup.allTables(m_database->currentText())
                                   : QStringList();
  const bool taken = existing.contains(m_name->text().trimmed(), Qt::CaseInsensitive);
  m_name->setStyleSheet(taken ? QStringLiteral("color: red") : QString());
  // Clears the tick when the name is free, so a stale "replace" cannot reach Input().
  if (!taken) m_replace->setChecked(false);
  m_replace->setEnabled(taken);
  bool ticked = false;
  // True when at least one column row is ticked.
  for (int i = 0; i < m_columns->topLevelItemCount(); ++i)
    ticked = ticked || m_columns->topLevelItem(i)->checkState(0) == Qt::Checked;
  // A typed SELECT needs no prototype columns.
  m_ok->setEnabled(named && (m_editSelect->isChecked() ||
                             (m_protoDatabase->currentIndex() >= 0 && m_protoTable->currentIndex() >= 0 && ticked)));
}

ObjectSql::TViewInput TfrmCreateView::Input() const {
  ObjectSql::TViewInput input;
  // The alter flag comes from the box only while the box is enabled or the view is being altered.
  // In create mode, unticking do-not-execute disables the box and forces false even if it is still
  // ticked.
  input.alter = m_generateAlter->isEnabled() || m_altering ? m_generateAlter->isChecked() : false;
  input.orReplace = m_replace->isChecked();
  input.algorithm = m_algorithm->currentText();
  input.database = m_database->currentText();
  input.name = m_name->text().trimmed();
  input.useSelect = m_editSelect->isChecked();
  input.selectText = m_select->text();
  for (int i = 0; i < m_columns->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = m_columns->topLevelItem(i);
    if (item->checkState(0) != Qt::Checked) continue;
    // item->text(0) is the alias as the user edited it, while the role data keep the source names.
    input.columns << ObjectSql::TViewColumnPick{item->data(0, crDatabase).toString(), item->data(0, crTable).toString(),
                                                item->data(0, crColumn).toString(), item->text(0)};
  }
  input.prototypeDatabase = m_protoDatabase->currentText();
  input.prototypeTable = m_protoTable->currentText();
  // value() gives an empty string if no button is checked (id -1) or the id is out of range.
  input.checkOption = ObjectSql::ViewCheckOptions().value(m_option->checkedId());
  return input;
}

bool TfrmCreateView::DoNotExecute() const { return m_doNotExecute->isChecked(); }
