/*
 * Builds the tabbed connection-profile dialog with Connection, Additional, SSL and SSH pages,
 * loads a session profile into its fields and reads one back. The mode sets the starting state:
 * Direct disables the friendly name and lowers the fallback timeout, and Add clears the
 * default-charset box and the SSH MySQL port. SetProfile and Profile mirror each other, with the
 * SSH fields parsed from, and rebuilt into, the profile's tunnel argument text. The Update methods
 * keep the enabled states and the secret field's caption in line with the checkboxes and the
 * method list, and run after each load.
 */
#include "shell/connection_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "shell/main_window.h"
#include "ui/window_translation.h"

namespace {

// Parses the trimmed text as an int and falls back when it is empty or not a number; e.g. " 3307 "
// gives 3307, "abc" gives the fallback.
int NumberOr(const QString& text, int fallback) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

// Labels carry names so that a language file can address them.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// 255 is the default length cap; callers pass larger caps for passwords and file paths, and
// smaller ones for ports.
QLineEdit* NewEdit(QWidget* parent, const QString& name, const QString& text = QString(), int maxLength = 255) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace

// Fixed list of character-set names offered on the Additional page; SetProfile appends a stored
// name that is missing from it.
QStringList TDialog::CharsetEntries() {
  return {QStringLiteral("big5"),     QStringLiteral("dec8"),    QStringLiteral("cp850"),    QStringLiteral("hp8"),
          QStringLiteral("koi8r"),    QStringLiteral("latin1"),  QStringLiteral("latin2"),   QStringLiteral("swe7"),
          QStringLiteral("ascii"),    QStringLiteral("ujis"),    QStringLiteral("sjis"),     QStringLiteral("hebrew"),
          QStringLiteral("tis620"),   QStringLiteral("euckr"),   QStringLiteral("koi8u"),    QStringLiteral("gb2312"),
          QStringLiteral("greek"),    QStringLiteral("cp1250"),  QStringLiteral("gbk"),      QStringLiteral("latin5"),
          QStringLiteral("armscii8"), QStringLiteral("utf8"),    QStringLiteral("ucs2"),     QStringLiteral("cp866"),
          QStringLiteral("keybcs2"),  QStringLiteral("macce"),   QStringLiteral("macroman"), QStringLiteral("cp852"),
          QStringLiteral("latin7"),   QStringLiteral("cp1251"),  QStringLiteral("cp1256"),   QStringLiteral("cp1257"),
          QStringLiteral("binary"),   QStringLiteral("geostd8"), QStringLiteral("utf8mb4")};
}

TDialog::TDialog(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
  setObjectName(QStringLiteral("Dialog"));
  setWindowTitle(QStringLiteral("Connection"));
  // Fixed size; the pages' layouts must fit within it.
  setFixedSize(413, 448);
  auto* layout = new QVBoxLayout(this);
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("PageControl"));
  // The page builders create the member widgets, so they must run before any code below touches
  // them.
  m_pages->addTab(BuildConnectionPage(), QStringLiteral("Connection"));
  m_pages->addTab(BuildAdditionalPage(), QStringLiteral("Additional"));
  m_pages->addTab(BuildSslPage(), QStringLiteral("SSL"));
  m_pages->addTab(BuildSshPage(), QStringLiteral("SSH"));
  layout->addWidget(m_pages);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("btnHelp"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this,
          [] { ShowHelpPage(QStringLiteral("Introduction/Connection properties.htm")); });
  layout->addWidget(buttons);

  if (mode == Mode::Direct) m_name->setEnabled(false);
  // Unchecking the default-charset box enables the charset list through its toggled handler, with
  // nothing selected.
  if (mode == Mode::Add) {
    // A fresh profile starts with a chosen character set in mind and an empty SSH page.
    m_defaultCharset->setChecked(false);
    m_sshMysqlPort->clear();
  }
  // The fixed texts first, then the catalog's, so the catalog's win.
  TranslateDialog(this);
  setWindowTitle(mode == Mode::Add    ? Catalog::Text("cptAddConnection")
                 : mode == Mode::Edit ? Catalog::Text("cptEditConnection")
                                      : Catalog::Text("cptConnect"));
  // The SSL and SSH boxes start unchecked without ever toggling, so these calls are what first
  // disable their fields and set the secret caption.
  UpdateSslFields();
  UpdateSshFields();
  UpdateMethod();
}

