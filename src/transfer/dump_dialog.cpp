/*
 * Builds the dump dialog from three tab pages: a main page with database and table lists and an
 * output folder, an Advanced page of option check boxes, and a Delimiters page of text fields. The
 * last two are generated from kBoxes and kDelimiters. They read a TDumpOptions when built, and
 * Options writes one back by walking the same tables in the same order, so the widget lists and
 * the tables must stay index-aligned. Choosing a database refills the table list through the
 * caller's lister, and ticking All databases disables both lists. Target turns the main page's
 * state into a TDumpTarget.
 */
#include "transfer/dump_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

namespace {

// The option boxes, in the order of TDumpOptions and of their flags.
struct TBox {
  const char* name;
  const char* caption;
  // A pointer to member, so one loop can fill each box from its TDumpOptions field and Options can
  // write it back.
  bool TDumpOptions::*field;
};
// The order here sets the page's order and the index that OptionBox answers to; Options relies on
// m_boxes[i] matching kBoxes[i].
const TBox kBoxes[] = {
    {"cbDropTable", "Add a 'drop table' before each create", &TDumpOptions::dropTable},
    {"cbAddLocks", "Add locks around insert statements", &TDumpOptions::addLocks},
    {"cbAllowKeywords", "Allow creation of column names that are keywords", &TDumpOptions::allowKeywords},
    {"cbAdditionalInfo", "Write additional information", &TDumpOptions::additionalInfo},
    {"cbCompleteInsert", "Use complete insert statements", &TDumpOptions::completeInsert},
    {"cbUseCompression", "Use compression in server/client protocol", &TDumpOptions::useCompression},
    {"cbLockAllTables", "Locks all tables across all databases", &TDumpOptions::lockAllTables},
    {"cbIgnoreErrors", "Continue even if we get an sql-error", &TDumpOptions::ignoreErrors},
    {"cbVerboseAll", "Print info about the various stages", &TDumpOptions::verboseAll},
    {"cbDumpXml", "Dump a database as well formed XML", &TDumpOptions::dumpXml},
    {"cbDumpHex", "Dump binary strings in hexadecimal format", &TDumpOptions::dumpHex},
    {"cbQuoteNames", "Quote table and column names", &TDumpOptions::quoteNames},
};

// The same binding for the Delimiters page, with each text field tied to a QString member of
// TDumpOptions.
struct TDelimiter {
  const char* name;
  const char* caption;
  QString TDumpOptions::*field;
};
// An empty field leaves its flag out. DumpOptionArguments switches to tab mode only when at least
// one of these is set.
const TDelimiter kDelimiters[] = {
    {"edFieldsTerminatedBy", "Fields in the textfile are terminated by", &TDumpOptions::fieldsTerminatedBy},
    {"edFieldsEnclosedBy", "Fields in the importfile are enclosed by", &TDumpOptions::fieldsEnclosedBy},
    {"edFieldsOptEnclosedBy", "Fields in the i.file are opt. enclosed by", &TDumpOptions::fieldsOptEnclosedBy},
    {"edFieldsEscapedBy", "Fields in the i.file are escaped by", &TDumpOptions::fieldsEscapedBy},
    {"edLinesTerminatedBy", "Lines in the i.file are terminated by", &TDumpOptions::linesTerminatedBy},
};

}  // namespace

