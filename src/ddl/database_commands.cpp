/*
 * Carries out the database and table structure commands of the main window. Each command takes the
 * current database or table from the host and returns at once when the session is not connected.
 * It then asks through a dialog, builds SQL with the DdlSql and SchemaSql helpers and runs it
 * through RunStructure or Send on the session's statement flow. Afterwards it has the host rebuild
 * the tree or refresh the changed object. The workbench receives journal lines and errors, and in
 * SQL-only paths the script goes into the SQL editor instead.
 */
#include "ddl/database_commands.h"

#include <QMap>

#include "core/catalog.h"
#include "core/session.h"
#include "core/workbench.h"
#include "ddl/confirm_dialog.h"
#include "ddl/copy_table_dialog.h"
#include "ddl/database_dialog.h"
#include "ddl/database_statements.h"
#include "ddl/move_table_dialog.h"
#include "ddl/rename_dialog.h"
#include "ddl/structure_flow.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/statements.h"

namespace {

// "views: a, b; procedures: p" from kind and name pairs, kinds in the order met.
QString ObjectList(const QList<std::pair<QString, QString>>& objects) {
  // The map alone would sort kinds alphabetically, so kinds keeps the order first met. For
  // example, (VIEW v1), (PROCEDURE p), (VIEW v2) gives "views: v1, v2; procedures: p".
  QStringList kinds;
  QMap<QString, QStringList> names;
  for (const auto& [kind, name] : objects) {
    const QString word = kind.toLower() + QLatin1Char('s');
    if (!kinds.contains(word)) kinds << word;
    names[word] << name;
  }
  QStringList parts;
  for (const QString& kind : kinds) parts << kind + QStringLiteral(": ") + names[kind].join(QStringLiteral(", "));
  return parts.join(QStringLiteral("; "));
}

// Empty lists read as "none" in the rename reports.
QString Listed(const QStringList& names) {
  return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

}  // namespace

TDatabaseCommands::TDatabaseCommands(TSession* session, TWorkbench* workbench, TDatabaseHost* host, QObject* parent)
    : QObject(parent), m_session(session), m_workbench(workbench), m_host(host) {}

// Empty when the session has no schema model.
QStringList TDatabaseCommands::DatabaseNames() const {
  QStringList names;
  if (const TMySQLDatabases* schema = m_session->Schema())
    for (int i = 0; i < schema->Count(); ++i) names << schema->Items(i)->DatabaseName;
  return names;
}

QStringList TDatabaseCommands::TableNames(const TMySQLDatabase* database) const {
  QStringList names;
  if (database)
    for (int i = 0; i < database->Count(); ++i) names << database->Items(i)->TableName;
  return names;
}

void TDatabaseCommands::Tell(const QString& message) {
  // Where the tables are after a refusal or a stop is for the user to see at once, and
  // to find again in the journal.
  m_workbench->Journal(message);
  m_workbench->ShowError(message);
}

// Returns false without running anything when disconnected; affectedRows and error then keep what
// the caller put in them.
bool TDatabaseCommands::Send(const QString& sql, const QString& successLine, quint64* affectedRows, TSqlError* error) {
  if (!m_session->IsConnected()) return false;
  TStatementOptions options;
  options.successLine = successLine;
  const TStatementResult result = m_session->Flow()->Run(sql, options);
  if (affectedRows) *affectedRows = result.affectedRows;
  if (error) *error = result.error;
  return result.ok();
}

bool TDatabaseCommands::ReadObjects(const QString& database, QList<TObject>* objects) {
  // Cleared first, so a false return leaves an empty list.
  objects->clear();
  // Servers before 5.0 have no INFORMATION_SCHEMA, and no views, routines, triggers or
  // events either: their tables are all there is.
  const bool full = m_session->VersionClass() == 3;
  const QString sql =
      full ? DdlSql::SelectDatabaseObjects(database, [this](const QString& v) { return m_session->QuoteValue(v); })
           : SchemaSql::ShowTables(database, false);
  TStatementOptions options;
  options.journal = true;
  TStatementResult result = m_session->Flow()->Run(sql, options);
  if (!result.ok()) return false;
  // The full query yields a kind and a name per row; SHOW TABLES yields only names, all tagged
  // TABLE.
  for (; result.rows && !result.rows->Eof(); result.rows->Next())
    objects->append(full ? TObject{result.rows->Value(0), result.rows->Value(1)}
                         : TObject{QStringLiteral("TABLE"), result.rows->Value(0)});
  return true;
}

// ---- databases ------------------------------------------------------------------------

void TDatabaseCommands::CreateDatabase() { AskCreateDatabase(); }

// Returns the name when RunStructure reports success, otherwise empty.
QString TDatabaseCommands::AskCreateDatabase() {
  if (!m_session->IsConnected()) return {};
  const int versionClass = m_session->VersionClass();
  // The third argument is true only for version classes 2 and 3.
  TfrmCreateDatabase dialog(m_session->Charsets(), m_session->Collations(), versionClass == 2 || versionClass == 3,
                            m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptCreateDatabase"));
  // A name the server refuses opens the dialog again with everything typed.
  while (dialog.exec() == QDialog::Accepted) {
    const QString name = dialog.DatabaseName();
    if (RunStructure(*m_session, *m_workbench, {DdlSql::CreateDatabase(name, dialog.Options())}, dialog.DoNotExecute(),
                     QStringLiteral(">Database ") + name + QStringLiteral(" created"))) {
      m_host->RebuildTree(name);
      return name;
    }
    // With "Do not execute" ticked, a false result ends the loop instead of reopening the dialog.
    if (dialog.DoNotExecute()) return {};
  }
  return {};
}

void TDatabaseCommands::DatabaseProperties() {
  const TMySQLDatabase* database = m_host->CurrentDatabase();
  if (!m_session->IsConnected() || !database) return;
  const QString name = database->DatabaseName;
  QString charset;
  QString collation;
  // Starts from the model's values, which stay when the server read below fails or returns no row.
  database->CharsetAndCollation(&charset, &collation);
  // What the server says now wins over what the model read when the tree was built.
  if (m_session->VersionClass() == 3) {
    TStatementResult read = m_session->Flow()->Read(
        DdlSql::SelectDatabaseDefaults(name, [this](const QString& v) { return m_session->QuoteValue(v); }));
    if (read.ok() && read.rows && !read.rows->Eof()) {
      charset = read.rows->Value(0);
      collation = read.rows->Value(1);
    }
  }
  // Here the third argument is always true, unlike when creating.
  TfrmCreateDatabase dialog(m_session->Charsets(), m_session->Collations(), true, m_host->DialogParent());
  dialog.ShowProperties(name, charset, collation);
  while (dialog.exec() == QDialog::Accepted) {
    const DdlSql::TDatabaseOptions options = dialog.Options();
    // Without a character set or collation there is nothing to change.
    if (DdlSql::DatabaseOptionsClause(options).isEmpty()) return;
    if (RunStructure(*m_session, *m_workbench, {DdlSql::AlterDatabase(name, options)}, dialog.DoNotExecute(),
                     QStringLiteral(">Database ") + name + QStringLiteral(" modified"))) {
      m_host->RebuildTree(name);
      return;
    }
    if (dialog.DoNotExecute()) return;
  }
}

// MySQL has no statement that renames a database. This command creates the new database, moves
// each table into it with RENAME TABLE, and drops the old one only once it is empty.
void TDatabaseCommands::RenameDatabase() {
  const TMySQLDatabase* database = m_host->CurrentDatabase();
  if (!m_session->IsConnected() || !database) return;
  const QString oldName = database->DatabaseName;
  bool sqlOnly = false;
  QString newName;
  // AskNewName gets the existing database names; a false return ends the command.
  if (!AskNewName(m_host->DialogParent(), Catalog::Text("cptDatabase"), &sqlOnly, &newName, oldName, DatabaseNames()))
    return;

  // What the database holds decides whether it can move at all: only tables move with
  // their data in one step each; the rest would have to be rebuilt by hand.
  QList<TObject> objects;
  // A failed read ends the command before anything is created.
  if (!ReadObjects(oldName, &objects)) return;
  QStringList tables;
  QList<std::pair<QString, QString>> others;
  for (const TObject& object : objects) {
    if (object.kind == QLatin1String("TABLE"))
      tables << object.name;
    else
      others.append({object.kind, object.name});
  }
  // Only TABLE rows can move, so any other kind reported by ReadObjects refuses the whole rename.
  if (!others.isEmpty()) {
    Tell(QStringLiteral("The database ") + oldName +
         QStringLiteral(" was not renamed: it holds objects that cannot move with its tables (") + ObjectList(others) +
         QStringLiteral("). Move or drop them first. Nothing was changed."));
    return;
  }

  DdlSql::TDatabaseOptions options;
  // On class 3 the new database gets the old one's character set and collation, and if they cannot
  // be read the rename stops. On other classes the options stay empty.
  if (m_session->VersionClass() == 3) {
    TStatementResult read = m_session->Flow()->Read(
        DdlSql::SelectDatabaseDefaults(oldName, [this](const QString& v) { return m_session->QuoteValue(v); }));
    if (!read.ok() || !read.rows || read.rows->Eof()) {
      Tell(QStringLiteral("The character set of the database ") + oldName +
           QStringLiteral(" could not be read; nothing was changed."));
      return;
    }
    options.charset = read.rows->Value(0);
    options.collation = read.rows->Value(1);
  }

  // SQL only: the whole script goes to the editor and nothing is sent.
  if (sqlOnly) {
    m_workbench->PutIntoSqlEditor(
        DdlSql::RenameDatabaseScript(oldName, newName, options, tables).join(QLatin1Char('\n')));
    return;
  }

  // If creating the new database fails, no table has moved yet.
  if (!Send(DdlSql::CreateDatabase(newName, options), QString())) return;
  QStringList moved;
  for (int i = 0; i < tables.size(); ++i) {
    const QString& table = tables[i];
    TSqlError error;
    if (Send(DdlSql::RenameTable(oldName, table, newName, table), QString(), nullptr, &error)) {
      moved << table;
      continue;
    }
    // Each RENAME TABLE moves one table whole or not at all: say where each one is. A
    // connection lost on the way leaves open which of the two has this one (also when
    // the window has connected again meanwhile).
    const bool lost = IsConnectionLossError(error.number) || !m_session->IsConnected();
    // For example, with tables a, b, c failing at b, moved is "a" and still-old is "b, c". After a
    // connection loss, b is left out of both lists and named in the extra sentence instead.
    QStringList stillOld = tables.mid(i + 1);
    if (!lost) stillOld.prepend(table);
    QString message = QStringLiteral("Renaming the database ") + oldName + QStringLiteral(" to ") + newName +
                      QStringLiteral(" stopped at the table ") + table + QStringLiteral(". Moved to ") + newName +
                      QStringLiteral(": ") + Listed(moved) + QStringLiteral(". Still in ") + oldName +
                      QStringLiteral(": ") + Listed(stillOld) + QLatin1Char('.');
    if (lost)
      message += QStringLiteral(" The connection ended while ") + table +
                 QStringLiteral(" was being moved: it is whole in one of the two databases.");
    message += QStringLiteral(" Both databases were kept; nothing was dropped.");
    Tell(message);
    // The tree is rebuilt only when the failure was not a connection loss.
    if (!lost) m_host->RebuildTree(oldName);
    return;
  }

  // The old database goes only when nothing is left in it, also nothing that came in
  // meanwhile.
  QList<TObject> remaining;
  // If this read fails the old database is kept, and the tree is rebuilt on the new one only while
  // still connected.
  if (!ReadObjects(oldName, &remaining)) {
    Tell(QStringLiteral("Every table was moved to ") + newName + QStringLiteral(", but ") + oldName +
         QStringLiteral(" could not be checked and was not dropped."));
    if (m_session->IsConnected()) m_host->RebuildTree(newName);
    return;
  }
  if (!remaining.isEmpty()) {
    QList<std::pair<QString, QString>> left;
    for (const TObject& object : remaining) left.append({object.kind, object.name});
    Tell(QStringLiteral("Every table was moved to ") + newName + QStringLiteral(", but ") + oldName +
         QStringLiteral(" was not dropped: it still holds ") + ObjectList(left) + QStringLiteral("."));
    m_host->RebuildTree(newName);
    return;
  }
  // A failed DROP leaves every table in the new database and the emptied old one in place.
  if (!Send(SchemaSql::DropDatabase(oldName), QString())) {
    if (m_session->IsConnected()) m_host->RebuildTree(newName);
    return;
  }
  m_host->RebuildTree(newName);
  // The journal line is written only after the drop succeeded.
  m_workbench->Journal(QStringLiteral(">Database \"") + oldName + QStringLiteral("\" renamed to \"") + newName +
                       QStringLiteral("\""));
}

void TDatabaseCommands::ShowCreateDatabase() {
  const TMySQLDatabase* database = m_host->CurrentDatabase();
  if (!m_session->IsConnected() || !database) return;
  const QString name = database->DatabaseName;
  // Tables come from the model as already read, not from the server.
  const QStringList tables = TableNames(database);
  QString serverText;
  // SHOW CREATE DATABASE is sent only from version class 2 on; otherwise the head gets an empty
  // server text.
  if (m_session->VersionClass() >= 2) {
    TStatementResult read = m_session->Flow()->Read(SchemaSql::ShowCreateDatabase(name));
    if (read.ok() && read.rows && !read.rows->Eof()) serverText = read.rows->Value(1);
  }
  QStringList lines = DdlSql::CreateDatabaseScriptHead(name, serverText);
  for (const QString& table : tables) {
    lines << QString();
    const QString sql = SchemaSql::ShowCreateTable(name, table);
    TStatementResult read = m_session->Flow()->Read(sql);
    // A failed read is reported and ends the loop; the script built so far still goes to the
    // editor.
    if (!read.ok()) {
      m_workbench->ReportSqlError(sql, read.error);
      break;
    }
    if (!read.rows || read.rows->Eof()) continue;
    // The name and the statement; a view's client character set and collation follow
    // them and are no part of it.
    QString text = read.rows->Value(0) + QLatin1Char('\n') + read.rows->Value(1);
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    // Trailing whitespace was cut so the ";" follows the statement directly ("...)\n" becomes
    // "...);"). The split puts the table name on the comment line with the statement on the lines
    // below.
    lines << (QStringLiteral("# CREATE statement for ") + text + QLatin1Char(';')).split(QLatin1Char('\n'));
  }
  m_workbench->PutIntoSqlEditor(lines.join(QLatin1Char('\n')));
}

// ---- tables ---------------------------------------------------------------------------

void TDatabaseCommands::RenameTable() {
  const TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table) return;
  const QString database = table->DatabaseName;
  const QString oldName = table->TableName;
  const bool view = table->IsView;
  bool sqlOnly = false;
  QString newName;
  // The new name is checked against the table names of the table's own database.
  if (!AskNewName(m_host->DialogParent(), Catalog::Text("cptTable"), &sqlOnly, &newName, oldName,
                  TableNames(table->Database())))
    return;
  // A view has no ALTER TABLE; RENAME TABLE renames it within its database.
  const QStringList lines = view ? QStringList{DdlSql::RenameTable(database, oldName, database, newName)}
                                 : DdlSql::AlterTableRename(database, oldName, newName);
  // On success the host is told of the new name so it can update the tree.
  if (RunStructure(*m_session, *m_workbench, lines, sqlOnly, QStringLiteral(">Table renamed")))
    m_host->TableRenamed(database, oldName, newName);
}

void TDatabaseCommands::RefreshTable() {
  const TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table) return;
  m_host->RefreshTable(table->DatabaseName, table->TableName);
}

