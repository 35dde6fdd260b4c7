#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "core/commands.h"

class TMySQLDatabase;
class TMySQLDatabases;
class TMySQLTable;
struct TMySQLStoredProc;

// What a node stands for in the schema model: the model itself (the server node), a
// database, a table or view, or a stored routine. Other nodes carry nothing and are
// known by their kind and text.
using TNodeData = std::variant<std::monostate, TMySQLDatabases*, TMySQLDatabase*, TMySQLTable*, TMySQLStoredProc*>;

// One node of the connection tree. Its kind says what it is (the picture follows the
// kind); the id is unique for the life of the tree model, so a navigation entry never
// names a node that replaced a removed one.
struct TTreeNode {
  TTreeNode* parent = nullptr;
  int row = 0;
  quint64 id = 0;
  TNodeKind kind = TNodeKind::None;
  int icon = -1;
  QString text;
  TNodeData data;
  // An account node's user and host as the server gave them (the text joins them with
  // "@", which a user name may itself contain).
  QStringList values;
  std::vector<std::unique_ptr<TTreeNode>> children;

  TMySQLDatabase* Database() const;
  TMySQLTable* Table() const;
  TMySQLStoredProc* Routine() const;
  TTreeNode* Child(int i) const {
    return i >= 0 && i < static_cast<int>(children.size()) ? children[i].get() : nullptr;
  }
  int ChildCount() const { return static_cast<int>(children.size()); }
};

// The item model of the connection tree: the nodes, which point into the session's schema
// model (observed, never owned: SetSchema(nullptr) drops every node before the session
// frees it). Filled and changed by TConnectionTree only; views read it. Whole builds run
// between BeginBuild and EndBuild (one reset instead of a signal per node).
class TConnectionTreeModel final : public QAbstractItemModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TConnectionTreeModel)

 public:
  enum Role { IconRole = Qt::UserRole + 1, NodeIdRole };

  explicit TConnectionTreeModel(QObject* parent = nullptr);
  ~TConnectionTreeModel() override;

  TMySQLDatabases* Schema() const { return m_schema; }
  // The schema model the nodes point into; another one (or none) removes every node.
  void SetSchema(TMySQLDatabases* schema);

  void BeginBuild();
  void EndBuild();
  // Appends a node under parent (nullptr: at top level); its picture follows the kind.
  TTreeNode* AddNode(TTreeNode* parent, TNodeKind kind, const QString& text, const TNodeData& data = {});
  void RemoveChildren(TTreeNode* node);
  void RemoveNode(TTreeNode* node);
  void SetText(TTreeNode* node, const QString& text);
  // A table node that became a view, or the other way round.
  void SetKind(TTreeNode* node, TNodeKind kind);
  // Removes every node; the schema model stays.
  void ClearNodes();
  // Removes every node and forgets the schema model.
  void Clear();

  int TopCount() const { return m_root.ChildCount(); }
  TTreeNode* Top(int i) const { return m_root.Child(i); }
  TTreeNode* Node(const QModelIndex& index) const;
  QModelIndex IndexOf(const TTreeNode* node) const;
  // nullptr when no node has that id (any more).
  TTreeNode* NodeById(quint64 id) const;
  // The first node in tree order (depth first) that accept takes; nullptr when none.
  TTreeNode* FindNode(const std::function<bool(const TTreeNode&)>& accept) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  // Database, table and view nodes drag their quoted names into the SQL editors.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  // What a node inserts into an SQL editor: `db` for a database, `db`.`table` for a table
  // or view, empty for every other node.
  static QString InsertText(const TTreeNode* node);

 private:
  TTreeNode m_root;
  TMySQLDatabases* m_schema = nullptr;
  quint64 m_nextId = 1;
  int m_building = 0;
};
