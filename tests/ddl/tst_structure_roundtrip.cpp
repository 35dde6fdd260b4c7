/*
 * Checks that the structure and view editors send nothing when an object is accepted unchanged,
 * and that moving, renaming and editing keep a definition intact. Each object comes from a corpus
 * built once under an empty sql_mode and once under NO_BACKSLASH_ESCAPES. Each data row opens one
 * column, index, table or view through TStructureCommands or TObjectCommands. TRoundTripHost is
 * the selection those commands read, and it reloads the table when they report a change.
 * TModalAnswers answers each modal dialog and TRecordingWorkbench collects the statements and
 * errors. A separate admin client reads SHOW CREATE and information_schema before and after.
 * initTestCase fills m_databases, which the _data functions then iterate.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "core/session.h"
#include "ddl/field_editor.h"
#include "ddl/index_dialog.h"
#include "ddl/object_commands.h"
#include "ddl/rename_dialog.h"
#include "ddl/structure_commands.h"
#include "ddl/table_designer.h"
#include "ddl/view_dialog.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "support/awkward_corpus.h"
#include "support/modal_answers.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// The selection the structure and view commands act on: one table or view of one of the
// corpus's databases, read from the server as the window's tree reads it.
class TRoundTripHost final : public TStructureHost, public TObjectHost {
 public:
  // Shared by the tests and the commands. database and table are the object last opened. field and
  // index are only names, which the selected-field and selected-index getters resolve against
  // table on every call, so setting one needs no reload.
  TMySQLDatabases* schema = nullptr;
  TMySQLDatabase* database = nullptr;
  TMySQLTable* table = nullptr;
  QString field;
  QString index;

  QWidget* DialogParent() const override { return nullptr; }
  TMySQLTable* CurrentTable() const override { return table; }
  QString CurrentDatabase() const override { return database ? database->DatabaseName : QString(); }
  // Resolves the name at call time, so after Open swaps in a freshly fetched table the selection
  // follows the new object. With no table open it yields null.
  TMySQLField* SelectedField() const override { return table ? table->FieldByName(field) : nullptr; }
  // A linear scan for an exact name among the loaded indexes. It yields null when no table is open
  // or when no index has that name.
  TMySQLIndex* SelectedIndex() const override {
    if (table)
      for (TMySQLIndex* i : table->Indexes)
        if (i->IndexName == index) return i;
    return nullptr;
  }
  // The round trips select no foreign key, routine, trigger or function, so these getters answer
  // with nothing and their change notices do nothing.
  TMySQLForeignKey* SelectedForeignKey() const override { return nullptr; }
  void SelectFieldRow(int) override {}
  // A command that changed or replaced a table reports here. Reloading it keeps the host's table
  // equal to what the server now holds for the next command and check; the page and old name are
  // not needed for that.
  void TableChanged(const QString& db, const QString& name, TStructurePage, const QString&) override { Open(db, name); }
  void TableReplaced(const QString& db, const QString&, const QString& name) override { Open(db, name); }
  TMySQLStoredProc* CurrentRoutine() const override { return nullptr; }
  bool SelectedTrigger(TStringTrigger*) const override { return false; }
  QString CurrentFunction() const override { return {}; }
  void RoutinesChanged() override {}
  void FunctionsChanged() override {}
  void ViewChanged(const QString& db, const QString& view, bool) override { Open(db, view); }
  void TriggersChanged() override {}

  // Fetches the object's definition from the server. A same-named entry is replaced at its own
  // index, keeping the list order; otherwise the object is appended. table is then looked up
  // again, because fresh was moved away, and its fields, indexes and status are loaded. A failing
  // QVERIFY returns from Open only, with the failure already recorded.
  void Open(const QString& db, const QString& name) {
    database = schema->DatabaseByName(db);
    QVERIFY(database);
    std::unique_ptr<TMySQLTable> fresh = database->FetchTable(name);
    QVERIFY(fresh);
    if (TMySQLTable* old = database->TableByName(name))
      database->Put(database->IndexOf(old), std::move(fresh));
    else
      database->AddTable(std::move(fresh));
    table = database->TableByName(name);
    table->LoadFields();
    table->LoadIndexes();
    table->LoadStatus();
  }
};

// Statements that change something, as the journal shows them.
QStringList SentChanges(const QStringList& journal) {
  // The pattern is anchored at the start, followed by a word boundary, and ignores case. So "alter
  // table ..." counts, a SELECT or SHOW line that merely mentions CREATE does not, and "CREATED"
  // is not read as CREATE. Being static, it is built once.
  static const QRegularExpression change(QStringLiteral("^(ALTER|CREATE|DROP|RENAME)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList sent;
  for (const QString& line : journal)
    if (change.match(line).hasMatch()) sent << line;
  return sent;
}

}  // namespace

// Every object of the awkward corpus, made under sql_mode '' and under
// NO_BACKSLASH_ESCAPES, opened in its editor as the window opens it and accepted without
// a change: nothing is sent and SHOW CREATE stays byte for byte. Moving and renaming a
// column keep its comment, default and members. The session runs in the server's global
// mode (the test runs again with NO_BACKSLASH_ESCAPES there).
class TstStructureRoundTrip : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void fieldPropertiesUnchangedSendNothing_data();
  void fieldPropertiesUnchangedSendNothing();
  void editIndexUnchangedSendsNothing_data();
  void editIndexUnchangedSendsNothing();
  void tablePropertiesUnchangedSendNothing_data();
  void tablePropertiesUnchangedSendNothing();
  void viewPropertiesUnchangedSendNothing_data();
  void viewPropertiesUnchangedSendNothing();
  void viewChangedKeepsItsLiterals_data();
  void viewChangedKeepsItsLiterals();
  void moveAndRenameKeepTheDefinition_data();
  void moveAndRenameKeepTheDefinition();
  void editedIndexKeepsItsOptions_data();
  void editedIndexKeepsItsOptions();

 private:
  // Adds the db and object columns, with one row per corpus database and per table or view. Each
  // row is tagged by the second word of the database name, for example "plain <object>".
  void ObjectRows(bool views);
  // Runs command, which opens a Dialog for object; look sees it before it is accepted
  // unchanged. Nothing may be sent and SHOW CREATE must stay as it was.
  template <class Dialog>
  void AcceptUnchanged(const QString& db, const QString& object, bool view, const std::function<void()>& command,
                       const std::function<void(Dialog*)>& look = {});
  QString ShowCreate(const QString& db, const QString& object, bool view = false);
  QStringList Rows(const QString& sql);
  void Exec(const QString& sql);

  QTemporaryDir m_home;
  std::unique_ptr<TMysqlClient> m_admin;
  // Its connection, flow and schema tree are what the commands use. m_admin is a separate client
  // that only sets up, reads back and restores.
  TSession m_session;
  TRecordingWorkbench m_workbench;
  TRoundTripHost m_host;
  std::unique_ptr<TStructureCommands> m_structure;
  std::unique_ptr<TObjectCommands> m_objects;
  // Replaced in init before each data row, so an answer pushed for one row never answers a dialog
  // of the next.
  std::unique_ptr<TModalAnswers> m_answers;
  QStringList m_databases;  // made under '' and under NO_BACKSLASH_ESCAPES
};

void TstStructureRoundTrip::initTestCase() {
  REQUIRE_TEST_SERVER();
  TestServer::UsePrivateHome(m_home);
  m_admin = TestServer::NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  // Two passes, an empty mode and NO_BACKSLASH_ESCAPES, give names such as "tst_rt plain <suffix>"
  // and "tst_rt nbe <suffix>". The space inside the names means every statement must quote them,
  // and their second word tags the data rows.
  for (const QString& mode : {QString(), QStringLiteral("NO_BACKSLASH_ESCAPES")}) {
    const QString db = QStringLiteral("tst_rt ") + (mode.isEmpty() ? QStringLiteral("plain ") : QStringLiteral("nbe ")) +
                       TestServer::Suffix();
    // Dropped first so that a database already present under the same name does not make the
    // CREATE fail.
    Exec("DROP DATABASE IF EXISTS " + QuoteName(db));
    Exec("CREATE DATABASE " + QuoteName(db) + " CHARACTER SET utf8mb4");
    QString error;
    QVERIFY2(AwkwardCorpus::Create(*m_admin, db, mode, &error), qPrintable(error));
    m_databases << db;
  }
  QString error;
  QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
  // moveAndRenameKeepTheDefinition replaces this version for one rename and then puts it back.
  m_session.SetVersion(ParseServerVersion(m_session.Client()->ServerVersion()));
  // The session is given fixed character set, collation and engine lists instead of reading them
  // from the server.
  m_session.SetServerLists({"utf8mb4", "latin1"}, {"latin1_swedish_ci", "latin1_bin", "utf8mb4_general_ci", "utf8mb4_bin"},
                           {"InnoDB", "MyISAM"});
  // Everything the session's statement flow sends or fails on lands in m_workbench, whose journal
  // and errors the checks read.
  m_session.Flow()->SetSink(&m_workbench);
  // ResetSchema hands back the tree the host reads. It must load before any Open.
  m_host.schema = m_session.ResetSchema();
  QVERIFY(m_host.schema->Load());
  m_structure = std::make_unique<TStructureCommands>(&m_session, &m_workbench, &m_host);
  m_objects = std::make_unique<TObjectCommands>(&m_session, &m_workbench, &m_host);
}

void TstStructureRoundTrip::cleanupTestCase() {
  m_structure.reset();
  m_objects.reset();
  // Only a connected admin can drop the databases; without a connection, Exec would just report
  // failures.
  if (m_admin && m_admin->Connected())
    for (const QString& db : m_databases) Exec("DROP DATABASE IF EXISTS " + QuoteName(db));
}

// Each data row gets a fresh answer queue and an empty journal, so SentChanges and the errors
// cover only that row's command.
void TstStructureRoundTrip::init() {
  m_answers = std::make_unique<TModalAnswers>();
  m_workbench.Clear();
}

// The failure message holds the statement and the server error. QVERIFY2 returns from Exec only,
// so the caller goes on.
void TstStructureRoundTrip::Exec(const QString& sql) {
  QVERIFY2(m_admin->Execute(sql), qPrintable(sql + ": " + m_admin->LastError()));
}

// Flattens the result row by row into one list of cells, so a one-column query gives its values in
// order. A failed query gives a single "error: ..." entry, which a data function turns into a row
// of its own rather than into none.
QStringList TstStructureRoundTrip::Rows(const QString& sql) {
  std::unique_ptr<TMysqlResult> rows;
  QStringList values;
  if (!m_admin->Query(sql, TQueryMode::StoreResult, &rows) || !rows) return {"error: " + m_admin->LastError()};
  for (; !rows->Eof(); rows->Next())
    for (int c = 0; c < rows->ColumnCount(); ++c) values << rows->Value(c);
  return values;
}

// Column 1 of SHOW CREATE is the statement text. An error comes back as text, so a comparison
// fails showing it.
QString TstStructureRoundTrip::ShowCreate(const QString& db, const QString& object, bool view) {
  std::unique_ptr<TMysqlResult> rows;
  const QString sql = (view ? "SHOW CREATE VIEW " : "SHOW CREATE TABLE ") + QuoteName(db, object);
  if (!m_admin->Query(sql, TQueryMode::StoreResult, &rows) || !rows) return "error: " + m_admin->LastError();
  // A view's row also holds its character_set_client and collation_connection.
  QString text = rows->Value(1);
  // The '|' separator lets viewChangedKeepsItsLiterals cut off the two session values with section
  // and compare the definition alone.
  if (view) text += '|' + rows->Value(2) + '|' + rows->Value(3);
  return text;
}

void TstStructureRoundTrip::ObjectRows(bool views) {
  QTest::addColumn<QString>("db");
  QTest::addColumn<QString>("object");
  for (const QString& db : m_databases)
    for (const QString& object : views ? AwkwardCorpus::Views() : AwkwardCorpus::Tables())
      QTest::newRow(qPrintable(db.section(' ', 1, 1) + ' ' + object)) << db << object;
}

void TstStructureRoundTrip::fieldPropertiesUnchangedSendNothing_data() {
  QTest::addColumn<QString>("db");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("column");
  for (const QString& db : m_databases)
    for (const QString& table : AwkwardCorpus::Tables())
      for (const QString& column :
           Rows("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=" + QuoteValue(db) +
                " AND TABLE_NAME=" + QuoteValue(table) + " ORDER BY ORDINAL_POSITION"))
        QTest::newRow(qPrintable(db.section(' ', 1, 1) + ' ' + table + '.' + column)) << db << table << column;
}

// Captures SHOW CREATE, queues an answer for the next modal dialog and runs command. Afterwards it
// checks that the dialog appeared, that no changing statement or error was recorded, and that SHOW
// CREATE is unchanged. The answer must be pushed first because the dialog opens inside command.
template <class Dialog>
void TstStructureRoundTrip::AcceptUnchanged(const QString& db, const QString& object, bool view,
                                            const std::function<void()>& command,
                                            const std::function<void(Dialog*)>& look) {
  const QString before = ShowCreate(db, object, view);
  bool shown = false;
  // The lambda captures by reference; it runs inside command, while everything it touches is still
  // in scope. A failed cast returns from the lambda before accept, so shown stays false.
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<Dialog*>(w);
    QVERIFY(dialog);
    shown = true;
    if (look) look(dialog);
    dialog->accept();
  });
  command();
  // Without this, a command that opened no dialog would pass every later check.
  QVERIFY(shown);
  // Only changing statements count, so reads the editor sends while filling the dialog are
  // allowed.
  QCOMPARE(SentChanges(m_workbench.journal), QStringList());
  QVERIFY(m_workbench.errors.isEmpty());
  QCOMPARE(ShowCreate(db, object, view), before);
}

void TstStructureRoundTrip::fieldPropertiesUnchangedSendNothing() {
  QFETCH(QString, db);
  QFETCH(QString, table);
  QFETCH(QString, column);
  // Open comes first, since the field name is resolved against the table it loads.
  m_host.Open(db, table);
  m_host.field = column;
  AcceptUnchanged<TfrmFieldEditor>(db, table, false, [this] { m_structure->EditField(); });
}

void TstStructureRoundTrip::editIndexUnchangedSendsNothing_data() {
  QTest::addColumn<QString>("db");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("index");
  // DISTINCT because STATISTICS holds one row per column of an index. PRIMARY is listed like any
  // other key.
  for (const QString& db : m_databases)
    for (const QString& table : AwkwardCorpus::Tables())
      for (const QString& index :
           Rows("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=" + QuoteValue(db) +
                " AND TABLE_NAME=" + QuoteValue(table)))
        QTest::newRow(qPrintable(db.section(' ', 1, 1) + ' ' + table + '.' + index)) << db << table << index;
}

void TstStructureRoundTrip::editIndexUnchangedSendsNothing() {
  QFETCH(QString, db);
  QFETCH(QString, table);
  QFETCH(QString, index);
  m_host.Open(db, table);
  m_host.index = index;
  AcceptUnchanged<TfrmIndex>(db, table, false, [this] { m_structure->EditIndex(); });
}

void TstStructureRoundTrip::tablePropertiesUnchangedSendNothing_data() { ObjectRows(false); }

void TstStructureRoundTrip::tablePropertiesUnchangedSendNothing() {
  QFETCH(QString, db);
  QFETCH(QString, object);
  m_host.Open(db, object);
  AcceptUnchanged<TfrmNewTab>(db, object, false, [this] { m_structure->TableProperties(); });
}

void TstStructureRoundTrip::viewPropertiesUnchangedSendNothing_data() { ObjectRows(true); }

void TstStructureRoundTrip::viewPropertiesUnchangedSendNothing() {
  QFETCH(QString, db);
  QFETCH(QString, object);
  m_host.Open(db, object);
  QString shownSelect;
  // look copies the SELECT text the dialog shows, before it is accepted, for the check below.
  AcceptUnchanged<TfrmCreateView>(db, object, true, [this] { m_objects->ViewProperties(); },
                                  [&](TfrmCreateView* dialog) { shownSelect = dialog->Input().selectText; });
  // Wrapped lines never cut a quoted name or a literal.
  QVERIFY2(shownSelect.contains("`Last, First`"), qPrintable(shownSelect));
}

void TstStructureRoundTrip::viewChangedKeepsItsLiterals_data() { ObjectRows(true); }

// A changed option sends the SELECT as the server printed it, in a form that means the
// same in the session's mode: the view returns the same values afterwards.
void TstStructureRoundTrip::viewChangedKeepsItsLiterals() {
  QFETCH(QString, db);
  QFETCH(QString, object);
  m_host.Open(db, object);
  const QString before = ShowCreate(db, object, true);
  const QString values = "SELECT * FROM " + QuoteName(db, object);
  // Makes sure texts has row 1, so that views over it return something to compare. IGNORE lets the
  // row already exist.
  Exec("INSERT IGNORE INTO " + QuoteName(db, "texts") + " (id, c1) VALUES (1, 'row one')");
  const QStringList rowsBefore = Rows(values);
  // Whatever algorithm the box shows, the other of its first two entries is chosen: index 0
  // becomes 1 and anything else becomes 0. So an option really changes, and exactly one statement
  // is expected.
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCreateView*>(w);
    QVERIFY(dialog);
    // UNDEFINED and MERGE: both keep the views updatable, as their CHECK OPTION needs.
    dialog->AlgorithmBox()->setCurrentIndex(dialog->AlgorithmBox()->currentIndex() == 0 ? 1 : 0);
    dialog->accept();
  });
  m_objects->ViewProperties();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(SentChanges(m_workbench.journal).size(), 1);
  QCOMPARE(Rows(values), rowsBefore);
  const QString after = ShowCreate(db, object, true);
  // Everything from the first " AS " on is the SELECT, so the changed algorithm before it drops
  // out. section(0) then removes the character set and collation that ShowCreate appended.
  const QString body = before.mid(before.indexOf(" AS "));
  QCOMPARE(after.mid(after.indexOf(" AS ")).section('|', 0, 0), body.section('|', 0, 0));
}

void TstStructureRoundTrip::moveAndRenameKeepTheDefinition_data() {
  QTest::addColumn<QString>("db");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("version");  // empty: the server's own (RENAME COLUMN)
  for (const QString& db : m_databases)
    for (const QString& column : {QStringLiteral("e"), QStringLiteral("s"), QStringLiteral("c1"), QStringLiteral("inv")}) {
      QTest::newRow(qPrintable(db.section(' ', 1, 1) + ' ' + column)) << db << column << QString();
      // A server taken for one without RENAME COLUMN: CHANGE with the column's definition.
      QTest::newRow(qPrintable(db.section(' ', 1, 1) + ' ' + column + " by CHANGE")) << db << column << "10.4.30-MariaDB";
    }
}

void TstStructureRoundTrip::moveAndRenameKeepTheDefinition() {
  QFETCH(QString, db);
  QFETCH(QString, column);
  QFETCH(QString, version);
  // Finds the column's line in SHOW CREATE by its quoted name followed by a space, trims it and
  // drops any trailing comma. So "  `e` <definition>," becomes "`e` <definition>", and the last
  // column compares like the rest. Yields an empty string when no line matches.
  const auto line = [&](const QString& text, const QString& name) {
    for (const QString& l : text.split('\n'))
      if (l.trimmed().startsWith(QuoteName(name) + ' ')) return l.trimmed().remove(QRegularExpression(",$"));
    return QString();
  };
  m_host.Open(db, "texts");
  const QString before = line(ShowCreate(db, "texts"), column);
  QVERIFY(!before.isEmpty());
  m_host.field = column;
  // Two moves, to last and then to first. The column's definition line must be the same as before
  // them.
  m_structure->MoveField(TStructureCommands::TMove::Last);
  m_structure->MoveField(TStructureCommands::TMove::First);
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(m_workbench.journal.count(">Field moved"), 2);
  QCOMPARE(line(ShowCreate(db, "texts"), column), before);

  // The real version is kept and restored right after the rename, so later rows see the server's
  // own version.
  const TServerVersion real = m_session.Version();
  if (!version.isEmpty()) m_session.SetVersion(ParseServerVersion(version));
  // The new name holds a comma and a space, so the rename only works if every statement quotes it.
  const QString renamed = column + ", renamed";
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->NewNameEdit()->text(), column);  // starts from the old name
    dialog->NewNameEdit()->setText(renamed);
    dialog->accept();
  });
  m_structure->RenameField();
  m_session.SetVersion(real);
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  // mid cuts off the quoted name, leaving the definition from the following space on. That rest
  // must match the line as it was before the rename.
  QCOMPARE(line(ShowCreate(db, "texts"), renamed).mid(QuoteName(renamed).size()), before.mid(QuoteName(column).size()));
  // Renamed back through the admin client, so the next row finds the column under its old name.
  // RENAME COLUMN is used whatever version was simulated.
  Exec("ALTER TABLE " + QuoteName(db, "texts") + " RENAME COLUMN " + QuoteName(renamed) + " TO " + QuoteName(column));
}

void TstStructureRoundTrip::editedIndexKeepsItsOptions_data() {
  QTest::addColumn<QString>("db");
  QTest::addColumn<QString>("index");
  // Three keys, the last with a comma and a space in its name.
  for (const QString& db : m_databases)
    for (const QString& index : {QStringLiteral("k_comment"), QStringLiteral("k_ignored"), QStringLiteral("k, u")})
      QTest::newRow(qPrintable(db.section(' ', 1, 1) + ' ' + index)) << db << index;
}

// Renamed in "Edit index", a key keeps COMMENT, USING and IGNORED as they were.
void TstStructureRoundTrip::editedIndexKeepsItsOptions() {
  QFETCH(QString, db);
  QFETCH(QString, index);
  m_host.Open(db, "texts");
  m_host.index = index;
  const QString before = ShowCreate(db, "texts");
  const QString renamed = index + " 2";
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmIndex*>(w);
    QVERIFY(dialog);
    dialog->NameEdit()->setText(renamed);
    dialog->accept();
  });
  m_structure->EditIndex();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  // The new key may take another place among the keys; each line is as it was.
  const auto lines = [](const QString& text) {
    // Lines are trimmed, stripped of a trailing comma and sorted. So neither the key's new
    // position nor which line comes last affects the comparison.
    QStringList sorted;
    for (const QString& l : text.split('\n')) sorted << l.trimmed().remove(QRegularExpression(",$"));
    sorted.sort();
    return sorted;
  };
  // The expected text is the old SHOW CREATE with each occurrence of the quoted old name replaced
  // by the new one. QString(before) is a copy because replace changes its own string.
  QCOMPARE(lines(ShowCreate(db, "texts")), lines(QString(before).replace(QuoteName(index), QuoteName(renamed))));
  // Renamed back so the next row starts from the corpus's names.
  Exec("ALTER TABLE " + QuoteName(db, "texts") + " RENAME INDEX " + QuoteName(renamed) + " TO " + QuoteName(index));
}

QTEST_MAIN(TstStructureRoundTrip)
#include "tst_structure_roundtrip.moc"