void TDatabaseCommands::ShowCreateTable() {
  const TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table) return;
  TStatementOptions options;
  // A failed or empty result leaves the SQL editor unchanged.
  options.loadWarnings = true;
  options.successLine = QStringLiteral(">SQL OK");
  TStatementResult result =
      m_session->Flow()->Run(SchemaSql::ShowCreateTable(table->DatabaseName, table->TableName), options);
  if (!result.ok() || !result.rows || result.rows->Eof()) return;
  m_workbench->PutIntoSqlEditor(QStringLiteral("# CREATE statement for ") + result.rows->Value(0) + QLatin1Char('\n') +
                                result.rows->Value(1));
}

void TDatabaseCommands::EmptyTable() {
  const TMySQLTable* table = m_host->CurrentTable();
  // Views are excluded from emptying.
  if (!m_session->IsConnected() || !table || table->IsView) return;
  const QString database = table->DatabaseName;
  const QString name = table->TableName;
  bool sqlOnly = false;
  // The loss line comes from the table's status row as already read; without that row the question
  // stands alone.
  if (!AskConfirmation(m_host->DialogParent(), Catalog::Text("msgConfirmCpt"),
                       WithLoss(Catalog::Format("msgDataWillBeLost", {name}), TableRowsLoss(table, TLoss::Rows)),
                       &sqlOnly, Catalog::Text("msgSQLOnly")))
    return;
  if (RunStructure(*m_session, *m_workbench, {SchemaSql::TruncateTable(database, name)}, sqlOnly, QString()))
    m_host->RefreshTable(database, name);
}

