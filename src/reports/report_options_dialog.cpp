/*
 * Builds the detailed report's options dialog as three tabs, Databases, Tables and Additional,
 * each holding one group box. Options reads the dialog's state back into a TDetailedOptions. The
 * helpers give each widget an object name and an accessible name, and tick every check box.
 * UpdateControls keeps the database list enabled only while "Selected databases only" is chosen.
 */
#include "reports/report_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/window_translation.h"

namespace {

// The accessible name is the widget's "text" property when it has a non-empty one, such as a
// button caption. Otherwise it is the object name; a QListWidget has no such property and falls
// back to it.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  widget->setAccessibleName(widget->property("text").toString().isEmpty() ? QLatin1String(name)
                                                                        : widget->property("text").toString());
  return widget;
}

QCheckBox* Box(const char* name, const QString& caption, QWidget* parent) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  box->setChecked(true);
  return box;
}

// Widgets are added in list order; adding them to the layout reparents them into the group.
QGroupBox* Group(const char* name, const QString& caption, const QList<QWidget*>& widgets, QWidget* parent) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(group);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  return group;
}

// The group is reparented into the new page, which then becomes a tab's widget.
QWidget* Page(QGroupBox* group, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  group->setParent(page);
  layout->addWidget(group);
  return page;
}

}  // namespace

TReportOptionsDialog::TReportOptionsDialog(const QStringList& databases, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmReportOptions"));
  setWindowTitle(QStringLiteral("Report options"));
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pcReportOptions"));
  pages->setAccessibleName(QStringLiteral("Report options"));

  m_all = Named(new QRadioButton(QStringLiteral("Report all databases"), this), "rbAllDatabases");
  m_selected = Named(new QRadioButton(QStringLiteral("Selected databases only"), this), "rbSelectedDatabases");
  // Both radio buttons end up in the same group box, so they exclude each other; "all" starts
  // chosen.
  m_all->setChecked(true);
  m_databases = Named(new QListWidget(this), "lbDatabases");
  m_databases->setAccessibleName(QStringLiteral("Databases"));
  for (const QString& name : databases) {
    auto* item = new QListWidgetItem(name, m_databases);
    // Each database gets a tick box, starting ticked.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  auto* scope = Group("gbScope", QStringLiteral("Scope"), {m_all, m_selected, m_databases}, this);
  pages->addTab(Page(scope, pages), QStringLiteral("Databases"));

  m_indexes = Box("cbIndexes", QStringLiteral("Indexes and foreign keys"), this);
  m_create = Box("cbCreateStatement", QStringLiteral("The CREATE statement"), this);
  pages->addTab(Page(Group("gbTablesInfo", QStringLiteral("Tables info"), {m_indexes, m_create}, this), pages),
                QStringLiteral("Tables"));

  m_summary = Box("cbConnectionSummary", QStringLiteral("Connection summary"), this);
  m_variables = Box("cbVariablesReport", QStringLiteral("Variables report"), this);
  m_additional = Box("cbAdditionalReports", QStringLiteral("Additional reports"), this);
  pages->addTab(Page(Group("gbAdditional", QStringLiteral("Additional information"),
                           {m_summary, m_variables, m_additional}, this),
                     pages),
                QStringLiteral("Additional"));
  // Tabs were added in the order Databases, Tables, Additional, which indexes 0 to 2 follow.
  pages->widget(0)->setObjectName(QStringLiteral("tsDatabases"));
  pages->widget(1)->setObjectName(QStringLiteral("tsTables"));
  pages->widget(2)->setObjectName(QStringLiteral("tsAdditional"));
  layout->addWidget(pages);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The list follows the "selected" button. The direct call applies the starting state, which
  // disables the list because "all" is chosen.
  connect(m_selected, &QRadioButton::toggled, this, &TReportOptionsDialog::UpdateControls);
  UpdateControls();
  // Called last, once every child widget and object name is in place.
  TranslateDialog(this);
}

void TReportOptionsDialog::UpdateControls() { m_databases->setEnabled(m_selected->isChecked()); }

TDetailedOptions TReportOptionsDialog::Options() const {
  TDetailedOptions options;
  options.allDatabases = m_all->isChecked();
  // Ticked names are collected even when "all" is chosen; the report writer ignores the list in
  // that case.
  for (int i = 0; i < m_databases->count(); ++i)
    if (m_databases->item(i)->checkState() == Qt::Checked) options.databases << m_databases->item(i)->text();
  options.indexes = m_indexes->isChecked();
  options.createStatement = m_create->isChecked();
  options.connectionSummary = m_summary->isChecked();
  options.variables = m_variables->isChecked();
  options.additional = m_additional->isChecked();
  return options;
}
