// The connection tree: setting up its views, building and refreshing the nodes, finding
// them, navigation, and what other commands read from the selection. The selection
// handling and the lists are in connection_tree_lists.cpp, the context menus in
// connection_tree_menus.cpp.
#include "shell/connection_tree.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

#include "core/catalog.h"
#include "core/server_statements.h"
#include "core/workbench.h"
#include "ddl/confirm_dialog.h"
#include "ddl/structure_flow.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "schema/statements.h"
#include "schema/stored_procs.h"
#include "settings/app_settings.h"
#include "shell/connection_tree_model.h"
#include "shell/edit_target.h"
#include "shell/object_list.h"
#include "shell/tree_icons.h"
#include "ui/command_actions.h"
#include "ui/list_columns.h"

namespace {

// Builds a folder caption with its child count; for example, "Tables" with 12 gives "Tables (12)".
// The text changes whenever the count does, which is why NodeKey keys folders by kind and not by
// text.
QString Counted(const QString& caption, int count) {
  return caption + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

// A tab page of the object pages by its object name, else by position.
QWidget* Page(QTabWidget* pages, const char* name, int position) {
  // A page whose object name matches wins wherever it sits among the tabs. Only when no page has
  // that name does the position decide. With a single tab, position 1 gives nullptr, and
  // SetUpPages then treats the page as absent.
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->objectName() == QLatin1String(name)) return pages->widget(i);
  return position < pages->count() ? pages->widget(position) : nullptr;
}

// What names a node among its siblings across a rebuild: folders and branches go by
// their kind alone (their texts carry counts), a variable by its name (not its value), a
// routine by name and type (a procedure and a function may share a name).
QString NodeKey(const TTreeNode& node) {
  // Left empty for every kind not listed below (the server, the folders, the branches), so those
  // nodes are keyed by their kind alone.
  QString name;
  switch (node.kind) {
    case TNodeKind::Database:
    case TNodeKind::Table:
    case TNodeKind::View:
    case TNodeKind::Account:
    case TNodeKind::Function:
    case TNodeKind::Datatype:
    case TNodeKind::VariableScope: name = node.text; break;
    case TNodeKind::Routine:
      // The routine's type is joined to its name, so a procedure "p" and a function "p" under the
      // same folder get different keys. A node without a routine gets an empty type.
      name = node.text + QLatin1Char('\n') + (node.Routine() ? node.Routine()->Type : QString());
      break;
    // Variable texts are built as "name=value" in FillVariables. The part before the first '=' is
    // the key, so "max_allowed_packet=1048576" keys as "max_allowed_packet" and still matches
    // after the value changes.
    case TNodeKind::Variable: name = node.text.section(QLatin1Char('='), 0, 0); break;
    default: break;
  }
  // The kind's number always comes first, so a table and a view with the same name never share a
  // key. Keys are only ever compared among siblings, which is why equal keys in different
  // databases do no harm.
  return QString::number(static_cast<int>(node.kind)) + QLatin1Char(':') + name;
}

// A node's place: the keys from the top down to it (the model's hidden root, which has
// no parent, is no part of it).
QStringList PlaceOf(const TTreeNode* node) {
  // Prepending while climbing yields the top-down order. The loop stops at the first node without
  // a parent, and a null node gives an empty place, which NodeAt resolves to nullptr.
  QStringList place;
  for (; node && node->parent; node = node->parent) place.prepend(NodeKey(*node));
  return place;
}

}  // namespace

// Builds the models, then the tree and the object pages, then wires the window's commands and the
// session's signals. The columns must be set before SetUpPages, because it reads Columns() for the
// initial widths of the index, foreign-key and trigger lists.
TConnectionTree::TConnectionTree(TSession* session, TWorkbench* workbench, const TCommandActions* actions,
                                 QTreeView* tree, QTabWidget* objectPages, QLabel* infoBanner, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_workbench(workbench),
      m_actions(actions),
      m_treeView(tree),
      m_objectPages(objectPages),
      m_infoBanner(infoBanner) {
  // The command actions may be absent. Action then returns nullptr for every command, and none of
  // the connections below is made.
  Q_ASSERT(m_session && m_workbench && m_treeView && m_objectPages && m_infoBanner);
  // All five models are children of this object and are freed with it. The views only borrow them,
  // which is why the destructor detaches the tree view.
  m_model = new TConnectionTreeModel(this);
  m_list = new TObjectListModel(this);
  m_indexes = new TObjectListModel(this);
  m_foreignKeys = new TObjectListModel(this);
  m_triggers = new TObjectListModel(this);
  m_indexes->SetColumns(IndexListColumns());
  m_foreignKeys->SetColumns(ForeignKeyListColumns());
  m_triggers->SetColumns(TriggerListColumns());
  SetUpTreeView();
  SetUpPages();

  // The banner's picture sits left of its text, which the label indents past it.
  m_bannerImage = new QLabel(m_infoBanner);
  m_bannerImage->setObjectName(QStringLiteral("InfoBannerImage"));
  m_bannerImage->setGeometry(8, 5, 24, 24);
  m_bannerImage->hide();

  // A generic lambda, so each slot may take the triggered flag (as the checkable command does) or
  // ignore it. A command without an action is skipped silently.
  auto on = [this](TCommand command, auto slot) {
    if (QAction* a = Action(command)) connect(a, &QAction::triggered, this, slot);
  };
  on(TCommand::actBackward, [this] { Backward(); });
  on(TCommand::actForward, [this] { Forward(); });
  on(TCommand::actLevelUp, [this] { LevelUp(); });
  on(TCommand::actRefreshAll, [this] { RefreshAll(); });
  on(TCommand::actHideSysDb, [this](bool checked) { ShowSystemDatabases(checked); });
  on(TCommand::actRefreshDatabase, [this] { RefreshCurrentDatabase(); });
  on(TCommand::actRemoveDatabase, [this] { DropCurrentDatabase(); });
  on(TCommand::actRemoveTable, [this] { DropCurrentTable(); });
  on(TCommand::actRefreshUsers, [this] { RefreshBranch(TNodeKind::Users); });
  on(TCommand::actRefreshUDFs, [this] { RefreshBranch(TNodeKind::Functions); });
  on(TCommand::actRefreshUserVariables, [this] { RefreshBranch(TNodeKind::Datatypes); });

  // The session frees the schema model (a disconnect, another tree's reset): nothing may
  // point into it any more.
  connect(m_session, &TSession::SchemaChanged, this, &TConnectionTree::OnSchemaChanged);
  // Both signals go to the same handler, which ignores the changes this object makes itself (see
  // m_ownSchemaChange in CreateSchema and Close).
  connect(m_session, &TSession::Disconnected, this, &TConnectionTree::OnSchemaChanged);
}

TConnectionTree::~TConnectionTree() {
  // The views outlive this object; they must not keep reading its models.
  if (m_treeView && m_treeView->model() == m_model) m_treeView->setModel(nullptr);
}

void TConnectionTree::SetUpTreeView() {
  QTreeView* tree = m_treeView;
  // The model is set before the selection model is read further down; tree->selectionModel()
  // belongs to this model.
  tree->setModel(m_model);
  tree->setHeaderHidden(true);
  tree->setUniformRowHeights(true);  // thousands of nodes: rows are never measured one by one
  // One node at a time: Current() and the selection handling assume a single current node.
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->setProperty(EditTarget::kCopyNamesProperty, true);
  // The filter catches the Delete key on the tree; see eventFilter.
  tree->installEventFilter(this);
  // Databases, tables and views drag their names into the SQL editors.
  tree->setDragEnabled(true);
  // Drag only, so nothing can be dropped onto the tree itself.
  tree->setDragDropMode(QAbstractItemView::DragOnly);
  // Every change of the current node, whether by click, keyboard, SelectNode or history
  // navigation, goes through OnCurrentChanged.
  connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { OnCurrentChanged(current); });
  connect(tree, &QWidget::customContextMenuRequested, this, &TConnectionTree::ShowTreeMenu);
}