void TDatabaseCommands::DuplicateTable() {
  const TMySQLTable* table = m_host->CurrentTable();
  // Views are excluded from duplicating.
  if (!m_session->IsConnected() || !table || table->IsView) return;
  const QString database = table->DatabaseName;
  const QString name = table->TableName;
  TfrmCopyTable dialog(DatabaseNames(), database, name, TableNames(table->Database()), m_host->DialogParent());
  // A failed CREATE reopens the dialog with the choices kept; every other outcome ends the
  // command.
  while (dialog.exec() == QDialog::Accepted) {
    const QString targetDatabase = dialog.TargetDatabase();
    const QString target = dialog.TargetTable();
    // CREATE TABLE ... LIKE copies the structure and indexes, not the rows.
    const QString create = DdlSql::CreateTableLike(targetDatabase, target, database, name);
    // Every stored column by name: invisible columns are copied too, generated ones are
    // the server's to compute.
    QStringList columns;
    if (dialog.WithData()) {
      TStatementResult read = m_session->Flow()->Read(
          DdlSql::SelectCopyColumns(database, name, [this](const QString& v) { return m_session->QuoteValue(v); }));
      // A failed read leaves the column list empty, and CopyRows receives it as it is.
      for (; read.ok() && read.rows && !read.rows->Eof(); read.rows->Next())
        if (!DdlSql::IsGeneratedExtra(read.rows->Value(1))) columns << read.rows->Value(0);
    }
    const QString copy = DdlSql::CopyRows(targetDatabase, target, database, name, columns);
    // The script holds the CREATE statement and, with data, the copy statement after ";\n"; the
    // column read above has still run against the server.
    if (dialog.DoNotExecute()) {
      m_workbench->PutIntoSqlEditor(dialog.WithData() ? create + QStringLiteral(";\n") + copy + QLatin1Char(';')
                                                      : create);
      return;
    }
    // An existing target is refused here, before any row moves.
    if (!RunStructure(*m_session, *m_workbench, {create}, false, QString())) continue;
    if (dialog.WithData()) {
      quint64 rows = 0;
      // Rows copy as they are: without this a 0 in an auto-increment column would
      // become the next number.
      const bool modeSet = Send(DdlSql::KeepZeroAutoIncrement(), QString());
      // The copy runs only if the mode was set. The mode is restored only if it was set and the
      // connection still stands, whether or not the copy worked.
      const bool copied = modeSet && Send(copy, QString(), &rows);
      if (modeSet && m_session->IsConnected()) Send(SchemaSql::RestoreSqlMode(), QString());
      // If the drop succeeds, its success line is the report and the command ends; otherwise the
      // user is told that the table is incomplete.
      if (!copied) {
        // The table this command made holds no complete copy: it goes again, so no half
        // copy passes for a whole one.
        if (m_session->IsConnected() && Send(SchemaSql::DropTable(targetDatabase, target),
                                             QStringLiteral(">The rows could not be copied; the new table ") + target +
                                                 QStringLiteral(" was removed again")))
          return;
        Tell(QStringLiteral("The rows could not be copied; the new table ") + targetDatabase + QLatin1Char('.') +
             target + QStringLiteral(" holds no complete copy."));
        if (m_session->IsConnected()) m_host->RefreshDatabase(targetDatabase);
        return;
      }
      // For example, 1 gives "(1 row copied)", while 0 or 3 give "rows copied".
      m_workbench->Journal(QStringLiteral(">Table ") + name + QStringLiteral(" duplicated as ") + targetDatabase +
                           QLatin1Char('.') + target + QStringLiteral(" (") + QString::number(rows) +
                           (rows == 1 ? QStringLiteral(" row copied)") : QStringLiteral(" rows copied)")));
    } else {
      m_workbench->Journal(QStringLiteral(">Table ") + name + QStringLiteral(" duplicated as ") + targetDatabase +
                           QLatin1Char('.') + target);
    }
    m_host->RefreshDatabase(targetDatabase);
    return;
  }
}

void TDatabaseCommands::MoveTable() {
  const TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table || table->IsView) return;
  const QString database = table->DatabaseName;
  const QString name = table->TableName;
  TfrmMoveTable dialog(DatabaseNames(), database, m_host->DialogParent());
  // Only the database changes and the table keeps its name. The first function builds the
  // statement from the dialog's choice; the second rebuilds the tree on the target database.
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">Table moved"),
      [&] { return QStringList{DdlSql::RenameTable(database, name, dialog.TargetDatabase(), name)}; },
      [&] { m_host->RebuildTree(dialog.TargetDatabase()); });
}
