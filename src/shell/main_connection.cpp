// Opening and closing the server connection, the SSH tunnel and its watch, the server
// information of the Info panel, and the Change User / Change Charset commands.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "admin/service_dialogs.h"
#include "core/catalog.h"
#include "core/server_statements.h"
#include "core/session_store.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/client_tools.h"
#include "platform/ssh_tunnel.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "shell/change_user_dialog.h"
#include "shell/charset_dialog.h"
#include "shell/connection_dialog.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "shell/start_page.h"
#include "ui/task_dialog.h"
#include "ui/wait_cursor.h"

namespace {

// How long a tunnel may take to open before the connect is given up.
constexpr int kTunnelOpenTimeoutMs = 20000;

// The tunnel's forwarding and login, read back from the tunnel argument string.
TTunnelSpec TunnelSpecFrom(const TSessionProfile& profile) {
  const TSshSettings ssh = ParseTunnelArguments(profile.tunnel);
  TTunnelSpec spec;
  spec.sshHost = ssh.host;
  spec.sshPort = ssh.port.trimmed().toInt();
  spec.protocol = ssh.protocol == QLatin1String("SSH 1") ? 1 : 2;
  spec.sshUser = ssh.user;
  if (ssh.keyFileMethod)
    spec.keyFile = ssh.passwordOrKeyFile;
  else
    spec.password = profile.sshPassword;
  const QStringList tokens = SplitCommaText(profile.tunnel);
  const int at = tokens.indexOf(QStringLiteral("-L"));
  if (at >= 0 && at + 1 < tokens.size()) spec.localPort = tokens[at + 1].section(QLatin1Char(':'), 0, 0).toInt();
  spec.remotePort = ssh.mysqlPort.trimmed().toInt();
  return spec;
}

}  // namespace

void TForm1::OpenDirectConnection() {
  TDialog dialog(TDialog::Mode::Direct, this);
  if (dialog.exec() != QDialog::Accepted) return;
  ConnectWith(dialog.Profile(), QString(), TConnectEntry::Direct);
}

