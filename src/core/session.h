#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/session_profile.h"
#include "mysql/server_version.h"

class TMysqlClient;
class TMySQLDatabases;
class TSshTunnel;
class TStatementFlow;

// Server values captured while connecting and while the System variables branch is read.
struct TServerCaptures {
  qint64 maxAllowedPacket = 1048576;
  QString baseFolder;      // basedir, trimmed
  QString charsetsFolder;  // character_sets_dir
  QString dataFolder;      // datadir, trimmed
  bool hasQueryCache = false;  // have_query_cache is YES (MySQL 8 has none)
};

// One open (or openable) server connection and everything known about it: the client and
// its statement flow, the SSH tunnel, the profile it was made with, the server version
// and the server data captured after connecting, and the schema model. Created once by
// the main window (a tool window that needs its own link makes its own session); the
// connection tree and every area observe it. Qt Core only.
class TSession final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSession)

 public:
  explicit TSession(QObject* parent = nullptr);
  ~TSession() override;

  TMysqlClient* Client() const;
  // Every statement of the program goes through this.
  TStatementFlow* Flow() const;
  // nullptr while no tunnel is open.
  TSshTunnel* Tunnel() const;

  bool IsConnected() const;
  // 'value' for a statement, escaped by the connection (the server's sql_mode and the
  // connection's character set decide how); statement builders take this as TQuoteValue.
  QString QuoteValue(const QString& value) const;
  // The profile the open connection was made with, and its name (empty for a direct
  // connection).
  const TSessionProfile& Profile() const { return m_profile; }
  QString SessionName() const { return m_sessionName; }
  QString DatabaseFilter() const { return m_profile.databases; }

  const TServerVersion& Version() const { return m_version; }
  int VersionClass() const { return m_version.versionClass; }
  bool TriggersViewSupported() const { return m_version.triggersViewSupported; }

  // Captured server data.
  const QStringList& Charsets() const { return m_charsets; }
  const QStringList& Collations() const { return m_collations; }
  const QStringList& Engines() const { return m_engines; }
  bool HasAllPrivileges() const { return m_hasAllPrivileges; }
  const TServerCaptures& Captures() const { return m_captures; }
  qint64 MaxAllowedPacket() const { return m_captures.maxAllowedPacket; }

  // The database the connection uses, as last learnt; reading it sends nothing. The
  // client's own value after connecting, selecting a database or changing the user;
  // after a statement that may have changed it (the user's texts, USE, DROP DATABASE)
  // the server's answer to one question through the flow, asked once that statement
  // has ended (the library follows such changes only where the server reports them).
  QString CurrentDatabase() const;

  // The schema model of the open connection; nullptr while disconnected.
  TMySQLDatabases* Schema() const { return m_schema.get(); }
  // A fresh schema model over the flow, with the version class, the trigger storage and
  // the database filter of the open connection (the caller sets the display options);
  // the old one is freed. Emits SchemaChanged.
  TMySQLDatabases* ResetSchema();
  // Frees the schema model (on disconnect).
  void ClearSchema();

  // Filled by the connection code while connecting.
  void SetProfile(const TSessionProfile& profile, const QString& sessionName);
  void SetVersion(const TServerVersion& version) { m_version = version; }
  void SetServerLists(const QStringList& charsets, const QStringList& collations, const QStringList& engines);
  void SetHasAllPrivileges(bool on) { m_hasAllPrivileges = on; }
  void SetCaptures(const TServerCaptures& captures) { m_captures = captures; }
  // The session takes the tunnel (nullptr ends the one it has).
  void SetTunnel(TSshTunnel* tunnel);
  // Forgets what the last connection captured (after it closed). Emits Disconnected.
  void Reset();
  // Emits Connected once the connection code finished every step.
  void AnnounceConnected();

  // The connection's own client tools (a transfer window's connections may use other
  // tools than the program's tools folder); empty on the main connection. A path counts
  // only when it names a file that may be run. They stay across reconnects.
  QString MysqlToolOverride() const { return m_mysqlTool; }
  QString MysqldumpToolOverride() const { return m_mysqldumpTool; }
  void SetToolOverrides(const QString& mysql, const QString& mysqldump) {
    m_mysqlTool = mysql;
    m_mysqldumpTool = mysqldump;
  }

 signals:
  void Connected();
  void Disconnected();
  // The schema model was rebuilt or a part of it changed (a table created, a database
  // dropped): observers refresh what they show.
  void SchemaChanged();

 private:
  void RefreshCurrentDatabase();

  TSessionProfile m_profile;
  QString m_sessionName;
  TServerVersion m_version;
  QStringList m_charsets;
  QStringList m_collations;
  QStringList m_engines;
  bool m_hasAllPrivileges = false;
  TServerCaptures m_captures;
  std::unique_ptr<TMySQLDatabases> m_schema;
  QString m_currentDatabase;
  quint64 m_databaseChangesSeen = 0;
  QString m_mysqlTool;
  QString m_mysqldumpTool;
  struct TParts;
  std::unique_ptr<TParts> m_parts;
};
