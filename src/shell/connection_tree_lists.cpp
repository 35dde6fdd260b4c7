// The connection tree's selection handling: what each node kind shows in the object
// list, the Info banner and the page caption, which commands it switches on, the table's
// index, foreign-key and trigger lists, and the object-list interaction.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeView>

#include "core/catalog.h"
#include "core/server_statements.h"
#include "core/workbench.h"
#include "mysql/mysql_client.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "shell/object_list.h"
#include "shell/tree_icons.h"
#include "ui/wait_cursor.h"

namespace {

// The int 'only' argument of TableRows takes one of these: tfAll keeps tables and views,
// tfTablesOnly drops views and tfViewsOnly drops tables.
enum TTableFilter { tfAll, tfTablesOnly, tfViewsOnly };

// The status column arrives as text. It is trimmed and parsed as an unsigned 64-bit count.
// Anything that does not parse, such as an empty value, gives an empty cell rather than a
// formatted zero.
QString DataSize(const QString& bytes) {
  bool ok = false;
  const quint64 value = bytes.trimmed().toULongLong(&ok);
  return ok ? FormatSize(value) : QString();
}

// Builds the "Flags" cell of a column row from the field's flag bits plus its ON UPDATE clause.
// For example, flags 6 with onUpdate " CURRENT_TIMESTAMP" give "primary, unique, on update
// CURRENT_TIMESTAMP". Flags 0 with an empty onUpdate give an empty cell.
QString FlagWords(quint32 flags, const QString& onUpdate) {
  QStringList words;
  if (flags & 2) words << QStringLiteral("primary");
  if (flags & 4) words << QStringLiteral("unique");
  if (flags & 8) words << QStringLiteral("multiple");
  if (flags & 512) words << QStringLiteral("autoinc");
  if (!onUpdate.trimmed().isEmpty()) words << QStringLiteral("on update ") + onUpdate.trimmed();
  return words.join(QStringLiteral(", "));
}

// A trigger body on one line: each line break shown as " ¶ ".
QString OneLine(const QString& body) {
  QString text = body;
  // CRLF is folded first so a Windows line break yields one marker instead of a stray "\r" before
  // it. For example, "SET a=1;\r\nSET b=2;" becomes "SET a=1; ¶ SET b=2;".
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.replace(QLatin1Char('\n'), QStringLiteral(" \u00b6 "));
}

// Accepts null and compares the trimmed engine name case-insensitively, so "innodb " counts as
// InnoDB. The result decides whether the foreign-key pages show and feeds the InnoDB flags of
// Selection.
bool IsInnoDb(const TMySQLTable* table) {
  return table && table->Status.Engine.trimmed().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
}

// name=value of a variable node, split at the first "=".
QStringList VariableCells(const QString& text) {
  // Always returns two cells, name then value. The name is trimmed; the value is not, and keeps
  // any further "=". For example, "sql_mode=A=B" gives {"sql_mode", "A=B"}, and "flag" with no "="
  // gives {"flag", ""}.
  const int eq = text.indexOf(QLatin1Char('='));
  if (eq < 0) return {text.trimmed(), QString()};
  return {text.left(eq).trimmed(), text.mid(eq + 1)};
}

// An account's password hash is shown as set or not, never as it is: whoever has it can
// log in with it (mysql_native_password takes the hash in place of the password).
QString Shown(const QString& column, const QString& value) {
  // Both column names are matched case-insensitively. An empty value is passed through unchanged,
  // so an account without a password still shows as having none.
  const bool secret = column.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
                      column.compare(QLatin1String("authentication_string"), Qt::CaseInsensitive) == 0;
  return secret && !value.isEmpty() ? QStringLiteral("********") : value;
}

}  // namespace

// While a structure change or DetachLists is under way, current-node changes are dropped. The
// rebuild then selects what it needs. Backward/Forward set m_navigating so their selections do not
// grow the history.
void TConnectionTree::OnCurrentChanged(const QModelIndex& current) {
  if (m_changing > 0) return;
  HandleSelection(m_model->Node(current), !m_navigating);
}

