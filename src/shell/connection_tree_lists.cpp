// The connection tree's selection handling: what each node kind shows in the object
// list, the Info banner and the page caption, which commands it switches on, the table's
// index, foreign-key and trigger lists, and the object-list interaction.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeView>

#include "ui/wait_cursor.h"
#include "schema/addon_database.h"
#include "core/catalog.h"
#include "core/server_statements.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "mysql/mysql_client.h"
#include "schema/mysql_databases.h"
#include "shell/object_list.h"
#include "schema/sql_text.h"
#include "shell/tree_icons.h"

namespace {

enum TTableFilter { tfAll, tfTablesOnly, tfViewsOnly };


QString DataSize(const QString& bytes) {
  bool ok = false;
  const quint64 value = bytes.trimmed().toULongLong(&ok);
  return ok ? FormatSize(value) : QString();
}

QString FlagWords(quint32 flags) {
  QStringList words;
  if (flags & 2) words << QStringLiteral("primary");
  if (flags & 4) words << QStringLiteral("unique");
  if (flags & 8) words << QStringLiteral("multiple");
  if (flags & 512) words << QStringLiteral("autoinc");
  return words.join(QStringLiteral(", "));
}

// A trigger body on one line: each line break shown as " ¶ ".
QString OneLine(const QString& body) {
  QString text = body;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.replace(QLatin1Char('\n'), QStringLiteral(" \u00b6 "));
}

bool IsInnoDb(const TMySQLTable* table) {
  return table && table->Status.Engine.trimmed().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
}

// name=value of a variable node, split at the first "=".
QStringList VariableCells(const QString& text) {
  const int eq = text.indexOf(QLatin1Char('='));
  if (eq < 0) return {text.trimmed(), QString()};
  return {text.left(eq).trimmed(), text.mid(eq + 1)};
}

}  // namespace

void TConnectionTree::OnCurrentChanged(const QModelIndex& current) {
  if (m_changing > 0) return;
  HandleSelection(m_model->Node(current), !m_navigating);
}

void TConnectionTree::DetachLists() {
  ++m_changing;
  m_list->SetRows({});
  m_indexes->SetRows({});
  m_foreignKeys->SetRows({});
  m_triggers->SetRows({});
  --m_changing;
}

void TConnectionTree::SwitchOffNodeCommands() {
  QTabWidget* pages = m_host.objectPages;
  if (m_indexesPage) pages->setTabVisible(pages->indexOf(m_indexesPage), false);
  SetActions(
      {"actShowCreateTable", "actRemoveTable",  "actCopyTable",          "actMoveTable",       "actEmptyTable",
       "actAddTrigger",      "actDropTrigger",  "actAlterTrigger",       "actEditTable",       "actEditView",
       "actRemoveDatabase",  "actEditDatabase", "actShowCreateDatabase", "actRefreshDatabase", "actRenameDatabase",
       "actRenameTable",     "actDeleteField",  "actAddField",           "actRefreshTable",    "actCreateIndex",
       "actPrimaryKeys",     "actEditIndex",    "actDropIndex",          "actLevelUp",         "actAddForeignKey",
       "actDropForeignKey",  "actEditData",     "actEditUserVariable",   "actDropUserVariable"},
      false);
  // The new list has no row selected, so no column is there to act on either.
  SetActions({"actEditField", "actRenameField", "actFirstField", "actLastField", "actPriorField", "actNextField",
              "actMoveTop", "actMoveBottom", "actTopMost", "actBottomMost"},
             false);
  if (QAction* editData = Action(QStringLiteral("actEditData")); editData && editData->isCheckable())
    editData->setChecked(false);
  if (m_host.setQueryBuilderDatabase) m_host.setQueryBuilderDatabase(QString());
}

