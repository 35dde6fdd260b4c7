/*
 * Builds the account dialogs: change password, create or edit user, and delete user. Each is laid
 * out in code and translated by TranslateDialog, and it enables OK only while Check finds the
 * input complete, rechecked on every edit. TfrmCreateUser serves both create and edit: edit mode
 * is set before Build, which picks the name field and captions from it. ShowAccount loads a chosen
 * account into the fields, and Values reads them back into a TUserStruct. The privilege boxes and
 * the Defaults list update each other, and m_applying keeps changes made in code from resetting
 * Defaults.
 */
#include "admin/user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

namespace {

// Makes a line edit with an object name and an accessible name; a masked one hides the typed
// characters as a password field does.
QLineEdit* NewEdit(const QString& name, const QString& accessible, bool masked = false) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setAccessibleName(accessible);
  if (masked) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// Captions of the privilege boxes, matched by index to UserBoxColumn for the box names and to
// TUserStruct's Privileges for the values.
const char* const kBoxCaptions[kUserBoxCount] = {
    "Alter table", "Create table", "Drop table", "Create temp table", "Select", "Insert", "Update",
    "Lock tables", "Delete",      "References", "Index",             "Execute", "File", "Process",
    "Show databases", "Super",    "Reload",     "Shutdown",          "Replicate slave", "Replication client",
};
constexpr int kUserBoxes = 12;  // the first twelve are "User privileges", the rest "Admin privileges"

// The "Additional" page with "Do not execute SQL", OK and Cancel under the pages; the OK
// button.
QPushButton* FinishPages(QDialog* dialog, QTabWidget* pages, QCheckBox** doNotExecute) {
  *doNotExecute = NewDoNotExecuteBox();
  // The Additional page is added after the caller's pages, so it is always the final tab; the
  // caller keeps the returned OK button for its Check.
  pages->addTab(NewOptionsPage(QStringLiteral("Options"), DoNotExecuteExplanation(), {*doNotExecute}),
                QStringLiteral("Additional"));
  auto* buttons = NewOkCancelButtons(dialog);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  return buttons->button(QDialogButtonBox::Ok);
}

// An empty or unparsable field reads as 0, which is also the field's starting text; twenty digits
// can exceed the unsigned 64-bit range, and such a value also reads as 0.
qulonglong LimitOf(const QLineEdit* edit) { return edit->text().toULongLong(); }

}  // namespace

// --- change password --------------------------------------------------------------