void TConnectionTree::SetUpListView(QTreeView* view, TObjectListModel* model, const char* name,
                                    const char* spokenName) {
  // The object name is set before FitListColumns, which uses the same name as the key into the
  // stored column widths.
  view->setObjectName(QLatin1String(name));
  view->setAccessibleName(QString::fromLatin1(spokenName));
  view->setModel(model);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  // Single selection with whole rows: CurrentListRow and the Selected* readers look at one row
  // only.
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  view->setProperty(EditTarget::kCopyNamesProperty, true);
  // The object list keeps its last column at a fixed width. SetUpPages turns stretching back on
  // for the three secondary lists.
  view->header()->setStretchLastSection(false);
  view->header()->setSectionsMovable(false);
  FitListColumns(view, QLatin1String(name), &Settings().columnWidths);
}

void TConnectionTree::SetUpPages() {
  QTabWidget* pages = m_objectPages;
  // Each page may be nullptr when the tab widget has neither a page of that name nor a tab at that
  // position; build then gives the lists a hidden holder.
  m_fieldsPage = Page(pages, "tsFields", 0);
  m_indexesPage = Page(pages, "tsIndexes", 1);
  m_dataPage = Page(pages, "tsData", 2);

  // A list on top and, below it, a one-page tab control with the second list.
  auto build = [this](QWidget* page, QTreeView** top, TObjectListModel* topModel, const char* topName,
                      const char* topSpoken, QTreeView** bottom, TObjectListModel* bottomModel, const char* bottomName,
                      const char* bottomCaption, QPointer<QTabWidget>* tabs) {
    // The splitter has no parent until it is added to the holder's layout at the end of this
    // lambda.
    auto* splitter = new QSplitter(Qt::Vertical);
    *top = new QTreeView(splitter);
    // *top and *bottom are written through pointers, so the members m_listView and the others are
    // set as soon as the lambda returns.
    SetUpListView(*top, topModel, topName, topSpoken);
    *tabs = new QTabWidget(splitter);
    (*tabs)->setObjectName(QLatin1String(bottomName) + QStringLiteral("Pages"));
    *bottom = new QTreeView;
    // The second list sits on a tab of its own tab control, which starts hidden; Close hides it
    // again.
    SetUpListView(*bottom, bottomModel, bottomName, bottomCaption);
    (*tabs)->addTab(*bottom, QString::fromUtf8(bottomCaption));
    (*tabs)->hide();
    // With stretch factors 3 and 1, the upper list takes three quarters of any extra height and
    // the lower one takes a quarter.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // Without such a page the lists still exist (for the commands), just not shown.
    QWidget* holder = page ? page : new QWidget(m_objectPages);
    // A hidden holder parented to the tab widget is freed with it but is never added as a tab.
    if (!page) holder->hide();
    // An existing layout of the page is reused, so the splitter joins whatever the page already
    // holds; otherwise a margin-free vertical layout is made.
    QLayout* layout = holder->layout();
    if (!layout) {
      layout = new QVBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(splitter);
  };
  // The fields page pairs the object list with the trigger list. The indexes page pairs the index
  // list with the foreign-key list.
  build(m_fieldsPage, &m_listView, m_list, "ObjectList", "Objects", &m_triggerView, m_triggers, "TriggerList",
        "Triggers", &m_triggerTabs);
  build(m_indexesPage, &m_indexView, m_indexes, "IndexList", "Indexes", &m_foreignKeyView, m_foreignKeys,
        "ForeignKeyList", "Foreign keys", &m_foreignKeyTabs);
  // This overrides the non-stretching last column that SetUpListView set, for these three views
  // only.
  for (QTreeView* view : {m_indexView, m_foreignKeyView, m_triggerView}) view->header()->setStretchLastSection(true);
  // Widths from the column definitions are set after SetUpListView has run, so they replace
  // whatever widths these three views had at that point.
  for (int i = 0; i < m_indexes->Columns().size(); ++i) m_indexView->setColumnWidth(i, m_indexes->Columns()[i].width);
  for (int i = 0; i < m_foreignKeys->Columns().size(); ++i)
    m_foreignKeyView->setColumnWidth(i, m_foreignKeys->Columns()[i].width);
  for (int i = 0; i < m_triggers->Columns().size(); ++i)
    m_triggerView->setColumnWidth(i, m_triggers->Columns()[i].width);

  // The same handler also runs on selectionChanged below, so a click that makes a row current
  // before selecting it is seen twice. The second call sees the row as selected.
  connect(m_listView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnListCurrentChanged(); });
  connect(m_listView, &QAbstractItemView::doubleClicked, this, &TConnectionTree::OnListDoubleClicked);
  connect(m_listView, &QWidget::customContextMenuRequested, this, &TConnectionTree::ShowListMenu);
  m_listView->setDragEnabled(true);
  // The columns of a table may be dropped onto each other to reorder them; the model
  // refuses every other drop.
  m_listView->setDragDropMode(QAbstractItemView::DragDrop);
  // Drops copy by default. Overwrite mode makes a drop land on a row rather than between two rows.
  m_listView->setDefaultDropAction(Qt::CopyAction);
  m_listView->setDragDropOverwriteMode(true);
  m_listView->setDropIndicatorShown(true);
  connect(m_indexView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OnIndexListCurrentChanged(); });
  // A double-click on an index runs the edit-index command through the workbench, just as the menu
  // would. The foreign-key list has no double-click action.
  connect(m_indexView, &QAbstractItemView::doubleClicked, this, [this] { Trigger(TCommand::actEditIndex); });
  connect(m_triggerView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OnTriggerListCurrentChanged(); });
  connect(m_triggerView, &QAbstractItemView::doubleClicked, this, [this] { Trigger(TCommand::actAlterTrigger); });
  connect(m_foreignKeyView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OnForeignKeyListCurrentChanged(); });
  // A mouse click makes a row current before it selects it: the commands follow the
  // selection too.
  connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnListCurrentChanged(); });
  connect(m_indexView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnIndexListCurrentChanged(); });
  connect(m_foreignKeyView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnForeignKeyListCurrentChanged(); });
  connect(m_triggerView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnTriggerListCurrentChanged(); });
}

