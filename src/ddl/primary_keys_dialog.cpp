/*
 * Lets the user choose the columns of a table's primary key and reports the chosen ones in order.
 * The constructor fills a checkable list with the table's columns, ticking those in the current
 * key. It then runs Update once, and runs it again on every later item change. Update hands the
 * previous order (m_order) and the ticks, in list order, to KeepTickOrder and stores the result.
 * OK stays enabled only while that result is not empty. Ticked returns m_order and DoNotExecute
 * reads the Additional page's box.
 */
#include "ddl/primary_keys_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ddl/structure_flow.h"
#include "ui/window_translation.h"

// m_order starts as the current key, so the first Update begins from the key's own order and not
// from the order of the list.
TfrmPrimaryKeys::TfrmPrimaryKeys(const QStringList& columns, const QStringList& primary, QWidget* parent)
    : QDialog(parent), m_order(primary) {
  setObjectName(QStringLiteral("frmPrimaryKeys"));
  setWindowTitle(QStringLiteral("Primary keys"));
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  m_columns = new QListWidget;
  m_columns->setObjectName(QStringLiteral("lbKeys"));
  m_columns->setAccessibleName(QStringLiteral("Keys"));
  for (const QString& name : columns) {
    auto* item = new QListWidgetItem(name, m_columns);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(primary.contains(name) ? Qt::Checked : Qt::Unchecked);
  }
  pages->addTab(m_columns, QStringLiteral("Keys"));
  auto* additional = new QWidget;
  auto* additionalLayout = new QVBoxLayout(additional);
  m_doNotExecute = NewDoNotExecuteBox();
  additionalLayout->addWidget(m_doNotExecute);
  additionalLayout->addStretch();
  pages->addTab(additional, QStringLiteral("Additional"));
  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Indexes.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  // Connected only after every item has its first check state, so filling the list runs no Update;
  // the call at the end of the constructor runs it once.
  connect(m_columns, &QListWidget::itemChanged, this, &TfrmPrimaryKeys::Update);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  TranslateDialog(this);
  // Sets OK for the starting ticks: a table with no primary key opens with OK disabled.
  Update();
}

void TfrmPrimaryKeys::Update() {
  QStringList ticked;
  for (int i = 0; i < m_columns->count(); ++i)
    if (m_columns->item(i)->checkState() == Qt::Checked) ticked << m_columns->item(i)->text();
  // The previous m_order goes back in on every change, so the order built by earlier ticks can
  // last into the next result.
  m_order = KeepTickOrder(m_order, ticked);
  m_ok->setEnabled(!m_order.isEmpty());
}

QStringList TfrmPrimaryKeys::Ticked() const { return m_order; }
bool TfrmPrimaryKeys::DoNotExecute() const { return m_doNotExecute->isChecked(); }
