#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/session.h"
#include "shell/navigation_history.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTreeView;
class QWidget;
class TAddonDatabase;
class TConnectionTreeModel;
class TMysqlClient;
class TMySQLDatabase;
class TMySQLDatabases;
class TMySQLTable;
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

// What the connection tree needs from the window that holds it. The three widgets are
// required; every callback may be left empty (then that part is skipped, and errors go
// to a task dialog over the tree).
struct TConnectionTreeHost {
  QTreeView* tree = nullptr;          // the "Connection" dock's tree; the controller sets its model
  QTabWidget* objectPages = nullptr;  // pages "Fields", "Indexes", "Data", then the SQL pages
  QLabel* infoBanner = nullptr;       // the Info banner above the object pages

  // The window's commands by name ("actRefreshAll"); nullptr for a name it lacks.
  std::function<QAction*(const QString& name)> action;
  std::function<void(bool on)> setDatabaseActions;
  std::function<void(bool on)> setTableActions;
  std::function<void(bool on)> setIndexActions;

  std::function<void(const QString& line)> journal;
  // The schema model's read errors: task dialog "Error" / "MySQL Error" / the text.
  std::function<void(const QString& error)> showError;
  // Status bar panel 0: database + "." + table of the selected table, else empty.
  std::function<void(const QString& text)> showSelectedObject;

  // The SQL editor's highlighter: every table and view name of the tree.
  std::function<void(const QStringList& names)> tableNamesChanged;
  // The query builder's database; empty clears it.
  std::function<void(const QString& database)> setQueryBuilderDatabase;
  std::function<TDataSheetPlace()> dataSheetPlace;
  std::function<void(TMySQLTable* table)> reloadDataSheet;
  // max_allowed_packet, basedir, character_sets_dir and datadir, each time the global
  // variables were read.
  std::function<void(const TServerCaptures& values)> serverValuesRead;
};

// The open connection as the tree needs it.
struct TTreeConnection {
  TMysqlClient* client = nullptr;
  TStatementFlow* flow = nullptr;  // the schema model sends through it
  int versionClass = 0;
  bool triggersViewSupported = true;
  QString databaseFilter;     // comma-separated names; empty shows all
  QString addonDatabaseName;  // the program's own database; empty: the usual one
};

// The connection objects tree of the main window and everything that hangs on its
// selection: the object list of the "Fields" page (with the trigger list below it), the
// index and foreign-key lists of the "Indexes" page, the Info banner, the command
// enabling, Backward/Forward/Level up, and the context menus of tree and lists. It owns
// the tree's item model, which owns the connection's schema model (TMySQLDatabases), and
// it creates the list views inside the "Fields" and "Indexes" pages it is given. Created
// once by the main window; Open and Close follow the connection.
class TConnectionTree final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TConnectionTree)

 public:
  explicit TConnectionTree(TConnectionTreeHost host, QObject* parent = nullptr);
  ~TConnectionTree() override;

  // After connecting: prepares the add-on database on servers without the triggers view,
  // builds the tree and selects the server node; Create database/table/view on, Drop
  // field off.
  void Open(const TTreeConnection& connection);
  // After the server information is loaded: copies the server's trigger files into the
  // add-on database (servers of version class 3 without the triggers view only).
  void ImportServerTriggers();
  // Disconnect: frees the schema model; tree, lists, banner and history empty.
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
  // Refills one branch of the Objects node (TreeIcon::Users, Functions, Datatypes or
  // SystemVariables) and shows it.
  void RefreshBranch(int icon);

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
  TMySQLStoredProc* SelectedRoutine() const;
  // False when no trigger row is selected.
  bool SelectedTrigger(TStringTrigger* trigger) const;
  QModelIndex CurrentNode() const;
  int ListKind() const { return m_listKind; }
  const TNavigationHistory& History() const { return m_history; }
  const TServerCaptures& Captures() const { return m_captures; }
  QStringList TableNames() const { return m_tableNames; }
  QString InfoBannerText() const;
  int InfoBannerIcon() const { return m_lastIcon; }

  TConnectionTreeModel* TreeModel() const { return m_model; }
  TObjectListModel* ObjectList() const { return m_list; }
  TObjectListModel* IndexList() const { return m_indexes; }
  TObjectListModel* ForeignKeyList() const { return m_foreignKeys; }
  TObjectListModel* TriggerList() const { return m_triggers; }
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpTreeView();
  void SetUpPages();
  void SetUpListView(QTreeView* view, TObjectListModel* model, const char* name);

  // Building.
  TMySQLDatabases* CreateSchema();
  void FillDatabaseNode(TTreeNode* node, TAddonDatabase* triggerFiles);
  void AddObjectsBranch();
  void FillUsers(TTreeNode* branch);
  void FillFunctions(TTreeNode* branch);
  void FillDatatypes(TTreeNode* branch);
  void FillVariables(TTreeNode* branch);
  void ReadTriggerFile(TAddonDatabase& addon, const TMySQLTable& table);
  void AnnounceTableNames();
  TTreeNode* FolderOf(const TTreeNode* databaseNode, int icon) const;
  TTreeNode* DatabaseNodeOf(const TTreeNode* node) const;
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
  QList<TListRow> QueryRows(const QString& sql, int icon, int columns, const QStringList& names);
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
  bool VariableSelected() const;

  // Commands.
  QAction* Action(const QString& name) const;
  void SetAction(const char* name, bool on) const;
  void SetActions(std::initializer_list<const char*> names, bool on) const;
  void Trigger(const char* name) const;
  void Journal(const QString& line) const;
  void ShowError(const QString& error) const;
  void ShowSelectedObject(const QString& text) const;
  TDataSheetPlace DataSheetPlace() const;

  TConnectionTreeHost m_host;
  TTreeConnection m_connection;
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
  TNavigationHistory m_history;
  bool m_navigating = false;  // a Backward/Forward selection: not recorded
  int m_changing = 0;         // structure changes under way: selections wait
  TServerCaptures m_captures;
  QStringList m_tableNames;
};