// Both return the QPointer's current value, which is nullptr once the tab control is gone.
QWidget* TConnectionTree::TriggerPages() const { return m_triggerTabs; }
QWidget* TConnectionTree::ForeignKeyPages() const { return m_foreignKeyTabs; }

// ---- connection --------------------------------------------------------------------

TMySQLDatabases* TConnectionTree::CreateSchema() {
  // ResetSchema may emit SchemaChanged. The flag makes OnSchemaChanged ignore that signal, which
  // would otherwise close this tree while it opens.
  m_ownSchemaChange = true;
  TMySQLDatabases* schema = m_session->ResetSchema();
  m_ownSchemaChange = false;
  // Each new schema takes the saved system-database setting. The add-on database name is only
  // overridden when one was set on this tree.
  schema->HideSystemDatabases = Settings().hideSysDB;
  if (!m_addonDatabaseName.isEmpty()) schema->AddonDatabaseName = m_addonDatabaseName;
  // Both callbacks capture this; the schema reports its statements to the journal and its errors
  // to the workbench.
  schema->OnQuery = [this](const QString& sql) { Journal(sql); };
  schema->OnError = [this](const QString& error) { ShowError(error); };
  // From here on, Schema() returns this object, since it reads the model's schema.
  m_model->SetSchema(schema);
  return schema;
}

void TConnectionTree::OnSchemaChanged() {
  // Closing is only needed when another party replaced or freed the schema that the model still
  // points into. Changes made by this tree, or a session that still holds the same schema, leave
  // the tree as it is.
  if (m_ownSchemaChange || m_session->Schema() == m_model->Schema()) return;
  Close();
}

void TConnectionTree::Open() {
  // Close first, so nodes and list rows of a previous connection never outlive its schema.
  Close();
  TMySQLDatabases* schema = CreateSchema();
  // Servers without INFORMATION_SCHEMA.TRIGGERS keep the triggers in the add-on
  // database; a failing step only leaves the trigger lists empty.
  if (!schema->TriggersViewSupported) TAddonDatabase(*schema).SetupAddonDatabase();
  // A full build, not a refresh: BuildConnectionTree(false) uses the schema that CreateSchema just
  // made.
  BuildConnectionTree(false);
  UpdateCommands();
}

void TConnectionTree::ImportServerTriggers() {
  TMySQLDatabases* schema = Schema();
  // Only servers of version class 3 without the triggers view import; every other case returns
  // without a query.
  if (!schema || schema->VersionClass != 3 || schema->TriggersViewSupported) return;
  TAddonDatabase(*schema).ImportRawTriggers();
}

void TConnectionTree::SetServerCharsets(const QStringList& charsets) {
  // Does nothing before a schema exists.
  if (TMySQLDatabases* schema = Schema()) schema->Charsets = charsets;
}

void TConnectionTree::Close() {
  // While m_changing is above zero, Reselect does nothing, so clearing the lists and the model
  // triggers no selection handling.
  ++m_changing;
  m_list->Clear();
  m_indexes->SetRows({});
  m_foreignKeys->SetRows({});
  m_triggers->SetRows({});
  m_model->Clear();
  --m_changing;
  // The per-selection state is reset, so the next selection is handled as a first one.
  m_listKind = lkNone;
  m_lastIcon = -1;
  m_lastKind.reset();
  m_listHandled = false;
  m_history.Clear();
  m_infoBanner->clear();
  m_bannerImage->hide();
  // The fields tab gets back its plain caption; the selection handling may have changed it.
  if (m_fieldsPage) m_objectPages->setTabText(m_objectPages->indexOf(m_fieldsPage), Catalog::Text("cptFields"));
  if (m_triggerTabs) m_triggerTabs->hide();
  if (m_foreignKeyTabs) m_foreignKeyTabs->hide();
  // Listeners hear about an emptied name list only when there were names, so closing an empty tree
  // emits nothing.
  if (!m_tableNames.isEmpty()) {
    m_tableNames.clear();
    AnnounceTableNames();
  }
  // The schema model and what the variables told go with the connection; the nodes that
  // pointed into the model are gone.
  m_session->SetCaptures(TServerCaptures());
  // The flag again keeps the SchemaChanged that ClearSchema may emit from reaching Close a second
  // time.
  m_ownSchemaChange = true;
  m_session->ClearSchema();
  m_ownSchemaChange = false;
  UpdateCommands();
}

// ---- building ----------------------------------------------------------------------

