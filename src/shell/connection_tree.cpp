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

#include "schema/addon_database.h"
#include "settings/app_settings.h"
#include "core/catalog.h"
#include "shell/connection_tree_model.h"
#include "mysql/mysql_client.h"
#include "schema/mysql_databases.h"
#include "shell/object_list.h"
#include "ui/task_dialog.h"
#include "shell/tree_icons.h"

namespace {

QString Counted(const QString& caption, int count) {
  return caption + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

// A tab page of the object pages by its object name, else by position.
QWidget* Page(QTabWidget* pages, const char* name, int position) {
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->objectName() == QLatin1String(name)) return pages->widget(i);
  return position < pages->count() ? pages->widget(position) : nullptr;
}

}  // namespace

TConnectionTree::TConnectionTree(TConnectionTreeHost host, QObject* parent) : QObject(parent), m_host(std::move(host)) {
  Q_ASSERT(m_host.tree && m_host.objectPages && m_host.infoBanner);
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
  m_bannerImage = new QLabel(m_host.infoBanner);
  m_bannerImage->setObjectName(QStringLiteral("InfoBannerImage"));
  m_bannerImage->setGeometry(8, 5, 24, 24);
  m_bannerImage->hide();

  auto on = [this](const char* name, auto slot) {
    if (QAction* a = Action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, slot);
  };
  on("actBackward", [this] { Backward(); });
  on("actForward", [this] { Forward(); });
  on("actLevelUp", [this] { LevelUp(); });
  on("actRefreshAll", [this] { RefreshAll(); });
  on("actHideSysDb", [this](bool checked) { ShowSystemDatabases(checked); });
}

TConnectionTree::~TConnectionTree() {
  // The views outlive this object; they must not keep reading its models.
  if (m_host.tree && m_host.tree->model() == m_model) m_host.tree->setModel(nullptr);
}

void TConnectionTree::SetUpTreeView() {
  QTreeView* tree = m_host.tree;
  tree->setModel(m_model);
  tree->setHeaderHidden(true);
  tree->setUniformRowHeights(true);  // thousands of nodes: rows are never measured one by one
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->installEventFilter(this);
  connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { OnCurrentChanged(current); });
  connect(tree, &QWidget::customContextMenuRequested, this, &TConnectionTree::ShowTreeMenu);
}

void TConnectionTree::SetUpListView(QTreeView* view, TObjectListModel* model, const char* name) {
  view->setObjectName(QLatin1String(name));
  view->setModel(model);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  view->header()->setStretchLastSection(false);
  view->header()->setSectionsMovable(false);
}