bool TForm1::ConnectWith(const TSessionProfile& profile, const QString& sessionName, TConnectEntry entry) {
  if (m_client->ConnectInProgress()) return false;
  TWaitCursor wait;
  CloseConnection();

  const bool tunnelled = !profile.tunnel.isEmpty();
  // With a tunnel the server is reached through the local end of the forwarding: a TCP
  // port on this machine, whatever host the profile names ("localhost" would even mean
  // the local socket to the client library).
  m_client->SetHost(tunnelled ? QStringLiteral("127.0.0.1") : profile.host);
  m_client->SetPort(static_cast<unsigned int>(profile.port));
  m_client->SetUser(profile.username);
  m_client->SetPassword(profile.password);
  m_client->SetClientFlags(profile.compression ? kClientCompress : 0);
  m_client->SetConnectTimeout(profile.timeout);
  m_client->SetReadTimeout(Settings().statementReadTimeout);
  m_client->SetUseSSL(profile.UseSSL());
  m_client->SetSslKey(profile.UseSSL() ? profile.clientKey : QString());
  m_client->SetSslCert(profile.UseSSL() ? profile.clientCert : QString());
  m_client->SetSslCA(profile.UseSSL() ? profile.caCert : QString());
  m_client->SetSslCipher(profile.UseSSL() ? profile.cipher : QString());
  m_client->SetDatabase(QString());

  if (tunnelled) {
    QString error;
    if (!StartTunnel(profile, &error)) {
      ReportConnectFailure(entry, error);
      return false;
    }
  }

  bool connected = m_client->Connect();
  if (!connected && !tunnelled) {
    // A server of this machine whose service is stopped: offer to start it, then try again.
    QApplication::restoreOverrideCursor();
    const bool again = RequestLocalService(this, profile.host, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (again) connected = m_client->Connect();
  }
  if (!connected) {
    const QString error = m_client->Error().text;
    StopTunnel();
    ReportConnectFailure(entry, error);
    return false;
  }
  m_session->SetProfile(profile, sessionName);
  if (!AfterConnect(profile)) {
    // A connection lost half-way is no connection: the window goes back to its
    // disconnected state and says why.
    const QString where = profile.host + QLatin1Char(':') + QString::number(profile.port);
    CloseConnection();
    ReportConnectFailure(entry, QStringLiteral("The connection to %1 was lost while it was being opened.").arg(where));
    return false;
  }
  m_session->AnnounceConnected();
  return true;
}

void TForm1::ReportConnectFailure(TConnectEntry entry, const QString& error) {
  QApplication::restoreOverrideCursor();
  switch (entry) {
    case TConnectEntry::ProfileTile:
      ShowMessage(this, QMessageBox::Critical, error);
      AddJournal(QStringLiteral("Not connected"));
      break;
    case TConnectEntry::SessionManager:
      ShowTaskDialog(this, Catalog::Text("cptErrorHeader"), Catalog::Text("cptMySQLErrorHeader"), error,
                     QMessageBox::Critical);
      AddJournal(QStringLiteral("Not connected"));
      break;
    case TConnectEntry::Direct:
      // One dialog says it; the same error twice in a row only hides it.
      ShowTaskDialog(this, Catalog::Text("cptErrorHeader"), Catalog::Text("cptMySQLErrorHeader"), error,
                     QMessageBox::Critical);
      break;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

bool TForm1::AfterConnect(const TSessionProfile& profile) {
  // Every step talks to the server; the connection counts only when it survived them all.
  const auto stillConnected = [this](const char* step) {
    if (m_connectStepHook) m_connectStepHook(QLatin1String(step));
    return m_client->Connected();
  };
  EnsureSqlPage();
  m_outputDock->setVisible(true);
  const QString user = profile.username;
  const QString where = profile.host + QLatin1Char(':') + QString::number(profile.port);
  AddJournal(QStringLiteral("Orvalis Corvane v ") + TMysqlClient::ClientVersion());
  AddJournal(QStringLiteral("USER ") + user + QStringLiteral(" connected on ") + where);
  const QString version = m_client->ServerVersion().trimmed();
  AddJournal(QStringLiteral("Server version: ") + version);
  m_session->SetVersion(ParseServerVersion(version));
  AddJournal(TriggersViewSupported()
                 ? QStringLiteral("This server version (%1) support triggers view in INFORMATION_SCHEMA").arg(version)
                 : QStringLiteral("This server version (%1) does not support triggers view").arg(version));
  AddJournal(QStringLiteral("Protocol version: ") + QString::number(m_client->ProtocolVersion()));
  if (!stillConnected("statistics")) return false;
  AddJournal(m_session->Flow()->Statistics());

  // Like the SQL page, the tree and its lists are made at the first connect.
  if (!stillConnected("tree")) return false;
  if (!m_connectionTree) CreateConnectionTree();
  m_connectionTree->Open();
  FeedCompletion();
  if (!stillConnected("server info")) return false;
  LoadServerInfo(true);
  m_connectionTree->SetServerCharsets(ServerCharsets());
  m_connectionTree->ImportServerTriggers();

  // The character set is set before the connection is announced (its outcome is
  // journalled after the announcement, as before).
  if (!stillConnected("charset")) return false;
  QString charsetLine;
  if (!profile.defaultCharset.isEmpty()) {
    // Set through the client library, so statements, results and escaping all follow
    // it; a set the program cannot convert text to is refused with the client's message.
    static const QRegularExpression kCharsetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    TSqlError error;
    if (kCharsetName.match(profile.defaultCharset).hasMatch()) {
      if (!m_client->SetCharacterSet(profile.defaultCharset)) error = m_client->Error();
    } else {
      error.text = QStringLiteral("Unknown character set: ") + profile.defaultCharset;
    }
    if (!error.IsSet())
      charsetLine = QStringLiteral(">Character set changed to ") + profile.defaultCharset;
    else
      charsetLine =
          error.text.isEmpty() ? QStringLiteral("Unknown character set: ") + profile.defaultCharset : error.text;
  }
  if (!m_client->Connected()) return false;

  UpdateCommands();
  ShowMainState(true);
  setWindowTitle(QStringLiteral("Corvane - Connected with ") + where + QStringLiteral(" [") +
                 (CurrentSessionName().isEmpty() ? QStringLiteral("NONAME") : CurrentSessionName()) + QLatin1Char(']'));
  AddJournal(QStringLiteral(">User ") + user + QStringLiteral(" connected with ") + where);
  if (!charsetLine.isEmpty()) AddJournal(charsetLine);
  return true;
}

void TForm1::ShowMainState(bool connected) {
  TellAreasConnection(connected);
  // The fixed-pitch font is loaded when the journal is first shown, not at start-up.
  if (connected && !m_journal->font().fixedPitch())
    m_journal->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_startPage->setVisible(!connected);
  m_objectPages->setVisible(connected);
  m_infoBanner->setVisible(connected && InfoBannerWanted());
  m_connectionDock->setVisible(connected);
  m_infoDock->setVisible(connected);
  m_outputDock->setVisible(connected);
  if (connected) m_connectionDock->raise();
  // What the panels said belonged to the connection (or the last hint): it goes with it.
  for (QLabel* panel : std::as_const(m_statusPanels)) panel->clear();
}

void TForm1::LoadServerInfo(bool withGrantsLine) {
  QStringList charsetNames, engineNames, collationNames;
  m_infoPanel->clear();
  m_infoPanel->setUpdatesEnabled(false);

  auto addGroup = [this](const QString& caption) {
    auto* item = new QTreeWidgetItem(m_infoPanel, {caption});
    return item;
  };
  // Runs one statement and hands each row to 'row'; a failed statement only skips its part.
  TStatementFlow* flow = m_session->Flow();
  auto each = [flow](const QString& sql, const std::function<void(TMysqlResult&)>& row) {
    TStatementOptions options;
    options.mode = TQueryMode::UseResult;
    options.journal = false;
    options.reportError = false;
    options.readRows = [&row](TMysqlResult& r) {
      for (; !r.Eof(); r.Next()) row(r);
    };
    flow->Run(sql, options);
  };
  const bool modern = VersionClass() == 2 || VersionClass() == 3;

  QTreeWidgetItem* status = addGroup(QStringLiteral("Status"));
  each(ServerSql::ShowStatus(), [status](TMysqlResult& r) { new QTreeWidgetItem(status, {r.Value(0), r.Value(1)}); });
  if (modern) {
    QTreeWidgetItem* engines = addGroup(QStringLiteral("Engines"));
    each(ServerSql::ShowEngines(), [&engineNames, engines](TMysqlResult& r) {
      new QTreeWidgetItem(engines, {r.Value(0), r.Value(1), r.Value(2)});
      if (r.Value(1).trimmed().toUpper() != QLatin1String("NO")) engineNames << r.Value(0);
    });
    QTreeWidgetItem* privileges = addGroup(QStringLiteral("Privileges"));
    each(ServerSql::ShowPrivileges(), [privileges](TMysqlResult& r) {
      new QTreeWidgetItem(privileges, {r.Value(0), r.Value(1), r.Value(2)});
    });
    QTreeWidgetItem* charsets = addGroup(QStringLiteral("Charsets"));
    each(SchemaSql::ShowCharacterSet(), [&charsetNames, charsets](TMysqlResult& r) {
      charsetNames << r.Value(0);
      new QTreeWidgetItem(charsets, {r.Value(0), r.Value(2), r.Value(1)});
    });
    QTreeWidgetItem* collations = addGroup(QStringLiteral("Collation"));
    each(ServerSql::ShowCollation(), [&collationNames, collations](TMysqlResult& r) {
      collationNames << r.Value(0);
      new QTreeWidgetItem(collations,
                          {r.Value(0), r.Value(1),
                           QStringLiteral("ID=") + r.Value(2) + QStringLiteral(", Default=") + r.Value(3) +
                               QStringLiteral(", Compiled=") + r.Value(4) + QStringLiteral(", SortLen=") + r.Value(5)});
    });
  }
  if (charsetNames.isEmpty()) {
    each(ServerSql::ShowVariablesLike(QStringLiteral("character_sets"),
                                      [this](const QString& v) { return m_session->QuoteValue(v); }),
         [&charsetNames](TMysqlResult& r) {
           if (r.ColumnCount() > 1) charsetNames = SplitCommaText(r.Value(1));
         });
  }
  if (engineNames.isEmpty()) {
    engineNames = {QStringLiteral("MyISAM"),  QStringLiteral("HEAP"),       QStringLiteral("MEMORY"),
                   QStringLiteral("MERGE"),   QStringLiteral("MRG_MYISAM"), QStringLiteral("InnoDB"),
                   QStringLiteral("INNOBASE")};
  }
  m_session->SetServerLists(charsetNames, collationNames, engineNames);
  if (modern) {
    const TStatementResult r = flow->Read(ServerSql::ShowGrants());
    if (r.ok() && r.rows && !r.rows->Eof()) {
      const QString grants = r.rows->Value(0);
      m_session->SetHasAllPrivileges(grants.contains(QLatin1String("GRANT ALL PRIVILEGES")));
      if (withGrantsLine) AddJournal(grants);
    }
  }
  m_infoPanel->setUpdatesEnabled(true);
  ApplyToolsFolderFromServer();
}

void TForm1::ApplyToolsFolderFromServer() {
  // The server's folders mean something only when the server runs on this machine.
  const TSessionProfile& profile = m_session->Profile();
  if (!profile.tunnel.isEmpty() || !IsLocalHost(profile.host)) return;
  TAppSettings& s = Settings();
  const TServerCaptures& captures = m_session->Captures();
  if (!captures.baseFolder.isEmpty()) {
    QString base = captures.baseFolder;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QString bin = base + QStringLiteral("/bin");
    if (QFileInfo(base).isDir() && QFileInfo(bin).isDir() &&
        ClientToolPresent(ClientToolPath(bin, QStringLiteral("mysql")))) {
      s.toolsFolder = bin;
      s.RecomputeToolFlags();
    }
  }
  if (!captures.charsetsFolder.isEmpty()) {
    QString folder = captures.charsetsFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    if (QFileInfo(folder).isDir()) s.charsetsFolder = folder;
  }
}

bool TForm1::StartTunnel(const TSessionProfile& profile, QString* error) {
  if (!m_tunnelWatch) {
    m_tunnelWatch = new QTimer(this);
    m_tunnelWatch->setInterval(1000);
    connect(m_tunnelWatch, &QTimer::timeout, this, &TForm1::OnTunnelWatch);
  }
  // The tunnel is part of the connection: the session keeps it.
  if (!m_session->Tunnel()) m_session->SetTunnel(new TSshTunnel);
  TSshTunnel* tunnel = m_session->Tunnel();
  const TTunnelSpec spec = TunnelSpecFrom(profile);
  QString why;
  if (!tunnel->Start(spec, &why) || !tunnel->WaitOpen(kTunnelOpenTimeoutMs, &why)) {
    tunnel->Stop();
    *error = QStringLiteral("The SSH tunnel could not be opened: ") + why;
    return false;
  }
  m_tunnelProcessId = tunnel->ProcessId();
  AddJournal(QStringLiteral("> Tunnel ") + QString::number(m_tunnelProcessId) + QStringLiteral(" opened"));
  m_tunnelWatch->start();
  return true;
}

void TForm1::StopTunnel() {
  if (m_tunnelWatch) m_tunnelWatch->stop();
  if (TSshTunnel* tunnel = m_session->Tunnel(); tunnel && tunnel->IsRunning()) {
    tunnel->Stop();
    AddJournal(QStringLiteral("> Tunnel closed"));
  }
  m_tunnelProcessId = 0;
}

void TForm1::OnTunnelWatch() {
  // A statement already found the connection gone: its report asks the question.
  if (m_lossPending || ConnectionBusy()) return;
  if (m_tunnelProcessId <= 0 || (m_session->Tunnel() && m_session->Tunnel()->IsRunning())) return;
  const QString id = QString::number(m_tunnelProcessId);
  AddJournal(QStringLiteral("> Connection (ID ") + id + QStringLiteral(") closed"));
  m_tunnelWatch->stop();
  m_tunnelProcessId = 0;
  const QString question = Catalog::Format("msgReestablish", {id});
  if (ShowMessage(this, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
    const TSessionProfile profile = m_session->Profile();
    if (profile.tunnel.isEmpty()) return;
    QString error;
    if (!StartTunnel(profile, &error)) {
      AddJournal(error);
      return;
    }
    // The old server connection went down with the tunnel; bring it back over the new one.
    if (!m_session->Flow()->Read(ServerSql::Ping()).ok() && !m_client->Connect()) AddJournal(m_client->Error().text);
  } else {
    CloseConnection();
  }
}

void TForm1::CloseConnection() {
  if (ConnectionBusy()) {
    // The statement is stopped first; the connection closes once it has ended.
    m_disconnectAfterStop = true;
    StopStatement();
    return;
  }
  // Closed on purpose: a loss noticed just before needs no question any more.
  m_lossPending = false;
  const bool tunnelUp = m_session->Tunnel() && m_session->Tunnel()->IsRunning();
  if (!m_client->Connected() && !tunnelUp && VersionClass() == 0 && CurrentSessionName().isEmpty()) return;
  const QString user = m_client->User();
  m_client->Close();
  StopTunnel();

  if (m_connectionTree) m_connectionTree->Close();
  m_infoPanel->clear();
  m_infoBanner->clear();
  // With the connection gone none of its commands applies.
  UpdateCommands();
  ShowMainState(false);
  m_session->Reset();
  setWindowTitle(QString::fromLatin1("Corvane (Disconnected)"));
  if (!user.isEmpty()) AddJournal(QStringLiteral("USER ") + user + QStringLiteral(" disconnected"));
}

void TForm1::ChangeUser() {
  if (!m_client->Connected()) return;
  TfrmChangeUser dialog(m_client->User(), !CurrentSessionName().isEmpty(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString oldUser = m_client->User();
  TWaitCursor wait;
  const TSqlError error = m_session->Flow()->ChangeUser(dialog.NewUser(), dialog.NewPassword());
  if (error.IsSet()) {
    AddJournal(error.text);
    return;
  }
  AddJournal(QStringLiteral("User ") + oldUser + QStringLiteral(" gone. Bye."));
  AddJournal(QStringLiteral("User ") + dialog.NewUser() + QStringLiteral(" welcome"));
  TSessionProfile profile = m_session->Profile();
  profile.username = dialog.NewUser();
  profile.password = dialog.NewPassword();
  m_session->SetProfile(profile, CurrentSessionName());
  if (dialog.OverwriteSession()) {
    const TSessionStoreResult stored =
        WriteSessionCredentials(CurrentSessionName(), dialog.NewUser(), dialog.NewPassword());
    if (!stored.passwordsKept) AddJournal(stored.secretNote);
  }
}

void TForm1::ChangeCharset() {
  if (!m_client->Connected()) return;
  auto reader = [this](const QString& variable, bool global) {
    const QString sql = ServerSql::SelectVariable(variable, global);
    const TStatementResult r = m_session->Flow()->Read(sql);
    if (!r.ok() || !r.rows || r.rows->Eof()) return QString();
    return r.rows->Value(0);
  };
  TfCharset dialog(VersionClass(), ServerCharsets(), reader, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString sql = dialog.StatementText();
  // Journalled before it is sent; a failure shows only its text in the journal.
  TStatementOptions options;
  options.reportError = false;
  options.loadWarnings = true;
  const TStatementResult outcome = m_session->Flow()->Run(sql, options);
  if (outcome.Clean()) {
    LoadServerInfo(false);
    AddJournal(QStringLiteral(">Use charset ") + dialog.NewCharset());
  } else {
    AddJournal(outcome.Failure().text);
  }
}