void TConnectionTree::BuildConnectionTree(bool refresh) {
  TMySQLDatabases* schema = Schema();
  // A refresh needs a schema and a built tree. A full build goes ahead without a schema and makes
  // one below.
  if (refresh && (!schema || m_model->TopCount() == 0)) return;
  // A refresh opens again what was open and selects again what was selected, where the
  // objects are still there.
  QList<QStringList> expanded;
  QStringList selected;
  if (refresh) {
    // Only expanded nodes that have children are recorded. The recursion stops at a collapsed
    // node, so expanded nodes below a collapsed one are not reopened.
    const std::function<void(const TTreeNode*)> collect = [&](const TTreeNode* node) {
      if (node->ChildCount() == 0 || !m_treeView->isExpanded(m_model->IndexOf(node))) return;
      expanded << PlaceOf(node);
      for (const auto& child : node->children) collect(child.get());
    };
    for (int i = 0; i < m_model->TopCount(); ++i) collect(m_model->Top(i));
    // Empty when nothing is current; NodeAt then gives nullptr, and the server node is selected.
    selected = PlaceOf(Current());
  }
  // The wait cursor and m_changing both stay up until the model is rebuilt; each is undone exactly
  // once below.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++m_changing;
  // Listeners are warned before DetachLists and before the schema is refreshed, while the objects
  // they hold are still alive.
  emit SchemaAboutToChange();
  DetachLists();
  m_model->BeginBuild();
  TTreeNode* root = nullptr;
  if (refresh) {
    // A refresh keeps the server node (top node 0). It empties that node and removes every other
    // top node from the last one down, which is the objects branch rebuilt by AddObjectsBranch.
    root = m_model->Top(0);
    m_model->RemoveChildren(root);
    while (m_model->TopCount() > 1) m_model->RemoveNode(m_model->Top(m_model->TopCount() - 1));
    m_tableNames.clear();
    // The schema is reloaded only after every node pointing into it is gone.
    schema->Refresh();
    schema->LoadRoutines();
  } else {
    m_model->ClearNodes();
    if (!schema) schema = CreateSchema();
    schema->Load();
    schema->LoadRoutines();
    // The server node is labelled with the client's host and carries the schema as its data.
    root = m_model->AddNode(nullptr, TNodeKind::Server, m_session->Client()->Host(), schema);
    m_tableNames.clear();
  }

  // One reader serves every database of the build; FillDatabaseNode resets its stop flag per
  // database.
  std::unique_ptr<TAddonDatabase> triggerFiles;
  if (!schema->TriggersViewSupported && schema->VersionClass == 3)
    triggerFiles = std::make_unique<TAddonDatabase>(*schema);
  for (int i = 0; i < schema->Count(); ++i) {
    TMySQLDatabase* database = schema->Items(i);
    // Databases are filled in schema order; m_tableNames collects every table and view name along
    // the way.
    FillDatabaseNode(m_model->AddNode(root, TNodeKind::Database, database->DatabaseName, database), triggerFiles.get());
  }
  // The objects branch is added after the server node, which makes it top node 1, the one expanded
  // below.
  AddObjectsBranch();
  m_model->EndBuild();
  --m_changing;

  QTreeView* tree = m_treeView;
  tree->expand(m_model->IndexOf(root));
  // The server node and the objects branch are always expanded, whether or not they were before.
  if (m_model->TopCount() > 1) tree->expand(m_model->IndexOf(m_model->Top(1)));
  for (const QStringList& place : std::as_const(expanded))
    if (const TTreeNode* node = NodeAt(place); node && PlaceOf(node) == place) tree->expand(m_model->IndexOf(node));
  QApplication::restoreOverrideCursor();
  AnnounceTableNames();
  // A rebuild leaves no node selected: the one selected before takes it again, else the
  // nearest of its parents that is still there (the server node at least).
  const TTreeNode* reselect = NodeAt(selected);
  SelectNode(m_model->IndexOf(reselect ? reselect : root));
}

TTreeNode* TConnectionTree::NodeAt(const QStringList& place) const {
  // Walks the keys top-down: the first key among the top nodes, each later key among the previous
  // match's children. The first sibling with that key wins. The walk stops at the first key
  // without a match and returns the deepest node reached, or nullptr for an empty place or an
  // unknown first key.
  TTreeNode* found = nullptr;
  for (const QString& key : place) {
    TTreeNode* next = nullptr;
    if (!found) {
      for (int i = 0; i < m_model->TopCount() && !next; ++i)
        if (NodeKey(*m_model->Top(i)) == key) next = m_model->Top(i);
    } else {
      for (const auto& child : found->children)
        if (NodeKey(*child) == key) {
          next = child.get();
          break;
        }
    }
    if (!next) break;
    found = next;
  }
  return found;
}

void TConnectionTree::FillDatabaseNode(TTreeNode* node, TAddonDatabase* triggerFiles) {
  // Expects a database node whose data is a database; BuildConnectionTree and RefreshDatabaseNode
  // only pass such nodes.
  TMySQLDatabase* database = node->Database();
  TMySQLDatabases* schema = Schema();
  Journal(QStringLiteral("Database: ") + database->DatabaseName);
  // A stop set while reading one database's trigger files does not skip the next database.
  if (triggerFiles) triggerFiles->ResetTriggerFileStop();
  // Only version class 3 gets views and stored-routine folders. On other servers views is nullptr,
  // and every table, views included, goes into the tables folder.
  const bool full = schema->VersionClass == 3;
  TTreeNode* tables = m_model->AddNode(node, TNodeKind::TablesFolder, QString());
  TTreeNode* views = full ? m_model->AddNode(node, TNodeKind::ViewsFolder, QString()) : nullptr;
  TTreeNode* procs = full ? m_model->AddNode(node, TNodeKind::ProcsFolder, QString()) : nullptr;
  for (int i = 0; i < database->Count(); ++i) {
    TMySQLTable* table = database->Items(i);
    if (table->IsView && views) {
      m_model->AddNode(views, TNodeKind::View, table->TableName, table);
    } else {
      m_model->AddNode(tables, TNodeKind::Table, table->TableName, table);
      // Trigger files are read only for entries placed in the tables folder.
      if (triggerFiles) ReadTriggerFile(*triggerFiles, *table);
    }
    // Names are recorded whichever folder the entry went to, so m_tableNames holds views as well
    // as tables.
    m_tableNames << table->TableName;
  }
  // Routines are matched by database name; every routine of the schema is checked for each
  // database.
  if (procs)
    for (TMySQLStoredProc* routine : schema->Routines)
      if (routine->Database == database->DatabaseName)
        m_model->AddNode(procs, TNodeKind::Routine, routine->Name, routine)->icon =
            TreeIcon::OfRoutine(routine->IsFunction());
  // Counts are set after filling, e.g. "Tables (3)" for three tables.
  m_model->SetText(tables, Counted(Catalog::Text("cptTables"), tables->ChildCount()));
  if (views) m_model->SetText(views, Counted(Catalog::Text("cptViews"), views->ChildCount()));
  if (procs) m_model->SetText(procs, Counted(Catalog::Text("cptStoredProcs"), procs->ChildCount()));
}

void TConnectionTree::ReadTriggerFile(TAddonDatabase& addon, const TMySQLTable& table) {
  // Once the reader has stopped, no further file is tried for this database.
  if (addon.TriggerFilesStopped()) return;
  QStringList lines;
  // The load reports a failure only through the last error; start from none.
  Schema()->SetLastError(QString());
  // Output lines are journaled whether or not the load succeeded.
  const bool tried = addon.LoadTriggerFile(table, m_session->Captures().dataFolder, &lines);
  for (const QString& line : lines) Journal(line);
  // The table is journaled as read only when a file was tried, the reader did not stop, and no
  // error was recorded.
  if (tried && !addon.TriggerFilesStopped() && Schema()->LastError().isEmpty())
    Journal(QStringLiteral("   Table: ") + table.TableName);
}

void TConnectionTree::AddObjectsBranch() {
  // A second top-level node beside the server node; its branches start without text, and each
  // Fill* function sets it together with the count.
  TTreeNode* objects = m_model->AddNode(nullptr, TNodeKind::Objects, Catalog::Text("cptObjects"));
  Journal(QStringLiteral("Reading users..."));
  // Order matters for nothing but display: users, functions, datatypes, then system variables.
  FillUsers(m_model->AddNode(objects, TNodeKind::Users, QString()));
  Journal(QStringLiteral("Reading UDFs..."));
  FillFunctions(m_model->AddNode(objects, TNodeKind::Functions, QString()));
  Journal(QStringLiteral("Reading user variables..."));
  FillDatatypes(m_model->AddNode(objects, TNodeKind::Datatypes, QString()));
  FillVariables(m_model->AddNode(objects, TNodeKind::SystemVariables, Catalog::Text("cptSystemVariables")));
}

