/*
 * Builds the users manager window and keeps its account tree, privilege inspector and toolbar in
 * step. Fill reads every account from the server into nodes under a "Users" root, and Populate
 * adds database, table and column children the first time a node is expanded. Each node holds a
 * privilege object keyed to its account and parented to m_objects. Selecting a node runs
 * NodeSelected, which loads that object's privileges and shows it in the inspector. Inspector
 * edits mark the object modified, the toolbar commands run insert, drop or update statements and
 * then reselect the node or refill the tree, and closing flushes privileges before accepting.
 */
#include "admin/user_manager.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/privilege_inspector.h"
#include "admin/privileges.h"
#include "admin/user_commands.h"
#include "admin/user_dialogs.h"
#include "core/catalog.h"
#include "core/server_statements.h"
#include "core/session.h"
#include "core/workbench.h"
#include "ddl/dialog_parts.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "ui/wait_cursor.h"
#include "ui/window_translation.h"

namespace {

// Item data roles: the TNode kind, the privilege object stored as a QObject pointer, and whether
// Populate has already built the node's children.
constexpr int kKindRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kPopulatedRole = Qt::UserRole + 2;

QString ShownHost(const QString& host) {
  return host == QLatin1String("127.0.0.1") ? QStringLiteral("localhost") : host;
}

// A legend row is a mark in the given colour followed by the caption. The caption is HTML-escaped
// so it shows as plain text, and it also becomes the accessible name.
QLabel* LegendEntry(const QColor& colour, const QString& caption) {
  auto* label = new QLabel(QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
                               .arg(colour.name(), caption.toHtmlEscaped()));
  label->setAccessibleName(caption);
  return label;
}

}  // namespace

