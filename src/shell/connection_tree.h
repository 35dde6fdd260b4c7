#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/commands.h"
#include "core/session.h"
#include "shell/navigation_history.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTreeView;
class QWidget;
class TAddonDatabase;
class TCommandActions;
class TWorkbench;
class TConnectionTreeModel;
class TMySQLDatabase;
class TMySQLDatabases;
class TMySQLTable;
class TMysqlResult;
class TObjectListModel;
struct TListRow;
struct TMySQLField;
struct TMySQLForeignKey;
struct TMySQLIndex;
struct TMySQLStoredProc;
struct TStringTrigger;
struct TTreeNode;

// Where the data sheet of the selected table is shown (the data sheet decides).
enum class TDataSheetPlace { Closed, InMainWindow, OwnWindow };

// The connection objects tree of the main window and everything that hangs on its
// selection: the object list of the "Fields" page (with the trigger list below it), the
// index and foreign-key lists of the "Indexes" page, the Info banner, the command
// enabling state, Backward/Forward/Level up, and the context menus of tree and lists. It
// owns the tree's item model, which observes the session's schema model; it creates the
// list views inside the "Fields" and "Indexes" pages it is given. It reports through the
// workbench (journal, failures, status panel, the commands to recompute) and runs its
// statements through the session's statement flow. Created once by the main window;
// Open and Close follow the connection.
class TConnectionTree final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TConnectionTree)

 public:
  // tree: the "Connection" dock's tree (the controller sets its model); objectPages: the
  // pages "Fields", "Indexes", "Data", then the SQL pages; infoBanner: the Info banner
  // above them. The context menus offer the actions of 'actions'.
  TConnectionTree(TSession* session, TWorkbench* workbench, const TCommandActions* actions, QTreeView* tree,
                  QTabWidget* objectPages, QLabel* infoBanner, QObject* parent = nullptr);
  ~TConnectionTree() override;

  // The program's own database on the server; empty: the usual one. Takes effect at Open.
  void SetAddonDatabaseName(const QString& name) { m_addonDatabaseName = name; }
  // Where the data sheet shows; the window tells when it changes.
  void SetDataSheetPlace(TDataSheetPlace place) { m_dataSheetPlace = place; }

  // After connecting (the session knows the version and the profile): a fresh schema
  // model, the add-on database on servers without the triggers view, the tree built and
  // the server node selected.
  void Open();
  // After the server information is loaded: copies the server's trigger files into the
  // add-on database (servers of version class 3 without the triggers view only).
  void ImportServerTriggers();
  // Disconnect: the session frees the schema model; tree, lists, banner and history empty.
  void Close();
  // The server's character sets once the server information is read, so reading a
  // table's columns needs no statement for them.
  void SetServerCharsets(const QStringList& charsets);

  // Builds the tree (refresh false, after Open) or reloads the schema model and rebuilds
  // it ("Refresh all"; nothing when the tree is empty).
  void BuildConnectionTree(bool refresh);
  // Adds (existing invalid) or replaces one table or view node after a structure change;
  // returns its node, invalid when the server has no such table.
  QModelIndex AddTableNode(const QModelIndex& databaseNode, const QString& tableName, const QModelIndex& existing,
                           bool isTable);
  QModelIndex FindDatabaseNode(const QString& name) const;
  QModelIndex FindTableNode(const QString& database, const QString& table) const;
  // Rebuilds the object list's columns for the current list kind.
  void SetListColumns();
  // After a language switch: the column captions of the object and index lists.
  void ApplyCatalogCaptions();
  // "Refresh database": refills the database node from a reload of the database.
  void RefreshDatabaseNode(const QModelIndex& databaseNode);
  // "Refresh database" for the current database (of the selected node or list row).
  void RefreshCurrentDatabase();
  // "Drop database" and "Drop table or view" for the current database or table, after
  // the user confirms; the tree follows.
  void DropCurrentDatabase();
  void DropCurrentTable();
  // The command the Delete key runs on a node; none for nodes that drop nothing.
  static std::optional<TCommand> DropCommandFor(const TTreeNode* node);
  // Reads the routine list again and rebuilds every Stored procs folder; the selected
  // routine stays selected while it exists.
  void RefreshRoutineNodes();
  // Refills one branch of the Objects node (Users, Functions, Datatypes or
  // SystemVariables) and shows it.
  void RefreshBranch(TNodeKind kind);

  void SelectNode(const QModelIndex& node);
  // Runs the selection handling again for the selected node (not recorded in the
  // history), so lists and commands show the current state.
  void Reselect();
  void Backward();
  void Forward();
  void LevelUp();
  void RefreshAll();
  // "Show system databases" with its new check state.
  void ShowSystemDatabases(bool show);

  // The context menu of a tree node (invalid: no node) or of an object-list row (-1: none),
  // built from the window's commands; the caller owns it.
  std::unique_ptr<QMenu> BuildTreeMenu(const QModelIndex& node) const;
  std::unique_ptr<QMenu> BuildListMenu(int row) const;

  // What other commands act on.
  TMySQLDatabases* Schema() const;
  TMySQLDatabase* CurrentDatabase() const;
  TMySQLTable* CurrentTable() const;
  TMySQLField* SelectedField() const;
  TMySQLIndex* SelectedIndex() const;
  TMySQLForeignKey* SelectedForeignKey() const;
  // The routine of the selected node, else of the selected object-list row.
  TMySQLStoredProc* SelectedRoutine() const;
  // The function of the selected node, or of the selected row under the functions branch.
  QString SelectedFunction() const;
  // False when no trigger row is selected.
  bool SelectedTrigger(TStringTrigger* trigger) const;
  QModelIndex CurrentNode() const;
  int ListKind() const { return m_listKind; }
  const TNavigationHistory& History() const { return m_history; }
  // What the enabled commands depend on in the tree and its lists.
  TTreeSelection Selection() const;
  QStringList TableNames() const { return m_tableNames; }
  QString InfoBannerText() const;
  int InfoBannerIcon() const { return m_lastIcon; }

  TConnectionTreeModel* TreeModel() const { return m_model; }
  TObjectListModel* ObjectList() const { return m_list; }
  TObjectListModel* IndexList() const { return m_indexes; }
  TObjectListModel* ForeignKeyList() const { return m_foreignKeys; }
  TObjectListModel* TriggerList() const { return m_triggers; }
  QTreeView* TreeView() const { return m_treeView; }
  QTreeView* ObjectListView() const { return m_listView; }
  QTreeView* IndexListView() const { return m_indexView; }
  QTreeView* ForeignKeyListView() const { return m_foreignKeyView; }
  QTreeView* TriggerListView() const { return m_triggerView; }
  // The pages that hold the trigger and foreign-key lists (hidden when they do not apply).
  QWidget* TriggerPages() const;
  QWidget* ForeignKeyPages() const;

 signals:
  // The tree's nodes changed (built, refreshed, a table added): completion lists follow.
  void TreeChanged();
  // The selection handling ran for a node.
  void NodeSelected();
  // Every table and view name of the tree (the SQL editor's highlighter).
  void TableNamesChanged(const QStringList& names);
  // The query builder's database; empty clears it.
  void QueryBuilderDatabaseChanged(const QString& database);
  // The selected table while the data sheet is open: it shows this table.
  void DataSheetTableChanged(TMySQLTable* table);
  // Part of the schema model is about to be read again, which frees its table objects:
  // whoever holds one lets go of it now (TreeChanged follows).
  void SchemaAboutToChange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpTreeView();
  void SetUpPages();
  void SetUpListView(QTreeView* view, TObjectListModel* model, const char* name, const char* spokenName);

  // Building.
  TMySQLDatabases* CreateSchema();
  void OnSchemaChanged();
  void FillDatabaseNode(TTreeNode* node, TAddonDatabase* triggerFiles);
  void AddObjectsBranch();
  void FillUsers(TTreeNode* branch);
  void FillFunctions(TTreeNode* branch);
  void FillDatatypes(TTreeNode* branch);
  // Asks the question with "Generate SQL only"; on OK sends the statement through the
  // structure flow (journal, report, warnings, the success line), or with the box ticked
  // puts it into the SQL editor. True when it was dropped.
  bool RunDrop(const QString& statement, const QString& question, const QString& successLine);
  void FillVariables(TTreeNode* branch);
  void ReadTriggerFile(TAddonDatabase& addon, const TMySQLTable& table);
  void AnnounceTableNames();
  TTreeNode* FolderOf(const TTreeNode* databaseNode, TNodeKind kind) const;
  TTreeNode* DatabaseNodeOf(const TTreeNode* node) const;
  // The node at a place (its nodes' keys from the top), else the deepest of its parents
  // that is there; nullptr when not even the first is.
  TTreeNode* NodeAt(const QStringList& place) const;
  TTreeNode* Current() const;

  // Selection.
  void OnCurrentChanged(const QModelIndex& current);
  void HandleSelection(TTreeNode* node, bool record);
  void SwitchOffNodeCommands();
  void ShowTable(TTreeNode* node);
  void FillListFor(TTreeNode* node);
  QList<TListRow> DatabaseRows() const;
  QList<TListRow> TableRows(const TMySQLDatabase* database, int only) const;
  QList<TListRow> ColumnRows(const TMySQLTable* table) const;
  QList<TListRow> RoutineRows(const QString& database) const;
  QList<TListRow> RoutineProperties(const TMySQLStoredProc* routine) const;
  QList<TListRow> ObjectsRows(const TTreeNode* objects) const;
  QList<TListRow> QueryRows(const QString& sql, int icon, TNodeKind kind, int columns, const QStringList& names);
  // A read of the tree's own: journalled, sent through the flow; a refusal only empties
  // what it would fill.
  std::unique_ptr<TMysqlResult> Read(const QString& sql);
  QList<TListRow> QueryProperties(const QString& sql);
  QList<TListRow> DatatypeRows();
  QList<TListRow> DatatypeProperties(const QString& name);
  QList<TListRow> VariableRows(const TTreeNode* node) const;
  void FillTableLists(TMySQLTable* table);
  void SetPageCaption(const QString& caption);
  void SetBanner(int icon, const QString& title);
  void ResizeAutoColumns();
  void UpdateNavigationActions();
  void NavigateTo(int position);
  // The lists point into the schema model; emptied before it frees what they show.
  void DetachLists();

  // Object-list interaction.
  void OnListCurrentChanged();
  void OnListDoubleClicked(const QModelIndex& index);
  void OnIndexListCurrentChanged();
  void OnTriggerListCurrentChanged();
  void OnForeignKeyListCurrentChanged();
  void ShowTreeMenu(const QPoint& pos);
  void ShowListMenu(const QPoint& pos);
  int CurrentListRow() const;

  // Commands.
  QAction* Action(TCommand command) const;
  void Trigger(TCommand command) const;
  void UpdateCommands() const;
  void Journal(const QString& line) const;
  void ShowError(const QString& error) const;
  void ShowSelectedObject(const QString& text) const;
  int VersionClass() const;

  TSession* m_session;
  TWorkbench* m_workbench;
  const TCommandActions* m_actions;
  QTreeView* m_treeView;
  QTabWidget* m_objectPages;
  QLabel* m_infoBanner;
  QString m_addonDatabaseName;
  TDataSheetPlace m_dataSheetPlace = TDataSheetPlace::Closed;
  TConnectionTreeModel* m_model = nullptr;
  TObjectListModel* m_list = nullptr;
  TObjectListModel* m_indexes = nullptr;
  TObjectListModel* m_foreignKeys = nullptr;
  TObjectListModel* m_triggers = nullptr;
  QTreeView* m_listView = nullptr;
  QTreeView* m_indexView = nullptr;
  QTreeView* m_foreignKeyView = nullptr;
  QTreeView* m_triggerView = nullptr;
  QPointer<QTabWidget> m_triggerTabs;
  QPointer<QTabWidget> m_foreignKeyTabs;
  QPointer<QWidget> m_fieldsPage;
  QPointer<QWidget> m_indexesPage;
  QPointer<QWidget> m_dataPage;
  QLabel* m_bannerImage = nullptr;

  int m_listKind = 0;
  int m_lastIcon = -1;
  std::optional<TNodeKind> m_lastKind;  // the list's columns were made for this kind
  bool m_listHandled = false;           // the object list's row handling ran since the node was selected
  bool m_ownSchemaChange = false;
  TNavigationHistory m_history;
  bool m_navigating = false;  // a Backward/Forward selection: not recorded
  int m_changing = 0;         // structure changes under way: selections wait
  QStringList m_tableNames;
};