void TConnectionTree::HandleSelection(TTreeNode* node, bool record) {
  TWaitCursor wait;
  QTabWidget* pages = m_host.objectPages;
  // Hiding a page moves the active one; which page was active decides what comes back.
  QWidget* const activeBefore = pages->currentWidget();
  SwitchOffNodeCommands();
  const int icon = node ? node->icon : -1;
  m_listKind = ListKindOfIcon(icon);
  const bool tableNode = icon == TreeIcon::Table || icon == TreeIcon::View;
  if (m_dataPage)
    pages->setTabVisible(pages->indexOf(m_dataPage), tableNode && DataSheetPlace() == TDataSheetPlace::InMainWindow);
  if (icon != m_lastIcon) {
    m_lastIcon = icon;
    SetListColumns();
  }
  if (record && node) m_history.Append(node->id);
  UpdateNavigationActions();
  m_list->SetDragEnabled(icon == TreeIcon::Table);
  if (!tableNode) {
    ShowSelectedObject(QString());
    m_indexes->SetRows({});
    m_foreignKeys->SetRows({});
    m_triggers->SetRows({});
    if (m_triggerTabs) m_triggerTabs->hide();
    if (m_foreignKeyTabs) m_foreignKeyTabs->hide();
  }
  FillListFor(node);
  ResizeAutoColumns();
  SetAction("actEditVariable", VariableSelected());

  // Other nodes bring the "Fields" page forward unless an SQL page or result tab is in
  // front; a table keeps the page that was active (the data sheet's, when it is open).
  const bool objectPage = activeBefore == m_fieldsPage || activeBefore == m_indexesPage || activeBefore == m_dataPage;
  const int before = pages->indexOf(activeBefore);
  if (tableNode && DataSheetPlace() == TDataSheetPlace::InMainWindow && m_dataPage)
    pages->setCurrentWidget(m_dataPage);
  else if (!(objectPage && !tableNode) && before >= 0 && pages->isTabVisible(before))
    pages->setCurrentIndex(before);
  else if (m_fieldsPage)
    pages->setCurrentWidget(m_fieldsPage);
  emit NodeSelected();
}

void TConnectionTree::SetListColumns() {
  m_list->SetColumns(ObjectListColumns(m_listKind, m_connection.versionClass));
  QHeaderView* header = m_listView->header();
  const QList<TListColumn>& columns = m_list->Columns();
  for (int i = 0; i < columns.size(); ++i) {
    int width = columns[i].width;
    if (width == TListColumn::kAutoWidth) width = 100;  // until the rows are in
    if (width == TListColumn::kRestWidth) width = qMax(100, m_listView->width() - 200);
    header->resizeSection(i, width);
  }
}

void TConnectionTree::ApplyCatalogCaptions() {
  const auto captions = [](const QList<TListColumn>& columns) {
    QStringList texts;
    for (const TListColumn& column : columns) texts << column.caption;
    return texts;
  };
  m_indexes->SetCaptions(captions(IndexListColumns()));
  m_list->SetCaptions(captions(ObjectListColumns(m_listKind, m_connection.versionClass)));
}

void TConnectionTree::ResizeAutoColumns() {
  const QList<TListColumn>& columns = m_list->Columns();
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].width == TListColumn::kAutoWidth && m_list->RowCount() > 0) m_listView->resizeColumnToContents(i);
}

void TConnectionTree::SetPageCaption(const QString& caption) {
  if (m_fieldsPage) m_host.objectPages->setTabText(m_host.objectPages->indexOf(m_fieldsPage), caption);
}

void TConnectionTree::SetBanner(int icon, const QString& title) {
  m_host.infoBanner->setIndent(8 + 24 + 8);
  m_host.infoBanner->setText(title);
  m_bannerImage->setPixmap(TreeIcon::Pixmap(icon, 24));
  m_bannerImage->setVisible(icon >= 0);
}