// The login user and host are read once here. Fill uses them to mark the own account, and
// NodeSelected uses the host for the root's header.
TfrmUserManager::TfrmUserManager(TSession& session, TWorkbench& workbench, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_workbench(workbench),
      m_loginUser(UserCommands::LoginUser(session)),
      m_loginHost(UserCommands::LoginHost(session)) {
  setObjectName(QStringLiteral("frmUserManager"));
  setWindowTitle(QStringLiteral("Users manager"));
  resize(760, 520);

  auto* toolbar = new QToolBar;
  toolbar->setObjectName(QStringLiteral("tbUserManager"));
  toolbar->setAccessibleName(QStringLiteral("Users manager toolbar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Adds a named text action, names its button for accessibility and connects it to a slot of this
  // dialog. Save immediate is added by hand below because it is a checkable toggle with no slot.
  auto add = [this, toolbar](const char* name, const QString& caption, void (TfrmUserManager::*slot)()) {
    QAction* action = toolbar->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (QWidget* button = toolbar->widgetForAction(action)) button->setAccessibleName(caption);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  m_insert = add("actInsertPrivileges", QStringLiteral("Insert privileges"), &TfrmUserManager::InsertPrivileges);
  m_drop = add("actDropPrivileges", QStringLiteral("Drop privileges"), &TfrmUserManager::DropPrivileges);
  m_save = add("actSaveChanges", QStringLiteral("Save changes"), &TfrmUserManager::SaveChanges);
  toolbar->addSeparator();
  m_addUser = add("actAddUserHere", QStringLiteral("Add user"), &TfrmUserManager::AddUser);
  m_dropUser = add("actDropUserHere", QStringLiteral("Drop user"), &TfrmUserManager::DropUser);
  toolbar->addSeparator();
  m_changePassword = add("actChangePassword", QStringLiteral("Change password"), &TfrmUserManager::ChangePassword);
  toolbar->addSeparator();
  m_saveImmediate = toolbar->addAction(QStringLiteral("Save immediate"));
  m_saveImmediate->setObjectName(QStringLiteral("actSaveImmediate"));
  m_saveImmediate->setCheckable(true);
  if (QWidget* button = toolbar->widgetForAction(m_saveImmediate))
    button->setAccessibleName(QStringLiteral("Save immediate"));

  m_header = new QLabel;
  m_header->setObjectName(QStringLiteral("lblHeader"));
  m_header->setAccessibleName(QStringLiteral("Selected privileges"));
  m_tree = new QTreeWidget;
  m_tree->setObjectName(QStringLiteral("tvUsers"));
  m_tree->setAccessibleName(QStringLiteral("Users"));
  m_tree->setHeaderHidden(true);
  m_inspector = new TPrivilegeInspector;
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(m_inspector);
  auto* legend = new QVBoxLayout;
  legend->addWidget(LegendEntry(Qt::black, QStringLiteral("Property color for supported privileges")));
  // The unsupported colour comes from the inspector's NameColour for a sample name, so the legend
  // matches what the inspector paints.
  legend->addWidget(LegendEntry(TPrivilegeInspector::NameColour(QStringLiteral("_CREATE_VIEW")),
                                QStringLiteral("Property color for unsupported privileges")));
  legend->addWidget(LegendEntry(QColor(0, 0, 128), QStringLiteral("Value color for assigned privileges")));
  legend->addWidget(LegendEntry(Qt::gray, QStringLiteral("Values color for empty privileges")));
  rightLayout->addLayout(legend);
  auto* splitter = new QSplitter;
  splitter->addWidget(m_tree);
  splitter->addWidget(right);

  auto* buttons = new QDialogButtonBox;
  QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
  help->setObjectName(QStringLiteral("btnHelp"));
  help->setAccessibleName(QStringLiteral("Help"));
  QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setAccessibleName(QStringLiteral("Close"));
  connect(help, &QPushButton::clicked, this, [] { OpenHelpTopic(QStringLiteral("Security Manager.htm")); });
  connect(close, &QPushButton::clicked, this, &TfrmUserManager::CloseManager);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolbar);
  layout->addWidget(m_header);
  layout->addWidget(splitter, 1);
  layout->addWidget(buttons);

  // Expanding a node builds its children on demand, and changing the current node reloads the
  // header, the inspector and the buttons.
  connect(m_tree, &QTreeWidget::itemExpanded, this, &TfrmUserManager::Populate);
  connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmUserManager::NodeSelected);
  connect(m_inspector, &TPrivilegeInspector::Edited, this, &TfrmUserManager::Edited);
  TranslateDialog(this);
  // Fill runs last, once every widget and connection exists, because setting the current item
  // fires NodeSelected.
  Fill();
}

// The inspector is detached first, so it keeps no pointer into the privilege objects deleted next.
TfrmUserManager::~TfrmUserManager() {
  m_inspector->Show(nullptr);
  delete m_objects;
}

// Gives nullptr for a null item and for any node whose stored object is not a
// TPersistentPrivileges, such as the root.
TPersistentPrivileges* TfrmUserManager::ObjectOf(const QTreeWidgetItem* item) {
  return item ? qobject_cast<TPersistentPrivileges*>(item->data(0, kObjectRole).value<QObject*>()) : nullptr;
}

// Gives -1 for a null item. An item with no kind stored reads as 0, the same as Root.
int TfrmUserManager::KindOf(const QTreeWidgetItem* item) { return item ? item->data(0, kKindRole).toInt() : -1; }

QString TfrmUserManager::HeaderText() const { return m_header->text(); }

void TfrmUserManager::Fill() {
  // The inspector is detached and the tree cleared with signals blocked, so NodeSelected never
  // runs on half-deleted items. Replacing m_objects then deletes every privilege object of the old
  // tree at once.
  m_inspector->Show(nullptr);
  {
    const QSignalBlocker block(m_tree);
    m_tree->clear();
  }
  delete m_objects;
  m_objects = new QObject(this);
  // When disconnected, or when the query fails or returns no rows, the tree stays empty with no
  // root.
  if (!m_session.IsConnected()) return;
  TStatementResult r = m_session.Flow()->Run(ServerSql::SelectAccounts());
  if (!r.ok() || !r.rows) return;
  const QStyle* s = style();
  const QIcon ownIcon = s->standardIcon(QStyle::SP_DialogApplyButton);
  const QIcon roleIcon = s->standardIcon(QStyle::SP_FileDialogInfoView);
  const QIcon accountIcon = s->standardIcon(QStyle::SP_FileIcon);
  auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("Users")});
  root->setData(0, kKindRole, Root);
  root->setIcon(0, s->standardIcon(QStyle::SP_DirIcon));
  // A VersionClass of 3 or higher is handed to every account object as IsServer5.
  const bool server5 = m_session.VersionClass() >= 3;
  const TColumnIndex columns(*r.rows);
  QList<QTreeWidgetItem*> items;
  for (; !r.rows->Eof(); r.rows->Next()) {
    auto* p = new TUserPrivileges;
    p->setParent(m_objects);
    p->IsServer5 = server5;
    p->ReadRow(*r.rows, columns);
    // Each account row is complete from this one query, so its object is marked assigned and
    // loaded, limits included.
    p->Assigned = p->LoadDone = true;
    p->MarkLoaded();
    p->MarkLoadedLimits();
    const bool own = !p->IsRole && IsOwnAccount(p->User, p->Host, m_loginUser, m_loginHost);
    const QString account = p->User + QLatin1Char('@') + p->Host;
    // Example: user bob at host % gives "bob@%", and if that is the login account, "You (bob@%)".
    // A role shows only its name, and roles are never marked as the own account.
    const QString caption = own ? QStringLiteral("You (") + account + QLatin1Char(')') : p->IsRole ? p->User : account;
    auto* item = new QTreeWidgetItem(QStringList{caption});
    item->setData(0, kKindRole, own ? OwnAccount : p->IsRole ? Role : Account);
    item->setData(0, kObjectRole, QVariant::fromValue<QObject*>(p));
    item->setIcon(0, own ? ownIcon : p->IsRole ? roleIcon : accountIcon);
    // The expand arrow is always shown, because the children are unknown until Populate runs.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    items << item;
  }
  root->addChildren(items);  // at once: the tree lays out once, not per account
  root->setExpanded(true);
  m_tree->setCurrentItem(root);
}

