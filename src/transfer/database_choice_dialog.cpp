/*
 * Builds a modal list of database names and reports the one picked. OK stays disabled until a row
 * is selected, and a double click accepts at once. AskDatabase wraps construction, exec and
 * reading the choice into one call that yields an empty string on cancel.
 */
#include "transfer/database_choice_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

TDatabaseChoiceDialog::TDatabaseChoiceDialog(const QStringList& databases, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget) {
  setObjectName(QStringLiteral("frmSelectDatabase"));
  setWindowTitle(QStringLiteral("Database"));
  auto* label = new QLabel(QStringLiteral("Select database to restore table"));
  label->setObjectName(QStringLiteral("lblSelectDatabase"));
  label->setBuddy(m_list);
  m_list->setObjectName(QStringLiteral("lbDatabases"));
  m_list->setAccessibleName(QStringLiteral("Databases"));
  m_list->addItems(databases);
  QDialogButtonBox* buttons = NewOkCancelButtons(this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  // OK follows the selection, so OK can never accept the dialog while no row is selected.
  connect(m_list, &QListWidget::itemSelectionChanged, this,
          [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
  TranslateDialog(this);
  // Set last, after translation, because no row starts selected.
  m_ok->setEnabled(false);
}

QString TDatabaseChoiceDialog::Database() const {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  // Only the first selected item counts; the list keeps its default single selection, so it is the
  // only one.
  return selected.isEmpty() ? QString() : selected.first()->text();
}

QString AskDatabase(const QStringList& databases, QWidget* parent) {
  TDatabaseChoiceDialog dialog(databases, parent);
  return dialog.exec() == QDialog::Accepted ? dialog.Database() : QString();
}