void TConnectionTree::SetUpPages() {
  QTabWidget* pages = m_host.objectPages;
  m_fieldsPage = Page(pages, "tsFields", 0);
  m_indexesPage = Page(pages, "tsIndexes", 1);
  m_dataPage = Page(pages, "tsData", 2);

  // A list on top and, below it, a one-page tab control with the second list.
  auto build = [this](QWidget* page, QTreeView** top, TObjectListModel* topModel, const char* topName,
                      QTreeView** bottom, TObjectListModel* bottomModel, const char* bottomName,
                      const char* bottomCaption, QPointer<QTabWidget>* tabs) {
    auto* splitter = new QSplitter(Qt::Vertical);
    *top = new QTreeView(splitter);
    SetUpListView(*top, topModel, topName);
    *tabs = new QTabWidget(splitter);
    (*tabs)->setObjectName(QLatin1String(bottomName) + QStringLiteral("Pages"));
    *bottom = new QTreeView;
    SetUpListView(*bottom, bottomModel, bottomName);
    (*tabs)->addTab(*bottom, QString::fromUtf8(bottomCaption));
    (*tabs)->hide();
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // Without such a page the lists still exist (for the commands), just not shown.
    QWidget* holder = page ? page : new QWidget(m_host.objectPages);
    if (!page) holder->hide();
    QLayout* layout = holder->layout();
    if (!layout) {
      layout = new QVBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(splitter);
  };
  build(m_fieldsPage, &m_listView, m_list, "ObjectList", &m_triggerView, m_triggers, "TriggerList", "Triggers",
        &m_triggerTabs);
  build(m_indexesPage, &m_indexView, m_indexes, "IndexList", &m_foreignKeyView, m_foreignKeys, "ForeignKeyList",
        "Foreign keys", &m_foreignKeyTabs);
  for (QTreeView* view : {m_indexView, m_foreignKeyView, m_triggerView}) view->header()->setStretchLastSection(true);
  for (int i = 0; i < m_indexes->Columns().size(); ++i) m_indexView->setColumnWidth(i, m_indexes->Columns()[i].width);
  for (int i = 0; i < m_foreignKeys->Columns().size(); ++i)
    m_foreignKeyView->setColumnWidth(i, m_foreignKeys->Columns()[i].width);
  for (int i = 0; i < m_triggers->Columns().size(); ++i)
    m_triggerView->setColumnWidth(i, m_triggers->Columns()[i].width);

  connect(m_listView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnListCurrentChanged(); });
  connect(m_listView, &QAbstractItemView::doubleClicked, this, &TConnectionTree::OnListDoubleClicked);
  connect(m_listView, &QWidget::customContextMenuRequested, this, &TConnectionTree::ShowListMenu);
  m_listView->setDragEnabled(true);
  m_listView->setDragDropMode(QAbstractItemView::DragOnly);
  connect(m_indexView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OnIndexListCurrentChanged(); });
  connect(m_indexView, &QAbstractItemView::doubleClicked, this, [this] { Trigger("actEditIndex"); });
  connect(m_triggerView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OnTriggerListCurrentChanged(); });
  connect(m_triggerView, &QAbstractItemView::doubleClicked, this, [this] { Trigger("actAlterTrigger"); });
  connect(m_foreignKeyView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OnForeignKeyListCurrentChanged(); });
}

QWidget* TConnectionTree::TriggerPages() const { return m_triggerTabs; }
QWidget* TConnectionTree::ForeignKeyPages() const { return m_foreignKeyTabs; }

// ---- connection --------------------------------------------------------------------

TMySQLDatabases* TConnectionTree::CreateSchema() {
  auto schema = std::make_unique<TMySQLDatabases>(m_connection.flow, m_connection.versionClass);
  schema->HideSystemDatabases = Settings().hideSysDB;
  schema->DatabaseFilter = m_connection.databaseFilter;
  schema->TriggersViewSupported = m_connection.triggersViewSupported;
  if (!m_connection.addonDatabaseName.isEmpty()) schema->AddonDatabaseName = m_connection.addonDatabaseName;
  schema->OnQuery = [this](const QString& sql) { Journal(sql); };
  schema->OnError = [this](const QString& error) { ShowError(error); };
  TMySQLDatabases* raw = schema.get();
  m_model->SetSchema(std::move(schema));
  return raw;
}

void TConnectionTree::Open(const TTreeConnection& connection) {
  Close();
  m_connection = connection;
  TMySQLDatabases* schema = CreateSchema();
  // Servers without INFORMATION_SCHEMA.TRIGGERS keep the triggers in the add-on
  // database; a failing step only leaves the trigger lists empty.
  if (!connection.triggersViewSupported) TAddonDatabase(*schema).SetupAddonDatabase();
  BuildConnectionTree(false);
  SetActions({"actAddDatabase", "actAddTable"}, true);
  SetAction("actAddView", connection.versionClass == 3);
  SetAction("actDeleteField", false);
}

void TConnectionTree::ImportServerTriggers() {
  TMySQLDatabases* schema = Schema();
  if (!schema || schema->VersionClass != 3 || schema->TriggersViewSupported) return;
  TAddonDatabase(*schema).ImportRawTriggers();
}

void TConnectionTree::SetServerCharsets(const QStringList& charsets) {
  if (TMySQLDatabases* schema = Schema()) schema->Charsets = charsets;
}

