/*
 * Keeps the add-on database of one connection: user datatypes, SQL templates and, on version class
 * 3 servers, trigger records taken from the servers' .TRG files. Each statement goes through the
 * schema model, which runs it, reports errors and remembers which databases exist on the server.
 * EnsureStore creates the database and its tables before anything is written. Reads skip the
 * server entirely while the model says the database is absent, and they count an unknown database
 * or table as an empty store. LoadTriggerFile fills raw_triggers with trigger text;
 * ImportRawTriggers then parses each row into the triggers table.
 */
#include "schema/addon_database.h"

#include "mysql/mysql_client.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"
#include "schema/statements.h"

namespace {

// Server error numbers for an unknown database and a missing table; Read counts them as "nothing
// stored yet".
constexpr unsigned int kErrBadDatabase = 1049;
constexpr unsigned int kErrNoSuchTable = 1146;

// Text that is not a whole number counts as 0: " 1 " gives 1, "yes" gives 0.
int FlagValue(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

TUserDatatype DatatypeOfRow(const TMysqlResult& result) {
  TUserDatatype d;
  d.Name = result.Value(QStringLiteral("Type_name"));
  d.From = result.Value(QStringLiteral("Type_from"));
  d.Default = result.Value(QStringLiteral("Type_default"));
  d.Values = result.Value(QStringLiteral("Type_values"));
  d.NotNull = FlagValue(result.Value(QStringLiteral("Type_notnull"))) != 0;
  d.Unsigned = FlagValue(result.Value(QStringLiteral("Type_unsigned"))) != 0;
  d.Zerofill = FlagValue(result.Value(QStringLiteral("Type_zerofill"))) != 0;
  return d;
}

// "`a`.`b`" without backticks, split at its dot.
void SplitTableName(const QString& text, QString* database, QString* table) {
  // Backticks are removed before splitting at the first dot: "`db`.`t`" gives "db" and "t".
  // Without a dot, the database is cleared and the whole text is the table.
  const QString plain = QString(text).remove(QLatin1Char('`')).trimmed();
  const int dot = plain.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    *database = plain.left(dot);
    *table = plain.mid(dot + 1);
  } else {
    database->clear();
    *table = plain;
  }
}

}  // namespace

const QStringList& TAddonDatabase::DatatypePrototypes() {
  // Built once on first use and shared by every instance.
  static const QStringList names = QStringLiteral(
                                       "TINYINT,SMALLINT,MEDIUMINT,INT,INTEGER,BIGINT,REAL,DOUBLE,FLOAT,DECIMAL,"
                                       "NUMERIC,DATE,TIME,TIMESTAMP,DATETIME,CHAR,VARCHAR,TINYBLOB,BLOB,MEDIUMBLOB,"
                                       "LONGBLOB,TINYTEXT,TEXT,MEDIUMTEXT,LONGTEXT,ENUM,SET")
                                       .split(QLatin1Char(','));
  return names;
}

// Pulls the name, timing, event, table and body out of one stored trigger text. Parts it cannot
// find keep their defaults in the returned record.
TRawTrigger ParseRawTrigger(const QString& input) {
  TRawTrigger t;
  QString text = input;
  // Text with TYPE=TRIGGERS gets a closing quote appended, so the quote strip below has one to
  // chop.
  if (text.contains(QLatin1String("TYPE=TRIGGERS "))) text += QLatin1Char('\'');
  // The definer clause is removed up to the TRIGGER keyword, because its own backticked names
  // would otherwise be taken as the trigger name.
  const int definer = text.indexOf(QLatin1String("DEFINER"));
  if (definer >= 0) {
    const int trigger = text.indexOf(QLatin1String("TRIGGER "), definer, Qt::CaseInsensitive);
    if (trigger >= 0) text.remove(definer, trigger - definer);
  }
  const int quote = text.indexOf(QLatin1Char('\''));
  if (quote >= 0) {
    text = text.mid(quote + 1).trimmed();
    if (text.endsWith(QLatin1Char('\''))) text.chop(1);
  }
  const int tick1 = text.indexOf(QLatin1Char('`'));
  const int tick2 = tick1 >= 0 ? text.indexOf(QLatin1Char('`'), tick1 + 1) : -1;
  const int tick3 = tick2 >= 0 ? text.indexOf(QLatin1Char('`'), tick2 + 1) : -1;
  // Fewer than two backticks means no name can be found, so the record stays empty.
  if (tick2 < 0) return t;
  t.Name = text.mid(tick1 + 1, tick2 - tick1 - 1);
  // Timing and event are the words between the name and the table.
  const QString words = text.mid(tick2 + 1, tick3 < 0 ? -1 : tick3 - tick2 - 1).toUpper();
  // Timing defaults to AFTER and the event to UPDATE. "BEFORE INSERT ON" gives BEFORE and INSERT.
  t.Timing = words.contains(QLatin1String("BEFORE")) ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
  t.Event = words.contains(QLatin1String("INSERT"))   ? QStringLiteral("INSERT")
            : words.contains(QLatin1String("DELETE")) ? QStringLiteral("DELETE")
                                                      : QStringLiteral("UPDATE");
  if (tick3 < 0) return t;
  const QString rest = text.mid(tick3);
  const int forAt = rest.indexOf(QLatin1String(" FOR "), 0, Qt::CaseInsensitive);
  // From the third backtick up to " FOR " lies the table, for example "`db`.`t` FOR EACH ROW"
  // gives db and t.
  if (forAt >= 0) SplitTableName(rest.left(forAt), &t.Database, &t.Table);
  const int row = text.indexOf(QLatin1String(" ROW"), 0, Qt::CaseInsensitive);
  // Skips the four characters of " ROW"; what follows is the body.
  if (row >= 0) t.Body = text.mid(row + 4).trimmed();
  return t;
}