QWidget* TDialog::BuildConnectionPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsConnection"));
  // The rows keep their natural heights at the top; the room left goes below them.
  auto* pageLayout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  pageLayout->addLayout(form);
  pageLayout->addStretch(1);
  m_name = NewEdit(page, QStringLiteral("edtName"));
  m_host = NewEdit(page, QStringLiteral("edtHost"), QStringLiteral("localhost"));
  m_port = NewEdit(page, QStringLiteral("edtPort"), QStringLiteral("3306"), 5);
  m_databases = new QPlainTextEdit(page);
  m_databases->setObjectName(QStringLiteral("edtDatabases"));
  // One text line high plus a small margin, so the database list lines up in height with the line
  // edits around it.
  m_databases->setFixedHeight(m_host->sizeHint().height() + 6);
  m_databases->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_databases->setTabChangesFocus(true);
  // User and password take what servers accept today, not the old 16 characters.
  m_user = NewEdit(page, QStringLiteral("edtUser"), QStringLiteral("root"), 128);
  m_password = NewEdit(page, QStringLiteral("edtPassword"), QString(), 512);
  m_password->setEchoMode(QLineEdit::Password);
  form->addRow(NewLabel(page, QStringLiteral("lblName"), QStringLiteral("Friendly &name")), m_name);
  form->addRow(NewLabel(page, QStringLiteral("lblHost"), QStringLiteral("&Hostname")), m_host);
  form->addRow(NewLabel(page, QStringLiteral("lblPort"), QStringLiteral("Po&rt")), m_port);
  form->addRow(NewLabel(page, QStringLiteral("lblDatabases"), QStringLiteral("&Databases")), m_databases);
  auto* hint = NewLabel(page, QStringLiteral("lblDatabasesHint"),
                        QStringLiteral("Comma-separated list; leave empty to display all databases"));
  hint->setWordWrap(true);
  hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // The hint sits in the field column of its own row.
  form->addRow(QString(), hint);
  form->addRow(NewLabel(page, QStringLiteral("lblUser"), QStringLiteral("&Username")), m_user);
  form->addRow(NewLabel(page, QStringLiteral("lblPassword"), QStringLiteral("Pass&word")), m_password);
  // The mnemonics of the labels move the focus to their fields.
  for (int row = 0; row < form->rowCount(); ++row) {
    auto* label = qobject_cast<QLabel*>(
        form->itemAt(row, QFormLayout::LabelRole) ? form->itemAt(row, QFormLayout::LabelRole)->widget() : nullptr);
    QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
    if (label && field && field->widget()) label->setBuddy(field->widget());
  }
  return page;
}

QWidget* TDialog::BuildAdditionalPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsAdditional"));
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  // Three digits cap the timeout at 999 seconds.
  m_timeout = NewEdit(page, QStringLiteral("edtTimeout"), QStringLiteral("30"), 3);
  form->addRow(NewLabel(page, QStringLiteral("lblTimeout"), QStringLiteral("Timeout (Sec.)")), m_timeout);
  layout->addLayout(form);
  m_compression = new QCheckBox(QStringLiteral("Use &compressed client/server protocol"), page);
  m_compression->setObjectName(QStringLiteral("chkCompression"));
  m_noDebug = new QCheckBox(QStringLiteral("Do not write &debug info to server log"), page);
  m_noDebug->setObjectName(QStringLiteral("chkNoDebug"));
  m_noDebug->setChecked(true);
  m_noShutdown = new QCheckBox(QStringLiteral("Do not perform server &shutdown"), page);
  m_noShutdown->setObjectName(QStringLiteral("chkNoShutdown"));
  m_noShutdown->setChecked(true);
  m_defaultCharset = new QCheckBox(QStringLiteral("Use default charset"), page);
  m_defaultCharset->setObjectName(QStringLiteral("chkDefaultCharset"));
  m_charset = new QComboBox(page);
  m_charset->setObjectName(QStringLiteral("cbCharset"));
  m_charset->addItems(CharsetEntries());
  // Index -1 means no charset is chosen; Profile then stores an empty charset.
  m_charset->setCurrentIndex(-1);
  connect(m_defaultCharset, &QCheckBox::toggled, this, [this](bool useDefault) {
    // Going back to the default also drops the chosen charset, so Profile stores none.
    if (useDefault) m_charset->setCurrentIndex(-1);
    m_charset->setEnabled(!useDefault);
  });
  // Checking the box after the connection runs the handler, which clears and disables the charset
  // list.
  m_defaultCharset->setChecked(true);
  m_charset->setEnabled(false);
  layout->addWidget(m_compression);
  layout->addWidget(m_noDebug);
  layout->addWidget(m_noShutdown);
  auto* charsetForm = new QFormLayout;
  charsetForm->addRow(m_defaultCharset);
  charsetForm->addRow(NewLabel(page, QStringLiteral("lblCharset"), QStringLiteral("Character set")), m_charset);
  layout->addLayout(charsetForm);
  layout->addStretch(1);
  return page;
}