void TConnectionTree::Close() {
  ++m_changing;
  m_list->Clear();
  m_indexes->SetRows({});
  m_foreignKeys->SetRows({});
  m_triggers->SetRows({});
  m_model->Clear();
  --m_changing;
  m_connection = TTreeConnection();
  m_listKind = lkNone;
  m_lastIcon = -1;
  m_history.Clear();
  m_captures = TServerCaptures();
  m_host.infoBanner->clear();
  m_bannerImage->hide();
  if (m_fieldsPage)
    m_host.objectPages->setTabText(m_host.objectPages->indexOf(m_fieldsPage), Catalog::Text("cptFields"));
  if (m_triggerTabs) m_triggerTabs->hide();
  if (m_foreignKeyTabs) m_foreignKeyTabs->hide();
  if (!m_tableNames.isEmpty()) {
    m_tableNames.clear();
    AnnounceTableNames();
  }
  SetActions({"actLevelUp", "actBackward", "actForward"}, false);
}

// ---- building ----------------------------------------------------------------------

void TConnectionTree::BuildConnectionTree(bool refresh) {
  TMySQLDatabases* schema = Schema();
  if (refresh && (!schema || m_model->TopCount() == 0)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++m_changing;
  DetachLists();
  m_model->BeginBuild();
  TTreeNode* root = nullptr;
  if (refresh) {
    root = m_model->Top(0);
    m_model->RemoveChildren(root);
    while (m_model->TopCount() > 1) m_model->RemoveNode(m_model->Top(m_model->TopCount() - 1));
    m_tableNames.clear();
    schema->Refresh();
    schema->LoadRoutines();
  } else {
    m_model->ClearNodes();
    if (!schema) schema = CreateSchema();
    schema->Load();
    schema->LoadRoutines();
    root = m_model->AddNode(nullptr, TreeIcon::Server, m_connection.client ? m_connection.client->Host() : QString(),
                            schema);
    m_tableNames.clear();
  }

  std::unique_ptr<TAddonDatabase> triggerFiles;
  if (!schema->TriggersViewSupported && schema->VersionClass == 3)
    triggerFiles = std::make_unique<TAddonDatabase>(*schema);
  for (int i = 0; i < schema->Count(); ++i) {
    TMySQLDatabase* database = schema->Items(i);
    FillDatabaseNode(m_model->AddNode(root, TreeIcon::Database, database->DatabaseName, database), triggerFiles.get());
  }
  AddObjectsBranch();
  m_model->EndBuild();
  --m_changing;

  QTreeView* tree = m_host.tree;
  tree->expand(m_model->IndexOf(root));
  if (m_model->TopCount() > 1) tree->expand(m_model->IndexOf(m_model->Top(1)));
  QApplication::restoreOverrideCursor();
  AnnounceTableNames();
  // A rebuild leaves no node selected; the server node takes the selection.
  SelectNode(m_model->IndexOf(root));
}

void TConnectionTree::FillDatabaseNode(TTreeNode* node, TAddonDatabase* triggerFiles) {
  TMySQLDatabase* database = node->Database();
  TMySQLDatabases* schema = Schema();
  Journal(QStringLiteral("Database: ") + database->DatabaseName);
  if (triggerFiles) triggerFiles->ResetTriggerFileStop();
  const bool full = schema->VersionClass == 3;
  TTreeNode* tables = m_model->AddNode(node, TreeIcon::TablesFolder, QString());
  TTreeNode* views = full ? m_model->AddNode(node, TreeIcon::ViewsFolder, QString()) : nullptr;
  TTreeNode* procs = full ? m_model->AddNode(node, TreeIcon::ProcsFolder, QString()) : nullptr;
  for (int i = 0; i < database->Count(); ++i) {
    TMySQLTable* table = database->Items(i);
    if (table->IsView && views) {
      m_model->AddNode(views, TreeIcon::View, table->TableName, table);
    } else {
      m_model->AddNode(tables, TreeIcon::Table, table->TableName, table);
      if (triggerFiles) ReadTriggerFile(*triggerFiles, *table);
    }
    m_tableNames << table->TableName;
  }
  if (procs)
    for (TMySQLStoredProc* routine : schema->Routines)
      if (routine->Database == database->DatabaseName)
        m_model->AddNode(procs, TreeIcon::Routine, routine->Name, routine);
  m_model->SetText(tables, Counted(Catalog::Text("cptTables"), tables->ChildCount()));
  if (views) m_model->SetText(views, Counted(Catalog::Text("cptViews"), views->ChildCount()));
  if (procs) m_model->SetText(procs, Counted(Catalog::Text("cptStoredProcs"), procs->ChildCount()));
}

void TConnectionTree::ReadTriggerFile(TAddonDatabase& addon, const TMySQLTable& table) {
  if (addon.TriggerFilesStopped()) return;
  QStringList lines;
  // The load reports a failure only through the last error; start from none.
  Schema()->SetLastError(QString());
  const bool tried = addon.LoadTriggerFile(table, m_captures.dataFolder, &lines);
  for (const QString& line : lines) Journal(line);
  if (tried && !addon.TriggerFilesStopped() && Schema()->LastError().isEmpty())
    Journal(QStringLiteral("   Table: ") + table.TableName);
}

void TConnectionTree::AddObjectsBranch() {
  TTreeNode* objects = m_model->AddNode(nullptr, TreeIcon::Objects, Catalog::Text("cptObjects"));
  Journal(QStringLiteral("Reading users..."));
  FillUsers(m_model->AddNode(objects, TreeIcon::Users, QString()));
  Journal(QStringLiteral("Reading UDFs..."));
  FillFunctions(m_model->AddNode(objects, TreeIcon::Functions, QString()));
  Journal(QStringLiteral("Reading user variables..."));
  FillDatatypes(m_model->AddNode(objects, TreeIcon::Datatypes, QString()));
  FillVariables(m_model->AddNode(objects, TreeIcon::SystemVariables, Catalog::Text("cptSystemVariables")));
}

void TConnectionTree::FillUsers(TTreeNode* branch) {
  std::unique_ptr<TMysqlResult> result;
  if (Schema()->Run(QStringLiteral("SELECT * FROM `mysql`.`user`"), &result) && result) {
    const int user = result->ColumnIndex(QStringLiteral("user"));
    const int host = result->ColumnIndex(QStringLiteral("host"));
    for (; user >= 0 && host >= 0 && !result->Eof(); result->Next()) {
      TTreeNode* node =
          m_model->AddNode(branch, TreeIcon::Account, result->Value(user) + QLatin1Char('@') + result->Value(host));
      node->values = QStringList{result->Value(user), result->Value(host)};
    }
  }
  m_model->SetText(branch, Counted(Catalog::Text("cptUsers"), branch->ChildCount()));
}

void TConnectionTree::FillFunctions(TTreeNode* branch) {
  std::unique_ptr<TMysqlResult> result;
  if (Schema()->Run(QStringLiteral("SELECT * FROM `mysql`.`func`"), &result) && result) {
    const int name = result->ColumnIndex(QStringLiteral("name"));
    for (; name >= 0 && !result->Eof(); result->Next())
      m_model->AddNode(branch, TreeIcon::Function, result->Value(name));
  }
  m_model->SetText(branch, Counted(Catalog::Text("cptFunctions"), branch->ChildCount()));
}

void TConnectionTree::FillDatatypes(TTreeNode* branch) {
  QList<TUserDatatype> datatypes;
  TAddonDatabase(*Schema()).ReadDatatypes(&datatypes);
  for (const TUserDatatype& datatype : datatypes) m_model->AddNode(branch, TreeIcon::Datatype, datatype.Name);
  m_model->SetText(branch, Counted(Catalog::Text("cptUserDatatypes"), branch->ChildCount()));
}

void TConnectionTree::FillVariables(TTreeNode* branch) {
  TMySQLDatabases* schema = Schema();
  std::unique_ptr<TMysqlResult> result;
  Journal(QStringLiteral("Reading global variables..."));
  if (schema->Run(QStringLiteral("SHOW GLOBAL VARIABLES"), &result) && result) {
    TTreeNode* global = m_model->AddNode(branch, TreeIcon::VariableScope, QStringLiteral("GLOBAL"));
    TServerCaptures captures = m_captures;
    for (; !result->Eof(); result->Next()) {
      const QString name = result->Value(0);
      const QString value = result->Value(1);
      m_model->AddNode(global, TreeIcon::Variable, name + QLatin1Char('=') + value);
      const QString key = name.trimmed().toLower();
      if (key == QLatin1String("max_allowed_packet")) {
        bool ok = false;
        const int packet = value.trimmed().toInt(&ok);
        captures.maxAllowedPacket = ok ? packet : 1048576;
      } else if (key == QLatin1String("basedir")) {
        captures.baseFolder = value.trimmed();
      } else if (key == QLatin1String("character_sets_dir")) {
        captures.charsetsFolder = value;
      } else if (key == QLatin1String("datadir")) {
        captures.dataFolder = value.trimmed();
      }
    }
    m_captures = captures;
    if (m_host.serverValuesRead) m_host.serverValuesRead(m_captures);
  }
  result.reset();
  Journal(QStringLiteral("Reading local variables..."));
  if (schema->Run(QStringLiteral("SHOW LOCAL VARIABLES"), &result) && result) {
    TTreeNode* local = m_model->AddNode(branch, TreeIcon::VariableScope, QStringLiteral("LOCAL"));
    for (; !result->Eof(); result->Next())
      m_model->AddNode(local, TreeIcon::Variable, result->Value(0) + QLatin1Char('=') + result->Value(1));
  }
}

void TConnectionTree::AnnounceTableNames() {
  if (m_host.tableNamesChanged) m_host.tableNamesChanged(m_tableNames);
  emit TreeChanged();
}

QModelIndex TConnectionTree::AddTableNode(const QModelIndex& databaseNode, const QString& tableName,
                                          const QModelIndex& existing, bool isTable) {
  TTreeNode* dbNode = m_model->Node(databaseNode);
  TMySQLDatabase* database = dbNode ? dbNode->Database() : nullptr;
  if (!database) return {};
  TTreeNode* folder = FolderOf(dbNode, isTable ? TreeIcon::TablesFolder : TreeIcon::ViewsFolder);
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
  if (node && node->Table() && DatabaseNodeOf(node) == dbNode) {
    const int at = database->IndexOf(node->Table());
    if (at >= 0 && database->Put(at, std::move(fetched)))
      table = database->Items(at);
    else
      table = database->AddTable(std::move(fetched));
    node->data = table;
    m_model->SetIcon(node, table->IsView ? TreeIcon::View : TreeIcon::Table);
    m_model->SetText(node, table->TableName);
  } else {
    table = database->AddTable(std::move(fetched));
    node = m_model->AddNode(folder, table->IsView ? TreeIcon::View : TreeIcon::Table, table->TableName, table);
    m_model->SetText(folder, Counted(Catalog::Text(isTable ? "cptTables" : "cptViews"), folder->ChildCount()));
    m_tableNames << table->TableName;
  }
  if (triggerFiles && !table->IsView) ReadTriggerFile(*triggerFiles, *table);
  --m_changing;
  AnnounceTableNames();
  if (listAffected) Reselect();
  return m_model->IndexOf(node);
}

void TConnectionTree::RefreshDatabaseNode(const QModelIndex& databaseNode) {
  TTreeNode* node = m_model->Node(databaseNode);
  TMySQLDatabase* database = node ? node->Database() : nullptr;
  if (!database) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++m_changing;
  DetachLists();
  // Names of the other databases stay; this one's are read again.
  for (int i = 0; i < database->Count(); ++i) m_tableNames.removeOne(database->Items(i)->TableName);
  m_model->RemoveChildren(node);
  database->Refresh();
  std::unique_ptr<TAddonDatabase> triggerFiles;
  if (!Schema()->TriggersViewSupported && Schema()->VersionClass == 3)
    triggerFiles = std::make_unique<TAddonDatabase>(*Schema());
  // New children arrive one by one: a reset here would collapse the rest of the tree.
  FillDatabaseNode(node, triggerFiles.get());
  --m_changing;
  QApplication::restoreOverrideCursor();
  AnnounceTableNames();
  const QModelIndex at = m_model->IndexOf(node);
  m_host.tree->expand(at);
  for (const auto& folder : node->children) m_host.tree->expand(m_model->IndexOf(folder.get()));
  if (m_host.tree->currentIndex() == at)
    Reselect();
  else
    SelectNode(at);
}

void TConnectionTree::RefreshBranch(int icon) {
  if (!Schema()) return;
  TTreeNode* branch = m_model->FindNode([icon](const TTreeNode& n) { return n.icon == icon; });
  if (!branch) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++m_changing;
  m_model->RemoveChildren(branch);
  switch (icon) {
    case TreeIcon::Users:
      FillUsers(branch);
      break;
    case TreeIcon::Functions:
      FillFunctions(branch);
      break;
    case TreeIcon::Datatypes:
      FillDatatypes(branch);
      break;
    case TreeIcon::SystemVariables:
      FillVariables(branch);
      break;
    default:
      break;
  }
  --m_changing;
  QApplication::restoreOverrideCursor();
  const QModelIndex at = m_model->IndexOf(branch);
  m_host.tree->expand(at);
  if (m_host.tree->currentIndex() == at)
    Reselect();
  else
    SelectNode(at);
}

// ---- finding nodes -----------------------------------------------------------------

TTreeNode* TConnectionTree::FolderOf(const TTreeNode* databaseNode, int icon) const {
  if (!databaseNode) return nullptr;
  for (const auto& child : databaseNode->children)
    if (child->icon == icon) return child.get();
  return nullptr;
}

TTreeNode* TConnectionTree::DatabaseNodeOf(const TTreeNode* node) const {
  for (const TTreeNode* n = node; n; n = n->parent)
    if (n->icon == TreeIcon::Database && n->Database()) return const_cast<TTreeNode*>(n);
  return nullptr;
}

QModelIndex TConnectionTree::FindDatabaseNode(const QString& name) const {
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
  TTreeNode* found = childNamed(FolderOf(dbNode, TreeIcon::TablesFolder));
  if (!found && m_connection.versionClass == 3) found = childNamed(FolderOf(dbNode, TreeIcon::ViewsFolder));
  return m_model->IndexOf(found);
}

TTreeNode* TConnectionTree::Current() const { return m_model->Node(m_host.tree->currentIndex()); }

QModelIndex TConnectionTree::CurrentNode() const { return m_host.tree->currentIndex(); }

// ---- navigation --------------------------------------------------------------------

void TConnectionTree::SelectNode(const QModelIndex& node) {
  if (!node.isValid()) return;
  m_host.tree->setCurrentIndex(node);
  m_host.tree->scrollTo(node);
}

void TConnectionTree::Reselect() {
  if (m_changing == 0) HandleSelection(Current(), false);
}

void TConnectionTree::Backward() { NavigateTo(m_history.Position() - 1); }

void TConnectionTree::Forward() { NavigateTo(m_history.Position() + 1); }

void TConnectionTree::NavigateTo(int position) {
  if (position < 0 || position >= m_history.Count()) return;
  // An entry whose node is gone (refreshed, dropped) only moves the position.
  if (TTreeNode* node = m_model->NodeById(m_history.At(position))) {
    m_navigating = true;
    SelectNode(m_model->IndexOf(node));
    m_navigating = false;
  }
  m_history.SetPosition(position);
  UpdateNavigationActions();
}

void TConnectionTree::LevelUp() {
  const TTreeNode* node = Current();
  if (node && node->parent) SelectNode(m_model->IndexOf(node->parent));
}

void TConnectionTree::UpdateNavigationActions() {
  SetAction("actBackward", m_history.CanGoBack());
  SetAction("actForward", m_history.CanGoForward());
}

void TConnectionTree::RefreshAll() { BuildConnectionTree(true); }

void TConnectionTree::ShowSystemDatabases(bool show) {
  if (TMySQLDatabases* schema = Schema()) schema->HideSystemDatabases = !show;
  RefreshAll();
}

bool TConnectionTree::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_host.tree && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    if (const TTreeNode* node = Current()) {
      switch (node->icon) {
        case TreeIcon::Database:
          Trigger("actRemoveDatabase");
          return true;
        case TreeIcon::Table:
        case TreeIcon::View:
          Trigger("actRemoveTable");
          return true;
        case TreeIcon::Routine:
          Trigger("actDropStoredProc");
          return true;
        default:
          break;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- what commands act on ----------------------------------------------------------

TMySQLDatabases* TConnectionTree::Schema() const { return m_model->Schema(); }

TMySQLDatabase* TConnectionTree::CurrentDatabase() const {
  if (const TTreeNode* dbNode = DatabaseNodeOf(Current())) return dbNode->Database();
  const TListRow* row = m_list->Row(CurrentListRow());
  if (row && row->icon == TreeIcon::Database)
    if (auto* p = std::get_if<TMySQLDatabase*>(&row->data)) return *p;
  return nullptr;
}

TMySQLTable* TConnectionTree::CurrentTable() const {
  if (const TTreeNode* node = Current(); node && node->Table()) return node->Table();
  const TListRow* row = m_list->Row(CurrentListRow());
  if (row)
    if (auto* p = std::get_if<TMySQLTable*>(&row->data)) return *p;
  return nullptr;
}

TMySQLField* TConnectionTree::SelectedField() const {
  const TListRow* row = m_list->Row(CurrentListRow());
  if (row && (row->icon == TreeIcon::Field || row->icon == TreeIcon::PrimaryField))
    if (auto* p = std::get_if<TMySQLField*>(&row->data)) return *p;
  return nullptr;
}

TMySQLIndex* TConnectionTree::SelectedIndex() const {
  const QModelIndex at = m_indexView->currentIndex();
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
  return node && node->icon == TreeIcon::Routine ? node->Routine() : nullptr;
}

bool TConnectionTree::SelectedTrigger(TStringTrigger* trigger) const {
  const QModelIndex at = m_triggerView->currentIndex();
  TMySQLTable* table = Current() ? Current()->Table() : nullptr;
  if (!at.isValid() || !table || at.row() >= table->Triggers.Count()) return false;
  if (trigger) *trigger = table->Triggers.Get(at.row());
  return true;
}

int TConnectionTree::CurrentListRow() const {
  const QModelIndex at = m_listView->currentIndex();
  return at.isValid() && m_listView->selectionModel()->isSelected(at) ? at.row() : -1;
}

QString TConnectionTree::InfoBannerText() const { return m_host.infoBanner->text(); }

// ---- the window's commands ---------------------------------------------------------

QAction* TConnectionTree::Action(const QString& name) const { return m_host.action ? m_host.action(name) : nullptr; }

void TConnectionTree::SetAction(const char* name, bool on) const {
  if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(on);
}

void TConnectionTree::SetActions(std::initializer_list<const char*> names, bool on) const {
  for (const char* name : names) SetAction(name, on);
}

void TConnectionTree::Trigger(const char* name) const {
  if (QAction* a = Action(QString::fromLatin1(name)); a && a->isEnabled()) a->trigger();
}

void TConnectionTree::Journal(const QString& line) const {
  if (m_host.journal) m_host.journal(line);
}

void TConnectionTree::ShowError(const QString& error) const {
  if (m_host.showError) {
    m_host.showError(error);
    return;
  }
  ShowTaskDialog(m_host.tree->window(), Catalog::Text("cptErrorHeader"), Catalog::Text("cptMySQLErrorHeader"), error,
                 QMessageBox::Critical);
}

void TConnectionTree::ShowSelectedObject(const QString& text) const {
  if (m_host.showSelectedObject) m_host.showSelectedObject(text);
}

TDataSheetPlace TConnectionTree::DataSheetPlace() const {
  return m_host.dataSheetPlace ? m_host.dataSheetPlace() : TDataSheetPlace::Closed;
}