TDumpDialog::TDumpDialog(TMode mode, const TDumpOptions& options, const QStringList& databases,
                         const QString& currentDatabase, const QString& currentTable, TTableLister tables,
                         QWidget* parent)
    : QDialog(parent), m_tableLister(std::move(tables)) {
  setObjectName(QStringLiteral("frmDump"));
  m_pages = new QTabWidget;
  m_pages->setObjectName(QStringLiteral("pcDump"));
  m_pages->setAccessibleName(QStringLiteral("Pages"));
  // The page is kept so settings mode can remove its tab by pointer. Its lists are still filled
  // below, so m_databases and m_tables are valid in both modes.
  QWidget* main = BuildMainPage();
  m_pages->addTab(main, QStringLiteral("Main"));
  m_pages->addTab(BuildAdvancedPage(options), QStringLiteral("Advanced"));
  m_pages->addTab(BuildDelimitersPage(options), QStringLiteral("Delimiters"));

  QDialogButtonBox* buttons = NewOkCancelButtons(this, QStringLiteral("Work With Backup.htm"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addWidget(buttons);

  // Removing Main leaves Advanced at index 0, which is renamed Defaults; Delimiters keeps its
  // caption.
  if (mode == TMode::Settings) {
    setWindowTitle(QStringLiteral("Dump settings"));
    m_pages->removeTab(m_pages->indexOf(main));
    m_pages->setTabText(0, QStringLiteral("Defaults"));
  } else {
    setWindowTitle(QStringLiteral("Dump database"));
  }
  TranslateDialog(this);

  m_databases->addItems(databases);
  const QList<QListWidgetItem*> current = m_databases->findItems(currentDatabase, Qt::MatchExactly);
  if (!current.isEmpty()) m_databases->setCurrentItem(current.first());
  // Called directly once so the table list matches the preselected database. The signal is
  // connected only afterwards, so the setCurrentItem above does not trigger a second refill.
  DatabaseChosen();
  const QList<QListWidgetItem*> table = m_tables->findItems(currentTable, Qt::MatchExactly);
  // The empty check keeps an empty currentTable from matching a row whose text is empty. For
  // example, "orders" found in the refilled list becomes both current and selected.
  if (!currentTable.isEmpty() && !table.isEmpty()) {
    m_tables->setCurrentItem(table.first());
    table.first()->setSelected(true);
  }
  // Connected last, so the setup above does not run DatabaseChosen twice.
  connect(m_databases, &QListWidget::currentItemChanged, this, &TDumpDialog::DatabaseChosen);
}

QWidget* TDumpDialog::BuildMainPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  m_allDatabases = new QCheckBox(QStringLiteral("All databases"));
  m_allDatabases->setObjectName(QStringLiteral("cbAllDatabases"));
  m_allDatabases->setAccessibleName(QStringLiteral("All databases"));
  m_databases = new QListWidget;
  m_databases->setObjectName(QStringLiteral("lbDatabases"));
  m_databases->setAccessibleName(QStringLiteral("Databases"));
  m_allTables = new QCheckBox(QStringLiteral("All fables"));
  m_allTables->setObjectName(QStringLiteral("cbAllTables"));
  m_allTables->setAccessibleName(QStringLiteral("All tables"));
  m_tables = new QListWidget;
  m_tables->setObjectName(QStringLiteral("lbTables"));
  m_tables->setAccessibleName(QStringLiteral("Tables"));
  // Extended selection lets several tables be picked; Target collects every selected row.
  m_tables->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* databasesLabel = new QLabel(QStringLiteral("Databases"));
  databasesLabel->setObjectName(QStringLiteral("lblDatabases"));
  databasesLabel->setBuddy(m_databases);
  auto* tablesLabel = new QLabel(QStringLiteral("Tables"));
  tablesLabel->setObjectName(QStringLiteral("lblTables"));
  tablesLabel->setBuddy(m_tables);
  grid->addWidget(databasesLabel, 0, 0);
  grid->addWidget(tablesLabel, 0, 1);
  grid->addWidget(m_databases, 1, 0);
  grid->addWidget(m_tables, 1, 1);
  grid->addWidget(m_allDatabases, 2, 0);
  grid->addWidget(m_allTables, 2, 1);

  auto* folderLabel = new QLabel(QStringLiteral("Output directory"));
  folderLabel->setObjectName(QStringLiteral("lblOutputDirectory"));
  m_folder = new QLineEdit;
  m_folder->setObjectName(QStringLiteral("edOutputDirectory"));
  m_folder->setAccessibleName(QStringLiteral("Output directory"));
  folderLabel->setBuddy(m_folder);
  auto* browse = new QPushButton(QStringLiteral("..."));
  browse->setObjectName(QStringLiteral("btnOutputDirectory"));
  browse->setAccessibleName(QStringLiteral("Choose the output directory"));
  // The chooser opens at the typed folder. Cancelling returns an empty string, which leaves the
  // field unchanged.
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Output directory"), m_folder->text());
    if (!folder.isEmpty()) m_folder->setText(folder);
  });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(m_folder);
  folderRow->addWidget(browse);
  grid->addWidget(folderLabel, 3, 0, 1, 2);
  grid->addLayout(folderRow, 4, 0, 1, 2);
  // toggled fires for programmatic setChecked calls as well as clicks, so the lists follow either
  // way.
  connect(m_allDatabases, &QCheckBox::toggled, this, &TDumpDialog::AllDatabasesToggled);
  return page;
}

