/*
 * Builds the SQL text of catalog queries, drops, trigger statements and the add-on database's
 * tables and rows; nothing here runs a statement. Names go through QuoteName, and every value goes
 * through the TQuoteValue the caller passes, so one builder serves connections that escape
 * differently. CreateTrigger writes a trigger, and TriggerBodyOfCreate takes the body back out of
 * a printed CREATE TRIGGER. SaveAndSetSqlMode and RestoreSqlMode bracket statements that need
 * another sql_mode. The add-on builders expect the tables made by the Create builders, with
 * AddonTableOptions supplying their closing line.
 */
#include "schema/statements.h"

#include "schema/sql_text.h"

namespace {

// Multi-line statements keep the line ends the journal has always shown.
QString Lines(const QStringList& lines) { return lines.join(QLatin1String("\r\n")); }

// Booleans are sent as the quoted texts 1 and 0, which the server converts for the smallint flag
// columns.
QString Flag(bool on, const TQuoteValue& quote) { return quote(on ? QStringLiteral("1") : QStringLiteral("0")); }

// Wildcards are escaped before quoting, so a table named a_b matches itself and not a1b. The
// escaping backslashes then go through quote like any other character.
QString LikeName(const QString& name, const TQuoteValue& quote) {
  return QLatin1String(" LIKE ") + quote(EscapeLikePattern(name));
}

QString AddonTable(const QString& addonDatabase, const char* table) {
  return QuoteName(addonDatabase, QLatin1String(table));
}

// Each value is quoted on its own and joined with bare commas. An empty list gives empty text,
// leaving nothing between the caller's parentheses.
QString ValueList(const QStringList& values, const TQuoteValue& quote) {
  QStringList quoted;
  quoted.reserve(values.size());
  for (const QString& value : values) quoted.append(quote(value));
  return quoted.join(QLatin1Char(','));
}

}  // namespace