void TConnectionTree::FillListFor(TTreeNode* node) {
  using namespace TreeIcon;
  const int icon = node ? node->icon : -1;
  const TTreeNode* dbNode = DatabaseNodeOf(node);
  const QString dbName = dbNode ? dbNode->text : QString();
  QList<TListRow> rows;
  switch (icon) {
    case Server:
      SetPageCaption(Catalog::Text("cptDatabases"));
      SetBanner(icon, Catalog::Text("cptConnection") + QLatin1Char(' ') + node->text);
      rows = DatabaseRows();
      break;
    case Database:
    case TablesFolder:
    case ViewsFolder: {
      const bool whole = icon == Database;
      SetPageCaption(Catalog::Text(whole ? "cptTablesAndViews" : icon == TablesFolder ? "cptTables" : "cptViews"));
      SetBanner(icon, Catalog::Text("cptDatabase") + QStringLiteral(": ") + dbName +
                          (whole ? QString() : QStringLiteral(" - ") + node->text));
      rows = TableRows(dbNode ? dbNode->Database() : nullptr, whole                  ? tfAll
                                                              : icon == TablesFolder ? tfTablesOnly
                                                                                     : tfViewsOnly);
      SetAction("actLevelUp", true);
      if (m_host.setDatabaseActions) m_host.setDatabaseActions(true);
      break;
    }
    case Table:
    case View:
      ShowTable(node);
      return;
    case ProcsFolder:
      SetPageCaption(Catalog::Text("cptStoredProcs"));
      SetBanner(icon, node->text + QStringLiteral(" (") + dbName + QLatin1Char(')'));
      rows = RoutineRows(dbName);
      break;
    case Routine:
      SetPageCaption(Catalog::Text("cptStoredProc"));
      SetBanner(icon, Catalog::Text("cptStoredProc") + QStringLiteral(": ") + dbName + QLatin1Char('.') + node->text);
      rows = RoutineProperties(node->Routine());
      break;
    case Objects:
      SetPageCaption(Catalog::Text("cptObjects"));
      SetBanner(icon, Catalog::Text("cptAllObjects"));
      rows = ObjectsRows(node);
      break;
    case Users:
      SetPageCaption(Catalog::Text("cptUsers"));
      SetBanner(icon, node->text);
      rows = QueryRows(ServerSql::SelectAccounts(), Account, 0,
                       {QStringLiteral("User"), QStringLiteral("Host")});
      break;
    case Account:
      SetPageCaption(Catalog::Text("cptUser"));
      SetBanner(icon, Catalog::Text("cptUser") + QStringLiteral(": ") + node->text);
      if (node->values.size() == 2)
        rows =
            QueryProperties(ServerSql::SelectAccount(node->values[0], node->values[1], QuoteValue));
      SetActions({"actEditUser", "actDeleteUser"}, true);
      break;
    case Functions:
      SetPageCaption(Catalog::Text("cptFunctions"));
      SetBanner(icon, node->text);
      rows = QueryRows(ServerSql::SelectFunctions(), FunctionSelected, 7, {});
      break;
    case Function:
      SetPageCaption(Catalog::Text("cptUdfs"));
      SetBanner(icon, QStringLiteral("UDF: ") + node->text);
      rows = QueryProperties(ServerSql::SelectFunction(node->text, QuoteValue));
      SetAction("actDropUDF", true);
      break;
    case Datatypes:
      SetPageCaption(Catalog::Text("cptVariables"));
      SetBanner(icon, node->text);
      rows = DatatypeRows();
      break;
    case Datatype:
      SetPageCaption(Catalog::Text("cptUserDatatypes"));
      SetBanner(icon, Catalog::Text("cptDataType") + QStringLiteral(": ") + node->text);
      rows = DatatypeProperties(node->text);
      SetActions({"actEditUserVariable", "actDropUserVariable"}, true);
      break;
    case SystemVariables:
    case VariableScope:
      SetPageCaption(Catalog::Text("cptSystemVariables"));
      SetBanner(icon, Catalog::Text("cptSystemVariables") + QStringLiteral(": ") + node->text);
      rows = VariableRows(node);
      break;
    case Variable:
      SetPageCaption(Catalog::Text("cptSystemVariable"));
      SetBanner(icon, Catalog::Text("cptSystemVariable") + QStringLiteral(": ") + VariableCells(node->text)[0]);
      rows = VariableRows(node);
      break;
    default:
      SetPageCaption(Catalog::Text("cptDatabases"));
      SetBanner(-1, QString());
      break;
  }
  m_list->SetRows(std::move(rows));
}

