/*
 * Builds the Check, Repair, Analyze and Optimize dialog in one of two modes and reads the user's
 * choices back from it. Both constructors call Build, which creates every widget. In settings mode
 * Build then deletes the databases-and-tables page and nulls those pointers, so only the options
 * page remains. In run mode the constructor fills the database list and selects the given
 * database, and FillTables asks the tablesOf callback for that database's tables, again each time
 * the current database changes. Options reads the check boxes and radio groups, and Targets reads
 * the lists, giving empty targets in settings mode.
 */
#include "admin/maintenance_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

namespace {

// The caption is also used as the accessible name, and the object name lets the box be found by
// name.
QCheckBox* NewBox(const char* name, const char* caption, bool checked) {
  auto* box = new QCheckBox(QLatin1String(caption));
  box->setObjectName(QLatin1String(name));
  box->setAccessibleName(QLatin1String(caption));
  box->setChecked(checked);
  return box;
}

// A group of radio buttons, one per caption, the checked one given by index.
QGroupBox* NewRadioGroup(const char* name, const char* caption, const QStringList& items, int checked,
                         QButtonGroup** group) {
  // The button group is parented to the box, so it is deleted with it. Each radio's id is its
  // index, and Options reads that id back through checkedId.
  auto* box = new QGroupBox(QLatin1String(caption));
  box->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(box);
  *group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i]);
    // Each radio's object name is the group name plus its index, e.g. rgOutput0, rgOutput1,
    // rgOutput2.
    radio->setObjectName(QLatin1String(name) + QString::number(i));
    radio->setAccessibleName(QLatin1String(caption) + QStringLiteral(": ") + items[i]);
    // A checked index outside 0..size-1 leaves no radio checked.
    radio->setChecked(i == checked);
    (*group)->addButton(radio, i);
    layout->addWidget(radio);
  }
  return box;
}

}  // namespace

// The titles are indexed by the enum's value, so this array must keep TMaintenanceOp's order. For
// example, Repair is 1, giving "Repair", or "Repair settings" in settings mode.
QString MaintenanceTitle(TMaintenanceOp op, bool settings) {
  static const char* const kTitles[] = {"Check", "Repair", "Analyze", "Optimize"};
  const QString title = QLatin1String(kTitles[static_cast<int>(op)]);
  return settings ? title + QStringLiteral(" settings") : title;
}

// The callback is stored before Build. The signal is connected only after the first FillTables, so
// the first fill selects the given table and any later change of database selects none.
TfrmMaintenance::TfrmMaintenance(TMaintenanceOp op, const TMaintenanceOptions& options, const QStringList& databases,
                                 const QString& database, const TTablesOf& tablesOf, const QString& table,
                                 QWidget* parent)
    : QDialog(parent), m_tablesOf(tablesOf) {
  Build(op, false, options);
  m_databases->addItems(databases);
  // If the database is not in the list, no item is current and FillTables leaves the table list
  // empty.
  const QList<QListWidgetItem*> found = m_databases->findItems(database, Qt::MatchExactly);
  if (!found.isEmpty()) m_databases->setCurrentItem(found.first());
  FillTables(table);
  connect(m_databases, &QListWidget::currentTextChanged, this, [this] { FillTables(QString()); });
}

// Settings mode: m_tablesOf stays empty, and after Build the list and "All databases" pointers are
// null.
TfrmMaintenance::TfrmMaintenance(TMaintenanceOp op, const TMaintenanceOptions& options, QWidget* parent)
    : QDialog(parent) {
  Build(op, true, options);
}