void TConnectionTree::DetachLists() {
  // Emptying a list moves its current row and fires the list handlers; raising m_changing makes
  // those handlers, OnCurrentChanged and Selection ignore the churn.
  ++m_changing;
  m_list->SetRows({});
  m_indexes->SetRows({});
  m_foreignKeys->SetRows({});
  m_triggers->SetRows({});
  --m_changing;
}

// Resets what the previous node may have switched on. The Indexes page is hidden here and
// ShowTable shows it again for tables, and the query builder database is cleared here and set
// again by ShowTable.
void TConnectionTree::SwitchOffNodeCommands() {
  QTabWidget* pages = m_objectPages;
  if (m_indexesPage) pages->setTabVisible(pages->indexOf(m_indexesPage), false);
  // Until a row of the new list is handled, the node alone decides the commands.
  m_listHandled = false;
  if (QAction* editData = Action(TCommand::actEditData); editData && editData->isCheckable())
    editData->setChecked(false);
  emit QueryBuilderDatabaseChanged(QString());
}

// Runs for every tree selection. The steps run in this order: reset, list kind and columns,
// history, table sublists, rows, page choice, then commands. Commands come last because Selection
// reads the freshly filled lists.
void TConnectionTree::HandleSelection(TTreeNode* node, bool record) {
  // Filling the list may run statements on the server (users, functions, properties), so the wait
  // cursor covers the whole handling.
  TWaitCursor wait;
  QTabWidget* pages = m_objectPages;
  // Hiding a page moves the active one; which page was active decides what comes back.
  QWidget* const activeBefore = pages->currentWidget();
  SwitchOffNodeCommands();
  const TNodeKind kind = node ? node->kind : TNodeKind::None;
  // ListKindOf maps the node kind to the list kind. OnListDoubleClicked and ApplyCatalogCaptions
  // rely on m_listKind.
  m_listKind = ListKindOf(kind);
  const bool tableNode = kind == TNodeKind::Table || kind == TNodeKind::View;
  // The Data page appears only for a table or view node while the data sheet lives in the main
  // window.
  if (m_dataPage)
    pages->setTabVisible(pages->indexOf(m_dataPage), tableNode && m_dataSheetPlace == TDataSheetPlace::InMainWindow);
  m_lastIcon = node ? node->icon : -1;
  // Columns are rebuilt only when the node kind changes, so selecting another node of the same
  // kind keeps widths the user set. m_lastKind starts empty, which forces the first build.
  if (kind != m_lastKind) {
    m_lastKind = kind;
    SetListColumns();
  }
  // Nothing is recorded for a null node or when record is false, as with Reselect and
  // Backward/Forward.
  if (record && node) m_history.Append(node->id);
  // Dragging and dropping rows is allowed only in a table's column list.
  m_list->SetDragEnabled(kind == TNodeKind::Table);
  m_list->SetRowDropEnabled(kind == TNodeKind::Table);
  // Non-table nodes empty the index, foreign-key and trigger lists and hide their pages. For
  // tables, ShowTable fills and shows them.
  if (!tableNode) {
    ShowSelectedObject(QString());
    m_indexes->SetRows({});
    m_foreignKeys->SetRows({});
    m_triggers->SetRows({});
    if (m_triggerTabs) m_triggerTabs->hide();
    if (m_foreignKeyTabs) m_foreignKeyTabs->hide();
  }
  FillListFor(node);
  // Auto-width columns can only be fitted once the rows are in, hence after FillListFor.
  ResizeAutoColumns();

  // Other nodes bring the "Fields" page forward unless an SQL page or result tab is in
  // front; a table keeps the page that was active (the data sheet's, when it is open).
  const bool objectPage = activeBefore == m_fieldsPage || activeBefore == m_indexesPage || activeBefore == m_dataPage;
  // Taken before anything else, because SwitchOffNodeCommands may have hidden the active Indexes
  // page. For example, a user on the Indexes page who picks a view finds that page hidden, so the
  // Fields page comes forward. A user on an SQL page who picks a database stays there.
  const int before = pages->indexOf(activeBefore);
  // The order of these checks matters. A table shown with the in-window data sheet goes to the
  // Data page. A non-table leaving an object page goes to Fields. Otherwise the earlier page comes
  // back if it is still visible, else Fields.
  if (tableNode && m_dataSheetPlace == TDataSheetPlace::InMainWindow && m_dataPage)
    pages->setCurrentWidget(m_dataPage);
  else if (!(objectPage && !tableNode) && before >= 0 && pages->isTabVisible(before))
    pages->setCurrentIndex(before);
  else if (m_fieldsPage)
    pages->setCurrentWidget(m_fieldsPage);
  // Emitted after the commands are updated, so listeners see the new enabling state.
  UpdateCommands();
  emit NodeSelected();
}