TfrmChangePassword::TfrmChangePassword(const QString& account, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChangePassword"));
  setWindowTitle(QStringLiteral("Change password"));
  auto* caption = new QLabel(QStringLiteral("Selected user"));
  caption->setObjectName(QStringLiteral("lblSelectedUser"));
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  auto* accountLine = new QLabel(account);
  accountLine->setObjectName(QStringLiteral("lblAccount"));
  accountLine->setAccessibleName(QStringLiteral("Account"));
  m_password = NewEdit(QStringLiteral("edPassword"), QStringLiteral("New password"), true);
  m_confirm = NewEdit(QStringLiteral("edPassword2"), QStringLiteral("New password again"), true);
  auto* form = new QFormLayout;
  form->addRow(caption);
  form->addRow(accountLine);
  form->addRow(QStringLiteral("New password"), m_password);
  form->addRow(QStringLiteral("New password again"), m_confirm);
  auto* buttons = NewOkCancelButtons(this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(m_password, &QLineEdit::textChanged, this, &TfrmChangePassword::Check);
  connect(m_confirm, &QLineEdit::textChanged, this, &TfrmChangePassword::Check);
  TranslateDialog(this);
  // The first Check runs with both fields empty, which are equal, so OK starts enabled.
  Check();
}

QString TfrmChangePassword::Password() const { return m_password->text(); }

// OK needs only that both entries match, so an empty password with an empty confirmation is
// accepted.
void TfrmChangePassword::Check() { m_ok->setEnabled(m_password->text() == m_confirm->text()); }

// --- create / edit user -----------------------------------------------------------

TfrmCreateUser::TfrmCreateUser(const QString& connectionHost, QWidget* parent) : QDialog(parent) {
  Build();
  m_host->setText(connectionHost == QLatin1String("127.0.0.1") ? QStringLiteral("localhost") : connectionHost);
  Check();
}

TfrmCreateUser::TfrmCreateUser(const TUsers& users, const QString& user, const QString& host, QWidget* parent)
    : QDialog(parent), m_editMode(true), m_users(users) {
  Build();
  // The first account matching both user and host is selected; with no match, -1 leaves the combo
  // without a current item and ShowAccount does nothing.
  int selected = -1;
  for (int i = 0; i < users.size(); ++i) {
    // An account with an empty user name is listed as '' so its row is visible, and the tooltip's
    // user@host tells apart accounts of the same name.
    m_userList->addItem(users[i].User.isEmpty() ? QStringLiteral("''") : users[i].User);
    m_userList->setItemData(i, users[i].User + QLatin1Char('@') + users[i].Host, Qt::ToolTipRole);
    if (selected < 0 && users[i].User == user && users[i].Host == host) selected = i;
  }
  m_userList->setCurrentIndex(selected);
  ShowAccount(selected);
  // Connected only after the explicit ShowAccount, so the initial selection is not loaded twice.
  connect(m_userList, &QComboBox::currentIndexChanged, this, &TfrmCreateUser::ShowAccount);
  Check();
}

void TfrmCreateUser::Build() {
  setObjectName(QStringLiteral("frmCreateUser"));
  // m_editMode must already be set here, since it chooses the title, the name field and the
  // password caption.
  setWindowTitle(Catalog::Text(m_editMode ? "cptEditUser" : "cptCreateUser"));
  auto* pages = new QTabWidget;
  pages->setObjectName(QStringLiteral("Pages"));
  pages->setAccessibleName(QStringLiteral("Pages"));

  // Main.
  auto* main = new QWidget;
  auto* mainLayout = new QVBoxLayout(main);
  auto* userData = new QGroupBox(QStringLiteral("User data"));
  userData->setObjectName(QStringLiteral("grpUserData"));
  auto* userForm = new QFormLayout(userData);
  QWidget* userField;
  if (m_editMode) {
    m_userList = new QComboBox;
    m_userList->setObjectName(QStringLiteral("cbUserName"));
    m_userList->setAccessibleName(QStringLiteral("User name"));
    userField = m_userList;
  } else {
    m_userEdit = NewEdit(QStringLiteral("edUserName"), QStringLiteral("User name"));
    m_userEdit->setMaxLength(128);
    connect(m_userEdit, &QLineEdit::textChanged, this, &TfrmCreateUser::Check);
    userField = m_userEdit;
  }
  m_host = NewEdit(QStringLiteral("edHost"), QStringLiteral("Host"));
  // In edit mode the host is shown but cannot be edited: the account is chosen in the combo and
  // keeps its host.
  m_host->setEnabled(!m_editMode);
  connect(m_host, &QLineEdit::textChanged, this, &TfrmCreateUser::Check);
  userForm->addRow(QStringLiteral("User name"), userField);
  userForm->addRow(QStringLiteral("Host"), m_host);
  auto* passwordGroup = new QGroupBox(QStringLiteral("Password"));
  passwordGroup->setObjectName(QStringLiteral("grpPassword"));
  auto* passwordForm = new QFormLayout(passwordGroup);
  const QString passwordCaption = m_editMode ? Catalog::Text("cptNewPassword") : QStringLiteral("Password");
  m_password = NewEdit(QStringLiteral("edPassword"), passwordCaption, true);
  m_confirm = NewEdit(QStringLiteral("edConfirm"), QStringLiteral("Confirm password"), true);
  connect(m_password, &QLineEdit::textChanged, this, &TfrmCreateUser::Check);
  connect(m_confirm, &QLineEdit::textChanged, this, &TfrmCreateUser::Check);
  passwordForm->addRow(passwordCaption, m_password);
  passwordForm->addRow(QStringLiteral("Confirm password"), m_confirm);
  auto* values = new QGroupBox(QStringLiteral("User values"));
  values->setObjectName(QStringLiteral("grpUserValues"));
  auto* valuesForm = new QFormLayout(values);
  const char* const limitCaptions[3] = {"Max. Questions per hour", "Max. Updates per hour",
                                        "Max. Connections per hour"};
  const char* const limitNames[3] = {"edMaxQuestions", "edMaxUpdates", "edMaxConnections"};
  for (int i = 0; i < 3; ++i) {
    m_limits[i] = NewEdit(QLatin1String(limitNames[i]), QLatin1String(limitCaptions[i]));
    m_limits[i]->setText(QStringLiteral("0"));
    // Digits only, up to twenty, so the limit fields hold unsigned integers; an empty field is
    // allowed while typing.
    m_limits[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), m_limits[i]));
    valuesForm->addRow(QLatin1String(limitCaptions[i]), m_limits[i]);
  }
  mainLayout->addWidget(userData);
  mainLayout->addWidget(passwordGroup);
  mainLayout->addWidget(values);
  mainLayout->addStretch();
  pages->addTab(main, QStringLiteral("Main"));

  // Privileges.
  auto* privileges = new QWidget;
  auto* privilegesLayout = new QVBoxLayout(privileges);
  auto* userGroup = new QGroupBox(QStringLiteral("User privileges"));
  userGroup->setObjectName(QStringLiteral("grpUserPrivileges"));
  auto* adminGroup = new QGroupBox(QStringLiteral("Admin privileges"));
  adminGroup->setObjectName(QStringLiteral("grpAdminPrivileges"));
  auto* userGrid = new QGridLayout(userGroup);
  auto* adminGrid = new QGridLayout(adminGroup);
  for (int i = 0; i < kUserBoxCount; ++i) {
    auto* box = new QCheckBox(QLatin1String(kBoxCaptions[i]));
    box->setObjectName(QStringLiteral("chk") + QLatin1String(UserBoxColumn(i)));
    box->setAccessibleName(QLatin1String(kBoxCaptions[i]));
    // A new dialog starts with the user privileges checked and the admin privileges clear.
    box->setChecked(i < kUserBoxes);
    m_boxes[i] = box;
    // Each group fills its own grid two boxes to a row; for example, index 13 goes to the admin
    // grid as n = 1, which is row 0, column 1.
    const int n = i < kUserBoxes ? i : i - kUserBoxes;
    (i < kUserBoxes ? userGrid : adminGrid)->addWidget(box, n / 2, n % 2);
    connect(box, &QCheckBox::toggled, this, [this] {
      // A box changed by hand turns Defaults back to <User>; ApplyDefaults and ShowAccount set
      // m_applying while they change boxes, so Defaults is left alone.
      if (!m_applying) m_defaults->setCurrentIndex(0);
    });
  }
  m_defaults = new QComboBox;
  m_defaults->setObjectName(QStringLiteral("cbDefaults"));
  m_defaults->setAccessibleName(QStringLiteral("Defaults"));
  m_defaults->addItems({QStringLiteral("<User>"), QStringLiteral("All privileges"), QStringLiteral("User privileges"),
                        QStringLiteral("No privileges")});
  // activated fires only on a user's choice, not on setCurrentIndex, so resetting Defaults to
  // <User> does not apply anything.
  connect(m_defaults, &QComboBox::activated, this, &TfrmCreateUser::ApplyDefaults);
  auto* defaultsRow = new QFormLayout;
  defaultsRow->addRow(QStringLiteral("Defaults"), m_defaults);
  privilegesLayout->addWidget(userGroup);
  privilegesLayout->addWidget(adminGroup);
  privilegesLayout->addLayout(defaultsRow);
  privilegesLayout->addStretch();
  pages->addTab(privileges, QStringLiteral("Privileges"));

  m_ok = FinishPages(this, pages, &m_doNotExecute);
  TranslateDialog(this);
}