void TConnectionTree::FillUsers(TTreeNode* branch) {
  // A failed query gives no result: the branch stays empty and still reads "(0)".
  if (std::unique_ptr<TMysqlResult> result = Read(ServerSql::SelectAccounts())) {
    const int user = result->ColumnIndex(QStringLiteral("user"));
    const int host = result->ColumnIndex(QStringLiteral("host"));
    // If either column is missing, the loop does not run at all.
    for (; user >= 0 && host >= 0 && !result->Eof(); result->Next()) {
      TTreeNode* node =
          m_model->AddNode(branch, TNodeKind::Account, result->Value(user) + QLatin1Char('@') + result->Value(host));
      // User and host are kept apart in values, since the text joins them with '@'.
      node->values = QStringList{result->Value(user), result->Value(host)};
    }
  }
  m_model->SetText(branch, Counted(Catalog::Text("cptUsers"), branch->ChildCount()));
}

void TConnectionTree::FillFunctions(TTreeNode* branch) {
  if (std::unique_ptr<TMysqlResult> result = Read(ServerSql::SelectFunctions())) {
    // Same pattern as FillUsers: no result or no "name" column leaves an empty branch with a count
    // of 0.
    const int name = result->ColumnIndex(QStringLiteral("name"));
    for (; name >= 0 && !result->Eof(); result->Next())
      m_model->AddNode(branch, TNodeKind::Function, result->Value(name));
  }
  m_model->SetText(branch, Counted(Catalog::Text("cptFunctions"), branch->ChildCount()));
}

void TConnectionTree::FillDatatypes(TTreeNode* branch) {
  QList<TUserDatatype> datatypes;
  // User datatypes come from the add-on database through a temporary reader.
  TAddonDatabase(*Schema()).ReadDatatypes(&datatypes);
  for (const TUserDatatype& datatype : datatypes) m_model->AddNode(branch, TNodeKind::Datatype, datatype.Name);
  m_model->SetText(branch, Counted(Catalog::Text("cptUserDatatypes"), branch->ChildCount()));
}

void TConnectionTree::FillVariables(TTreeNode* branch) {
  Journal(QStringLiteral("Reading global variables..."));
  // Columns are read by position: 0 is the name and 1 is the value.
  std::unique_ptr<TMysqlResult> result = Read(ServerSql::ShowGlobalVariables());
  if (result) {
    TTreeNode* global = m_model->AddNode(branch, TNodeKind::VariableScope, QStringLiteral("GLOBAL"));
    // A copy of the captures is updated and written back only when the global read succeeded.
    // Values the server does not report keep their previous content.
    TServerCaptures captures = m_session->Captures();
    // Starts at false, so a server without have_query_cache counts as having no cache.
    captures.hasQueryCache = false;
    for (; !result->Eof(); result->Next()) {
      const QString name = result->Value(0);
      const QString value = result->Value(1);
      m_model->AddNode(global, TNodeKind::Variable, name + QLatin1Char('=') + value);
      // Matching ignores case and surrounding spaces; " DataDir " matches "datadir".
      const QString key = name.trimmed().toLower();
      if (key == QLatin1String("max_allowed_packet")) {
        bool ok = false;
        const qint64 packet = value.trimmed().toLongLong(&ok);
        // A non-numeric value such as "abc" falls back to 1048576.
        captures.maxAllowedPacket = ok ? packet : 1048576;
      } else if (key == QLatin1String("basedir")) {
        captures.baseFolder = value.trimmed();
      } else if (key == QLatin1String("character_sets_dir")) {
        captures.charsetsFolder = value;
      } else if (key == QLatin1String("datadir")) {
        captures.dataFolder = value.trimmed();
      } else if (key == QLatin1String("have_query_cache")) {
        captures.hasQueryCache = value.trimmed().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
      }
    }
    m_session->SetCaptures(captures);
  }
  // The first result is released before the second query runs.
  result.reset();
  Journal(QStringLiteral("Reading local variables..."));
  // The LOCAL scope is added only when its query succeeds; local values change no captures.
  if ((result = Read(ServerSql::ShowLocalVariables()))) {
    TTreeNode* local = m_model->AddNode(branch, TNodeKind::VariableScope, QStringLiteral("LOCAL"));
    for (; !result->Eof(); result->Next())
      m_model->AddNode(local, TNodeKind::Variable, result->Value(0) + QLatin1Char('=') + result->Value(1));
  }
}

void TConnectionTree::AnnounceTableNames() {
  // Both signals go out together, so listeners of either see the same state.
  emit TableNamesChanged(m_tableNames);
  emit TreeChanged();
}

QModelIndex TConnectionTree::AddTableNode(const QModelIndex& databaseNode, const QString& tableName,
                                          const QModelIndex& existing, bool isTable) {
  // Returns an invalid index when the node is no database, when the database has no folder of that
  // kind (a view on a server without a views folder), or when the table cannot be fetched.
  TTreeNode* dbNode = m_model->Node(databaseNode);
  TMySQLDatabase* database = dbNode ? dbNode->Database() : nullptr;
  if (!database) return {};
  TTreeNode* folder = FolderOf(dbNode, isTable ? TNodeKind::TablesFolder : TNodeKind::ViewsFolder);
  if (!folder) return {};
  std::unique_ptr<TMySQLTable> fetched = database->FetchTable(tableName);
  if (!fetched) return {};

  TMySQLDatabases* schema = Schema();
  std::unique_ptr<TAddonDatabase> triggerFiles;
  if (!schema->TriggersViewSupported && schema->VersionClass == 3)
    triggerFiles = std::make_unique<TAddonDatabase>(*schema);
  TTreeNode* current = Current();
  // Lists of this database (or of the server) may show the table about to be replaced.
  const bool listAffected = current && (current == m_model->Top(0) || DatabaseNodeOf(current) == dbNode);
  ++m_changing;
  if (listAffected) DetachLists();
  TTreeNode* node = m_model->Node(existing);
  TMySQLTable* table = nullptr;
  // An existing node is reused only when it holds a table of this same database; otherwise a new
  // node is made.
  if (node && node->Table() && DatabaseNodeOf(node) == dbNode) {
    const int at = database->IndexOf(node->Table());
    // The fetched table replaces the old one at its position when Put succeeds; otherwise it is
    // added, and the node is pointed at the new entry.
    if (at >= 0 && database->Put(at, std::move(fetched)))
      table = database->Items(at);
    else
      table = database->AddTable(std::move(fetched));
    node->data = table;
    // The kind follows the fetched object, while the node stays in its folder.
    m_model->SetKind(node, table->IsView ? TNodeKind::View : TNodeKind::Table);
    m_model->SetText(node, table->TableName);
  } else {
    table = database->AddTable(std::move(fetched));
    node = m_model->AddNode(folder, table->IsView ? TNodeKind::View : TNodeKind::Table, table->TableName, table);
    // Only a new node changes the folder's count and adds a name.
    m_model->SetText(folder, Counted(Catalog::Text(isTable ? "cptTables" : "cptViews"), folder->ChildCount()));
    m_tableNames << table->TableName;
  }
  // Trigger files are read only for tables, and only on servers that need them.
  if (triggerFiles && !table->IsView) ReadTriggerFile(*triggerFiles, *table);
  --m_changing;
  AnnounceTableNames();
  // Reselect runs after m_changing is back down; otherwise it would do nothing.
  if (listAffected) Reselect();
  return m_model->IndexOf(node);
}