void TConnectionTree::SetListColumns() {
  // Column definitions depend on both the list kind and the server's version class.
  m_list->SetColumns(ObjectListColumns(m_listKind, VersionClass()));
  QHeaderView* header = m_listView->header();
  const QList<TListColumn>& columns = m_list->Columns();
  for (int i = 0; i < columns.size(); ++i) {
    int width = columns[i].width;
    // For example, a kRestWidth column in a 500-pixel view gets 300. In a 250-pixel view it gets
    // 100, since 50 is below the minimum.
    if (width == TListColumn::kAutoWidth) width = 100;  // until the rows are in
    if (width == TListColumn::kRestWidth) width = qMax(100, m_listView->width() - 200);
    header->resizeSection(i, width);
  }
}

void TConnectionTree::ApplyCatalogCaptions() {
  // Only the captions are replaced, so rows and column widths survive the language switch.
  const auto captions = [](const QList<TListColumn>& columns) {
    QStringList texts;
    for (const TListColumn& column : columns) texts << column.caption;
    return texts;
  };
  m_indexes->SetCaptions(captions(IndexListColumns()));
  m_list->SetCaptions(captions(ObjectListColumns(m_listKind, VersionClass())));
}

void TConnectionTree::ResizeAutoColumns() {
  const QList<TListColumn>& columns = m_list->Columns();
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].width == TListColumn::kAutoWidth && m_list->RowCount() > 0) m_listView->resizeColumnToContents(i);
}

void TConnectionTree::SetPageCaption(const QString& caption) {
  // Only the "Fields" tab is renamed; its caption follows the node kind.
  if (m_fieldsPage) m_objectPages->setTabText(m_objectPages->indexOf(m_fieldsPage), caption);
}

void TConnectionTree::SetBanner(int icon, const QString& title) {
  // Indents the text past a 24-pixel icon with 8 pixels on each side. An icon of -1 hides the
  // image but keeps the indent.
  m_infoBanner->setIndent(8 + 24 + 8);
  m_infoBanner->setText(title);
  m_bannerImage->setPixmap(TreeIcon::Pixmap(icon, 24));
  m_bannerImage->setVisible(icon >= 0);
}