void TConnectionTree::ShowTable(TTreeNode* node) {
  TMySQLTable* table = node->Table();
  const bool isTable = node->icon == TreeIcon::Table;
  const bool modern = m_connection.versionClass == 3;
  const QString dbName = DatabaseNodeOf(node) ? DatabaseNodeOf(node)->text : table->DatabaseName;
  SetPageCaption(Catalog::Text("cptFields"));
  SetBanner(node->icon, Catalog::Text(isTable ? "cptTable" : "cptView") + QStringLiteral(": ") + node->text);
  ShowSelectedObject(dbName + QLatin1Char('.') + node->text);
  if (m_host.setQueryBuilderDatabase) m_host.setQueryBuilderDatabase(dbName);

  // Triggers first (a reload each time: another session may have changed them), then
  // what the table has loaded once already comes from memory.
  if (isTable && modern) table->LoadTriggers(true);
  table->LoadFields();
  table->LoadIndexes();
  table->LoadForeignKeys();
  table->LoadStatus();

  QTabWidget* pages = m_host.objectPages;
  if (m_indexesPage) pages->setTabVisible(pages->indexOf(m_indexesPage), isTable);
  if (m_triggerTabs) m_triggerTabs->setVisible(isTable && modern);
  const bool innoDb = IsInnoDb(table);
  if (m_foreignKeyTabs) m_foreignKeyTabs->setVisible(innoDb);
  m_list->SetRows(ColumnRows(table));
  FillTableLists(table);

  SetActions({"actLevelUp", "actRemoveTable", "actRefreshTable", "actCreateIndex", "actShowCreateTable", "actEditData",
              "actAddField", "actPrimaryKeys"},
             true);
  if (isTable)
    SetActions({"actCopyTable", "actMoveTable", "actEmptyTable", "actEditTable", "actRenameTable"}, true);
  else
    SetAction("actEditView", true);
  SetAction("actAddTrigger", isTable && modern);
  SetAction("actAddForeignKey", innoDb);

  if (DataSheetPlace() != TDataSheetPlace::Closed && m_host.reloadDataSheet) m_host.reloadDataSheet(table);
}

void TConnectionTree::FillTableLists(TMySQLTable* table) {
  QList<TListRow> indexes;
  for (TMySQLIndex* index : table->Indexes) {
    const QStringList& raw = index->IndexData.RawRow;
    QStringList cells{index->IndexName};
    for (int column : {TMyIndex::rcNonUnique, TMyIndex::rcColumnName, TMyIndex::rcSubPart, TMyIndex::rcCollation,
                       TMyIndex::rcPacked, TMyIndex::rcNull, TMyIndex::rcIndexType, TMyIndex::rcComment})
      cells << raw.value(column);
    indexes.append({cells, TreeIcon::Index, index});
  }
  m_indexes->SetRows(std::move(indexes));

  QList<TListRow> keys;
  for (TMySQLForeignKey* key : table->ForeignKeys)
    keys.append({{key->Constraint, key->ID, key->FieldNames, key->ReferenceTable, key->ReferenceFields, key->OnUpdate,
                  key->OnDelete},
                 TreeIcon::ForeignKey,
                 key});
  m_foreignKeys->SetRows(std::move(keys));

  QList<TListRow> triggers;
  if (!table->IsView)
    for (int i = 0; i < table->Triggers.Count(); ++i) {
      const TStringTrigger t = table->Triggers.Get(i);
      const bool before = t.Timing.trimmed().compare(QLatin1String("BEFORE"), Qt::CaseInsensitive) == 0;
      triggers.append({{t.Name, t.Event, t.Timing, OneLine(t.Statement), t.SqlMode, t.Definer},
                       before ? TreeIcon::TriggerBefore : TreeIcon::TriggerAfter,
                       {}});
    }
  m_triggers->SetRows(std::move(triggers));
}