namespace SchemaSql {

QString ShowDatabases() { return QStringLiteral("SHOW DATABASES"); }

QString ShowCharacterSet() { return QStringLiteral("SHOW CHARACTER SET"); }

QString SelectAll(const QString& database, const QString& table) {
  return QLatin1String("SELECT * FROM ") + QuoteName(database, table);
}

// In INFORMATION_SCHEMA.PARAMETERS, ORDINAL_POSITION 0 is a function's return value, so the filter
// keeps only real parameters. The ordering groups each routine's parameters in declaration order.
QString SelectRoutineParameters() {
  return QStringLiteral(
      "SELECT `SPECIFIC_SCHEMA`, `SPECIFIC_NAME`, `ROUTINE_TYPE`, `PARAMETER_MODE`, "
      "`PARAMETER_NAME`, `DTD_IDENTIFIER` FROM `INFORMATION_SCHEMA`.`PARAMETERS` "
      "WHERE `ORDINAL_POSITION` > 0 ORDER BY `SPECIFIC_SCHEMA`, `SPECIFIC_NAME`, "
      "`ORDINAL_POSITION`");
}

QString ShowCreateDatabase(const QString& database) {
  return QLatin1String("SHOW CREATE DATABASE ") + QuoteName(database);
}

QString CreateDatabaseIfNotExists(const QString& database) {
  return QLatin1String("CREATE DATABASE IF NOT EXISTS ") + QuoteName(database);
}

QString ShowTables(const QString& database, bool full) {
  return QLatin1String(full ? "SHOW FULL TABLES FROM " : "SHOW TABLES FROM ") + QuoteName(database);
}

QString ShowTablesLike(const QString& database, bool full, const QString& table, const TQuoteValue& quote) {
  return ShowTables(database, full) + LikeName(table, quote);
}

QString ShowTableStatus(const QString& database) {
  return QLatin1String("SHOW TABLE STATUS FROM ") + QuoteName(database);
}

QString ShowTableStatusLike(const QString& database, const QString& table, const TQuoteValue& quote) {
  return ShowTableStatus(database) + LikeName(table, quote);
}

QString SelectFirstRow(const QString& database, const QString& table) {
  return SelectAll(database, table) + QLatin1String(" LIMIT 1");
}

QString ShowFullFields(const QString& database, const QString& table) {
  return QLatin1String("SHOW FULL FIELDS FROM ") + QuoteName(database, table);
}

QString Describe(const QString& database, const QString& table) {
  return QLatin1String("DESCRIBE ") + QuoteName(database, table);
}

QString ShowIndex(const QString& database, const QString& table) {
  return QLatin1String("SHOW INDEX FROM ") + QuoteName(database, table);
}

QString ShowCreateTable(const QString& database, const QString& table) {
  return QLatin1String("SHOW CREATE TABLE ") + QuoteName(database, table);
}

// Schema and table are compared here as string values, so they go through quote, not QuoteName.
QString SelectColumnDefaults(const QString& database, const QString& table, const TQuoteValue& quote) {
  return QLatin1String(
             "SELECT `TABLE_NAME`, `COLUMN_NAME`, `COLUMN_DEFAULT` FROM `INFORMATION_SCHEMA`.`COLUMNS` "
             "WHERE `TABLE_SCHEMA` = ") +
         quote(database) + QLatin1String(" AND `TABLE_NAME` = ") + quote(table);
}

QString DropTableIfExists(const QString& database, const QString& table) {
  return QLatin1String("DROP TABLE IF EXISTS ") + QuoteName(database, table);
}

QString DropDatabase(const QString& database) { return QLatin1String("DROP DATABASE ") + QuoteName(database); }

QString DropTable(const QString& database, const QString& table) {
  return QLatin1String("DROP TABLE ") + QuoteName(database, table);
}

QString DropViewIfExists(const QString& database, const QString& view) {
  return QLatin1String("DROP VIEW IF EXISTS ") + QuoteName(database, view);
}

QString TruncateTable(const QString& database, const QString& table) {
  return QLatin1String("TRUNCATE TABLE ") + QuoteName(database, table);
}

// ---- triggers -----------------------------------------------------------------------

QString SelectTriggers(const QString& database, const QString& table, const TQuoteValue& quote) {
  // This matches values the same way as SelectColumnDefaults. The table is the one the triggers
  // fire on.
  return QLatin1String("SELECT * FROM `INFORMATION_SCHEMA`.`TRIGGERS` WHERE `EVENT_OBJECT_SCHEMA`=") + quote(database) +
         QLatin1String(" AND `EVENT_OBJECT_TABLE`=") + quote(table);
}

// Splitting at the last @ lets the user part contain @: a@b@h gives user a@b and host h. at <= 0
// covers both a text with no @ and one starting with @, and neither gives a clause.
QString DefinerClause(const QString& userAtHost, const TQuoteValue& quote) {
  const int at = userAtHost.lastIndexOf(QLatin1Char('@'));
  if (at <= 0) return QString();
  return QLatin1String("DEFINER=") + quote(userAtHost.left(at)) + QLatin1Char('@') + quote(userAtHost.mid(at + 1));
}

// Example: database d, table t, trigger g BEFORE INSERT, nameInDatabase and no definer give CREATE
// TRIGGER `d`.`g` BEFORE INSERT ON `d`.`t` FOR EACH ROW, then CRLF, the body and a final CRLF. The
// body goes in verbatim.
QString CreateTrigger(const QString& database, const QString& table, const TStringTrigger& trigger, bool nameInDatabase,
                      bool orReplace, const QString& definerClause) {
  const QString name = nameInDatabase ? QuoteName(database, trigger.Name) : QuoteName(trigger.Name);
  return QLatin1String(orReplace ? "CREATE OR REPLACE " : "CREATE ") +
         (definerClause.isEmpty() ? QString() : definerClause + QLatin1Char(' ')) + QLatin1String("TRIGGER ") + name +
         QLatin1Char(' ') + trigger.Timing + QLatin1Char(' ') + trigger.Event + QLatin1String(" ON ") +
         QuoteName(database, table) + QLatin1String(" FOR EACH ROW \r\n") + trigger.Statement + QLatin1String("\r\n");
}

QString ShowCreateTrigger(const QString& database, const QString& name) {
  return QLatin1String("SHOW CREATE TRIGGER ") + QuoteName(database, name);
}

// The scan runs only until the last three words read are FOR, EACH and ROW; everything after that
// point, minus any order clause, is the body. Example: CREATE DEFINER=`u`@`%` TRIGGER `g` BEFORE
// INSERT ON `t` FOR EACH ROW SET NEW.a=1 gives SET NEW.a=1.
QString TriggerBodyOfCreate(const QString& create) {
  // The words before the body, read one by one; quoted names and comments are skipped
  // whole. The head holds no string literal, so quotes need no mode.
  const int n = static_cast<int>(create.size());
  QStringList words;
  int i = 0;
  // skipQuoted starts with i on the opening quote and leaves i just past the closing one, stepping
  // over doubled quotes. An unclosed name runs i to n.
  const auto skipQuoted = [&](QChar quote) {
    for (++i; i < n; ++i) {
      if (create.at(i) != quote) continue;
      if (i + 1 < n && create.at(i + 1) == quote) {
        ++i;
        continue;
      }
      ++i;
      return;
    }
  };
  while (i < n) {
    const QChar c = create.at(i);
    // Separators between words are dropped, so `u`@`%` reads as two name words.
    if (c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('@') || c == QLatin1Char('=')) {
      ++i;
    } else if (c == QLatin1Char('`') || c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      skipQuoted(c);
      // A placeholder stands in for the quoted text, so a name such as `ROW` cannot complete the
      // FOR EACH ROW check.
      words << QStringLiteral("<name>");
    } else if (create.mid(i, 2) == QLatin1String("/*")) {
      const int end = create.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (create.mid(i, 2) == QLatin1String("--") || c == QLatin1Char('#')) {
      const int end = create.indexOf(QLatin1Char('\n'), i);
      i = end < 0 ? n : end + 1;
    } else {
      int end = i;
      while (end < n && (create.at(end).isLetterOrNumber() || create.at(end) == QLatin1Char('_') ||
                         create.at(end) == QLatin1Char('$')))
        ++end;
      // A character that is neither a word character nor handled above, such as ( or ;, becomes a
      // one-character word, so the scan always advances.
      if (end == i) ++end;
      words << create.mid(i, end - i).toUpper();
      i = end;
      const int count = static_cast<int>(words.size());
      if (count >= 3 && words.at(count - 3) == QLatin1String("FOR") && words.at(count - 2) == QLatin1String("EACH") &&
          words.at(count - 1) == QLatin1String("ROW")) {
        // An order clause names the trigger it follows or precedes.
        int at = i;
        while (at < n && create.at(at).isSpace()) ++at;
        // The keyword counts only when followed by whitespace, so a body starting with FOLLOWSX
        // stays whole. The trigger name after the keyword is skipped whole if quoted, or else up
        // to the next blank, leaving i on the body.
        for (const char* order : {"FOLLOWS", "PRECEDES"}) {
          const QString word = QLatin1String(order);
          if (create.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0 && at + word.size() < n &&
              create.at(at + word.size()).isSpace()) {
            i = at + static_cast<int>(word.size());
            while (i < n && create.at(i).isSpace()) ++i;
            if (i < n && (create.at(i) == QLatin1Char('`') || create.at(i) == QLatin1Char('"')))
              skipQuoted(create.at(i));
            else
              while (i < n && !create.at(i).isSpace()) ++i;
          }
        }
        // The body keeps its own quoting and comments untouched; only outer whitespace is trimmed.
        return create.mid(i).trimmed();
      }
    }
  }
  // This is reached when FOR EACH ROW never appears as three consecutive words.
  return QString();
}

// Example: database d, table t and trigger g give DROP TRIGGER `d`.`g` with nameInDatabase, and
// DROP TRIGGER `t`.`g` without it.
QString DropTrigger(const QString& database, const QString& table, const QString& name, bool nameInDatabase) {
  return QLatin1String("DROP TRIGGER ") + QuoteName(nameInDatabase ? database : table, name);
}

// Both assignments sit in one statement, with the saved copy listed first. The user variable
// belongs to the session, so RestoreSqlMode must follow on the same connection.
QString SaveAndSetSqlMode(const QString& sqlMode, const TQuoteValue& quote) {
  return QLatin1String("SET @wendle_saved_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = ") + quote(sqlMode);
}

QString RestoreSqlMode() { return QStringLiteral("SET SESSION sql_mode = @wendle_saved_sql_mode"); }

// ---- the add-on database ------------------------------------------------------------

QString AddonTableOptions(unsigned long serverVersion) {
  return serverVersion >= 50503 ? QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=utf8mb4")
                                : QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=latin1");
}

// A TEMPORARY table exists only for the connection that made it, so LoadTriggerFile has to run on
// that same connection. Its options are fixed rather than taken from AddonTableOptions.
QString CreateRawTriggersTable(const QString& addonDatabase) {
  return Lines({QLatin1String("CREATE TEMPORARY TABLE IF NOT EXISTS ") + AddonTable(addonDatabase, "raw_triggers"),
                QStringLiteral("("), QStringLiteral("`Desc` text"),
                QStringLiteral(") ENGINE=MyISAM DEFAULT CHARSET=latin1")});
}

// The columns are in the order InsertAddonTrigger supplies its six values, which it sends without
// column names.
QString CreateAddonTriggersTable(const QString& addonDatabase, const QString& tableOptions) {
  return Lines({QLatin1String("CREATE TABLE IF NOT EXISTS ") + AddonTable(addonDatabase, "triggers"),
                QStringLiteral("("), QStringLiteral("`Db_name` char(64),"), QStringLiteral("`Table_name` char(64),"),
                QStringLiteral("`Trigger_name` char(64),"), QStringLiteral("`Trigger_time` enum('BEFORE','AFTER'),"),
                QStringLiteral("`Trigger_event` enum('INSERT','UPDATE','DELETE'),"),
                QStringLiteral("`Trigger_body` text"), tableOptions});
}

// Template_short is the key, so two templates cannot share a short name.
QString CreateTemplatesTable(const QString& addonDatabase, const QString& tableOptions) {
  return Lines({QLatin1String("CREATE TABLE IF NOT EXISTS ") + AddonTable(addonDatabase, "templates"),
                QStringLiteral("("), QStringLiteral("`Template_name` char(64),"),
                QStringLiteral("`Template_short` char(16),"), QStringLiteral("`Template_body` text,"),
                QStringLiteral("PRIMARY KEY  (`Template_short`)"), tableOptions});
}

// The prototypes become quoted ENUM members, so a datatype's From can only be one of them.
QString CreateDatatypesTable(const QString& addonDatabase, const QStringList& prototypes, const QString& tableOptions,
                             const TQuoteValue& quote) {
  return Lines({QLatin1String("CREATE TABLE IF NOT EXISTS ") + AddonTable(addonDatabase, "datatypes"),
                QStringLiteral("("), QStringLiteral("`Type_name` char(32),"),
                QLatin1String("`Type_from` enum(") + ValueList(prototypes, quote) + QLatin1String("),"),
                QStringLiteral("`Type_default` text,"), QStringLiteral("`Type_values` text,"),
                QStringLiteral("`Type_notnull` smallint,"), QStringLiteral("`Type_unsigned` smallint,"),
                QStringLiteral("`Type_zerofill` smallint,"), QStringLiteral("PRIMARY KEY  (`Type_name`)"),
                tableOptions});
}

QString SelectAddonTriggers(const QString& addonDatabase, const QString& database, const QString& table,
                            const TQuoteValue& quote) {
  return SelectAll(addonDatabase, QStringLiteral("triggers")) + QLatin1String(" WHERE `Db_name`=") + quote(database) +
         QLatin1String(" AND `Table_name`=") + quote(table);
}

// VALUES without a column list depends on the triggers table keeping the column order that
// CreateAddonTriggersTable gives it.
QString InsertAddonTrigger(const QString& addonDatabase, const TStringTrigger& t, const TQuoteValue& quote) {
  return QLatin1String("INSERT INTO ") + AddonTable(addonDatabase, "triggers") + QLatin1String(" VALUES(") +
         ValueList({t.Schema, t.Table, t.Name, t.Timing, t.Event, t.Statement}, quote) + QLatin1Char(')');
}

QString DeleteAddonTrigger(const QString& addonDatabase, const QString& database, const QString& table,
                           const QString& name, const TQuoteValue& quote) {
  return QLatin1String("DELETE FROM ") + AddonTable(addonDatabase, "triggers") + QLatin1String(" WHERE `Db_name`=") +
         quote(database) + QLatin1String(" AND `Table_name`=") + quote(table) + QLatin1String(" AND `Trigger_name`=") +
         quote(name);
}

QString SelectDatatype(const QString& addonDatabase, const QString& name, const TQuoteValue& quote) {
  return SelectAll(addonDatabase, QStringLiteral("datatypes")) + QLatin1String(" WHERE `Type_name`=") + quote(name);
}

// Four text values and then three flags match the seven columns of CreateDatatypesTable in order.
QString InsertDatatype(const QString& addonDatabase, const TUserDatatype& d, const TQuoteValue& quote) {
  return QLatin1String("INSERT INTO ") + AddonTable(addonDatabase, "datatypes") + QLatin1String(" VALUES(") +
         ValueList({d.Name, d.From, d.Default, d.Values}, quote) + QLatin1Char(',') +
         QStringList{Flag(d.NotNull, quote), Flag(d.Unsigned, quote), Flag(d.Zerofill, quote)}.join(QLatin1Char(',')) +
         QLatin1Char(')');
}

// Type_name is set from d.Name while the row is found by oldName, so a rename and the other
// changes land in one statement.
QString UpdateDatatype(const QString& addonDatabase, const QString& oldName, const TUserDatatype& d,
                       const TQuoteValue& quote) {
  return QLatin1String("UPDATE ") + AddonTable(addonDatabase, "datatypes") + QLatin1String(" SET `Type_name`=") +
         quote(d.Name) + QLatin1String(", `Type_from`=") + quote(d.From) + QLatin1String(", `Type_default`=") +
         quote(d.Default) + QLatin1String(", `Type_values`=") + quote(d.Values) + QLatin1String(", `Type_notnull`=") +
         Flag(d.NotNull, quote) + QLatin1String(", `Type_unsigned`=") + Flag(d.Unsigned, quote) +
         QLatin1String(", `Type_zerofill`=") + Flag(d.Zerofill, quote) + QLatin1String(" WHERE `Type_name`=") +
         quote(oldName);
}

QString DeleteDatatype(const QString& addonDatabase, const QString& name, const TQuoteValue& quote) {
  return QLatin1String("DELETE FROM ") + AddonTable(addonDatabase, "datatypes") + QLatin1String(" WHERE `Type_name`=") +
         quote(name);
}

QString SelectTemplate(const QString& addonDatabase, const QString& name, const TQuoteValue& quote) {
  return SelectAll(addonDatabase, QStringLiteral("templates")) + QLatin1String(" WHERE `Template_name`=") + quote(name);
}

// The file is named as a quoted value and read by the server, not the client. The field and line
// terminators also go through quote.
QString LoadTriggerFile(const QString& addonDatabase, const QString& file, const TQuoteValue& quote) {
  return QLatin1String("LOAD DATA INFILE ") + quote(file) + QLatin1String(" INTO TABLE ") +
         AddonTable(addonDatabase, "raw_triggers") + QLatin1String(" FIELDS TERMINATED BY ") +
         quote(QString(QChar(0xA6))) + QLatin1String(" LINES TERMINATED BY ") + quote(QStringLiteral("' '"));
}

}  // namespace SchemaSql