// Builds a labelled row of a path edit and a browse button. The button and caption names come from
// the edit's name minus its three-letter prefix, e.g. edtClientKey gives btnClientKey and
// lblClientKey. Every widget made here joins the SSL list, so it suits only the SSL page.
QLineEdit* TDialog::FileField(QWidget* page, const QString& name, QLayout* into, const QString& label) {
  auto* row = new QHBoxLayout;
  auto* edit = NewEdit(page, name, QString(), 4096);
  auto* browse = new QToolButton(page);
  browse->setObjectName(QStringLiteral("btn") + name.mid(3));
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, [this, edit] {
    // The file dialog opens at the current text; cancelling returns an empty string, which leaves
    // the edit as it was.
    const QString file = QFileDialog::getOpenFileName(this, QString(), edit->text(), QStringLiteral("All files (*)"));
    if (!file.isEmpty()) edit->setText(file);
  });
  row->addWidget(edit);
  row->addWidget(browse);
  auto* caption = NewLabel(page, QStringLiteral("lbl") + name.mid(3), label);
  // The layout passed in must be a QFormLayout; the cast does not check it.
  static_cast<QFormLayout*>(into)->addRow(caption, row);
  m_sslWidgets << caption << edit << browse;
  return edit;
}

QWidget* TDialog::BuildSslPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsSSL"));
  auto* form = new QFormLayout(page);
  m_useSsl = new QCheckBox(QStringLiteral("Use SSL"), page);
  m_useSsl->setObjectName(QStringLiteral("chkSSL"));
  form->addRow(m_useSsl);
  m_sslKey = FileField(page, QStringLiteral("edtClientKey"), form, QStringLiteral("Client key"));
  m_sslCert = FileField(page, QStringLiteral("edtClientCert"), form, QStringLiteral("Client certificate"));
  m_sslCA = FileField(page, QStringLiteral("edtCACert"), form, QStringLiteral("CA certificate"));
  m_sslCipher = NewEdit(page, QStringLiteral("edtCipher"));
  auto* cipherLabel = NewLabel(page, QStringLiteral("lblCipher"), QStringLiteral("Specified Chipher"));
  form->addRow(cipherLabel, m_sslCipher);
  // The cipher row is enabled and disabled together with the file rows by UpdateSslFields.
  m_sslWidgets << cipherLabel << m_sslCipher;
  connect(m_useSsl, &QCheckBox::toggled, this, &TDialog::UpdateSslFields);
  return page;
}