void TfrmCreateUser::ShowAccount(int index) {
  if (index < 0 || index >= m_users.size()) return;
  const TUserStruct& u = m_users[index];
  m_host->setText(u.Host);
  m_limits[0]->setText(QString::number(u.MaxQuestions));
  m_limits[1]->setText(QString::number(u.MaxUpdates));
  m_limits[2]->setText(QString::number(u.MaxConnections));
  m_applying = true;
  // Loading an account must not reset Defaults through the toggled handler, hence the m_applying
  // guard around the loop.
  for (int i = 0; i < kUserBoxCount; ++i) m_boxes[i]->setChecked(u.Privileges[static_cast<size_t>(i)]);
  m_applying = false;
  m_defaults->setCurrentIndex(0);
  Check();
}

void TfrmCreateUser::ApplyDefaults(int entry) {
  // Entry 0 (<User>) leaves the boxes as they are; 1 checks all, 2 checks only the user privileges
  // and 3 clears all. For example, entry 2 with i = 12 gives false, since 12 is not below
  // kUserBoxes.
  if (entry == 0) return;
  m_applying = true;
  for (int i = 0; i < kUserBoxCount; ++i) m_boxes[i]->setChecked(entry == 1 || (entry == 2 && i < kUserBoxes));
  m_applying = false;
}

