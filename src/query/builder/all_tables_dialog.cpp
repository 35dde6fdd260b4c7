/*
 * A dialog that lists (database, table) pairs as quoted names and returns the one chosen. m_tables
 * keeps the pairs in the same order as the list rows, so Chosen() maps the current row back by
 * index. OK starts disabled and is enabled by a click, or by moving the selection while the list
 * has focus. A double click on an entry accepts at once.
 */
#include "query/builder/all_tables_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "schema/sql_text.h"
#include "ui/window_translation.h"

TfrmAllTablesGet::TfrmAllTablesGet(const QList<std::pair<QString, QString>>& tables, QWidget* parent)
    : QDialog(parent), m_tables(tables) {
  setObjectName(QStringLiteral("frmAllTablesGet"));
  setWindowTitle(QStringLiteral("No table selected"));
  auto* label = new QLabel(QStringLiteral("Select a table"));
  label->setObjectName(QStringLiteral("lblSelectTable"));
  m_list = new QListWidget;
  m_list->setObjectName(QStringLiteral("lbTables"));
  m_list->setAccessibleName(QStringLiteral("Tables"));
  for (const auto& [database, table] : tables) m_list->addItem(QuoteName(database, table));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_ok->setAccessibleName(QStringLiteral("OK"));
  // OK stays off until an entry is chosen, so accepting always has a row unless the list is empty.
  m_ok->setEnabled(false);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A click, or choosing by keyboard, enables OK.
  connect(m_list, &QListWidget::itemClicked, this, [this] { m_ok->setEnabled(m_list->currentRow() >= 0); });
  // The row is taken into account only while the list has focus, so a change of the current row
  // without focus on the list does not enable OK; a click still does.
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (m_list->hasFocus()) m_ok->setEnabled(row >= 0);
  });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
    if (m_list->currentRow() >= 0) accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
  resize(420, 420);
  TranslateDialog(this);
}

// Returns an empty pair when no row is current or the row is outside m_tables.
std::pair<QString, QString> TfrmAllTablesGet::Chosen() const {
  const int row = m_list->currentRow();
  return row >= 0 && row < m_tables.size() ? m_tables[row] : std::pair<QString, QString>();
}