void TfrmMaintenance::Build(TMaintenanceOp op, bool settings, const TMaintenanceOptions& o) {
  setObjectName(QStringLiteral("frmMaintenance"));
  setWindowTitle(MaintenanceTitle(op, settings));
  m_pages = new QTabWidget;
  m_pages->setAccessibleName(QStringLiteral("Pages"));

  // The Main page is built in both modes; in settings mode it is deleted below.
  auto* main = new QWidget;
  auto* mainLayout = new QVBoxLayout(main);
  auto* lists = new QHBoxLayout;
  m_databases = new QListWidget;
  m_databases->setObjectName(QStringLiteral("lbDatabases"));
  m_databases->setAccessibleName(QStringLiteral("Databases"));
  m_tables = new QListWidget;
  m_tables->setObjectName(QStringLiteral("lbTables"));
  m_tables->setAccessibleName(QStringLiteral("Tables"));
  m_tables->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* databasesColumn = new QVBoxLayout;
  databasesColumn->addWidget(new QLabel(QStringLiteral("Databases")));
  databasesColumn->addWidget(m_databases);
  auto* tablesColumn = new QVBoxLayout;
  tablesColumn->addWidget(new QLabel(QStringLiteral("Tables")));
  tablesColumn->addWidget(m_tables);
  lists->addLayout(databasesColumn);
  lists->addLayout(tablesColumn);
  mainLayout->addLayout(lists);
  m_all = NewBox("chkAllDatabases", "All databases", false);
  mainLayout->addWidget(m_all);
  // Ticking "All databases" only disables the lists. Targets still reports the current database
  // and tables, and MaintenanceArguments ignores them when allDatabases is set.
  connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
    m_databases->setEnabled(!on);
    m_tables->setEnabled(!on);
  });

  auto* advanced = new QWidget;
  auto* advancedLayout = new QVBoxLayout(advanced);
  m_ignoreErrors = NewBox("chkIgnoreErrors", "Continue despite SQL errors", o.ignoreErrors);
  m_autoFix = NewBox("chkAutoFix", "If the table we are checking is corrupted, automatically fix it.", o.autoFix);
  m_compression = NewBox("chkCompression", "Use compression in the client-server protocol", o.useCompression);
  m_changedOnly = NewBox("chkChangedOnly", "Check only the changed tables", o.changedTablesOnly);
  m_useFrm = NewBox("chkUseFrm", "Get table structure from .frm file (Repair only)", o.useFrmFile);
  // For operations other than Repair the box shows the stored value but cannot be changed, and
  // MaintenanceArguments adds --use-frm only for Repair.
  m_useFrm->setEnabled(op == TMaintenanceOp::Repair);
  for (QCheckBox* box : {m_ignoreErrors, m_autoFix, m_compression, m_changedOnly, m_useFrm})
    advancedLayout->addWidget(box);
  auto* radios = new QHBoxLayout;
  // The checked indexes are those LoadMaintenanceOptions bounds to 0..2 and 0..3, which match the
  // three and four captions here.
  radios->addWidget(NewRadioGroup("rgOutput", "Output control",
                                  {QStringLiteral("Default"), QStringLiteral("Errors only"),
                                   QStringLiteral("Detailed info about the various stages")},
                                  o.outputControl, &m_output));
  radios->addWidget(NewRadioGroup("rgAmount", "Amount",
                                  {QStringLiteral("Default"), QStringLiteral("Quick"), QStringLiteral("Medium"),
                                   QStringLiteral("Extended")},
                                  o.checkAmount, &m_amount));
  advancedLayout->addLayout(radios);
  advancedLayout->addStretch();

  // Deleting main also deletes the lists and the check box laid out on it, so their pointers must
  // be nulled. Targets tests m_databases for null to recognise settings mode.
  if (settings) {
    delete main;
    m_databases = m_tables = nullptr;
    m_all = nullptr;
    m_pages->addTab(advanced, QStringLiteral("Defaults"));
  } else {
    m_pages->addTab(main, QStringLiteral("Main"));
    m_pages->addTab(advanced, QStringLiteral("Advanced"));
  }
  auto* buttons = NewOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addWidget(buttons);
  TranslateDialog(this);
}

// The list is cleared first, so with no current database or no callback it stays empty. Every
// table whose text equals select exactly is then selected.
void TfrmMaintenance::FillTables(const QString& select) {
  m_tables->clear();
  const QListWidgetItem* database = m_databases->currentItem();
  if (!database || !m_tablesOf) return;
  m_tables->addItems(m_tablesOf(database->text()));
  for (QListWidgetItem* item : m_tables->findItems(select, Qt::MatchExactly)) item->setSelected(true);
}

// checkedId is -1 when no radio in the group is checked, and qMax turns that into 0, the default.
TMaintenanceOptions TfrmMaintenance::Options() const {
  TMaintenanceOptions o;
  o.ignoreErrors = m_ignoreErrors->isChecked();
  o.autoFix = m_autoFix->isChecked();
  o.useCompression = m_compression->isChecked();
  o.changedTablesOnly = m_changedOnly->isChecked();
  o.useFrmFile = m_useFrm->isChecked();
  o.outputControl = qMax(0, m_output->checkedId());
  o.checkAmount = qMax(0, m_amount->checkedId());
  return o;
}

// Settings mode returns default targets because m_databases is null there. Tables are collected in
// list order, not in the order they were selected.
TMaintenanceTargets TfrmMaintenance::Targets() const {
  TMaintenanceTargets t;
  if (!m_databases) return t;
  t.allDatabases = m_all->isChecked();
  if (const QListWidgetItem* database = m_databases->currentItem()) t.database = database->text();
  for (int i = 0; i < m_tables->count(); ++i)
    if (m_tables->item(i)->isSelected()) t.tables << m_tables->item(i)->text();
  return t;
}
