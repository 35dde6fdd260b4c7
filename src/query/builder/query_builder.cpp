/*
 * Wires the query builder's parts together: a work area of table windows and links, an options
 * panel holding the enable and GROUP BY actions, the offset and row-count boxes and the column
 * grid, plus an "Add table" action. Changes in the work area, in the grid, in either box or in the
 * enabled action all lead to UpdateQuery. UpdateQuery has the work area generate the SELECT, adds
 * the LIMIT line and writes the text into the host's active SQL editor only when it differs. The
 * host supplies the connection state, the selected table, value quoting and the current database.
 */
#include "query/builder/query_builder.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>

#include "query/builder/all_tables_dialog.h"
#include "query/builder/query_grid.h"
#include "query/builder/table_window.h"
#include "query/sql_editor.h"

TQueryBuilder::TQueryBuilder(TQueryBuilderHost* host, QAction* enabled, QAction* useGroupBy, QObject* parent)
    : QObject(parent), m_host(host), m_enabled(enabled), m_useGroupBy(useGroupBy) {
  m_workArea = new TGSCQBWorkArea;
  m_workArea->SetHost(host);

  m_options = new QWidget;
  m_options->setObjectName(QStringLiteral("QBOptions"));
  auto* layout = new QVBoxLayout(m_options);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_toolBar = new QToolBar(QStringLiteral("Query options"), m_options);
  m_toolBar->setObjectName(QStringLiteral("QBToolBar"));
  m_toolBar->setAccessibleName(QStringLiteral("Query options"));
  m_toolBar->addAction(enabled);
  m_toolBar->addAction(useGroupBy);
  // Whole numbers only: the boxes' text goes into the statement.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), this);
  // Adds a caption and a digits-only box to the toolbar; textEdited fires on user edits but not on
  // setText, so only typing regenerates the query.
  auto addBox = [this, digits](const char* caption, const char* name, const char* spoken) {
    auto* label = new QLabel(QString::fromLatin1(caption));
    label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
    m_toolBar->addWidget(label);
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(name));
    box->setAccessibleName(QString::fromLatin1(spoken));
    box->setFixedWidth(40);
    box->setValidator(digits);
    m_toolBar->addWidget(box);
    connect(box, &QLineEdit::textEdited, this, &TQueryBuilder::UpdateQuery);
    return box;
  };
  // An empty offset gives no LIMIT line even with a row count: offset "" and count "10" add
  // nothing, while "0" and "10" add LIMIT 0, 10.
  m_offset = addBox(" Offset  ", "Offset", "Offset");
  m_rowCount = addBox(" Row count ", "RowCount", "Row count");
  m_updateQuery = m_toolBar->addAction(QStringLiteral("Update query"));
  m_updateQuery->setObjectName(QStringLiteral("actUpdateQuery"));
  connect(m_updateQuery, &QAction::triggered, this, &TQueryBuilder::UpdateQuery);
  layout->addWidget(m_toolBar);
  m_grid = new TGSCQBGrid(m_options);
  layout->addWidget(m_grid, 1);
  m_workArea->SetFieldGrid(m_grid);

  m_addTable = new QAction(QStringLiteral("Add table"), this);
  m_addTable->setObjectName(QStringLiteral("actQBAddTable"));
  // Stays disabled until SetConnected(true); AddTable checks the host's connection again on its
  // own.
  m_addTable->setEnabled(false);
  connect(m_addTable, &QAction::triggered, this, &TQueryBuilder::AddTable);

  connect(m_workArea, &TGSCQBWorkArea::Changed, this, &TQueryBuilder::UpdateQuery);
  connect(m_grid, &TGSCQBGrid::Changed, this, &TQueryBuilder::UpdateQuery);
  connect(useGroupBy, &QAction::toggled, m_grid, &TGSCQBGrid::SetUseGroupBy);
  connect(enabled, &QAction::toggled, this, &TQueryBuilder::UpdateQuery);
  // toggled fires only on later changes, so the grid is given the current GROUP BY state once
  // here.
  m_grid->SetUseGroupBy(useGroupBy->isChecked());
  // The menu lives only for the exec call and is deleted when it returns; the actions it shows are
  // owned by this object or the caller, so they outlive it.
  auto showMenu = [this](const QPoint& globalPos) {
    const std::unique_ptr<QMenu> menu = ContextMenu();
    menu->exec(globalPos);
  };
  connect(m_workArea, &TGSCQBWorkArea::ContextMenuWanted, this, showMenu);
  connect(m_grid, &TGSCQBGrid::ContextMenuWanted, this, showMenu);
}