// Each kind sets the tab caption, the banner and the rows. dbName is empty for nodes outside a
// database.
void TConnectionTree::FillListFor(TTreeNode* node) {
  const TNodeKind kind = node ? node->kind : TNodeKind::None;
  const int icon = node ? node->icon : -1;
  const TTreeNode* dbNode = DatabaseNodeOf(node);
  const QString dbName = dbNode ? dbNode->text : QString();
  QList<TListRow> rows;
  switch (kind) {
    case TNodeKind::Server:
      SetPageCaption(Catalog::Text("cptDatabases"));
      // Kinds other than None come with a node, so node is not null in these cases.
      SetBanner(icon, Catalog::Text("cptConnection") + QLatin1Char(' ') + node->text);
      rows = DatabaseRows();
      break;
    case TNodeKind::Database:
    case TNodeKind::TablesFolder:
    case TNodeKind::ViewsFolder: {
      // A database lists tables and views together, while the folders filter to one sort. The
      // banner appends " - " and the folder's text for folders only.
      const bool whole = kind == TNodeKind::Database;
      const bool tables = kind == TNodeKind::TablesFolder;
      SetPageCaption(Catalog::Text(whole ? "cptTablesAndViews" : tables ? "cptTables" : "cptViews"));
      SetBanner(icon, Catalog::Text("cptDatabase") + QStringLiteral(": ") + dbName +
                          (whole ? QString() : QStringLiteral(" - ") + node->text));
      rows = TableRows(dbNode ? dbNode->Database() : nullptr, whole ? tfAll : tables ? tfTablesOnly : tfViewsOnly);
      break;
    }
    case TNodeKind::Table:
    // Returns before the SetRows below, because ShowTable fills the column list and the table's
    // other lists itself.
    case TNodeKind::View: ShowTable(node); return;
    case TNodeKind::ProcsFolder:
      SetPageCaption(Catalog::Text("cptStoredProcs"));
      SetBanner(icon, node->text + QStringLiteral(" (") + dbName + QLatin1Char(')'));
      rows = RoutineRows(dbName);
      break;
    case TNodeKind::Routine:
      SetPageCaption(Catalog::Text("cptStoredProc"));
      SetBanner(icon, Catalog::Text("cptStoredProc") + QStringLiteral(": ") + dbName + QLatin1Char('.') + node->text);
      rows = RoutineProperties(node->Routine());
      break;
    case TNodeKind::Objects:
      SetPageCaption(Catalog::Text("cptObjects"));
      SetBanner(icon, Catalog::Text("cptAllObjects"));
      rows = ObjectsRows(node);
      break;
    case TNodeKind::Users:
      SetPageCaption(Catalog::Text("cptUsers"));
      SetBanner(icon, node->text);
      rows = QueryRows(ServerSql::SelectAccounts(), TreeIcon::Account, TNodeKind::Account, 0,
                       {QStringLiteral("User"), QStringLiteral("Host")});
      break;
    case TNodeKind::Account:
      SetPageCaption(Catalog::Text("cptUser"));
      SetBanner(icon, Catalog::Text("cptUser") + QStringLiteral(": ") + node->text);
      // An account node carries user and host. With any other count of values the list stays empty
      // and no statement is sent.
      if (node->values.size() == 2)
        rows = QueryProperties(ServerSql::SelectAccount(node->values[0], node->values[1],
                                                        [this](const QString& v) { return m_session->QuoteValue(v); }));
      break;
    case TNodeKind::Functions:
      SetPageCaption(Catalog::Text("cptFunctions"));
      SetBanner(icon, node->text);
      // No names are given, so the first seven result columns are taken by position.
      rows = QueryRows(ServerSql::SelectFunctions(), TreeIcon::FunctionSelected, TNodeKind::Function, 7, {});
      break;
    case TNodeKind::Function:
      SetPageCaption(Catalog::Text("cptUdfs"));
      SetBanner(icon, QStringLiteral("UDF: ") + node->text);
      rows = QueryProperties(
          ServerSql::SelectFunction(node->text, [this](const QString& v) { return m_session->QuoteValue(v); }));
      break;
    case TNodeKind::Datatypes:
      SetPageCaption(Catalog::Text("cptVariables"));
      SetBanner(icon, node->text);
      rows = DatatypeRows();
      break;
    case TNodeKind::Datatype:
      SetPageCaption(Catalog::Text("cptUserDatatypes"));
      SetBanner(icon, Catalog::Text("cptDataType") + QStringLiteral(": ") + node->text);
      rows = DatatypeProperties(node->text);
      break;
    case TNodeKind::SystemVariables:
    case TNodeKind::VariableScope:
      SetPageCaption(Catalog::Text("cptSystemVariables"));
      SetBanner(icon, Catalog::Text("cptSystemVariables") + QStringLiteral(": ") + node->text);
      rows = VariableRows(node);
      break;
    case TNodeKind::Variable:
      SetPageCaption(Catalog::Text("cptSystemVariable"));
      // The banner shows only the variable's name, not its value.
      SetBanner(icon, Catalog::Text("cptSystemVariable") + QStringLiteral(": ") + VariableCells(node->text)[0]);
      rows = VariableRows(node);
      break;
    default:
      // Covers no node (kind None) as well as kinds without a list. The banner icon is hidden and
      // the list ends up empty.
      SetPageCaption(Catalog::Text("cptDatabases"));
      SetBanner(-1, QString());
      break;
  }
  m_list->SetRows(std::move(rows));
}