void TConnectionTree::RefreshDatabaseNode(const QModelIndex& databaseNode) {
  TTreeNode* node = m_model->Node(databaseNode);
  TMySQLDatabase* database = node ? node->Database() : nullptr;
  if (!database) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++m_changing;
  emit SchemaAboutToChange();
  DetachLists();
  // Names of the other databases stay; this one's are read again.
  for (int i = 0; i < database->Count(); ++i) m_tableNames.removeOne(database->Items(i)->TableName);
  // The children go before the database reloads, since they point into it.
  m_model->RemoveChildren(node);
  database->Refresh();
  std::unique_ptr<TAddonDatabase> triggerFiles;
  if (!Schema()->TriggersViewSupported && Schema()->VersionClass == 3)
    triggerFiles = std::make_unique<TAddonDatabase>(*Schema());
  // New children arrive one by one: a reset here would collapse the rest of the tree.
  FillDatabaseNode(node, triggerFiles.get());
  // FillDatabaseNode added this database's names again, so the list is complete before it is
  // announced.
  --m_changing;
  QApplication::restoreOverrideCursor();
  AnnounceTableNames();
  const QModelIndex at = m_model->IndexOf(node);
  // The database and all its folders open, whatever state they were in before.
  m_treeView->expand(at);
  for (const auto& folder : node->children) m_treeView->expand(m_model->IndexOf(folder.get()));
  // A still-current database node gets its lists handled again. Otherwise the selection moves to
  // the database, which also handles them.
  if (m_treeView->currentIndex() == at)
    Reselect();
  else
    SelectNode(at);
}

void TConnectionTree::RefreshCurrentDatabase() {
  // The database of the selected node, else the one of the selected list row.
  if (TTreeNode* node = DatabaseNodeOf(Current())) {
    // An index from IndexOf, since RefreshDatabaseNode works on model indexes.
    RefreshDatabaseNode(m_model->IndexOf(node));
    return;
  }
  // Reached only when the tree selection lies outside any database, for instance on the server
  // node with a database row chosen in the list.
  if (const TMySQLDatabase* database = CurrentDatabase()) RefreshDatabaseNode(FindDatabaseNode(database->DatabaseName));
}

bool TConnectionTree::RunDrop(const QString& statement, const QString& question, const QString& successLine) {
  // "Generate SQL only" puts the statement into the SQL editor: nothing is dropped.
  bool sqlOnly = false;
  if (!AskConfirmation(m_treeView->window(), Catalog::Text("msgConfirmCpt"), question, &sqlOnly,
                       Catalog::Text("msgSQLOnly")))
    return false;
  // Callers refresh the tree only when this returns true.
  return RunStructure(*m_session, *m_workbench, {statement}, sqlOnly, successLine);
}

void TConnectionTree::DropCurrentDatabase() {
  // The database of the current node, or of the current list row.
  const TMySQLDatabase* database = CurrentDatabase();
  if (!database) return;
  const QString name = database->DatabaseName;
  if (!RunDrop(SchemaSql::DropDatabase(name), WithLoss(Catalog::Format("msgConfirmDropDB", {name}), DatabaseLoss(database)),
               QStringLiteral(">Database ") + name + QStringLiteral(" dropped")))
    return;
  // A dropped database is only removed by a full rebuild, since database nodes hang under the
  // server node.
  BuildConnectionTree(true);
}

void TConnectionTree::DropCurrentTable() {
  const TMySQLTable* table = CurrentTable();
  if (!table) return;
  // These are copied first; after the drop, only the copies are used.
  const QString database = table->DatabaseName;
  const QString name = table->TableName;
  const bool view = table->IsView;
  // The selection moves to the next node of the folder, or the one before the last.
  QString neighbour;
  // The neighbour is chosen by text. With siblings a, b and c, dropping b selects c, dropping c
  // selects b, and an only child leaves none.
  if (const TTreeNode* node = m_model->Node(FindTableNode(database, name)); node && node->parent) {
    const auto& siblings = node->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].get() == node) {
        if (i + 1 < siblings.size())
          neighbour = siblings[i + 1]->text;
        else if (i > 0)
          neighbour = siblings[i - 1]->text;
      }
  }
  // Views are dropped with IF EXISTS; tables are not.
  const QString statement = view ? SchemaSql::DropViewIfExists(database, name) : SchemaSql::DropTable(database, name);
  const QString question = WithLoss(Catalog::Format(view ? "msgConfirmDropView" : "msgConfirmDropTable", {database, name}),
                                    TableRowsLoss(table, TLoss::Rows));
  const QString done =
      (view ? QStringLiteral(">View \"") : QStringLiteral(">Table \"")) + name + QStringLiteral("\" dropped");
  if (!RunDrop(statement, question, done)) return;
  // The refresh also moves the selection onto the database node.
  RefreshDatabaseNode(FindDatabaseNode(database));
  const QModelIndex next = neighbour.isEmpty() ? QModelIndex() : FindTableNode(database, neighbour);
  // Without a neighbour, the selection stays on the database node.
  if (next.isValid()) SelectNode(next);
}

void TConnectionTree::RefreshBranch(TNodeKind kind) {
  if (!Schema()) return;
  // The first node of that kind anywhere in the tree is used.
  TTreeNode* branch = m_model->FindNode([kind](const TTreeNode& n) { return n.kind == kind; });
  if (!branch) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++m_changing;
  // Unlike the database refreshes, this removes nodes without emitting SchemaAboutToChange or
  // detaching the lists.
  m_model->RemoveChildren(branch);
  switch (kind) {
    case TNodeKind::Users: FillUsers(branch); break;
    case TNodeKind::Functions: FillFunctions(branch); break;
    case TNodeKind::Datatypes: FillDatatypes(branch); break;
    case TNodeKind::SystemVariables: FillVariables(branch); break;
    default: break;
  }
  --m_changing;
  QApplication::restoreOverrideCursor();
  const QModelIndex at = m_model->IndexOf(branch);
  m_treeView->expand(at);
  // Same ending as RefreshDatabaseNode: handle again if current, else select the branch.
  if (m_treeView->currentIndex() == at)
    Reselect();
  else
    SelectNode(at);
}