TAddonDatabase::TAddonDatabase(TMySQLDatabases& model) : m_model(model), m_name(model.AddonDatabaseName) {}

QString TAddonDatabase::TableOptions() const {
  // Names and bodies are the user's text: keep every character where the server can.
  const TMysqlClient* client = m_model.Client();
  // Without a client, version 0 is passed on.
  return SchemaSql::AddonTableOptions(client ? client->ServerVersionNumber() : 0);
}

bool TAddonDatabase::SetupAddonDatabase() {
  if (!m_model.Run(SchemaSql::CreateDatabaseIfNotExists(m_name))) return false;
  m_model.NoteServerDatabase(m_name);
  // On version class 3 servers, raw_triggers is dropped and created again empty, and the triggers
  // table is created and emptied. Then EnsureStore runs; the first failing statement stops the
  // setup.
  if (m_model.VersionClass == 3) {
    if (!m_model.Run(SchemaSql::DropTableIfExists(m_name, QStringLiteral("raw_triggers")))) return false;
    if (!m_model.Run(SchemaSql::CreateRawTriggersTable(m_name))) return false;
    if (!m_model.Run(SchemaSql::CreateAddonTriggersTable(m_name, TableOptions()))) return false;
    if (!m_model.Run(SchemaSql::TruncateTable(m_name, QStringLiteral("triggers")))) return false;
  }
  return EnsureStore();
}

bool TAddonDatabase::EnsureStore() {
  if (!m_model.Run(SchemaSql::CreateDatabaseIfNotExists(m_name))) return false;
  // Noting the database in the model makes later Read calls go to the server instead of returning
  // no rows.
  m_model.NoteServerDatabase(m_name);
  if (!m_model.Run(SchemaSql::CreateTemplatesTable(m_name, TableOptions()))) return false;
  return m_model.Run(SchemaSql::CreateDatatypesTable(m_name, DatatypePrototypes(), TableOptions(), m_model.Quoter()));
}

bool TAddonDatabase::Read(const QString& sql, std::unique_ptr<TMysqlResult>* result) {
  // Most servers never get the add-on database: when the model's database list says it
  // is not there, nothing is asked (the server would only refuse the read each time).
  if (m_model.ServerHasDatabase(m_name) == false) {
    // A null result with true means no rows; every caller checks the pointer before reading.
    if (result) result->reset();
    return true;
  }
  if (m_model.Run(sql, result)) return true;
  const unsigned int number = m_model.LastErrorNumber();
  if (number != kErrBadDatabase && number != kErrNoSuchTable) return false;
  // The error is cleared so that callers testing LastError, such as ChangeDatatype, see success.
  m_model.SetLastError(QString());
  return true;  // nothing stored yet
}

// ---- datatypes ----------------------------------------------------------------------

bool TAddonDatabase::ReadDatatypes(QList<TUserDatatype>* datatypes) {
  // Cleared first, so a failed read leaves an empty list.
  datatypes->clear();
  std::unique_ptr<TMysqlResult> result;
  if (!Read(SchemaSql::SelectAll(m_name, QStringLiteral("datatypes")), &result)) return false;
  if (result)
    for (; !result->Eof(); result->Next()) datatypes->append(DatatypeOfRow(*result));
  return true;
}

bool TAddonDatabase::ReadDatatype(const QString& name, TUserDatatype* datatype) {
  std::unique_ptr<TMysqlResult> result;
  // False covers a failed read, no result and no matching row alike; callers tell these apart by
  // the model's last error.
  if (!Read(SchemaSql::SelectDatatype(m_name, name, m_model.Quoter()), &result) || !result || result->Eof())
    return false;
  *datatype = DatatypeOfRow(*result);
  return true;
}

QString TAddonDatabase::DatatypeInsertText(const TUserDatatype& d) const {
  return SchemaSql::InsertDatatype(m_name, d, m_model.Quoter());
}

QString TAddonDatabase::DatatypeDeleteText(const QString& name) const {
  return SchemaSql::DeleteDatatype(m_name, name, m_model.Quoter());
}