void TConnectionTree::ShowTable(TTreeNode* node) {
  // The node is expected to carry a table. dbName falls back to the table's own DatabaseName when
  // no database node is found above it.
  TMySQLTable* table = node->Table();
  const bool isTable = node->kind == TNodeKind::Table;
  const bool modern = VersionClass() == 3;
  const QString dbName = DatabaseNodeOf(node) ? DatabaseNodeOf(node)->text : table->DatabaseName;
  SetPageCaption(Catalog::Text("cptFields"));
  SetBanner(node->icon, Catalog::Text(isTable ? "cptTable" : "cptView") + QStringLiteral(": ") + node->text);
  ShowSelectedObject(dbName + QLatin1Char('.') + node->text);
  emit QueryBuilderDatabaseChanged(dbName);

  // Triggers first (a reload each time: another session may have changed them), then
  // what the table has loaded once already comes from memory.
  if (isTable && modern) table->LoadTriggers(true);
  table->LoadFields();
  table->LoadIndexes();
  table->LoadForeignKeys();
  table->LoadStatus();

  QTabWidget* pages = m_objectPages;
  // Indexes are shown only for tables, triggers only for tables on version class 3, and foreign
  // keys only when the engine is InnoDB.
  if (m_indexesPage) pages->setTabVisible(pages->indexOf(m_indexesPage), isTable);
  if (m_triggerTabs) m_triggerTabs->setVisible(isTable && modern);
  if (m_foreignKeyTabs) m_foreignKeyTabs->setVisible(IsInnoDb(table));
  m_list->SetRows(ColumnRows(table));
  FillTableLists(table);

  // The data sheet follows the selection whether it is in the main window or in its own window.
  if (m_dataSheetPlace != TDataSheetPlace::Closed) emit DataSheetTableChanged(table);
}

void TConnectionTree::FillTableLists(TMySQLTable* table) {
  QList<TListRow> indexes;
  // Each index row is its name followed by eight cells of the raw index row, picked by the
  // TMyIndex column constants. raw.value yields an empty cell when the raw row is shorter. The row
  // keeps the TMySQLIndex pointer.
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
  // Foreign-key rows carry the key object so it can be found again from the selected row.
  for (TMySQLForeignKey* key : table->ForeignKeys)
    keys.append({{key->Constraint, key->ID, key->FieldNames, key->ReferenceTable, key->ReferenceFields, key->OnUpdate,
                  key->OnDelete},
                 TreeIcon::ForeignKey,
                 key});
  m_foreignKeys->SetRows(std::move(keys));

  QList<TListRow> triggers;
  // Views get an empty trigger list. Trigger rows carry no object: only their cells identify them.
  if (!table->IsView)
    for (int i = 0; i < table->Triggers.Count(); ++i) {
      const TStringTrigger t = table->Triggers.Get(i);
      // Any timing other than BEFORE, after trimming and ignoring case, gets the After icon.
      const bool before = t.Timing.trimmed().compare(QLatin1String("BEFORE"), Qt::CaseInsensitive) == 0;
      triggers.append({{t.Name, t.Event, t.Timing, OneLine(t.Statement), t.SqlMode, t.Definer},
                       before ? TreeIcon::TriggerBefore : TreeIcon::TriggerAfter,
                       {}});
    }
  m_triggers->SetRows(std::move(triggers));
}

// ---- rows by node kind -------------------------------------------------------------

