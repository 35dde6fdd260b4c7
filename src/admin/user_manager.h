#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TPersistentPrivileges;
class TPrivilegeInspector;
class TSession;
class TWorkbench;

// The users manager: every account of the server as a tree with its databases, tables
// and columns, and the privileges of the selected node in an inspector. Database, table
// and column nodes are made when their parent is first expanded, so the window opens at
// once on a server with many accounts and tables. Modal, made per use by the users area;
// it owns every privilege object of its tree.
class TfrmUserManager final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmUserManager)

 public:
  // The node kinds, as the tree's image numbers (selected: + 6).
  enum TNode { Root = 0, Account = 1, Database = 2, Table = 3, Column = 4, OwnAccount = 5, Role = 12 };

  TfrmUserManager(TSession& session, TWorkbench& workbench, QWidget* parent = nullptr);
  ~TfrmUserManager() override;

  QTreeWidget* Tree() const { return m_tree; }
  TPrivilegeInspector* Inspector() const { return m_inspector; }
  QString HeaderText() const;
  QAction* InsertAction() const { return m_insert; }
  QAction* DropAction() const { return m_drop; }
  QAction* SaveAction() const { return m_save; }
  QAction* AddUserAction() const { return m_addUser; }
  QAction* DropUserAction() const { return m_dropUser; }
  QAction* ChangePasswordAction() const { return m_changePassword; }
  QAction* SaveImmediateAction() const { return m_saveImmediate; }
  // The object of a node; nullptr for the root.
  static TPersistentPrivileges* ObjectOf(const QTreeWidgetItem* item);
  static int KindOf(const QTreeWidgetItem* item);
  // Makes the children of a node that are built on demand (as expanding it does).
  void Populate(QTreeWidgetItem* item);

  // The toolbar's commands (the buttons trigger these).
  void InsertPrivileges();
  void DropPrivileges();
  void SaveChanges();
  void AddUser();
  void DropUser();
  void ChangePassword();
  // "Close": flushes privileges and closes.
  void CloseManager();

 private:
  void Fill();
  void NodeSelected();
  void Edited();
  void UpdateButtons();
  void Reselect();

  TSession& m_session;
  TWorkbench& m_workbench;
  QString m_loginUser;
  QString m_loginHost;
  QTreeWidget* m_tree;
  TPrivilegeInspector* m_inspector;
  QLabel* m_header;
  QAction* m_insert;
  QAction* m_drop;
  QAction* m_save;
  QAction* m_addUser;
  QAction* m_dropUser;
  QAction* m_changePassword;
  QAction* m_saveImmediate;
  QObject* m_objects = nullptr;  // parent of every privilege object of the tree
};