void TConnectionTree::RefreshRoutineNodes() {
  TMySQLDatabases* schema = Schema();
  // Nothing to do before a tree is built.
  if (!schema || m_model->TopCount() == 0) return;
  // The routine that was selected is selected again once its node is made anew.
  const TTreeNode* current = Current();
  // The selected routine is remembered by database, name and type, since the pointer is gone once
  // the routines are loaded again.
  const TMySQLStoredProc* selected = current ? current->Routine() : nullptr;
  const QString database = selected ? selected->Database : QString();
  const QString name = selected ? selected->Name : QString();
  const QString type = selected ? selected->Type : QString();
  // For a routine this is its folder; otherwise it is the current node itself.
  const TTreeNode* selectedFolder = current && current->kind == TNodeKind::Routine ? current->parent : current;
  const QString folderDatabase =
      selectedFolder && DatabaseNodeOf(selectedFolder) ? DatabaseNodeOf(selectedFolder)->text : QString();
  // True whether the current node is a routine folder or a routine inside one.
  const bool inProcs = selectedFolder && selectedFolder->kind == TNodeKind::ProcsFolder;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++m_changing;
  // Nodes and list rows point at the routines: they go before the list is read again.
  DetachLists();
  // Only databases with a routine folder take part; on servers without such folders the list stays
  // empty.
  QList<TTreeNode*> folders;
  for (const auto& child : m_model->Top(0)->children)
    if (TTreeNode* folder = FolderOf(child.get(), TNodeKind::ProcsFolder)) {
      m_model->RemoveChildren(folder);
      folders << folder;
    }
  // Loaded after every routine node is gone.
  schema->LoadRoutines();
  TTreeNode* reselect = nullptr;
  // For each folder, its parent is the database node whose text names the routines' database.
  for (TTreeNode* folder : folders) {
    const TTreeNode* databaseNode = folder->parent;
    for (TMySQLStoredProc* routine : schema->Routines)
      if (routine->Database == databaseNode->text) {
        TTreeNode* node = m_model->AddNode(folder, TNodeKind::Routine, routine->Name, routine);
        node->icon = TreeIcon::OfRoutine(routine->IsFunction());
        if (!name.isEmpty() && routine->Database == database && routine->Name == name && routine->Type == type)
          reselect = node;
      }
    m_model->SetText(folder, Counted(Catalog::Text("cptStoredProcs"), folder->ChildCount()));
    // If the selected routine no longer exists, for example a procedure "p" just dropped, its
    // folder in the same database is selected instead.
    if (!reselect && inProcs && databaseNode->text == folderDatabase) reselect = folder;
  }
  // An unchanged current index gets its lists handled again by Reselect; a different node is
  // selected, and selecting it handles the lists.
  --m_changing;
  QApplication::restoreOverrideCursor();
  if (reselect && m_model->IndexOf(reselect) != m_treeView->currentIndex())
    SelectNode(m_model->IndexOf(reselect));
  else
    Reselect();
}

// ---- finding nodes -----------------------------------------------------------------

TTreeNode* TConnectionTree::FolderOf(const TTreeNode* databaseNode, TNodeKind kind) const {
  // The first child of that kind; a database has at most one folder per kind here.
  if (!databaseNode) return nullptr;
  for (const auto& child : databaseNode->children)
    if (child->kind == kind) return child.get();
  return nullptr;
}

TTreeNode* TConnectionTree::DatabaseNodeOf(const TTreeNode* node) const {
  // Starts at the node itself, so a database node is its own database node. Nodes without a
  // database give nullptr.
  for (const TTreeNode* n = node; n; n = n->parent)
    if (n->kind == TNodeKind::Database && n->Database()) return const_cast<TTreeNode*>(n);
  return nullptr;
}

QModelIndex TConnectionTree::FindDatabaseNode(const QString& name) const {
  // The first node in the whole model with a database and that text.
  return m_model->IndexOf(m_model->FindNode([&name](const TTreeNode& n) { return n.Database() && n.text == name; }));
}

QModelIndex TConnectionTree::FindTableNode(const QString& database, const QString& table) const {
  const TTreeNode* dbNode = m_model->Node(FindDatabaseNode(database));
  auto childNamed = [&table](const TTreeNode* folder) -> TTreeNode* {
    if (folder)
      for (const auto& child : folder->children)
        if (child->text == table) return child.get();
    return nullptr;
  };
  TTreeNode* found = childNamed(FolderOf(dbNode, TNodeKind::TablesFolder));
  // Views are looked up only where version class 3 gives them a folder of their own.
  if (!found && VersionClass() == 3) found = childNamed(FolderOf(dbNode, TNodeKind::ViewsFolder));
  return m_model->IndexOf(found);
}

// nullptr when nothing is current.
TTreeNode* TConnectionTree::Current() const { return m_model->Node(m_treeView->currentIndex()); }

QModelIndex TConnectionTree::CurrentNode() const { return m_treeView->currentIndex(); }

// ---- navigation --------------------------------------------------------------------

void TConnectionTree::SelectNode(const QModelIndex& node) {
  // An invalid index, such as a failed search, leaves the selection as it is.
  if (!node.isValid()) return;
  // Setting the current index fires currentChanged, which runs OnCurrentChanged.
  m_treeView->setCurrentIndex(node);
  m_treeView->scrollTo(node);
}

void TConnectionTree::Reselect() {
  // Does nothing while a build or refresh is under way; those steps call Reselect or SelectNode
  // after m_changing is back down.
  if (m_changing == 0) HandleSelection(Current(), false);
}

void TConnectionTree::Backward() { NavigateTo(m_history.Position() - 1); }

void TConnectionTree::Forward() { NavigateTo(m_history.Position() + 1); }

void TConnectionTree::NavigateTo(int position) {
  // Out-of-range positions, such as going back at entry 0, are ignored.
  if (position < 0 || position >= m_history.Count()) return;
  // An entry whose node is gone (refreshed, dropped) only moves the position.
  if (TTreeNode* node = m_model->NodeById(m_history.At(position))) {
    m_navigating = true;
    SelectNode(m_model->IndexOf(node));
    m_navigating = false;
  }
  // The position moves even when the entry's node is gone, so the next step back or forward goes
  // past it.
  m_history.SetPosition(position);
  UpdateNavigationActions();
}

void TConnectionTree::LevelUp() {
  const TTreeNode* node = Current();
  // Top nodes have a parent too (the hidden root); whether that parent gives a valid index decides
  // whether SelectNode moves.
  if (node && node->parent) SelectNode(m_model->IndexOf(node->parent));
}

// The navigation commands are updated together with every other command.
void TConnectionTree::UpdateNavigationActions() { UpdateCommands(); }