QList<TListRow> TConnectionTree::DatabaseRows() const {
  // One row per database of the schema model: name, table count, charset and collation. Without a
  // schema model the list is empty.
  QList<TListRow> rows;
  TMySQLDatabases* schema = Schema();
  for (int i = 0; schema && i < schema->Count(); ++i) {
    TMySQLDatabase* database = schema->Items(i);
    QString charset, collation;
    database->CharsetAndCollation(&charset, &collation);
    rows.append({{database->DatabaseName, QString::number(database->Count()), charset, collation},
                 TreeIcon::Database,
                 database,
                 TNodeKind::Database});
  }
  return rows;
}

// Views get "---" in every size and time column and keep only their comment.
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
                   table,
                   TNodeKind::View});
    } else {
      // Row count, row format and times are shown as the status text gives them; only the data
      // length is formatted.
      rows.append({{table->TableName, s.Engine, DataSize(s.Data_length), s.Rows, s.Row_format, s.Create_time,
                    s.Update_time, s.Comment},
                   TreeIcon::Table,
                   table,
                   TNodeKind::Table});
    }
  }
  return rows;
}

QList<TListRow> TConnectionTree::ColumnRows(const TMySQLTable* table) const {
  QList<TListRow> rows;
  for (TMySQLField* field : table->Fields) {
    const TMyField& d = field->FieldData;
    // The icon marks fields of the primary key. The row keeps the field pointer for SelectedField.
    rows.append({{field->FieldName, d.TypeText, d.AllowNull ? QStringLiteral("Yes") : QStringLiteral("No"),
                  FlagWords(field->Flags, d.OnUpdate), d.KeyText, d.Default, d.Comment},
                 d.PrimaryKey ? TreeIcon::PrimaryField : TreeIcon::Field,
                 field,
                 TNodeKind::Field});
  }
  return rows;
}

QList<TListRow> TConnectionTree::RoutineRows(const QString& database) const {
  QList<TListRow> rows;
  if (!Schema()) return rows;
  // Routines are matched to the database by exact, case-sensitive name.
  for (TMySQLStoredProc* routine : Schema()->Routines) {
    if (routine->Database != database) continue;
    const QStringList texts = routine->Texts();
    // Texts follow the label order of RoutineProperties, starting with database and name. mid(2)
    // drops those two because the name is put first and the database is the folder itself.
    rows.append({QStringList{routine->Name} + texts.mid(2), TreeIcon::OfRoutine(routine->IsFunction()), routine,
                 TNodeKind::Routine});
  }
  return rows;
}

QList<TListRow> TConnectionTree::RoutineProperties(const TMySQLStoredProc* routine) const {
  // Paired with Texts by position. A text missing at some position gives an empty value.
  static const char* const kLabels[] = {
      "Database",         "Name",          "Type",           "Specific name", "Language", "Data access",
      "Is deterministic", "Security type", "Parameter list", "Returns",       "Body",     "Definer",
      "Created",          "Modified",      "SQL mode",       "Comment"};
  QList<TListRow> rows;
  if (!routine) return rows;
  const QStringList texts = routine->Texts();
  for (int i = 0; i < int(std::size(kLabels)); ++i)
    rows.append({{QString::fromLatin1(kLabels[i]), texts.value(i)}, TreeIcon::Property, {}, TNodeKind::Property});
  return rows;
}

QList<TListRow> TConnectionTree::ObjectsRows(const TTreeNode* objects) const {
  QList<TListRow> rows;
  // A branch text such as "Users (3)" gives the row {"Users", "3"}. A text without parentheses
  // keeps its whole trimmed text and an empty count.
  for (const auto& branch : objects->children) {
    const QString& text = branch->text;
    const int open = text.indexOf(QLatin1Char('('));
    const int close = text.lastIndexOf(QLatin1Char(')'));
    const QString items = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
    rows.append({{(open >= 0 ? text.left(open) : text).trimmed(), items}, TreeIcon::ObjectsSelected, {}, branch->kind});
  }
  return rows;
}