void TfrmUserManager::Populate(QTreeWidgetItem* item) {
  // Each node is populated at most once. The flag is set before the object and schema checks, so
  // an expansion that finds neither is not tried again.
  if (!item || item->data(0, kPopulatedRole).toBool()) return;
  const int kind = KindOf(item);
  // The root's children come from Fill, and columns have no children.
  if (kind == Root || kind == Column) return;
  item->setData(0, kPopulatedRole, true);
  TPersistentPrivileges* parent = ObjectOf(item);
  TMySQLDatabases* schema = m_session.Schema();
  if (!parent || !schema) return;
  TWaitCursor wait;
  // Every child is keyed to its parent's account, role flag and server flag, and is owned by
  // m_objects so that the next Fill frees it.
  auto keyed = [this, parent](TPersistentPrivileges* p) {
    p->setParent(m_objects);
    p->User = parent->User;
    p->Host = parent->Host;
    p->IsRole = parent->IsRole;
    p->IsServer5 = parent->IsServer5;
  };
  // Makes a child with its kind, its object and an icon chosen by kind. Only nodes that can have
  // children get the arrow before they are expanded.
  auto node = [this](QTreeWidgetItem* under, const QString& caption, int nodeKind, QObject* object, bool more) {
    auto* child = new QTreeWidgetItem(under, {caption});
    child->setData(0, kKindRole, nodeKind);
    child->setData(0, kObjectRole, QVariant::fromValue(object));
    child->setIcon(0, style()->standardIcon(nodeKind == Database ? QStyle::SP_DriveHDIcon
                                            : nodeKind == Table  ? QStyle::SP_FileDialogDetailedView
                                                                 : QStyle::SP_ArrowRight));
    if (more) child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  };
  // Accounts get one node per database of the schema. Databases get one per table, with views
  // skipped and the database loaded first if needed. Tables get one per field, with fields loaded
  // first.
  if (kind == Account || kind == OwnAccount || kind == Role) {
    for (int i = 0; i < schema->Count(); ++i) {
      auto* d = new TDatabasePrivileges;
      keyed(d);
      d->Db = schema->Items(i)->DatabaseName;
      node(item, d->Db, Database, d, true);
    }
  } else if (auto* dp = qobject_cast<TDatabasePrivileges*>(parent)) {
    TMySQLDatabase* database = schema->DatabaseByName(dp->Db);
    if (database && !database->Loaded) database->Load(true);
    for (int i = 0; database && i < database->Count(); ++i) {
      const TMySQLTable* table = database->Items(i);
      if (table->IsView) continue;
      auto* t = new TTablePrivileges;
      keyed(t);
      t->Db = dp->Db;
      t->TableName = table->TableName;
      node(item, t->TableName, Table, t, true);
    }
  } else if (auto* tp = qobject_cast<TTablePrivileges*>(parent)) {
    TMySQLDatabase* database = schema->DatabaseByName(tp->Db);
    TMySQLTable* table = database ? database->TableByName(tp->TableName) : nullptr;
    if (table && !table->FieldsLoaded) table->LoadFields();
    for (int i = 0; table && i < table->Fields.Count(); ++i) {
      auto* c = new TColumnPrivileges;
      keyed(c);
      c->Db = tp->Db;
      c->TableName = tp->TableName;
      c->ColumnName = table->Field(i)->FieldName;
      node(item, c->ColumnName, Column, c, false);
    }
  }
  // An expanded node that found nothing drops its arrow.
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TfrmUserManager::NodeSelected() {
  // Every command except Add user starts disabled. UpdateButtons enables them again only when the
  // node has a privilege object.
  for (QAction* a : {m_insert, m_drop, m_save, m_dropUser, m_changePassword}) a->setEnabled(false);
  QTreeWidgetItem* item = m_tree->currentItem();
  TPersistentPrivileges* p = ObjectOf(item);
  TWaitCursor wait;
  if (!p) {
    // On the root the header names the login host. With nothing selected the header is empty.
    m_header->setText(item ? QStringLiteral(" Users on ") + ShownHost(m_loginHost) : QString());
    m_inspector->Show(nullptr);
    return;
  }
  // Example: table orders of database shop for user bob shows " Table_priv: shop.orders (User
  // bob)".
  const QString user = QStringLiteral(" (User ") + p->User + QLatin1Char(')');
  if (auto* d = qobject_cast<TDatabasePrivileges*>(p))
    m_header->setText(QStringLiteral(" Db_priv: ") + d->Db + user);
  else if (auto* t = qobject_cast<TTablePrivileges*>(p))
    m_header->setText(QStringLiteral(" Table_priv: ") + t->Db + QLatin1Char('.') + t->TableName + user);
  else if (auto* c = qobject_cast<TColumnPrivileges*>(p))
    m_header->setText(QStringLiteral(" Column_priv: ") + c->Db + QLatin1Char('.') + c->TableName + QLatin1Char('.') +
                      c->ColumnName + user);
  else
    m_header->setText(QStringLiteral(" User_priv: ") + p->User + QLatin1Char('@') + p->Host);
  // Privileges are read before the inspector shows the object, so it displays the values just
  // loaded.
  if (m_session.IsConnected()) LoadPrivileges(*p, *m_session.Flow());
  m_inspector->Show(p);
  UpdateButtons();
}

void TfrmUserManager::UpdateButtons() {
  QTreeWidgetItem* item = m_tree->currentItem();
  const TPersistentPrivileges* p = ObjectOf(item);
  if (!p) return;
  const int kind = KindOf(item);
  const bool account = kind == Account || kind == OwnAccount || kind == Role;
  // Accounts are made by "Add user"; their rows are never inserted here.
  m_insert->setEnabled(!account && !p->Assigned);
  m_drop->setEnabled(!account && p->Assigned);
  // Save needs an existing row that was edited, while insert and drop depend only on whether the
  // row exists.
  m_save->setEnabled(p->Assigned && p->Modified);
  // Drop user leaves out the own account, and change password leaves out roles.
  m_dropUser->setEnabled(kind == Account || kind == Role);
  m_changePassword->setEnabled(kind == Account || kind == OwnAccount);
}

void TfrmUserManager::Edited() {
  TPersistentPrivileges* p = m_inspector->Object();
  if (!p) return;
  // Every inspector edit marks the object changed, recolours it and re-evaluates the buttons,
  // which is what enables Save.
  p->Modified = true;
  m_inspector->UpdateColours();
  UpdateButtons();
  // Saving reloads the inspector's rows, so not while the edited row reports its change.
  if (m_saveImmediate->isChecked() && m_save->isEnabled())
    QMetaObject::invokeMethod(this, &TfrmUserManager::SaveChanges, Qt::QueuedConnection);
}

void TfrmUserManager::Reselect() { NodeSelected(); }

namespace {

// Runs a privilege operation on the object and sends any notice it writes to the workbench as a
// failure. ok stays false when there is no object, no connection, or the operation returns false.
template <class Op>
void RunOperation(TSession& session, TWorkbench& workbench, TPersistentPrivileges* p, Op op, bool* ok) {
  *ok = false;
  if (!p || !session.IsConnected()) return;
  QString notice;
  *ok = op(*p, *session.Flow(), &notice);
  if (!notice.isEmpty()) workbench.ReportFailure(notice);
}

}  // namespace

void TfrmUserManager::InsertPrivileges() {
  bool ok = false;
  RunOperation(m_session, m_workbench, ObjectOf(m_tree->currentItem()), ::InsertPrivileges, &ok);
  // Reselect reruns NodeSelected, which reloads the node's privileges and buttons after the
  // statement succeeded.
  if (ok) Reselect();
}

void TfrmUserManager::DropPrivileges() {
  bool ok = false;
  RunOperation(m_session, m_workbench, ObjectOf(m_tree->currentItem()), ::DeletePrivileges, &ok);
  if (ok) Reselect();
}

void TfrmUserManager::SaveChanges() {
  bool ok = false;
  RunOperation(m_session, m_workbench, ObjectOf(m_tree->currentItem()), ::UpdatePrivileges, &ok);
  if (ok) Reselect();
}

void TfrmUserManager::AddUser() {
  // A new account needs a new top-level node, so the whole tree is rebuilt.
  if (UserCommands::AddUser(m_session, m_workbench, this)) Fill();
}

void TfrmUserManager::DropUser() {
  QTreeWidgetItem* item = m_tree->currentItem();
  auto* p = qobject_cast<TUserPrivileges*>(ObjectOf(item));
  // The account this connection uses is never dropped from here.
  if (!p || KindOf(item) == OwnAccount) return;
  if (!m_workbench.AskConfirmation(Catalog::Text("msgConfirmCpt"),
                                   Catalog::Format("msgConfirmDropUser", {p->User, p->Host})))
    return;
  bool ok = false;
  // The account is removed through DeletePrivileges on its user object, and the tree is rebuilt
  // only when that succeeds.
  RunOperation(m_session, m_workbench, p, ::DeletePrivileges, &ok);
  if (ok) Fill();
}

void TfrmUserManager::ChangePassword() {
  QTreeWidgetItem* item = m_tree->currentItem();
  auto* p = qobject_cast<TUserPrivileges*>(ObjectOf(item));
  // Roles have no password.
  if (!p || p->IsRole) return;
  TfrmChangePassword dialog(p->User + QLatin1Char('@') + p->Host, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Only an accepted dialog changes the password, and the tree is left as it is.
  UserCommands::ChangePassword(m_session, m_workbench, p->User, p->Host, dialog.Password());
}

void TfrmUserManager::CloseManager() {
  // Privileges are flushed whether or not anything changed, and then the dialog closes through
  // accept.
  UserCommands::FlushPrivileges(m_session);
  accept();
}