// ---- rows by node kind -------------------------------------------------------------

QList<TListRow> TConnectionTree::DatabaseRows() const {
  QList<TListRow> rows;
  TMySQLDatabases* schema = Schema();
  for (int i = 0; schema && i < schema->Count(); ++i) {
    TMySQLDatabase* database = schema->Items(i);
    QString charset, collation;
    database->CharsetAndCollation(&charset, &collation);
    rows.append({{database->DatabaseName, QString::number(database->Count()), charset, collation},
                 TreeIcon::Database,
                 database});
  }
  return rows;
}

QList<TListRow> TConnectionTree::TableRows(const TMySQLDatabase* database, int only) const {
  QList<TListRow> rows;
  if (!database) return rows;
  for (int i = 0; i < database->Count(); ++i) {
    TMySQLTable* table = database->Items(i);
    if ((only == tfTablesOnly && table->IsView) || (only == tfViewsOnly && !table->IsView)) continue;
    const TMyStatus& s = table->Status;
    if (table->IsView) {
      const QString none = QStringLiteral("---");
      rows.append({{table->TableName, QStringLiteral("- VIEW -"), none, none, none, none, none, s.Comment},
                   TreeIcon::View,
                   table});
    } else {
      rows.append({{table->TableName, s.Engine, DataSize(s.Data_length), s.Rows, s.Row_format, s.Create_time,
                    s.Update_time, s.Comment},
                   TreeIcon::Table,
                   table});
    }
  }
  return rows;
}

QList<TListRow> TConnectionTree::ColumnRows(const TMySQLTable* table) const {
  QList<TListRow> rows;
  for (TMySQLField* field : table->Fields) {
    const TMyField& d = field->FieldData;
    rows.append({{field->FieldName, d.TypeText, d.AllowNull ? QStringLiteral("Yes") : QStringLiteral("No"),
                  FlagWords(field->Flags), d.KeyText, d.Default, d.Comment},
                 d.PrimaryKey ? TreeIcon::PrimaryField : TreeIcon::Field,
                 field});
  }
  return rows;
}

QList<TListRow> TConnectionTree::RoutineRows(const QString& database) const {
  QList<TListRow> rows;
  if (!Schema()) return rows;
  for (TMySQLStoredProc* routine : Schema()->Routines) {
    if (routine->Database != database) continue;
    const QStringList texts = routine->Texts();
    rows.append({QStringList{routine->Name} + texts.mid(2), TreeIcon::Routine, routine});
  }
  return rows;
}

QList<TListRow> TConnectionTree::RoutineProperties(const TMySQLStoredProc* routine) const {
  static const char* const kLabels[] = {
      "Database",         "Name",          "Type",           "Specific name", "Language", "Data access",
      "Is deterministic", "Security type", "Parameter list", "Returns",       "Body",     "Definer",
      "Created",          "Modified",      "SQL mode",       "Comment"};
  QList<TListRow> rows;
  if (!routine) return rows;
  const QStringList texts = routine->Texts();
  for (int i = 0; i < int(std::size(kLabels)); ++i)
    rows.append({{QString::fromLatin1(kLabels[i]), texts.value(i)}, TreeIcon::Property, {}});
  return rows;
}

QList<TListRow> TConnectionTree::ObjectsRows(const TTreeNode* objects) const {
  QList<TListRow> rows;
  for (const auto& branch : objects->children) {
    const QString& text = branch->text;
    const int open = text.indexOf(QLatin1Char('('));
    const int close = text.lastIndexOf(QLatin1Char(')'));
    const QString items = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
    rows.append({{(open >= 0 ? text.left(open) : text).trimmed(), items}, TreeIcon::ObjectsSelected, {}});
  }
  return rows;
}

