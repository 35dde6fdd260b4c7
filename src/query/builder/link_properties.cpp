/*
 * Builds the "Join properties" dialog for one link: the two table and column names shown read-only
 * on either side of an operator list, with two "All rows from" boxes below. The constructor fills
 * every control from the values passed in. After the dialog closes, the caller reads the choices
 * back through OperatorIndex and Kind, which read the widgets at the time of the call rather than
 * any stored copy. Each control gets an object name and an accessible name, and TranslateDialog
 * runs last, once every control and its text exist.
 */
#include "query/builder/link_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/window_translation.h"

namespace {

// Makes a read-only box that shows one side's name; the box gets its parent from the layout it is
// added to, once that layout is installed on the dialog.
QLineEdit* ReadOnlyBox(const QString& text, const char* name, const QString& spoken) {
  auto* box = new QLineEdit(text);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(spoken);
  box->setReadOnly(true);
  return box;
}

}  // namespace

TGSCQBLinkPropForm::TGSCQBLinkPropForm(const QString& table1, const QString& column1, const QString& table2,
                                       const QString& column2, int operatorIndex, TQBJoinKind kind, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("GSCQBLinkPropForm"));
  setWindowTitle(QStringLiteral("Join properties"));

  auto* sides = new QGridLayout;
  auto* table1Label = new QLabel(QStringLiteral("Table:"));
  table1Label->setObjectName(QStringLiteral("lblTable1"));
  sides->addWidget(table1Label, 0, 0);
  sides->addWidget(ReadOnlyBox(table1, "edTable1", QStringLiteral("First table")), 0, 1);
  auto* column1Label = new QLabel(QStringLiteral("Column:"));
  column1Label->setObjectName(QStringLiteral("lblColumn1"));
  sides->addWidget(column1Label, 1, 0);
  sides->addWidget(ReadOnlyBox(column1, "edColumn1", QStringLiteral("First column")), 1, 1);
  m_operator = new QComboBox;
  m_operator->setObjectName(QStringLiteral("cbOperator"));
  m_operator->setAccessibleName(QStringLiteral("Operator"));
  m_operator->addItems(LinkOperators());
  // The clamp keeps a stored index that is out of range on a valid entry instead of none; with a
  // list of 6 operators, -1 selects 0 and 9 selects 5.
  m_operator->setCurrentIndex(std::clamp(operatorIndex, 0, static_cast<int>(LinkOperators().size()) - 1));
  // The operator spans both rows of the middle column, so it sits between the two sides.
  sides->addWidget(m_operator, 0, 2, 2, 1, Qt::AlignCenter);
  auto* table2Label = new QLabel(QStringLiteral("Table:"));
  table2Label->setObjectName(QStringLiteral("lblTable2"));
  sides->addWidget(table2Label, 0, 3);
  sides->addWidget(ReadOnlyBox(table2, "edTable2", QStringLiteral("Second table")), 0, 4);
  auto* column2Label = new QLabel(QStringLiteral("Column:"));
  column2Label->setObjectName(QStringLiteral("lblColumn2"));
  sides->addWidget(column2Label, 1, 3);
  sides->addWidget(ReadOnlyBox(column2, "edColumn2", QStringLiteral("Second column")), 1, 4);

  auto* include = new QGroupBox(QStringLiteral(" Include rows "));
  include->setObjectName(QStringLiteral("gbIncludeRows"));
  auto* includeLayout = new QVBoxLayout(include);
  m_all1 = new QCheckBox(QStringLiteral("All rows from %1").arg(table1));
  m_all1->setObjectName(QStringLiteral("cbAllRows1"));
  m_all1->setAccessibleName(m_all1->text());
  // Each box shows one half of the kind passed in, and Kind() rebuilds a kind from the pair of
  // ticks, so the two boxes together carry the whole choice.
  m_all1->setChecked(AllFromFirst(kind));
  m_all2 = new QCheckBox(QStringLiteral("All rows from %1").arg(table2));
  m_all2->setObjectName(QStringLiteral("cbAllRows2"));
  m_all2->setAccessibleName(m_all2->text());
  m_all2->setChecked(AllFromSecond(kind));
  includeLayout->addWidget(m_all1);
  includeLayout->addWidget(m_all2);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setAccessibleName(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sides);
  layout->addWidget(include);
  layout->addWidget(buttons);
  TranslateDialog(this);
}

// An index into LinkOperators(), the same list the statement builder reads to turn a link's
// operatorIndex into its SQL text.
int TGSCQBLinkPropForm::OperatorIndex() const { return m_operator->currentIndex(); }

// Reads both ticks on each call, so it reflects any changes the user made after the dialog was
// built.
TQBJoinKind TGSCQBLinkPropForm::Kind() const { return KindFromChecks(m_all1->isChecked(), m_all2->isChecked()); }