QWidget* TDialog::BuildSshPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsSSH"));
  auto* form = new QFormLayout(page);
  m_useSsh = new QCheckBox(QStringLiteral("Secure connection to a remote MySQL server with SSH "), page);
  m_useSsh->setObjectName(QStringLiteral("chkSSH"));
  form->addRow(m_useSsh);
  auto addRow = [this, form, page](const QString& label, QWidget* field) {
    // Named after the field: "edtSSHHost" is captioned by "lblSSHHost".
    QString name = field->objectName();
    while (!name.isEmpty() && name.front().isLower()) name.remove(0, 1);
    auto* caption = NewLabel(page, QStringLiteral("lbl") + name, label);
    form->addRow(caption, field);
    m_sshWidgets << caption << field;
    // The caption is returned so that the secret row's label can be retitled later.
    return caption;
  };
  m_sshHost = NewEdit(page, QStringLiteral("edtSSHHost"));
  addRow(QStringLiteral("Host name or IP"), m_sshHost);
  m_sshPort = NewEdit(page, QStringLiteral("edtSSHPort"), QStringLiteral("0"), 5);
  auto* portRow = new QWidget(page);
  portRow->setObjectName(QStringLiteral("pnlSSHPort"));
  auto* portLayout = new QHBoxLayout(portRow);
  portLayout->setContentsMargins(0, 0, 0, 0);
  portLayout->addWidget(m_sshPort);
  // This note label lives inside the port row, so it is enabled and disabled with that row instead
  // of being listed itself.
  portLayout->addWidget(NewLabel(portRow, QStringLiteral("lblSSHPortDefault"), QStringLiteral("(0 for default)")));
  addRow(QStringLiteral("Port"), portRow);
  m_sshProtocol = new QComboBox(page);
  m_sshProtocol->setObjectName(QStringLiteral("cbSSHProtocol"));
  m_sshProtocol->addItems({QStringLiteral("SSH 1"), QStringLiteral("SSH 2")});
  m_sshProtocol->setCurrentIndex(1);
  addRow(QStringLiteral("Protocol"), m_sshProtocol);
  m_sshMysqlPort = NewEdit(page, QStringLiteral("edtSSHMySQLPort"), QStringLiteral("3306"), 5);
  addRow(QStringLiteral("MySQL port"), m_sshMysqlPort);
  m_sshUser = NewEdit(page, QStringLiteral("edtSSHUser"));
  addRow(QStringLiteral("Username"), m_sshUser);
  m_sshMethod = new QComboBox(page);
  m_sshMethod->setObjectName(QStringLiteral("cbSSHMethod"));
  m_sshMethod->addItems({QStringLiteral("Password"), QStringLiteral("Key file")});
  addRow(QStringLiteral("Method"), m_sshMethod);
  // One field holds either the password or the key-file path, depending on the method; 4096 leaves
  // room for long paths.
  m_sshSecret = NewEdit(page, QStringLiteral("edtSSHPassword"), QString(), 4096);
  // The caption starts as the catalog's password text; UpdateMethod switches it.
  m_sshSecretLabel = addRow(Catalog::Text("cptPassword"), m_sshSecret);
  connect(m_useSsh, &QCheckBox::toggled, this, &TDialog::UpdateSshFields);
  connect(m_sshMethod, &QComboBox::currentIndexChanged, this, &TDialog::UpdateMethod);
  return page;
}

void TDialog::UpdateSslFields() {
  for (QWidget* w : std::as_const(m_sslWidgets)) w->setEnabled(m_useSsl->isChecked());
}

void TDialog::UpdateSshFields() {
  for (QWidget* w : std::as_const(m_sshWidgets)) w->setEnabled(m_useSsh->isChecked());
}

void TDialog::UpdateMethod() {
  // Index 1 is "Key file" in the method list built in BuildSshPage.
  const bool keyFile = m_sshMethod->currentIndex() == 1;
  m_sshSecretLabel->setText(keyFile ? Catalog::Text("cptKeyFile") : Catalog::Text("cptPassword"));
  // A key-file path is shown in clear, while a password is masked.
  m_sshSecret->setEchoMode(keyFile ? QLineEdit::Normal : QLineEdit::Password);
}

void TDialog::SetProfile(const QString& name, const TSessionProfile& p) {
  m_name->setText(name);
  m_host->setText(p.host);
  m_port->setText(QString::number(p.port));
  m_databases->setPlainText(p.databases);
  m_user->setText(p.username);
  m_password->setText(p.password);
  m_timeout->setText(QString::number(p.timeout));
  m_compression->setChecked(p.compression);
  m_noDebug->setChecked(p.noDebug);
  m_noShutdown->setChecked(p.noShutdown);
  // An empty charset means the server default; checking the box clears the list selection through
  // its handler.
  m_defaultCharset->setChecked(p.defaultCharset.isEmpty());
  if (!p.defaultCharset.isEmpty()) {
    // A stored name that the fixed list lacks is appended, so it can be shown and saved back.
    if (m_charset->findText(p.defaultCharset) < 0) m_charset->addItem(p.defaultCharset);
    m_charset->setCurrentText(p.defaultCharset);
  }
  m_useSsl->setChecked(p.UseSSL());
  m_sslKey->setText(p.clientKey);
  m_sslCert->setText(p.clientCert);
  m_sslCA->setText(p.caCert);
  m_sslCipher->setText(p.cipher);
  // The parser is given the current method choice along with the tunnel text.
  TSshSettings current;
  current.keyFileMethod = m_sshMethod->currentIndex() == 1;
  const TSshSettings ssh = ParseTunnelArguments(p.tunnel, current);
  m_useSsh->setChecked(ssh.enabled);
  m_sshHost->setText(ssh.host);
  m_sshPort->setText(ssh.port);
  m_sshProtocol->setCurrentText(ssh.protocol);
  m_sshMysqlPort->setText(ssh.mysqlPort);
  m_sshUser->setText(ssh.user);
  m_sshMethod->setCurrentIndex(ssh.keyFileMethod ? 1 : 0);
  // A key-file path comes from the tunnel text, a password from the profile's own field.
  m_sshSecret->setText(ssh.keyFileMethod ? ssh.passwordOrKeyFile : p.sshPassword);
  // setChecked emits nothing when the state is unchanged, so these calls bring the fields in line
  // either way.
  UpdateSslFields();
  UpdateSshFields();
  UpdateMethod();
}