QList<TListRow> TConnectionTree::QueryRows(const QString& sql, int icon, int columns, const QStringList& names) {
  QList<TListRow> rows;
  std::unique_ptr<TMysqlResult> result;
  if (!Schema() || !Schema()->Run(sql, &result) || !result) return rows;
  QList<int> at;
  for (const QString& name : names) at << result->ColumnIndex(name);
  if (names.isEmpty())
    for (int c = 0; c < qMin(columns, result->ColumnCount()); ++c) at << c;
  for (; !result->Eof(); result->Next()) {
    QStringList cells;
    for (int c : at) cells << (c >= 0 ? result->Value(c) : QString());
    rows.append({cells, icon, {}});
  }
  return rows;
}

QList<TListRow> TConnectionTree::QueryProperties(const QString& sql) {
  QList<TListRow> rows;
  std::unique_ptr<TMysqlResult> result;
  if (!Schema() || !Schema()->Run(sql, &result) || !result || result->Eof()) return rows;
  for (int c = 0; c < result->ColumnCount(); ++c)
    rows.append({{result->Column(c).name, result->Value(c)}, TreeIcon::Property, {}});
  return rows;
}

QList<TListRow> TConnectionTree::DatatypeRows() {
  QList<TListRow> rows;
  QList<TUserDatatype> datatypes;
  if (!Schema() || !TAddonDatabase(*Schema()).ReadDatatypes(&datatypes)) return rows;
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  for (const TUserDatatype& d : datatypes)
    rows.append({{d.Name, d.From, d.Default, d.Values, flag(d.NotNull), flag(d.Unsigned), flag(d.Zerofill)},
                 TreeIcon::DatatypeSelected,
                 {}});
  return rows;
}

QList<TListRow> TConnectionTree::DatatypeProperties(const QString& name) {
  QList<TListRow> rows;
  TUserDatatype d;
  if (!Schema() || !TAddonDatabase(*Schema()).ReadDatatype(name, &d)) return rows;
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  const QList<QPair<const char*, QString>> values{{"Type_name", d.Name},
                                                  {"Type_from", d.From},
                                                  {"Type_default", d.Default},
                                                  {"Type_values", d.Values},
                                                  {"Type_notnull", flag(d.NotNull)},
                                                  {"Type_unsigned", flag(d.Unsigned)},
                                                  {"Type_zerofill", flag(d.Zerofill)}};
  for (const auto& [label, value] : values) rows.append({{QString::fromLatin1(label), value}, TreeIcon::Property, {}});
  return rows;
}

QList<TListRow> TConnectionTree::VariableRows(const TTreeNode* node) const {
  QList<TListRow> rows;
  if (node->icon == TreeIcon::SystemVariables) {
    for (const auto& scope : node->children)
      rows.append({{scope->text, QString::number(scope->ChildCount())}, TreeIcon::VariableScope, {}});
  } else if (node->icon == TreeIcon::VariableScope) {
    rows.reserve(node->ChildCount());
    for (const auto& variable : node->children) rows.append({VariableCells(variable->text), TreeIcon::Variable, {}});
  } else {
    rows.append({VariableCells(node->text), TreeIcon::Variable, {}});
  }
  return rows;
}

// ---- object-list interaction -------------------------------------------------------

bool TConnectionTree::VariableSelected() const {
  const TTreeNode* node = Current();
  if (node && node->icon == TreeIcon::Variable) return true;
  const TListRow* row = m_list->Row(CurrentListRow());
  return row && row->icon == TreeIcon::Variable;
}

