/*
 * Holds one connection's client, statement flow and optional SSH tunnel, together with the server
 * data and schema model captured for it. The current database is cached: whenever the flow goes
 * idle, a queued refresh compares the client's database-change counter with the last one seen, and
 * asks the server through the flow only when a statement made the change.
 */
#include "core/session.h"

#include "core/password_mask.h"
#include "core/server_statements.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/ssh_tunnel.h"
#include "schema/mysql_databases.h"

// Qt parent links to the session own these objects; the struct only holds the pointers.
struct TSession::TParts {
  TMysqlClient* client = nullptr;
  TStatementFlow* flow = nullptr;
  TSshTunnel* tunnel = nullptr;
};

TSession::TSession(QObject* parent) : QObject(parent), m_parts(std::make_unique<TParts>()) {
  m_parts->client = new TMysqlClient(this);
  m_parts->flow = new TStatementFlow(m_parts->client, this);
  // The server's message can quote the failing statement, passwords and all.
  m_parts->flow->SetErrorFilter(&MaskPasswordsIn);
  // After the statement, not inside its end: the flow is still finishing it then.
  connect(m_parts->flow, &TStatementFlow::BusyChanged, this, [this](bool busy) {
    if (!busy) QMetaObject::invokeMethod(this, &TSession::RefreshCurrentDatabase, Qt::QueuedConnection);
  });
}

TSession::~TSession() {
  // The model reads through the client, so it goes first.
  m_schema.reset();
}

TMysqlClient* TSession::Client() const { return m_parts->client; }
TStatementFlow* TSession::Flow() const { return m_parts->flow; }

QString TSession::QuoteValue(const QString& value) const { return m_parts->client->QuoteString(value); }
TSshTunnel* TSession::Tunnel() const { return m_parts->tunnel; }
bool TSession::IsConnected() const { return m_parts->client->Connected(); }

QString TSession::CurrentDatabase() const {
  const TMysqlClient* client = m_parts->client;
  if (!client->Connected()) return QString();
  // After the protocol's own commands the client knows it exactly, at once.
  if (client->DatabaseChanges() != m_databaseChangesSeen && !client->DatabaseChangedByStatement())
    return client->LibraryDatabase();
  // Either nothing changed since the last refresh, or a statement changed it and the value stays
  // stale until the queued refresh runs.
  return m_currentDatabase;
}

void TSession::RefreshCurrentDatabase() {
  TMysqlClient* client = m_parts->client;
  if (!client->Connected()) {
    m_currentDatabase.clear();
    return;
  }
  // A statement running now is followed by another refresh.
  if (client->DatabaseChanges() == m_databaseChangesSeen || m_parts->flow->Busy() || client->Busy() ||
      client->HoldsResults())
    return;
  // Recorded before the query below, so a failed read still counts this change as seen and keeps
  // the client's own value.
  m_databaseChangesSeen = client->DatabaseChanges();
  m_currentDatabase = client->LibraryDatabase();
  if (!client->DatabaseChangedByStatement()) return;
  const TStatementResult read = m_parts->flow->Read(ServerSql::SelectCurrentDatabase());
  // Only a readable first row replaces that value; NULL, meaning no database is selected, becomes
  // an empty string.
  if (read.ok() && read.rows && !read.rows->Eof())
    m_currentDatabase = read.rows->IsNull(0) ? QString() : read.rows->Value(0);
}

TMySQLDatabases* TSession::ResetSchema() {
  m_schema.reset();
  m_schema = std::make_unique<TMySQLDatabases>(m_parts->flow, m_version.versionClass);
  m_schema->TriggersViewSupported = m_version.triggersViewSupported;
  m_schema->DatabaseFilter = m_profile.databases;
  // An empty list leaves the model's Charsets as constructed; SetServerLists fills it in later.
  if (!m_charsets.isEmpty()) m_schema->Charsets = m_charsets;
  emit SchemaChanged();
  return m_schema.get();
}

void TSession::ClearSchema() {
  if (!m_schema) return;
  m_schema.reset();
  emit SchemaChanged();
}

void TSession::SetProfile(const TSessionProfile& profile, const QString& sessionName) {
  m_profile = profile;
  m_sessionName = sessionName;
}

void TSession::SetServerLists(const QStringList& charsets, const QStringList& collations, const QStringList& engines) {
  // Every character-set list the program shows is in alphabetical order.
  m_charsets = charsets;
  m_charsets.sort(Qt::CaseInsensitive);
  m_collations = collations;
  m_engines = engines;
  if (m_schema && !charsets.isEmpty()) m_schema->Charsets = m_charsets;
}

void TSession::SetTunnel(TSshTunnel* tunnel) {
  if (m_parts->tunnel == tunnel) return;
  // deleteLater defers destruction to the event loop, so code still inside the old tunnel's own
  // calls keeps a live object.
  if (m_parts->tunnel) m_parts->tunnel->deleteLater();
  m_parts->tunnel = tunnel;
  if (tunnel) tunnel->setParent(this);
}

void TSession::Reset() {
  ClearSchema();
  m_profile = TSessionProfile();
  m_sessionName.clear();
  m_version = TServerVersion();
  m_charsets.clear();
  m_collations.clear();
  m_engines.clear();
  m_hasAllPrivileges = false;
  m_captures = TServerCaptures();
  m_currentDatabase.clear();
  // The client, flow, tunnel and tool overrides stay; only what the last connection captured is
  // cleared.
  emit Disconnected();
}

void TSession::AnnounceConnected() {
  // Refreshes before emitting, so slots on Connected find the cached database updated when the
  // client is idle.
  RefreshCurrentDatabase();
  emit Connected();
}
