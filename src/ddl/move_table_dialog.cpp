/*
 * Builds the "Move table" dialog. Its "Target" page lists every given database except the table's
 * own, and its "Additional" page holds the do-not-execute box, above OK/Cancel buttons. OK starts
 * disabled and follows whether a list row is current, and a double-click on an item accepts at
 * once. Once the dialog is closed, TargetDatabase and DoNotExecute read back the chosen row and
 * the box.
 */
#include "ddl/move_table_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

TfrmMoveTable::TfrmMoveTable(const QStringList& databases, const QString& own, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMoveTable"));
  setWindowTitle(QStringLiteral("Move table"));
  setSizeGripEnabled(true);
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));

  auto* target = new QWidget;
  auto* targetLayout = new QVBoxLayout(target);
  auto* label = new QLabel(QStringLiteral("Select target database"));
  label->setObjectName(QStringLiteral("lblSelectTarget"));
  m_databases = new QListWidget;
  m_databases->setObjectName(QStringLiteral("lbDatabases"));
  m_databases->setAccessibleName(QStringLiteral("Select target database"));
  // The comparison with own is case-sensitive, so a database whose name differs only in case stays
  // in the list.
  for (const QString& name : databases)
    if (name != own) m_databases->addItem(name);
  label->setBuddy(m_databases);
  targetLayout->addWidget(label);
  targetLayout->addWidget(m_databases);
  pages->addTab(target, QStringLiteral("Target"));

  m_doNotExecute = NewDoNotExecuteBox();
  pages->addTab(NewOptionsPage(QStringLiteral("Options"), DoNotExecuteExplanation(), {m_doNotExecute},
                               QStringLiteral("gbOptions"), QStringLiteral("lblSqlOnlyHint")),
                QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Work with Tables.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setEnabled(false);
  // When no row is current, the row is -1 and OK is disabled again; with an empty list OK is never
  // enabled.
  connect(m_databases, &QListWidget::currentRowChanged, this, [this](int row) { m_ok->setEnabled(row >= 0); });
  // This accepts directly, without going through the OK button's enabled state.
  connect(m_databases, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  TranslateDialog(this);
}

QString TfrmMoveTable::TargetDatabase() const {
  const QListWidgetItem* item = m_databases->currentItem();
  // Empty when no row is current, for example when the list was empty.
  return item ? item->text() : QString();
}

bool TfrmMoveTable::DoNotExecute() const { return m_doNotExecute->isChecked(); }
