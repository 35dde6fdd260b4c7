#include "schema/addon_database.h"

#include "mysql/mysql_client.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"

namespace {

constexpr unsigned int kErrBadDatabase = 1049;
constexpr unsigned int kErrNoSuchTable = 1146;

const char kNewLine[] = "\r\n";

QString Lines(const QStringList& lines) { return lines.join(QLatin1String(kNewLine)); }

int FlagValue(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString Flag(bool on) { return QuoteValue(on ? QStringLiteral("1") : QStringLiteral("0")); }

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
  static const QStringList names = QStringLiteral(
                                       "TINYINT,SMALLINT,MEDIUMINT,INT,INTEGER,BIGINT,REAL,DOUBLE,FLOAT,DECIMAL,"
                                       "NUMERIC,DATE,TIME,TIMESTAMP,DATETIME,CHAR,VARCHAR,TINYBLOB,BLOB,MEDIUMBLOB,"
                                       "LONGBLOB,TINYTEXT,TEXT,MEDIUMTEXT,LONGTEXT,ENUM,SET")
                                       .split(QLatin1Char(','));
  return names;
}

TRawTrigger ParseRawTrigger(const QString& input) {
  TRawTrigger t;
  QString text = input;
  if (text.contains(QLatin1String("TYPE=TRIGGERS "))) text += QLatin1Char('\'');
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
  if (tick2 < 0) return t;
  t.Name = text.mid(tick1 + 1, tick2 - tick1 - 1);
  // Timing and event are the words between the name and the table.
  const QString words = text.mid(tick2 + 1, tick3 < 0 ? -1 : tick3 - tick2 - 1).toUpper();
  t.Timing = words.contains(QLatin1String("BEFORE")) ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
  t.Event = words.contains(QLatin1String("INSERT"))   ? QStringLiteral("INSERT")
            : words.contains(QLatin1String("DELETE")) ? QStringLiteral("DELETE")
                                                      : QStringLiteral("UPDATE");
  if (tick3 < 0) return t;
  const QString rest = text.mid(tick3);
  const int forAt = rest.indexOf(QLatin1String(" FOR "), 0, Qt::CaseInsensitive);
  if (forAt >= 0) SplitTableName(rest.left(forAt), &t.Database, &t.Table);
  const int row = text.indexOf(QLatin1String(" ROW"), 0, Qt::CaseInsensitive);
  if (row >= 0) t.Body = text.mid(row + 4).trimmed();
  return t;
}

TAddonDatabase::TAddonDatabase(TMySQLDatabases& model) : m_model(model), m_name(model.AddonDatabaseName) {}

QString TAddonDatabase::Table(const char* name) const { return QuoteName(m_name, QLatin1String(name)); }

QString TAddonDatabase::TableOptions() const {
  // Names and bodies are the user's text: keep every character where the server can.
  const TMysqlClient* client = m_model.Client();
  const bool utf8mb4 = client && client->ServerVersionNumber() >= 50503;
  return utf8mb4 ? QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=utf8mb4")
                 : QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=latin1");
}

bool TAddonDatabase::SetupAddonDatabase() {
  if (!m_model.Run(QLatin1String("CREATE DATABASE IF NOT EXISTS ") + QuoteName(m_name))) return false;
  if (m_model.VersionClass == 3) {
    if (!m_model.Run(QLatin1String("DROP TABLE IF EXISTS ") + Table("raw_triggers"))) return false;
    if (!m_model.Run(Lines({QLatin1String("CREATE TEMPORARY TABLE IF NOT EXISTS ") + Table("raw_triggers"),
                            QStringLiteral("("), QStringLiteral("`Desc` text"),
                            QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=latin1")})))
      return false;
    if (!m_model.Run(Lines({QLatin1String("CREATE TABLE IF NOT EXISTS ") + Table("triggers"), QStringLiteral("("),
                            QStringLiteral("`Db_name` char(64),"), QStringLiteral("`Table_name` char(64),"),
                            QStringLiteral("`Trigger_name` char(64),"),
                            QStringLiteral("`Trigger_time` enum('BEFORE','AFTER'),"),
                            QStringLiteral("`Trigger_event` enum('INSERT','UPDATE','DELETE'),"),
                            QStringLiteral("`Trigger_body` text"), TableOptions()})))
      return false;
    if (!m_model.Run(QLatin1String("TRUNCATE TABLE ") + Table("triggers"))) return false;
  }
  return EnsureStore();
}

bool TAddonDatabase::EnsureStore() {
  if (!m_model.Run(QLatin1String("CREATE DATABASE IF NOT EXISTS ") + QuoteName(m_name))) return false;
  if (!m_model.Run(Lines({QLatin1String("CREATE TABLE IF NOT EXISTS ") + Table("templates"), QStringLiteral("("),
                          QStringLiteral("`Template_name` char(64),"), QStringLiteral("`Template_short` char(16),"),
                          QStringLiteral("`Template_body` text,"), QStringLiteral("PRIMARY KEY  (`Template_short`)"),
                          TableOptions()})))
    return false;
  QStringList prototypes;
  for (const QString& name : DatatypePrototypes()) prototypes.append(QuoteValue(name));
  return m_model.Run(Lines({QLatin1String("CREATE TABLE IF NOT EXISTS ") + Table("datatypes"), QStringLiteral("("),
                            QStringLiteral("`Type_name` char(32),"),
                            QLatin1String("`Type_from` enum(") + prototypes.join(QLatin1Char(',')) + QLatin1String("),"),
                            QStringLiteral("`Type_default` text,"), QStringLiteral("`Type_values` text,"),
                            QStringLiteral("`Type_notnull` smallint,"), QStringLiteral("`Type_unsigned` smallint,"),
                            QStringLiteral("`Type_zerofill` smallint,"), QStringLiteral("PRIMARY KEY  (`Type_name`)"),
                            TableOptions()}));
}

bool TAddonDatabase::Read(const QString& sql, std::unique_ptr<TMysqlResult>* result) {
  if (m_model.Run(sql, result)) return true;
  const unsigned int number = m_model.LastErrorNumber();
  if (number != kErrBadDatabase && number != kErrNoSuchTable) return false;
  m_model.SetLastError(QString());
  return true;  // nothing stored yet
}

// ---- datatypes ----------------------------------------------------------------------

bool TAddonDatabase::ReadDatatypes(QList<TUserDatatype>* datatypes) {
  datatypes->clear();
  std::unique_ptr<TMysqlResult> result;
  if (!Read(QLatin1String("SELECT * FROM ") + Table("datatypes"), &result)) return false;
  if (result)
    for (; !result->Eof(); result->Next()) datatypes->append(DatatypeOfRow(*result));
  return true;
}

bool TAddonDatabase::ReadDatatype(const QString& name, TUserDatatype* datatype) {
  std::unique_ptr<TMysqlResult> result;
  if (!Read(QLatin1String("SELECT * FROM ") + Table("datatypes") + QLatin1String(" WHERE `Type_name`=") +
                QuoteValue(name),
            &result) ||
      !result || result->Eof())
    return false;
  *datatype = DatatypeOfRow(*result);
  return true;
}

QString TAddonDatabase::DatatypeInsertText(const TUserDatatype& d) const {
  return QLatin1String("INSERT INTO ") + Table("datatypes") + QLatin1String(" VALUES(") +
         QStringList{QuoteValue(d.Name), QuoteValue(d.From), QuoteValue(d.Default), QuoteValue(d.Values),
                     Flag(d.NotNull), Flag(d.Unsigned), Flag(d.Zerofill)}
             .join(QLatin1Char(',')) +
         QLatin1Char(')');
}

QString TAddonDatabase::DatatypeDeleteText(const QString& name) const {
  return QLatin1String("DELETE FROM ") + Table("datatypes") + QLatin1String(" WHERE `Type_name`=") +
         QuoteValue(name);
}

bool TAddonDatabase::AddDatatype(const TUserDatatype& datatype) {
  return EnsureStore() && m_model.Run(DatatypeInsertText(datatype));
}

bool TAddonDatabase::ChangeDatatype(const QString& oldName, const TUserDatatype& d) {
  if (!EnsureStore()) return false;
  TUserDatatype existing;
  if (!ReadDatatype(oldName, &existing)) {
    if (!m_model.LastError().isEmpty()) return false;
    return m_model.Run(DatatypeInsertText(d));
  }
  return m_model.Run(QLatin1String("UPDATE ") + Table("datatypes") + QLatin1String(" SET `Type_name`=") +
                     QuoteValue(d.Name) + QLatin1String(", `Type_from`=") + QuoteValue(d.From) +
                     QLatin1String(", `Type_default`=") + QuoteValue(d.Default) + QLatin1String(", `Type_values`=") +
                     QuoteValue(d.Values) + QLatin1String(", `Type_notnull`=") + Flag(d.NotNull) +
                     QLatin1String(", `Type_unsigned`=") + Flag(d.Unsigned) + QLatin1String(", `Type_zerofill`=") +
                     Flag(d.Zerofill) + QLatin1String(" WHERE `Type_name`=") + QuoteValue(oldName));
}

bool TAddonDatabase::DeleteDatatype(const QString& name) { return m_model.Run(DatatypeDeleteText(name)); }

// ---- templates ----------------------------------------------------------------------

bool TAddonDatabase::ReadTemplates(QList<TSqlTemplate>* templates) {
  templates->clear();
  std::unique_ptr<TMysqlResult> result;
  if (!Read(QLatin1String("SELECT * FROM ") + Table("templates"), &result)) return false;
  if (result)
    for (; !result->Eof(); result->Next())
      templates->append({result->Value(QStringLiteral("Template_name")), result->Value(QStringLiteral("Template_short")),
                         result->Value(QStringLiteral("Template_body"))});
  return true;
}

bool TAddonDatabase::ReadTemplate(const QString& name, TNameValues* row) {
  std::unique_ptr<TMysqlResult> result;
  if (!Read(QLatin1String("SELECT * FROM ") + Table("templates") + QLatin1String(" WHERE `Template_name`=") +
                QuoteValue(name),
            &result) ||
      !result || result->Eof())
    return false;
  *row = RowNameValues(*result);
  return true;
}

// ---- trigger files (servers without the triggers view) ------------------------------

bool TAddonDatabase::LoadTriggerFile(const TMySQLTable& table, const QString& dataDirectory, QStringList* journal) {
  if (m_model.VersionClass != 3 || m_model.TriggersViewSupported || m_triggerFilesStopped) return false;
  // The names become part of a path on the server: they may not lead elsewhere.
  for (const QString& part : {table.DatabaseName, table.TableName})
    if (part.isEmpty() || part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\')) ||
        part.contains(QLatin1String("..")))
      return false;
  const QChar separator = dataDirectory.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
  QString folder = dataDirectory;
  if (!folder.isEmpty() && !folder.endsWith(separator)) folder += separator;
  const QString file = folder + table.DatabaseName + separator + table.TableName + QLatin1String(".TRG");
  const QString sql = QLatin1String("LOAD DATA INFILE ") + QuoteValue(file) + QLatin1String(" INTO TABLE ") +
                      Table("raw_triggers") + QLatin1String(" FIELDS TERMINATED BY ") +
                      QuoteValue(QString(QChar(0xA6))) + QLatin1String(" LINES TERMINATED BY ") +
                      QuoteValue(QStringLiteral("' '"));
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
  if (!m_model.Run(QLatin1String("SELECT * FROM ") + Table("raw_triggers"), &result)) return false;
  QStringList texts;
  if (result)
    for (; !result->Eof(); result->Next()) texts.append(result->Value(0));
  result.reset();
  bool ok = true;
  for (const QString& text : texts) {
    const TRawTrigger t = ParseRawTrigger(text);
    ok = m_model.Run(QLatin1String("INSERT INTO ") + Table("triggers") + QLatin1String(" VALUES(") +
                     QStringList{QuoteValue(t.Database), QuoteValue(t.Table), QuoteValue(t.Name), QuoteValue(t.Timing),
                                 QuoteValue(t.Event), QuoteValue(t.Body)}
                         .join(QLatin1Char(',')) +
                     QLatin1Char(')')) &&
         ok;
  }
  return ok;
}