void TConnectionTree::RefreshAll() { BuildConnectionTree(true); }

void TConnectionTree::ShowSystemDatabases(bool show) {
  // With no schema only the refresh runs, and BuildConnectionTree returns at once.
  if (TMySQLDatabases* schema = Schema()) schema->HideSystemDatabases = !show;
  RefreshAll();
}

bool TConnectionTree::eventFilter(QObject* watched, QEvent* event) {
  // Only Delete on the tree is handled here; every other event, and Delete on nodes without a drop
  // command, passes on.
  if (watched == m_treeView && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The node's drop command, when it has one and it is on; other nodes drop nothing.
    if (const std::optional<TCommand> command = DropCommandFor(Current())) {
      // The key is consumed even when the command is off, so nothing else reacts to it.
      if (QAction* action = Action(*command); action && action->isEnabled()) Trigger(*command);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

std::optional<TCommand> TConnectionTree::DropCommandFor(const TTreeNode* node) {
  // Only databases, tables, views and routines have a drop command.
  if (!node) return std::nullopt;
  switch (node->kind) {
    case TNodeKind::Database: return TCommand::actRemoveDatabase;
    case TNodeKind::Table:
    case TNodeKind::View: return TCommand::actRemoveTable;
    case TNodeKind::Routine: return TCommand::actDropStoredProc;
    default: return std::nullopt;
  }
}

// ---- what commands act on ----------------------------------------------------------

TMySQLDatabases* TConnectionTree::Schema() const { return m_model->Schema(); }

// The tree wins; the object list is used only when the current node lies outside every database.
TMySQLDatabase* TConnectionTree::CurrentDatabase() const {
  if (const TTreeNode* dbNode = DatabaseNodeOf(Current())) return dbNode->Database();
  // CurrentListRow gives -1 when no row is both current and selected.
  const TListRow* row = m_list->Row(CurrentListRow());
  if (row && row->kind == TNodeKind::Database)
    if (auto* p = std::get_if<TMySQLDatabase*>(&row->data)) return *p;
  return nullptr;
}

TMySQLTable* TConnectionTree::CurrentTable() const {
  // Any node holding a table, including views.
  if (const TTreeNode* node = Current(); node && node->Table()) return node->Table();
  const TListRow* row = m_list->Row(CurrentListRow());
  // Any row holding a table pointer, whatever its kind.
  if (row)
    if (auto* p = std::get_if<TMySQLTable*>(&row->data)) return *p;
  return nullptr;
}

TMySQLField* TConnectionTree::SelectedField() const {
  // Fields come only from the object list.
  const TListRow* row = m_list->Row(CurrentListRow());
  if (row && row->kind == TNodeKind::Field)
    if (auto* p = std::get_if<TMySQLField*>(&row->data)) return *p;
  return nullptr;
}

TMySQLIndex* TConnectionTree::SelectedIndex() const {
  const QModelIndex at = m_indexView->currentIndex();
  // Unlike the object list, the index and foreign-key lists count the current row even when it is
  // not selected.
  const TListRow* row = at.isValid() ? m_indexes->Row(at.row()) : nullptr;
  if (row)
    if (auto* p = std::get_if<TMySQLIndex*>(&row->data)) return *p;
  return nullptr;
}

TMySQLForeignKey* TConnectionTree::SelectedForeignKey() const {
  const QModelIndex at = m_foreignKeyView->currentIndex();
  const TListRow* row = at.isValid() ? m_foreignKeys->Row(at.row()) : nullptr;
  if (row)
    if (auto* p = std::get_if<TMySQLForeignKey*>(&row->data)) return *p;
  return nullptr;
}

TMySQLStoredProc* TConnectionTree::SelectedRoutine() const {
  const TTreeNode* node = Current();
  if (node && node->kind == TNodeKind::Routine) return node->Routine();
  // Else the routine row chosen in the object list.
  const TListRow* row = m_list->Row(CurrentListRow());
  if (row && row->kind == TNodeKind::Routine)
    if (const auto* routine = std::get_if<TMySQLStoredProc*>(&row->data)) return *routine;
  return nullptr;
}

QString TConnectionTree::SelectedFunction() const {
  const TTreeNode* node = Current();
  if (node && node->kind == TNodeKind::Function) return node->text;
  // The list is consulted only while the functions branch is current; its first cell is the name.
  const TListRow* row = node && node->kind == TNodeKind::Functions ? m_list->Row(CurrentListRow()) : nullptr;
  return row ? row->cells.value(0) : QString();
}

bool TConnectionTree::SelectedTrigger(TStringTrigger* trigger) const {
  const QModelIndex at = m_triggerView->currentIndex();
  TMySQLTable* table = Current() ? Current()->Table() : nullptr;
  // The row must also be within the current table's triggers; a row beyond them gives false.
  if (!at.isValid() || !table || at.row() >= table->Triggers.Count()) return false;
  // trigger may be nullptr to test only whether a trigger is chosen.
  if (trigger) *trigger = table->Triggers.Get(at.row());
  return true;
}

int TConnectionTree::CurrentListRow() const {
  const QModelIndex at = m_listView->currentIndex();
  // A current row that is not selected counts as none, which keeps the commands in step with a row
  // that a click has made current but not yet selected.
  return at.isValid() && m_listView->selectionModel()->isSelected(at) ? at.row() : -1;
}

QString TConnectionTree::InfoBannerText() const { return m_infoBanner->text(); }

// ---- the window's commands ---------------------------------------------------------

QAction* TConnectionTree::Action(TCommand command) const { return m_actions ? m_actions->Action(command) : nullptr; }

// Runs through the workbench, so enabling rules and handlers are the same as for the menu.
void TConnectionTree::Trigger(TCommand command) const { m_workbench->RunCommand(command); }

void TConnectionTree::UpdateCommands() const { m_workbench->UpdateCommands(); }

void TConnectionTree::Journal(const QString& line) const { m_workbench->Journal(line); }

void TConnectionTree::ShowError(const QString& error) const { m_workbench->ShowError(error); }

void TConnectionTree::ShowSelectedObject(const QString& text) const { m_workbench->ShowStatus(0, text); }

int TConnectionTree::VersionClass() const {
  const TMySQLDatabases* schema = Schema();
  // The schema's class when one exists, else the session's.
  return schema ? schema->VersionClass : m_session->VersionClass();
}

std::unique_ptr<TMysqlResult> TConnectionTree::Read(const QString& sql) {
  TStatementOptions options;
  // Errors are not reported. A failed read gives nullptr, which the Fill* functions treat as an
  // empty branch.
  options.reportError = false;
  TStatementResult result = m_session->Flow()->Run(sql, options);
  // Only a successful run hands over its rows.
  return result.ok() ? std::move(result.rows) : nullptr;
}
