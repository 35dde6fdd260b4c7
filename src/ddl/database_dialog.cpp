/*
 * Builds the dialog used for both creating a database and showing its properties. Index 0 of both
 * combo boxes is always "<default>", and Options reads a name only when a later entry is chosen.
 * Choosing a character set refills the collation box with that set's collations only. Each change
 * enables the matching "Default" box only for a real choice. OK stays disabled while the name is
 * empty. ShowProperties is called after construction to lock the name and select the database's
 * current values.
 */
#include "ddl/database_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

namespace {

// Index 0 of both boxes; the same text is what DdlSql's Given skips, so the two must stay equal.
const QString kDefault = QStringLiteral("<default>");

}  // namespace

TfrmCreateDatabase::TfrmCreateDatabase(const QStringList& charsets, const QStringList& collations, bool charsetsEnabled,
                                       QWidget* parent)
    : QDialog(parent), m_collations(collations) {
  setObjectName(QStringLiteral("frmCreateDatabase"));
  setWindowTitle(QStringLiteral("Create database"));
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));

  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  auto* group = new QGroupBox(QStringLiteral("Properties"));
  group->setObjectName(QStringLiteral("gbProperties"));
  auto* form = new QFormLayout(group);
  m_name = new QLineEdit;
  m_name->setObjectName(QStringLiteral("edDatabaseName"));
  m_name->setAccessibleName(QStringLiteral("Database name"));
  m_name->setMaxLength(64);
  m_charset = new QComboBox;
  m_charset->setObjectName(QStringLiteral("cbCharset"));
  m_charset->setAccessibleName(QStringLiteral("Charset"));
  m_charset->addItem(kDefault);
  m_charset->addItems(charsets);
  // When disabled, the box stays at index 0, so CharsetChanged leaves the collation box holding
  // only "<default>" and Options returns no character set or collation.
  m_charset->setEnabled(charsetsEnabled);
  m_defaultCharset = new QCheckBox(QStringLiteral("Default charset"));
  m_defaultCharset->setObjectName(QStringLiteral("chkDefaultCharset"));
  m_defaultCharset->setAccessibleName(QStringLiteral("Default charset"));
  m_collation = new QComboBox;
  m_collation->setObjectName(QStringLiteral("cbCollation"));
  m_collation->setAccessibleName(QStringLiteral("Collation"));
  m_defaultCollation = new QCheckBox(QStringLiteral("Default collation"));
  m_defaultCollation->setObjectName(QStringLiteral("chkDefaultCollation"));
  m_defaultCollation->setAccessibleName(QStringLiteral("Default collation"));
  form->addRow(QStringLiteral("Database name"), m_name);
  form->addRow(QStringLiteral("Charset"), m_charset);
  form->addRow(QString(), m_defaultCharset);
  form->addRow(QStringLiteral("Collation"), m_collation);
  form->addRow(QString(), m_defaultCollation);
  pageLayout->addWidget(group);
  pageLayout->addStretch();
  pages->addTab(page, QStringLiteral("Database"));

  m_doNotExecute = NewDoNotExecuteBox();
  pages->addTab(NewOptionsPage(QStringLiteral("Options"), DoNotExecuteExplanation(), {m_doNotExecute},
                               QStringLiteral("gbOptions"), QStringLiteral("lblSqlOnlyHint")),
                QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Work with Databases.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  connect(m_name, &QLineEdit::textChanged, this, &TfrmCreateDatabase::UpdateOk);
  connect(m_charset, &QComboBox::currentIndexChanged, this, &TfrmCreateDatabase::CharsetChanged);
  connect(m_collation, &QComboBox::currentIndexChanged, this, &TfrmCreateDatabase::CollationChanged);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  TranslateDialog(this);
  // Runs once by hand so the collation box starts with "<default>" and both "Default" boxes start
  // disabled; UpdateOk then disables OK for the empty name.
  CharsetChanged();
  UpdateOk();
}

void TfrmCreateDatabase::ShowProperties(const QString& name, const QString& charset, const QString& collation) {
  setWindowTitle(Catalog::Text("cptDatabaseProperties"));
  m_name->setText(name);
  m_name->setReadOnly(true);
  m_name->setBackgroundRole(QPalette::Button);
  m_name->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
  // Starts at 1 to skip "<default>" and does not stop at a match, so the last case-insensitive
  // match wins; an empty or unknown charset leaves at = -1.
  int at = -1;
  for (int i = 1; i < m_charset->count() && !charset.isEmpty(); ++i)
    if (m_charset->itemText(i).compare(charset, Qt::CaseInsensitive) == 0) at = i;
  // Index -1 clears the selection; CharsetChanged treats it like "<default>" because only indexes
  // above 0 count. The direct call below also runs when the index did not change and so emitted no
  // signal.
  m_charset->setCurrentIndex(at);
  CharsetChanged();
  // Searched only among the collations just filled for the chosen set, with letter case ignored; a
  // miss falls back to index 0.
  const int collationAt = collation.isEmpty() ? -1 : m_collation->findText(collation, Qt::MatchFixedString);
  m_collation->setCurrentIndex(collationAt >= 0 ? collationAt : 0);
  CollationChanged();
  UpdateOk();
}

void TfrmCreateDatabase::CharsetChanged() {
  const int at = m_charset->currentIndex();
  const bool real = at > 0;
  m_defaultCharset->setEnabled(real);
  if (!real) m_defaultCharset->setChecked(false);
  // Blocks the signals from clear and insertItem so CollationChanged runs once, at the end, for
  // the final index.
  const QSignalBlocker quiet(m_collation);
  m_collation->clear();
  m_collation->setEnabled(false);
  // With no server collations, or with a default charset, the box is disabled and holds only
  // "<default>".
  if (real && !m_collations.isEmpty()) {
    const QString charset = m_charset->currentText();
    m_collation->setEnabled(true);
    // Collation names begin with their character set's name and "_" (latin1_bin, not
    // latin1 for a "latin" set).
    for (const QString& name : m_collations)
      if (name.startsWith(charset + QLatin1Char('_'), Qt::CaseInsensitive)) m_collation->addItem(name);
  }
  // Inserted after the filtered names so "<default>" is always at index 0 and selected.
  m_collation->insertItem(0, kDefault);
  m_collation->setCurrentIndex(0);
  CollationChanged();
}

void TfrmCreateDatabase::CollationChanged() {
  // Index -1 (empty box) and 0 both mean no collation.
  const bool real = m_collation->currentIndex() > 0;
  m_defaultCollation->setEnabled(real);
  if (!real) m_defaultCollation->setChecked(false);
}

void TfrmCreateDatabase::UpdateOk() { m_ok->setEnabled(!m_name->text().isEmpty()); }

QString TfrmCreateDatabase::DatabaseName() const { return m_name->text(); }

DdlSql::TDatabaseOptions TfrmCreateDatabase::Options() const {
  DdlSql::TDatabaseOptions options;
  // A "Default" flag is read only together with its name, so a default choice leaves the name
  // empty and the flag false.
  if (m_charset->currentIndex() > 0) {
    options.charset = m_charset->currentText();
    options.defaultCharset = m_defaultCharset->isChecked();
  }
  if (m_collation->currentIndex() > 0) {
    options.collation = m_collation->currentText();
    options.defaultCollation = m_defaultCollation->isChecked();
  }
  return options;
}

bool TfrmCreateDatabase::DoNotExecute() const { return m_doNotExecute->isChecked(); }
