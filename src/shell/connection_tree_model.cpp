/*
 * Serves a single-column Qt item model over a tree of TTreeNode objects that a root member owns
 * through unique_ptr child vectors. Nodes are added, removed, renamed and re-kinded only through
 * the model, which sends the matching row or data signals. While BeginBuild/EndBuild are open, it
 * sends none and relies on one model reset, and these calls nest through a counter. Each node
 * keeps its row within its parent; index, parent and IndexOf use that row and put the node pointer
 * into the QModelIndex. Nodes get increasing ids for later lookup through NodeById, and database,
 * table and view nodes give drag text through InsertText.
 */
#include "shell/connection_tree_model.h"

#include <QMimeData>

#include "query/object_drop.h"
#include "schema/mysql_databases.h"
#include "shell/tree_icons.h"

// Returns null when the node's data holds another alternative; Table and Routine work the same
// way.
TMySQLDatabase* TTreeNode::Database() const {
  auto* p = std::get_if<TMySQLDatabase*>(&data);
  return p ? *p : nullptr;
}

TMySQLTable* TTreeNode::Table() const {
  auto* p = std::get_if<TMySQLTable*>(&data);
  return p ? *p : nullptr;
}

TMySQLStoredProc* TTreeNode::Routine() const {
  auto* p = std::get_if<TMySQLStoredProc*>(&data);
  return p ? *p : nullptr;
}

TConnectionTreeModel::TConnectionTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TConnectionTreeModel::~TConnectionTreeModel() = default;

// Setting the same schema again keeps the nodes. A new schema first drops all nodes, inside a
// model reset.
void TConnectionTreeModel::SetSchema(TMySQLDatabases* schema) {
  if (schema == m_schema) return;
  ClearNodes();
  m_schema = schema;
}

// Only the outermost call starts a reset. For example, Begin, Begin, End, End gives one
// beginResetModel and one endResetModel.
void TConnectionTreeModel::BeginBuild() {
  if (m_building++ == 0) beginResetModel();
}

void TConnectionTreeModel::EndBuild() {
  // An EndBuild with no open build is ignored, so the counter never goes below zero.
  if (m_building > 0 && --m_building == 0) endResetModel();
}

// A null parent adds a top-level node. The row is the child count before the push, so the new node
// is always appended last. The returned pointer stays valid while the node is in the tree, because
// the vector moves unique_ptrs, not nodes.
TTreeNode* TConnectionTreeModel::AddNode(TTreeNode* parent, TNodeKind kind, const QString& text,
                                         const TNodeData& data) {
  TTreeNode* owner = parent ? parent : &m_root;
  auto node = std::make_unique<TTreeNode>();
  node->parent = owner;
  node->row = owner->ChildCount();
  node->id = m_nextId++;
  node->kind = kind;
  node->icon = TreeIcon::OfKind(kind);
  node->text = text;
  node->data = data;
  // Outside a build, the views are told of the one new row; inside a build, the later reset covers
  // it.
  if (m_building == 0) {
    const QModelIndex at = owner == &m_root ? QModelIndex() : IndexOf(owner);
    beginInsertRows(at, node->row, node->row);
    owner->children.push_back(std::move(node));
    endInsertRows();
  } else {
    owner->children.push_back(std::move(node));
  }
  return owner->children.back().get();
}

void TConnectionTreeModel::RemoveChildren(TTreeNode* node) {
  if (!node || node->children.empty()) return;
  if (m_building == 0) {
    // IndexOf gives an invalid index for the root, which is the right parent index for top-level
    // rows.
    beginRemoveRows(IndexOf(node), 0, node->ChildCount() - 1);
    node->children.clear();
    endRemoveRows();
  } else {
    node->children.clear();
  }
}

// The root has no parent and is never removed. The removed node and its subtree are destroyed, so
// pointers to them become invalid.
void TConnectionTreeModel::RemoveNode(TTreeNode* node) {
  if (!node || !node->parent) return;
  TTreeNode* owner = node->parent;
  const int row = node->row;
  if (m_building == 0) beginRemoveRows(owner == &m_root ? QModelIndex() : IndexOf(owner), row, row);
  owner->children.erase(owner->children.begin() + row);
  // Later siblings move up one row. For example, removing row 1 of 4 turns old rows 2 and 3 into 1
  // and 2.
  for (int i = row; i < owner->ChildCount(); ++i) owner->children[i]->row = i;
  if (m_building == 0) endRemoveRows();
}

void TConnectionTreeModel::SetText(TTreeNode* node, const QString& text) {
  // An unchanged text sends no signal.
  if (!node || node->text == text) return;
  node->text = text;
  if (m_building == 0) {
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at, {Qt::DisplayRole});
  }
}