void TfrmCreateUser::Check() {
  const bool same = m_password->text() == m_confirm->text();
  // In edit mode the name is the chosen account; in create mode the typed name must not be empty.
  const bool named = m_editMode ? SelectedAccount() >= 0 : !m_userEdit->text().isEmpty();
  m_ok->setEnabled(named && !m_host->text().isEmpty() && same);
}

// Only the edit dialog has the list, so the create dialog always answers -1.
int TfrmCreateUser::SelectedAccount() const { return m_userList ? m_userList->currentIndex() : -1; }

TUserStruct TfrmCreateUser::Original() const {
  const int i = SelectedAccount();
  // An empty struct comes back when no account is chosen or the index is outside the list.
  return i >= 0 && i < m_users.size() ? m_users[i] : TUserStruct();
}

TUserStruct TfrmCreateUser::Values() const {
  // Editing starts from the stored account so fields the dialog does not show keep their values;
  // user and host come from the fields only when creating.
  TUserStruct u = m_editMode ? Original() : TUserStruct();
  if (!m_editMode) {
    u.User = m_userEdit->text();
    u.Host = m_host->text();
  }
  u.MaxQuestions = LimitOf(m_limits[0]);
  u.MaxUpdates = LimitOf(m_limits[1]);
  u.MaxConnections = LimitOf(m_limits[2]);
  for (int i = 0; i < kUserBoxCount; ++i) u.Privileges[static_cast<size_t>(i)] = m_boxes[i]->isChecked();
  return u;
}

QString TfrmCreateUser::Password() const { return m_password->text(); }
bool TfrmCreateUser::DoNotExecute() const { return m_doNotExecute->isChecked(); }

// --- delete user ------------------------------------------------------------------

TfrmDeleteUser::TfrmDeleteUser(const TUsers& users, const QString& loginUser, const QString& loginHost,
                               QWidget* parent)
    : QDialog(parent), m_users(users) {
  setObjectName(QStringLiteral("frmDeleteUser"));
  setWindowTitle(QStringLiteral("Delete user"));
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  m_list = new QTreeWidget;
  m_list->setObjectName(QStringLiteral("lvUsers"));
  m_list->setAccessibleName(QStringLiteral("Users"));
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({QStringLiteral("User"), QStringLiteral("Host"), QStringLiteral("Active")});
  const QIcon account = style()->standardIcon(QStyle::SP_FileIcon);
  const QIcon active = style()->standardIcon(QStyle::SP_DialogApplyButton);
  for (int i = 0; i < users.size(); ++i) {
    // The dialog compares exactly: the account the connection logged in with.
    const bool own = users[i].User == loginUser && users[i].Host == loginHost;
    auto* item = new QTreeWidgetItem(m_list, {users[i].User, users[i].Host, own ? QStringLiteral("Yes") : QString()});
    item->setIcon(0, own ? active : account);
    // The account in use is remembered so that SelectedAccount can refuse it.
    if (own) m_active = i;
  }
  pages->addTab(m_list, QStringLiteral("Select user to delete"));
  m_ok = FinishPages(this, pages, &m_doNotExecute);
  connect(m_list, &QTreeWidget::currentItemChanged, this, &TfrmDeleteUser::Check);
  TranslateDialog(this);
  Check();
}

int TfrmDeleteUser::SelectedAccount() const {
  const int i = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
  // Choosing the account the connection uses reads as no choice, so OK stays disabled on it and it
  // is never returned for deletion.
  return i == m_active ? -1 : i;
}

bool TfrmDeleteUser::DoNotExecute() const { return m_doNotExecute->isChecked(); }

void TfrmDeleteUser::Check() { m_ok->setEnabled(SelectedAccount() >= 0); }