QString TDialog::FriendlyName() const { return m_name->text(); }

TSshSettings TDialog::SshSettings() const {
  TSshSettings ssh;
  ssh.enabled = m_useSsh->isChecked();
  // Only the host is trimmed; the other texts pass through as typed.
  ssh.host = m_sshHost->text().trimmed();
  ssh.port = m_sshPort->text();
  ssh.protocol = m_sshProtocol->currentText();
  ssh.mysqlPort = m_sshMysqlPort->text();
  ssh.user = m_sshUser->text();
  ssh.keyFileMethod = m_sshMethod->currentIndex() == 1;
  ssh.passwordOrKeyFile = m_sshSecret->text();
  return ssh;
}

TSessionProfile TDialog::Profile() const {
  TSessionProfile p;
  p.host = m_host->text().trimmed();
  // An unreadable port becomes 3306, e.g. "33o6" gives 3306.
  p.port = NumberOr(m_port->text(), 3306);
  p.username = m_user->text();
  p.password = m_password->text();
  // Direct connections fall back to a 10-second timeout, others to 30.
  p.timeout = NumberOr(m_timeout->text(), m_mode == Mode::Direct ? 10 : 30);
  p.compression = m_compression->isChecked();
  p.noDebug = m_noDebug->isChecked();
  p.noShutdown = m_noShutdown->isChecked();
  // SSL use is stored as version 1; 0 means no SSL.
  p.version = m_useSsl->isChecked() ? 1 : 0;
  // Index -1, as left by the default-charset box, yields an empty charset.
  p.defaultCharset = m_charset->currentIndex() >= 0 ? m_charset->currentText() : QString();
  // The SSL file paths and cipher are saved only when SSL is on; otherwise they stay as a fresh
  // profile has them.
  if (p.UseSSL()) {
    p.clientKey = m_sslKey->text();
    p.clientCert = m_sslCert->text();
    p.caCert = m_sslCA->text();
    p.cipher = m_sslCipher->text();
  }
  // The database list is trimmed at both ends only; its inner lines and commas are kept.
  p.databases = m_databases->toPlainText().trimmed();
  const TSshSettings ssh = SshSettings();
  // The tunnel text is built from the SSH fields and the MySQL port as text.
  p.tunnel = BuildTunnelArguments(ssh, QString::number(p.port));
  // A key-file path is not stored here; SetProfile reads it back from the tunnel text.
  if (ssh.enabled && !ssh.keyFileMethod) p.sshPassword = ssh.passwordOrKeyFile;
  return p;
}

void TDialog::SetPasswordNotKeptNote(bool show) {
  // The note is looked up by name, so repeated calls reuse one label instead of adding rows.
  auto* note = findChild<QLabel*>(QStringLiteral("lblPasswordNotKept"));
  if (!note && show) {
    // findChild returns the first form layout below the page, which here is the Connection page's
    // form.
    auto* form = m_password->parentWidget()->findChild<QFormLayout*>();
    // Without a form the note is not created and nothing is shown.
    if (!form) return;
    note = new QLabel(QStringLiteral("No secret store answers: passwords will not be kept, and connecting will ask "
                                     "for them."),
                      m_password->parentWidget());
    note->setObjectName(QStringLiteral("lblPasswordNotKept"));
    note->setWordWrap(true);
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(m_password, &row, &role);
    // The note goes in the row right after the password, in the field column.
    form->insertRow(row + 1, QString(), note);
  }
  // A request to hide only hides an existing note; none is created for it.
  if (note) note->setVisible(show);
}
