/*
 * Builds the duplicate-table dialog. A main page chooses the target database, the new name and
 * whether rows are copied; an additional page holds the do-not-execute box from the shared dialog
 * parts. Check runs at construction and whenever the database or name changes. It colours the name
 * red and disables OK while the target is the source, the name is empty or no database is chosen.
 * The getters read the widgets directly after exec.
 */
#include "ddl/copy_table_dialog.h"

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
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ddl/structure_flow.h"
#include "ui/window_translation.h"

TfrmCopyTable::TfrmCopyTable(const QStringList& databases, const QString& sourceDatabase, const QString& sourceTable,
                             const QStringList& tablesOfSource, QWidget* parent)
    : QDialog(parent), m_sourceDatabase(sourceDatabase), m_sourceTable(sourceTable) {
  setObjectName(QStringLiteral("frmCopyTable"));
  setWindowTitle(QStringLiteral("Duplicate table"));
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));

  auto* main = new QWidget;
  auto* mainLayout = new QVBoxLayout(main);
  auto* target = new QGroupBox(QStringLiteral("Target"));
  target->setObjectName(QStringLiteral("gbTarget"));
  auto* form = new QFormLayout(target);
  m_database = new QComboBox;
  m_database->setObjectName(QStringLiteral("cbDatabase"));
  m_database->setAccessibleName(QStringLiteral("Database"));
  m_database->addItems(databases);
  // If the source database is not in the list, indexOf gives -1 and no database is chosen; Check
  // then keeps OK disabled.
  m_database->setCurrentIndex(databases.indexOf(sourceDatabase));
  // The proposal starts from the source name plus "_" (for example "orders_") and is checked
  // against the tables of the source database.
  m_name = new QLineEdit(ProposeName(sourceTable + QLatin1Char('_'), tablesOfSource));
  m_name->setObjectName(QStringLiteral("edTableName"));
  m_name->setAccessibleName(QStringLiteral("Table name"));
  // 64 characters is MySQL's limit for a table name.
  m_name->setMaxLength(64);
  form->addRow(QStringLiteral("Database"), m_database);
  form->addRow(QStringLiteral("Table name"), m_name);
  auto* options = new QGroupBox(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("rgOptions"));
  auto* optionsLayout = new QVBoxLayout(options);
  m_structureOnly = new QRadioButton(QStringLiteral("Structure only"));
  m_structureOnly->setObjectName(QStringLiteral("rbStructureOnly"));
  m_structureOnly->setAccessibleName(QStringLiteral("Structure only"));
  m_structureOnly->setChecked(true);
  m_withData = new QRadioButton(QStringLiteral("Structure and data"));
  m_withData->setObjectName(QStringLiteral("rbStructureAndData"));
  m_withData->setAccessibleName(QStringLiteral("Structure and data"));
  optionsLayout->addWidget(m_structureOnly);
  optionsLayout->addWidget(m_withData);
  mainLayout->addWidget(target);
  mainLayout->addWidget(options);
  mainLayout->addStretch();
  pages->addTab(main, QStringLiteral("Main"));

  m_doNotExecute = NewDoNotExecuteBox();
  pages->addTab(NewOptionsPage(QStringLiteral("Creation options"), DoNotExecuteExplanation(), {m_doNotExecute},
                               QStringLiteral("gbCreationOptions"), QStringLiteral("lblSqlOnlyHint")),
                QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Work with Tables.htm"));
  // m_ok must be set before the connections and the first Check call, both of which enable and
  // disable it.
  m_ok = buttons->button(QDialogButtonBox::Ok);
  connect(m_database, &QComboBox::currentIndexChanged, this, &TfrmCopyTable::Check);
  connect(m_name, &QLineEdit::textChanged, this, &TfrmCopyTable::Check);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  TranslateDialog(this);
  Check();
}

void TfrmCopyTable::Check() {
  // Both comparisons are exact, so a name that differs from the source only in case is not marked
  // here.
  const bool source = m_database->currentText() == m_sourceDatabase && m_name->text() == m_sourceTable;
  m_name->setStyleSheet(source ? QStringLiteral("color: red") : QString());
  // For example, the same database and name gives red text and a disabled OK; another database
  // with the same name enables OK.
  m_ok->setEnabled(!source && !m_name->text().isEmpty() && m_database->currentIndex() >= 0);
}

QString TfrmCopyTable::TargetDatabase() const { return m_database->currentText(); }
QString TfrmCopyTable::TargetTable() const { return m_name->text(); }
bool TfrmCopyTable::WithData() const { return m_withData->isChecked(); }
bool TfrmCopyTable::DoNotExecute() const { return m_doNotExecute->isChecked(); }