bool TAddonDatabase::AddDatatype(const TUserDatatype& datatype) {
  return EnsureStore() && m_model.Run(DatatypeInsertText(datatype));
}

bool TAddonDatabase::ChangeDatatype(const QString& oldName, const TUserDatatype& d) {
  if (!EnsureStore()) return false;
  TUserDatatype existing;
  // A missing old name with no error is stored as a new datatype; an existing one is updated under
  // its old name.
  if (!ReadDatatype(oldName, &existing)) {
    if (!m_model.LastError().isEmpty()) return false;
    return m_model.Run(DatatypeInsertText(d));
  }
  return m_model.Run(SchemaSql::UpdateDatatype(m_name, oldName, d, m_model.Quoter()));
}

// Unlike adding, deleting does not create the store first.
bool TAddonDatabase::DeleteDatatype(const QString& name) { return m_model.Run(DatatypeDeleteText(name)); }

// ---- templates ----------------------------------------------------------------------

bool TAddonDatabase::ReadTemplates(QList<TSqlTemplate>* templates) {
  templates->clear();
  std::unique_ptr<TMysqlResult> result;
  if (!Read(SchemaSql::SelectAll(m_name, QStringLiteral("templates")), &result)) return false;
  if (result)
    for (; !result->Eof(); result->Next())
      templates->append({result->Value(QStringLiteral("Template_name")),
                         result->Value(QStringLiteral("Template_short")),
                         result->Value(QStringLiteral("Template_body"))});
  return true;
}

bool TAddonDatabase::ReadTemplate(const QString& name, TNameValues* row) {
  std::unique_ptr<TMysqlResult> result;
  if (!Read(SchemaSql::SelectTemplate(m_name, name, m_model.Quoter()), &result) || !result || result->Eof())
    return false;
  *row = RowNameValues(*result);
  return true;
}

// ---- trigger files (servers without the triggers view) ------------------------------

bool TAddonDatabase::LoadTriggerFile(const TMySQLTable& table, const QString& dataDirectory, QStringList* journal) {
  // False means no load was tried: wrong version class, the server has the triggers view, or an
  // earlier failure stopped trigger files for this object.
  if (m_model.VersionClass != 3 || m_model.TriggersViewSupported || m_triggerFilesStopped) return false;
  // The names become part of a path on the server: they may not lead elsewhere.
  for (const QString& part : {table.DatabaseName, table.TableName})
    if (part.isEmpty() || part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\')) ||
        part.contains(QLatin1String("..")))
      return false;
  // The data directory's own separator is used: "C:\data" becomes "C:\data\db\t.TRG".
  const QChar separator = dataDirectory.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
  QString folder = dataDirectory;
  if (!folder.isEmpty() && !folder.endsWith(separator)) folder += separator;
  const QString file = folder + table.DatabaseName + separator + table.TableName + QLatin1String(".TRG");
  const QString sql = SchemaSql::LoadTriggerFile(m_name, file, m_model.Quoter());
  // An error numbered 1000 or above sets the stop flag. From then on, every later call for any
  // table returns false at once. The function still returns true for this table.
  if (!m_model.Run(sql) && m_model.LastErrorNumber() >= 1000) {
    if (journal) {
      journal->append(QLatin1String("SQL Query: ") + sql);
      journal->append(QStringLiteral("SQL Error #%1: %2").arg(m_model.LastErrorNumber()).arg(m_model.LastError()));
      journal->append(QStringLiteral("Triggers for table \"%1\" not available.").arg(table.TableName));
      journal->append(QStringLiteral("We do not try loading triggers for remaining tables in \"%1\" to avoid slow "
                                     "LOAD DATA INFILE queries")
                          .arg(table.DatabaseName));
    }
    m_triggerFilesStopped = true;
  }
  return true;
}

bool TAddonDatabase::ImportRawTriggers() {
  if (m_model.VersionClass != 3) return false;
  std::unique_ptr<TMysqlResult> result;
  if (!m_model.Run(SchemaSql::SelectAll(m_name, QStringLiteral("raw_triggers")), &result)) return false;
  QStringList texts;
  if (result)
    for (; !result->Eof(); result->Next()) texts.append(result->Value(0));
  // Every row's text is collected and the result released before any insert runs.
  result.reset();
  bool ok = true;
  for (const QString& text : texts) {
    const TRawTrigger t = ParseRawTrigger(text);
    const TStringTrigger record{.Name = t.Name,
                                .Schema = t.Database,
                                .Table = t.Table,
                                .Event = t.Event,
                                .Timing = t.Timing,
                                .Statement = t.Body,
                                .SqlMode = {},
                                .Definer = {}};
    // Run comes first in the expression, so each trigger is inserted even after a failure. The
    // result is false if any insert failed.
    ok = m_model.Run(SchemaSql::InsertAddonTrigger(m_name, record, m_model.Quoter())) && ok;
  }
  return ok;
}