void TConnectionTreeModel::SetKind(TTreeNode* node, TNodeKind kind) {
  if (!node || node->kind == kind) return;
  node->kind = kind;
  // The icon follows the kind, so both the decoration and the raw IconRole are reported as
  // changed.
  node->icon = TreeIcon::OfKind(kind);
  if (m_building == 0) {
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at, {Qt::DecorationRole, IconRole});
  }
}

// The schema pointer is kept; Clear below also forgets it.
void TConnectionTreeModel::ClearNodes() {
  BeginBuild();
  m_root.children.clear();
  EndBuild();
}

void TConnectionTreeModel::Clear() {
  BeginBuild();
  m_root.children.clear();
  m_schema = nullptr;
  EndBuild();
}

// The internal pointer is the node that index, parent or IndexOf passed to createIndex.
TTreeNode* TConnectionTreeModel::Node(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TConnectionTreeModel::IndexOf(const TTreeNode* node) const {
  if (!node || node == &m_root) return QModelIndex();
  return createIndex(node->row, 0, const_cast<TTreeNode*>(node));
}

// The search is depth-first in pre-order over all nodes except the root. Children are pushed in
// reverse, so the first child is popped first and the search follows the displayed order.
TTreeNode* TConnectionTreeModel::FindNode(const std::function<bool(const TTreeNode&)>& accept) const {
  // Iterative, so a deep or wide tree costs no stack.
  std::vector<const TTreeNode*> pending;
  for (int i = m_root.ChildCount() - 1; i >= 0; --i) pending.push_back(m_root.Child(i));
  while (!pending.empty()) {
    const TTreeNode* node = pending.back();
    pending.pop_back();
    if (accept(*node)) return const_cast<TTreeNode*>(node);
    for (int i = node->ChildCount() - 1; i >= 0; --i) pending.push_back(node->Child(i));
  }
  return nullptr;
}

TTreeNode* TConnectionTreeModel::NodeById(quint64 id) const {
  // Id 0 never matches, and no search is made for it.
  if (id == 0) return nullptr;
  return FindNode([id](const TTreeNode& node) { return node.id == id; });
}

QModelIndex TConnectionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0) return QModelIndex();
  const TTreeNode* owner = parent.isValid() ? Node(parent) : &m_root;
  // A missing owner or a missing child for that row yields an invalid index.
  TTreeNode* child = owner ? owner->Child(row) : nullptr;
  return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TConnectionTreeModel::parent(const QModelIndex& child) const {
  const TTreeNode* node = Node(child);
  // Top-level nodes have the root as parent, which Qt expects as an invalid index.
  if (!node || !node->parent || node->parent == &m_root) return QModelIndex();
  return createIndex(node->parent->row, 0, node->parent);
}

int TConnectionTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  const TTreeNode* owner = parent.isValid() ? Node(parent) : &m_root;
  return owner ? owner->ChildCount() : 0;
}

int TConnectionTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TConnectionTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TConnectionTreeModel::data(const QModelIndex& index, int role) const {
  const TTreeNode* node = Node(index);
  if (!node) return {};
  switch (role) {
    case Qt::DisplayRole:
    // The tooltip shows the same text as the node label.
    case Qt::ToolTipRole: return node->text;
    case Qt::DecorationRole: return TreeIcon::Icon(node->icon);
    case IconRole: return node->icon;
    case NodeIdRole: return node->id;
    default: return {};
  }
}

Qt::ItemFlags TConnectionTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only nodes with insert text can be dragged: databases, tables and views that have their
  // objects attached.
  if (!InsertText(Node(index)).isEmpty()) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList TConnectionTreeModel::mimeTypes() const { return {QString::fromLatin1(kObjectMimeType)}; }

QMimeData* TConnectionTreeModel::mimeData(const QModelIndexList& indexes) const {
  // A drag of more than one index carries an empty string.
  return ObjectMimeData(indexes.size() == 1 ? InsertText(Node(indexes.first())) : QString());
}

// Other kinds, and nodes whose database or table pointer is null, give an empty string.
QString TConnectionTreeModel::InsertText(const TTreeNode* node) {
  if (!node) return QString();
  switch (node->kind) {
    case TNodeKind::Database:
      return node->Database() ? TreeNodeInsertText(TTreeNodeKind::Database, node->Database()->DatabaseName, {})
                              : QString();
    case TNodeKind::Table:
    case TNodeKind::View:
      if (const TMySQLTable* table = node->Table())
        return TreeNodeInsertText(node->kind == TNodeKind::View ? TTreeNodeKind::View : TTreeNodeKind::Table,
                                  table->DatabaseName, table->TableName);
      return QString();
    default: return QString();
  }
}