// Columns are picked by name when names are given, otherwise by position up to 'columns', capped
// at the result's width. For example, 7 requested against a 5-column result gives 5 cells.
QList<TListRow> TConnectionTree::QueryRows(const QString& sql, int icon, TNodeKind kind, int columns,
                                           const QStringList& names) {
  QList<TListRow> rows;
  if (!Schema()) return rows;
  std::unique_ptr<TMysqlResult> result = Read(sql);
  // A refused or failed read leaves the list empty.
  if (!result) return rows;
  QList<int> at;
  for (const QString& name : names) at << result->ColumnIndex(name);
  if (names.isEmpty())
    for (int c = 0; c < qMin(columns, result->ColumnCount()); ++c) at << c;
  for (; !result->Eof(); result->Next()) {
    QStringList cells;
    // A negative column index, such as a name the result lacks, gives an empty cell. Every value
    // passes through Shown so password hashes are masked.
    for (int c : at) cells << (c >= 0 ? Shown(result->Column(c).name, result->Value(c)) : QString());
    rows.append({cells, icon, {}, kind});
  }
  return rows;
}

QList<TListRow> TConnectionTree::QueryProperties(const QString& sql) {
  QList<TListRow> rows;
  if (!Schema()) return rows;
  std::unique_ptr<TMysqlResult> result = Read(sql);
  // Only the first result row is shown, as one property row per result column.
  if (!result || result->Eof()) return rows;
  for (int c = 0; c < result->ColumnCount(); ++c)
    rows.append({{result->Column(c).name, Shown(result->Column(c).name, result->Value(c))},
                 TreeIcon::Property,
                 {},
                 TNodeKind::Property});
  return rows;
}

QList<TListRow> TConnectionTree::DatatypeRows() {
  QList<TListRow> rows;
  QList<TUserDatatype> datatypes;
  // User data types come from the add-on database opened on the schema model. A failed read leaves
  // the list empty.
  if (!Schema() || !TAddonDatabase(*Schema()).ReadDatatypes(&datatypes)) return rows;
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  for (const TUserDatatype& d : datatypes)
    rows.append({{d.Name, d.From, d.Default, d.Values, flag(d.NotNull), flag(d.Unsigned), flag(d.Zerofill)},
                 TreeIcon::DatatypeSelected,
                 {},
                 TNodeKind::Datatype});
  return rows;
}

QList<TListRow> TConnectionTree::DatatypeProperties(const QString& name) {
  QList<TListRow> rows;
  TUserDatatype d;
  // A failed read leaves the list empty. Flags show as "1" or "0", the same as in DatatypeRows.
  if (!Schema() || !TAddonDatabase(*Schema()).ReadDatatype(name, &d)) return rows;
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  const QList<QPair<const char*, QString>> values{{"Type_name", d.Name},
                                                  {"Type_from", d.From},
                                                  {"Type_default", d.Default},
                                                  {"Type_values", d.Values},
                                                  {"Type_notnull", flag(d.NotNull)},
                                                  {"Type_unsigned", flag(d.Unsigned)},
                                                  {"Type_zerofill", flag(d.Zerofill)}};
  for (const auto& [label, value] : values)
    rows.append({{QString::fromLatin1(label), value}, TreeIcon::Property, {}, TNodeKind::Property});
  return rows;
}

QList<TListRow> TConnectionTree::VariableRows(const TTreeNode* node) const {
  QList<TListRow> rows;
  // The root shows one row per scope with its variable count, a scope shows all its variables, and
  // a single variable shows itself.
  if (node->kind == TNodeKind::SystemVariables) {
    for (const auto& scope : node->children)
      rows.append(
          {{scope->text, QString::number(scope->ChildCount())}, TreeIcon::VariableScope, {}, TNodeKind::VariableScope});
  } else if (node->kind == TNodeKind::VariableScope) {
    rows.reserve(node->ChildCount());
    for (const auto& variable : node->children)
      rows.append({VariableCells(variable->text), TreeIcon::Variable, {}, TNodeKind::Variable});
  } else {
    rows.append({VariableCells(node->text), TreeIcon::Variable, {}, TNodeKind::Variable});
  }
  return rows;
}