TQueryBuilder::~TQueryBuilder() {
  // The panels belong to the window's docks once placed; the ones never placed go here.
  if (m_workArea && !m_workArea->parent()) delete m_workArea;
  if (m_options && !m_options->parent()) delete m_options;
}

// Kept for AddTable's table dialog and passed on to the work area; AddTable falls back to exec()
// when no runner is set.
void TQueryBuilder::SetDialogRunner(std::function<int(QDialog*)> runner) {
  m_dialogRunner = runner;
  m_workArea->SetDialogRunner(std::move(runner));
}

void TQueryBuilder::SetConnected(bool connected) { m_addTable->setEnabled(connected); }

std::unique_ptr<QMenu> TQueryBuilder::ContextMenu() {
  auto menu = std::make_unique<QMenu>();
  menu->setObjectName(QStringLiteral("QBMenu"));
  menu->addAction(m_addTable);
  menu->addSeparator();
  menu->addAction(m_enabled);
  menu->addSeparator();
  menu->addAction(m_useGroupBy);
  return menu;
}

void TQueryBuilder::AddTable() {
  if (!m_host->Connected()) return;
  // A table the host has selected is used directly; otherwise the user picks one from all tables,
  // and a cancel or an empty table name adds nothing.
  std::optional<std::pair<QString, QString>> table = m_host->SelectedTable();
  if (!table) {
    TfrmAllTablesGet dialog(m_host->AllTables(), m_workArea);
    const int result = m_dialogRunner ? m_dialogRunner(&dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.Chosen().second.isEmpty()) return;
    table = dialog.Chosen();
  }
  // New windows go to 10, 10, stepping down past windows already there so none hides another.
  QPoint at(10, 10);
  // Passes repeat until one finds no clash, because moving on can land on a window the pass
  // already checked: windows at (30,30) then (10,10) give (30,30) in the first pass and (50,50) in
  // the second. A window showing the same table does not count as a clash.
  for (bool taken = true; taken;) {
    taken = false;
    for (const TGSCQBTable* t : m_workArea->Tables())
      if (t->pos() == at && (t->Database() != table->first || t->TableName() != table->second)) {
        at += QPoint(20, 20);
        taken = true;
      }
  }
  m_workArea->AddTable(at, table->first, table->second);
}

void TQueryBuilder::UpdateQuery() {
  // Nothing is written while the builder is off. The default database is refreshed each time, so
  // table references drop the database name only for the host's current one.
  if (!m_enabled->isChecked() || !m_workArea) return;
  m_workArea->SetDefaultDatabase(m_host->CurrentDatabase());
  const BuilderSql::TGenerated sql =
      m_workArea->GenerateSql([this](const QString& value) { return m_host->QuoteValue(value); });
  // A failed generation, or nothing to select from, leaves the box as it is.
  if (!sql.error.isEmpty() || sql.lines.isEmpty()) return;
  // A united statement with a limit becomes the refusal comment alone; a refused one keeps its
  // comment without a limit.
  const QStringList lines = BuilderSql::WithLimit(sql, BuilderSql::LimitLine(m_offset->text(), m_rowCount->text()));
  QsciScintilla* box = m_host->ActiveSqlBox();
  const QString text = lines.join(QLatin1Char('\n'));
  // With no active editor nothing is written; identical text is left untouched.
  if (box && box->text() != text) ReplaceEditorText(box, text);
}