void TConnectionTree::OnListCurrentChanged() {
  if (m_changing > 0) return;
  const int at = CurrentListRow();
  const TListRow* row = m_list->Row(at);
  const int rowIcon = row ? row->icon : -1;
  const TTreeNode* node = Current();
  const bool modern = m_connection.versionClass == 3;

  const TMySQLTable* nodeTable = node ? node->Table() : nullptr;
  const bool column = rowIcon == TreeIcon::Field || rowIcon == TreeIcon::PrimaryField;
  const bool fieldCommands = column && nodeTable && !nodeTable->IsView;
  const bool above = fieldCommands && at > 0;
  const bool below = fieldCommands && at < m_list->RowCount() - 1;
  SetActions({"actEditField", "actRenameField", "actDeleteField"}, fieldCommands);
  SetActions({"actMoveTop", "actTopMost", "actFirstField", "actPriorField"}, above);
  SetActions({"actMoveBottom", "actBottomMost", "actNextField", "actLastField"}, below);
  OnIndexListCurrentChanged();

  if (m_host.setDatabaseActions) m_host.setDatabaseActions(CurrentDatabase() != nullptr);
  TMySQLTable* table = CurrentTable();
  if (m_host.setTableActions) m_host.setTableActions(table != nullptr);
  OnTriggerListCurrentChanged();
  SetAction("actEditVariable", VariableSelected());

  if (m_listKind == lkTables) {
    const bool tableRow = rowIcon == TreeIcon::Table;
    const TMySQLTable* rowTable = tableRow ? std::get<TMySQLTable*>(row->data) : nullptr;
    SetActions({"actAddField", "actCreateIndex"}, tableRow);
    SetAction("actAddTrigger", tableRow && modern);
    SetAction("actAddForeignKey", IsInnoDb(rowTable));
  }
  if (m_listKind == lkDatatypes) SetActions({"actEditUserVariable", "actDropUserVariable"}, row != nullptr);
}

void TConnectionTree::OnIndexListCurrentChanged() {
  if (m_changing > 0) return;
  const QModelIndex at = m_indexView->currentIndex();
  const bool selected = at.isValid() && m_indexView->selectionModel()->isSelected(at);
  if (m_host.setIndexActions) m_host.setIndexActions(selected);
  const TListRow* row = selected ? m_indexes->Row(at.row()) : nullptr;
  SetAction("actDropIndex", row != nullptr);
  SetAction("actEditIndex", row && row->cells.value(0) != QLatin1String("PRIMARY"));
}

void TConnectionTree::OnTriggerListCurrentChanged() {
  if (m_changing > 0) return;
  const TTreeNode* node = Current();
  const bool onTable = node && node->icon == TreeIcon::Table && m_connection.versionClass == 3;
  const QModelIndex at = m_triggerView->currentIndex();
  const bool selected = at.isValid() && m_triggerView->selectionModel()->isSelected(at);
  SetActions({"actDropTrigger", "actAlterTrigger"}, onTable && selected);
}

void TConnectionTree::OnForeignKeyListCurrentChanged() {
  if (m_changing > 0) return;
  const QModelIndex at = m_foreignKeyView->currentIndex();
  SetAction("actDropForeignKey", at.isValid() && m_foreignKeyView->selectionModel()->isSelected(at));
}

void TConnectionTree::OnListDoubleClicked(const QModelIndex& index) {
  const TListRow* row = m_list->Row(index.row());
  if (!row) return;
  if (row->icon == TreeIcon::Variable) {
    Trigger("actEditVariable");
    return;
  }
  switch (m_listKind) {
    case lkDatabases:
    case lkTables: {
      TTreeNode* node = Current();
      if (!node) return;
      QList<const TTreeNode*> parents{node};
      if (node->icon == TreeIcon::Database)
        parents = {FolderOf(node, TreeIcon::TablesFolder), FolderOf(node, TreeIcon::ViewsFolder)};
      for (const TTreeNode* parent : parents) {
        if (!parent) continue;
        for (const auto& child : parent->children)
          if (child->text == row->cells.value(0)) {
            SelectNode(m_model->IndexOf(child.get()));
            return;
          }
      }
      break;
    }
    case lkColumns:
      Trigger("actEditField");
      break;
    case lkRoutines:
      Trigger("actEditStoredProc");
      break;
    case lkDatatypes:
      Trigger("actEditUserVariable");
      break;
    case lkUsers:
      Trigger("actEditUser");
      break;
    default:
      break;
  }
}