// ---- the commands' view of the selection -------------------------------------------

TTreeSelection TConnectionTree::Selection() const {
  TTreeSelection s;
  // While the tree is rebuilt its nodes may point at freed schema objects, and statements
  // of the rebuild serve the window (which asks for the commands): nothing is selected.
  if (m_changing > 0) return s;
  const TTreeNode* node = Current();
  s.node = node ? node->kind : TNodeKind::None;
  s.nodeInnoDb = node && IsInnoDb(node->Table());
  s.listHandled = m_listHandled;
  const int at = CurrentListRow();
  // Row returns null for no current row (-1), which leaves the row fields at their defaults.
  if (const TListRow* row = m_list->Row(at)) {
    s.row = row->kind;
    s.rowIndex = at;
    // Only rows whose data holds a table can set rowInnoDb.
    const auto* table = std::get_if<TMySQLTable*>(&row->data);
    s.rowInnoDb = table && IsInnoDb(*table);
  }
  s.rowCount = m_list->RowCount();
  const QModelIndex index = m_indexView->currentIndex();
  // A current index that is no longer selected does not count. indexIsPrimary compares the first
  // cell, the index name, with "PRIMARY".
  if (index.isValid() && m_indexView->selectionModel()->isSelected(index))
    if (const TListRow* row = m_indexes->Row(index.row())) {
      s.indexSelected = true;
      s.indexIsPrimary = row->cells.value(0) == QLatin1String("PRIMARY");
    }
  const QModelIndex trigger = m_triggerView->currentIndex();
  s.triggerSelected = trigger.isValid() && m_triggerView->selectionModel()->isSelected(trigger);
  const QModelIndex key = m_foreignKeyView->currentIndex();
  s.foreignKeySelected = key.isValid() && m_foreignKeyView->selectionModel()->isSelected(key);
  s.canGoBack = m_history.CanGoBack();
  s.canGoForward = m_history.CanGoForward();
  return s;
}

// ---- object-list interaction -------------------------------------------------------

void TConnectionTree::OnListCurrentChanged() {
  if (m_changing > 0) return;
  // From now on the commands consider the selected row as well as the node. SwitchOffNodeCommands
  // resets this on the next node.
  m_listHandled = true;
  UpdateCommands();
}

void TConnectionTree::OnIndexListCurrentChanged() {
  if (m_changing > 0) return;
  UpdateCommands();
}

void TConnectionTree::OnTriggerListCurrentChanged() {
  if (m_changing > 0) return;
  UpdateCommands();
}

void TConnectionTree::OnForeignKeyListCurrentChanged() {
  if (m_changing > 0) return;
  UpdateCommands();
}

void TConnectionTree::OnListDoubleClicked(const QModelIndex& index) {
  const TListRow* row = m_list->Row(index.row());
  if (!row) return;
  // Variable rows open the variable editor whatever the list kind.
  if (row->kind == TNodeKind::Variable) {
    Trigger(TCommand::actEditVariable);
    return;
  }
  switch (m_listKind) {
    case lkDatabases:
    case lkTables: {
      // Finds the tree node named by the row's first cell under the current node. Under a database
      // node the search covers its Tables and Views folders. The first match is selected, and no
      // match does nothing.
      TTreeNode* node = Current();
      if (!node) return;
      QList<const TTreeNode*> parents{node};
      if (node->kind == TNodeKind::Database)
        parents = {FolderOf(node, TNodeKind::TablesFolder), FolderOf(node, TNodeKind::ViewsFolder)};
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
    // The other list kinds hand the double click to the matching edit command.
    case lkColumns: Trigger(TCommand::actEditField); break;
    case lkRoutines: Trigger(TCommand::actEditStoredProc); break;
    case lkDatatypes: Trigger(TCommand::actEditUserVariable); break;
    case lkUsers: Trigger(TCommand::actEditUser); break;
    default: break;
  }
}