QWidget* TDumpDialog::BuildAdvancedPage(const TDumpOptions& options) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (const TBox& b : kBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(b.caption));
    box->setObjectName(QString::fromLatin1(b.name));
    box->setAccessibleName(QString::fromLatin1(b.caption));
    // Reads the bool member that the table entry points at.
    box->setChecked(options.*b.field);
    layout->addWidget(box);
    // Appended in kBoxes order, which Options and OptionBox index by.
    m_boxes << box;
  }
  layout->addStretch();
  return page;
}

QWidget* TDumpDialog::BuildDelimitersPage(const TDumpOptions& options) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  for (const TDelimiter& d : kDelimiters) {
    auto* edit = new QLineEdit(options.*d.field);
    edit->setObjectName(QString::fromLatin1(d.name));
    edit->setAccessibleName(QString::fromLatin1(d.caption));
    form->addRow(QString::fromLatin1(d.caption), edit);
    // Appended in kDelimiters order, which Options and DelimiterEdit index by.
    m_delimiters << edit;
  }
  return page;
}

// Clears first, so a database change or an All databases tick never leaves another database's
// tables selectable. With no current database, or with all databases ticked, the All tables box is
// unticked and disabled.
void TDumpDialog::DatabaseChosen() {
  m_tables->clear();
  const QListWidgetItem* item = m_databases->currentItem();
  if (!item || m_allDatabases->isChecked()) {
    m_allTables->setText(QStringLiteral("All fables"));
    m_allTables->setChecked(false);
    m_allTables->setEnabled(false);
    return;
  }
  // Without a lister the list stays empty, and only the All tables box can pick the whole
  // database. Choosing "shop" calls the lister with "shop", and the box's caption gains that name
  // in double quotes.
  if (m_tableLister) m_tables->addItems(m_tableLister(item->text()));
  m_allTables->setText(QStringLiteral("All fables from \"") + item->text() + QLatin1Char('"'));
  m_allTables->setEnabled(true);
}

// The lists are disabled while every database is chosen. DatabaseChosen then empties the tables,
// or refills them when the box is unticked.
void TDumpDialog::AllDatabasesToggled() {
  const bool all = m_allDatabases->isChecked();
  m_databases->setEnabled(!all);
  m_tables->setEnabled(!all);
  DatabaseChosen();
}

// Starts from a default TDumpOptions and overwrites every field bound by the two tables; any field
// not bound keeps its default.
TDumpOptions TDumpDialog::Options() const {
  TDumpOptions options;
  for (int i = 0; i < m_boxes.size(); ++i) options.*kBoxes[i].field = m_boxes[i]->isChecked();
  for (int i = 0; i < m_delimiters.size(); ++i) options.*kDelimiters[i].field = m_delimiters[i]->text();
  return options;
}

// Trimmed, so stray spaces do not make DumpTabMode's isDir test fail on a folder that exists.
QString TDumpDialog::OutputFolder() const { return m_folder->text().trimmed(); }

// With All databases ticked nothing else is read, so picks left in the disabled lists are ignored.
// Otherwise both allTables and the picked tables are reported, and DumpDialogJob drops the list
// when allTables is set.
TDumpTarget TDumpDialog::Target() const {
  TDumpTarget target;
  target.allDatabases = m_allDatabases->isChecked();
  if (target.allDatabases) return target;
  if (const QListWidgetItem* item = m_databases->currentItem()) target.database = item->text();
  target.allTables = m_allTables->isChecked();
  // In list order, whatever order they were picked in.
  for (int i = 0; i < m_tables->count(); ++i)
    if (m_tables->item(i)->isSelected()) target.tables << m_tables->item(i)->text();
  return target;
}
