/*
 * Tests the table-structure commands (columns, indexes, primary and foreign keys, table creation
 * and properties) against a live test server. Once per run the fixture creates a database whose
 * name needs quoting and loads its schema model; before each test it rebuilds one table with many
 * column kinds and reopens it through the host. Each test queues answers for the modal dialogs the
 * command will open, runs the command, then checks the journal and errors the workbench recorded
 * and reads SHOW CREATE TABLE over a separate admin connection. Answers must be queued before the
 * command runs, because the dialogs are modal and take them in the order pushed.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <deque>
#include <functional>

#include "core/commands.h"
#include "core/session.h"
#include "ddl/confirm_dialog.h"
#include "ddl/field_editor.h"
#include "ddl/foreign_key_dialog.h"
#include "ddl/index_dialog.h"
#include "ddl/primary_keys_dialog.h"
#include "ddl/rename_dialog.h"
#include "ddl/structure_commands.h"
#include "ddl/table_designer.h"
#include "ddl/user_datatype_dialog.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "schema/type_codes.h"
#include "support/modal_answers.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// The selection the commands act on, over a schema model of the test session; a change
// reads the table again, as the window's tree does.
class TTestHost final : public TStructureHost {
 public:
  // Must be set before Open or TableReplaced runs, since both use it directly; initTestCase sets
  // it from the loaded schema.
  TMySQLDatabase* database = nullptr;
  // Points into the database's table list; each Open replaces the model and points this at the new
  // entry.
  TMySQLTable* table = nullptr;
  // The selected column by name, looked up again on every call, so the selection survives a reload
  // that replaces the table.
  QString field;
  QString index;
  // A negative value means no foreign key is selected, and SelectedForeignKey then returns null.
  int foreignKey = -1;
  QStringList changes;      // "table|page|column" of each TableChanged
  QList<TCommand> enabled;  // the window's commands that are on

  // Every dialog the commands open has no parent window.
  QWidget* DialogParent() const override { return nullptr; }
  TMySQLTable* CurrentTable() const override { return table; }
  QString CurrentDatabase() const override { return database ? database->DatabaseName : QString(); }
  TMySQLField* SelectedField() const override { return table ? table->FieldByName(field) : nullptr; }
  // Linear scan by name over the current table's indexes; the first match wins, and null comes
  // back when there is no table or no match.
  TMySQLIndex* SelectedIndex() const override {
    if (table)
      for (TMySQLIndex* i : table->Indexes)
        if (i->IndexName == index) return i;
    return nullptr;
  }
  TMySQLForeignKey* SelectedForeignKey() const override {
    return table && foreignKey >= 0 ? table->ForeignKey(foreignKey) : nullptr;
  }
  // Row selection has no effect here; tests select by setting field instead.
  void SelectFieldRow(int) override {}
  bool CommandEnabled(TCommand command) const override { return enabled.contains(command); }
  // Records one entry and reloads the table, as the window would. For table t, page Fields and
  // column c the entry is "t|Fields|c"; any page other than Fields is recorded as Indexes.
  void TableChanged(const QString&, const QString& name, TStructurePage page, const QString& column) override {
    changes << name + '|' + (page == TStructurePage::Fields ? "Fields" : "Indexes") + '|' + column;
    Open(name);
  }
  // An empty old name marks a new table, so creating one records ">name". The old model entry is
  // removed only on a real rename, before the new name is opened.
  void TableReplaced(const QString&, const QString& oldName, const QString& newName) override {
    changes << oldName + '>' + newName;
    if (!oldName.isEmpty() && oldName != newName)
      if (TMySQLTable* old = database->TableByName(oldName)) database->RemoveTable(old);
    Open(newName);
  }
  // Fetches a fresh model of the named table and puts it at the old entry's position, or appends
  // it when the table is new. If the fetch fails, nothing changes and table keeps its old value.
  void Open(const QString& name) {
    std::unique_ptr<TMySQLTable> fresh = database->FetchTable(name);
    if (!fresh) return;
    TMySQLTable* old = database->TableByName(name);
    if (old)
      database->Put(database->IndexOf(old), std::move(fresh));
    else
      database->AddTable(std::move(fresh));
    // Looked up again because the fresh model was moved into the database.
    table = database->TableByName(name);
    // All four parts are loaded so that selections and dialogs, including the statistics shown by
    // the properties test, see current data.
    table->LoadFields();
    table->LoadIndexes();
    table->LoadForeignKeys();
    table->LoadStatus();
  }
};

}  // namespace

// The column, index and key commands against the test server: each statement is built,
// run, and the table's SHOW CREATE TABLE compared before and after, with names that need
// quoting; refusals by the server are reported and leave the table as it was.
class TstStructureCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void editFieldChangesOnlyWhatWasEdited_data();
  void editFieldChangesOnlyWhatWasEdited();
  void renameFieldKeepsTheDefinition_data();
  void renameFieldKeepsTheDefinition();
  void moveFieldKeepsTheDefinition();
  void addFieldAfterTheSelectedOne();
  void addFieldRefusedByTheServer();
  void addFieldFromAUserDatatype();
  void dropColumnOntoAnother();
  void dropFieldSqlOnlySendsNothing();
  void dropField();
  void editIndexIsOneStatement();
  void editIndexRefusedKeepsTheOldIndex();
  void editFulltextIndexStaysFulltext();
  void createAndDropIndex();
  void primaryKeysReplacedInOneStatement();
  void foreignKeyMismatchReportedThenAddedAndDropped();
  void createTableFromTheDesigner();
  void tablePropertiesSendOnlyWhatChanged();
  void tablePropertiesRunTheMaintenanceCommands();

 private:
  // Returns the server's CREATE TABLE text for a table of the test database, or an empty string if
  // the query fails.
  QString ShowCreate(const QString& table);
  // Answers the next dialog shown; it is closed afterwards also when a check in handler
  // failed.
  void Answer(const std::function<void(QWidget*)>& handler);
  // Runs a statement on the admin connection; a failure fails the current test.
  void Exec(const QString& sql);
  void MakeTable();

  // Private home directory for the run; it must outlive everything that uses it.
  QTemporaryDir m_home;
  // A connection separate from the session under test, used for setup and for reading definitions,
  // so checks do not depend on the commands' own connection.
  std::unique_ptr<TMysqlClient> m_admin;
  TSession m_session;
  TRecordingWorkbench m_workbench;
  TTestHost m_host;
  std::unique_ptr<TStructureCommands> m_commands;
  // Recreated in each init, so answers left unused by one test are not given to the next.
  TModalAnswers* m_answers = nullptr;
  QString m_db;
  QString m_table;
};

void TstStructureCommands::initTestCase() {
  REQUIRE_TEST_SERVER();
  TestServer::UsePrivateHome(m_home);
  m_admin = TestServer::NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  // The name holds a backtick, a quote, a space and non-ASCII text, so every statement built for
  // it must quote it correctly.
  m_db = QString::fromUtf8("tst_ddl `q' \xc3\xb6 ") + TestServer::Suffix();
  m_table = QString::fromUtf8("t`\xc3\xa4'b");
  // Dropping first keeps a database left by an earlier run from failing the CREATE.
  Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
  Exec("CREATE DATABASE " + QuoteName(m_db) + " CHARACTER SET utf8mb4");
  QString error;
  QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
  // The commands choose statement forms by this version; renameFieldKeepsTheDefinition overrides
  // it for one row.
  m_session.SetVersion(ParseServerVersion(m_session.Client()->ServerVersion()));
  // Two character sets, three collations and two engines are supplied by hand; the designer tests
  // pick MyISAM from these.
  m_session.SetServerLists({"latin1", "utf8mb4"}, {"latin1_swedish_ci", "latin1_bin", "utf8mb4_general_ci"},
                           {"InnoDB", "MyISAM"});
  // The workbench collects the journal, errors, editor text and commands that all checks read.
  m_session.Flow()->SetSink(&m_workbench);
  TMySQLDatabases* schema = m_session.ResetSchema();
  QVERIFY(schema->Load());
  // Finds the test database in the loaded model; with duplicates the last match wins.
  for (int i = 0; i < schema->Count(); ++i)
    if (schema->Items(i)->DatabaseName == m_db) m_host.database = schema->Items(i);
  QVERIFY(m_host.database);
  // Built only after the database is found; commands, session, workbench and host are shared by
  // all tests.
  m_commands = std::make_unique<TStructureCommands>(&m_session, &m_workbench, &m_host);
}

void TstStructureCommands::cleanupTestCase() {
  // The commands are released before the database is dropped.
  m_commands.reset();
  // Skips the drop when the admin connection never came up, e.g. when setup failed early.
  if (m_admin && m_admin->Connected()) Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
}

void TstStructureCommands::init() {
  // Deleting null on the first call does nothing.
  delete m_answers;
  m_answers = new TModalAnswers;
  m_workbench.Clear();
  m_host.changes.clear();
  m_host.field.clear();
  m_host.index.clear();
  m_host.foreignKey = -1;
  // Each test starts from the same table definition and a freshly loaded model.
  MakeTable();
}

void TstStructureCommands::Answer(const std::function<void(QWidget*)>& handler) { m_answers->Push(handler); }

void TstStructureCommands::Exec(const QString& sql) {
  // On failure the check records it and returns from this helper only; the caller carries on.
  QVERIFY2(m_admin->Execute(sql), qPrintable(sql + ": " + m_admin->LastError()));
}

QString TstStructureCommands::ShowCreate(const QString& table) {
  std::unique_ptr<TMysqlResult> rows;
  // A failed query or missing result gives an empty string, which then fails the caller's
  // comparison.
  if (!m_admin->Query("SHOW CREATE TABLE " + QuoteName(m_db, table), TQueryMode::StoreResult, &rows) || !rows)
    return {};
  // The second column of SHOW CREATE TABLE holds the definition text.
  return rows->Value(1);
}

void TstStructureCommands::MakeTable() {
  // The child table goes first because its foreign key may reference the main table, which cannot
  // be dropped while referenced.
  Exec("DROP TABLE IF EXISTS " + QuoteName(m_db, "child"));
  Exec("DROP TABLE IF EXISTS " + QuoteName(m_db, m_table));
  Exec("CREATE TABLE " + QuoteName(m_db, m_table) +
       " (id int unsigned NOT NULL AUTO_INCREMENT,"
       " `na\xC3\xAFve` varchar(20) CHARACTER SET latin1 DEFAULT 'it''s' COMMENT 'old',"
       " g int GENERATED ALWAYS AS (id + 1) VIRTUAL COMMENT 'gen',"
       " ts timestamp(3) NOT NULL DEFAULT current_timestamp(3) ON UPDATE current_timestamp(3),"
       " c int DEFAULT NULL INVISIBLE CHECK (c > 0),"
       " body text, "
       " p point DEFAULT NULL, ip inet6 NOT NULL DEFAULT '::1',"
       " PRIMARY KEY (id), KEY k (`na\xC3\xAFve`(5) DESC, c), FULLTEXT KEY ft (body))"
       " ENGINE=InnoDB COMMENT='keep'");
  // Reloads the model so the host's table matches the new definition.
  m_host.Open(m_table);
  QVERIFY(m_host.table);
}

// Each row gives a column, a fragment of its SHOW CREATE line, and that fragment after the comment
// is set. The comment must land in the server's order, e.g. before CHECK for c; the typed quote
// and backslash come back doubled.
void TstStructureCommands::editFieldChangesOnlyWhatWasEdited_data() {
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("oldText");
  QTest::addColumn<QString>("newText");
  QTest::newRow("varchar in its own charset") << QString::fromUtf8("na\xC3\xAFve") << "COMMENT 'old'"
                                              << "COMMENT 'it''s \xC3\xB6\\\\'";
  QTest::newRow("generated column") << "g"
                                    << "COMMENT 'gen'"
                                    << "COMMENT 'it''s \xC3\xB6\\\\'";
  QTest::newRow("invisible column with a check") << "c"
                                                 << "NULL CHECK"
                                                 << "NULL COMMENT 'it''s \xC3\xB6\\\\' CHECK";
  QTest::newRow("timestamp with ON UPDATE") << "ts"
                                            << "current_timestamp(3),"
                                            << "current_timestamp(3) COMMENT 'it''s \xC3\xB6\\\\',";
  // Types the editor has no code for keep their type.
  QTest::newRow("point") << "p"
                         << "NULL,"
                         << "NULL COMMENT 'it''s \xC3\xB6\\\\',";
  QTest::newRow("inet6 with a default") << "ip"
                                        << "'::1',"
                                        << "'::1' COMMENT 'it''s \xC3\xB6\\\\',";
}

// Only the edited column's line may change; every other line, including options the editor cannot
// show, must stay as it was.
void TstStructureCommands::editFieldChangesOnlyWhatWasEdited() {
  QFETCH(QString, column);
  QFETCH(QString, oldText);
  QFETCH(QString, newText);
  const QString before = ShowCreate(m_table);
  m_host.field = column;
  Answer([](QWidget* w) {
    auto* editor = qobject_cast<TfrmFieldEditor*>(w);
    QVERIFY(editor);
    // The typed comment ends in a single backslash, which the built statement must escape.
    editor->CommentEdit()->setText(QString::fromUtf8("it's \xC3\xB6\\"));
    editor->accept();
  });
  m_commands->EditField();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QVERIFY(m_workbench.journal.contains(">Field modified"));
  const QString after = ShowCreate(m_table);
  const QStringList beforeLines = before.split('\n');
  QStringList expected;
  for (const QString& line : beforeLines)
    expected << (line.trimmed().startsWith(QuoteName(column)) ? QString(line).replace(oldText, newText) : line);
  QCOMPARE(after.split('\n'), expected);
  // Exactly one change notification, on the fields page, naming the edited column.
  QCOMPARE(m_host.changes, QStringList{m_table + "|Fields|" + column});
}

// An empty version keeps the server's real one; the other row parses an older server string so the
// command falls back to CHANGE COLUMN.
void TstStructureCommands::renameFieldKeepsTheDefinition_data() {
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("statement");
  QTest::newRow("RENAME COLUMN") << ""
                                 << "RENAME COLUMN `ts` TO ";
  // A server taken for one without RENAME COLUMN: the column's own definition under the
  // new name.
  QTest::newRow("CHANGE COLUMN") << "10.4.30-MariaDB"
                                 << "CHANGE COLUMN `ts` ";
}

void TstStructureCommands::renameFieldKeepsTheDefinition() {
  QFETCH(QString, version);
  QFETCH(QString, statement);
  // The real version is restored right after the command, before any check can return early, so
  // later tests see the true server.
  const TServerVersion real = m_session.Version();
  if (!version.isEmpty()) m_session.SetVersion(ParseServerVersion(version));
  const QString before = ShowCreate(m_table);
  // The new name holds a backtick, a quote, a space and non-ASCII text.
  const QString newName = QString::fromUtf8("n`e'w \xC3\xB6");
  m_host.field = "ts";
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(dialog);
    dialog->NewNameEdit()->setText(newName);
    dialog->accept();
  });
  m_commands->RenameField();
  m_session.SetVersion(real);
  QVERIFY(m_workbench.errors.isEmpty());
  QVERIFY(m_workbench.journal.contains(">Field renamed"));
  QVERIFY(m_workbench.journal.join('\n').contains(statement));
  // Under either statement form the whole definition must be unchanged apart from the name.
  QCOMPARE(ShowCreate(m_table), QString(before).replace("`ts`", QuoteName(newName)));
  QCOMPARE(m_host.changes, QStringList{m_table + "|Fields|" + newName});
}

void TstStructureCommands::moveFieldKeepsTheDefinition() {
  const QStringList before = ShowCreate(m_table).split('\n');
  m_host.field = "c";
  m_commands->MoveField(TStructureCommands::TMove::First);
  QVERIFY(m_workbench.errors.isEmpty());
  QVERIFY(m_workbench.journal.contains(">Field moved"));
  const QStringList after = ShowCreate(m_table).split('\n');
  // Line 5 (`c`) now comes first, the comma moving with the line's place only.
  QStringList expected = before;
  const QString moved = expected.takeAt(5);
  expected.insert(1, moved);
  QCOMPARE(after, expected);
  m_commands->MoveField(TStructureCommands::TMove::Down);
  QCOMPARE(ShowCreate(m_table).split('\n').value(2), moved);
}

void TstStructureCommands::addFieldAfterTheSelectedOne() {
  m_host.field = "id";
  Answer([](QWidget* w) {
    auto* editor = qobject_cast<TfrmFieldEditor*>(w);
    QVERIFY(editor);
    QCOMPARE(editor->NameEdit()->text(), QString("NewField_1"));
    QVERIFY(!editor->AutoIncrementBox()->isEnabled());  // the table has its auto-increment column
    editor->SelectType(TypeCodes::VarChar);
    editor->LengthEdit()->setText("300");
    QCOMPARE(editor->RangeWarning(), QString());
    editor->DefaultEdit()->setText("a'b\\");
    editor->accept();
  });
  m_commands->AddField();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QVERIFY(m_workbench.journal.contains(">Field created"));
  QCOMPARE(ShowCreate(m_table).split('\n').value(2).trimmed(),
           QString("`NewField_1` varchar(300) NOT NULL DEFAULT 'a''b\\\\',"));
}

// Two answers are queued: the first accepts a name already in use; the server refuses with error
// 1060 and the editor opens again. The second only reads the name and does not accept, so the
// command ends after one error, with no change notice and the table as before.
void TstStructureCommands::addFieldRefusedByTheServer() {
  const QString before = ShowCreate(m_table);
  Answer([](QWidget* w) {
    auto* editor = qobject_cast<TfrmFieldEditor*>(w);
    editor->NameEdit()->setText("c");  // taken
    editor->SelectType(TypeCodes::Int);
    editor->accept();
  });
  // Refused: the editor opens again with what was typed.
  QString shownAgain;
  Answer([&](QWidget* w) { shownAgain = qobject_cast<TfrmFieldEditor*>(w)->NameEdit()->text(); });
  m_commands->AddField();
  QCOMPARE(shownAgain, QString("c"));
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(m_workbench.errors[0].error.number, 1060u);  // duplicate column name
  QVERIFY(m_host.changes.isEmpty());
  QCOMPARE(ShowCreate(m_table), before);
}

// "User..." lists the datatypes of the add-on database and takes the chosen one over.
void TstStructureCommands::addFieldFromAUserDatatype() {
  // The datatype name carries the run's suffix, and the datatype is deleted right after the
  // command, before any check, so a failed check leaves it behind neither way.
  TMySQLDatabases* schema = m_session.Schema();
  const QString name = "money " + TestServer::Suffix();
  TAddonDatabase addon(*schema);
  QVERIFY2(addon.AddDatatype({name, "DECIMAL", "", "12,2", false, true, false}), qPrintable(schema->LastError()));
  Answer([&](QWidget* w) {
    auto* editor = qobject_cast<TfrmFieldEditor*>(w);
    QVERIFY(editor);
    // Pushed inside the editor's handler, before the button click, so the picker the click opens
    // takes this answer.
    Answer([&](QWidget* p) {
      auto* picker = qobject_cast<TfrmGetUserVar*>(p);
      QVERIFY(picker);
      const QList<QListWidgetItem*> found = picker->List()->findItems(name, Qt::MatchExactly);
      QCOMPARE(found.size(), 1);
      picker->List()->setCurrentItem(found.first());
      picker->accept();
    });
    editor->UserTypesButton()->click();
    editor->NameEdit()->setText("price");
    editor->accept();
  });
  m_commands->AddField();
  addon.DeleteDatatype(name);
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  // The added column takes its type, length and attributes from the chosen datatype.
  QVERIFY2(ShowCreate(m_table).contains("`price` decimal(12,2) unsigned NOT NULL,"), qPrintable(ShowCreate(m_table)));
}

// A column dropped onto another goes after it, with its whole definition; dropped onto
// itself or onto the column just above it, nothing is sent.
void TstStructureCommands::dropColumnOntoAnother() {
  // Arguments are field rows counted from 0: id 0, the non-ASCII varchar 1, g 2, ts 3, c 4. (4,4)
  // drops c onto itself and (4,3) onto ts, which it already follows, so neither sends anything.
  const QStringList before = ShowCreate(m_table).split('\n');
  m_commands->DropFieldOnto(4, 4);
  m_commands->DropFieldOnto(4, 3);
  QVERIFY(m_workbench.journal.isEmpty());
  m_commands->DropFieldOnto(1, 4);  // naïve after c
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(m_workbench.journal.count(">Field moved"), 1);
  QStringList expected = before;
  // The varchar's line moves from 2 to 5: after takeAt(2) c sits at index 4, so inserting at 5
  // puts the varchar right after c.
  expected.insert(5, expected.takeAt(2));
  QCOMPARE(ShowCreate(m_table).split('\n'), expected);
}

// A ticked box in the confirmation puts the statement into the editor and sends nothing; the
// column is still there.
void TstStructureCommands::dropFieldSqlOnlySendsNothing() {
  m_host.field = "c";
  Answer([](QWidget* w) {
    auto* confirm = qobject_cast<TfrmConfirm*>(w);
    QVERIFY(confirm);
    confirm->CheckBox()->setChecked(true);
    confirm->accept();
  });
  m_commands->DropField();
  QCOMPARE(m_workbench.editorText, "ALTER TABLE " + QuoteName(m_db, m_table) + "\nDROP COLUMN `c`");
  QVERIFY(m_workbench.journal.isEmpty());
  QVERIFY(ShowCreate(m_table).contains("`c` int"));
}

void TstStructureCommands::dropField() {
  m_host.field = "c";
  // Accepting with the box left unticked runs the drop.
  Answer([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
  m_commands->DropField();
  QVERIFY(m_workbench.journal.contains(">Field dropped"));
  QVERIFY(!ShowCreate(m_table).contains("`c` int"));
}

// The dialog opens with the index's columns in order; renaming it and making it unique must become
// a single statement that keeps the prefix length and DESC.
void TstStructureCommands::editIndexIsOneStatement() {
  const QString before = ShowCreate(m_table);
  m_host.index = "k";
  Answer([](QWidget* w) {
    auto* dialog = qobject_cast<TfrmIndex*>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->Index().Columns, QStringList({QString::fromUtf8("na\xC3\xAFve"), "c"}));
    dialog->NameEdit()->setText("k2");
    dialog->KindBox()->setCurrentIndex(citUnique);
    dialog->accept();
  });
  m_commands->EditIndex();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QVERIFY(m_workbench.journal.contains(">Index changed"));
  // Prefix and descending order of the parts kept.
  const QString expected = QString(before).replace(QString::fromUtf8("  KEY `k` (`na\xC3\xAFve`(5) DESC,`c`)"),
                                                   QString::fromUtf8("  UNIQUE KEY `k2` (`na\xC3\xAFve`(5) DESC,`c`)"));
  QCOMPARE(ShowCreate(m_table), expected);
}

// Only ts is ticked and the kind is FULLTEXT, which the server refuses; one error is reported and
// the old index must still be there.
void TstStructureCommands::editIndexRefusedKeepsTheOldIndex() {
  const QString before = ShowCreate(m_table);
  m_host.index = "k";
  Answer([](QWidget* w) {
    auto* dialog = qobject_cast<TfrmIndex*>(w);
    for (int i = 0; i < dialog->ColumnList()->count(); ++i)
      dialog->ColumnList()->item(i)->setCheckState(dialog->ColumnList()->item(i)->text() == "ts" ? Qt::Checked
                                                                                                 : Qt::Unchecked);
    dialog->KindBox()->setCurrentIndex(citFulltext);
    dialog->accept();  // a FULLTEXT key on a timestamp: refused
  });
  m_commands->EditIndex();
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(ShowCreate(m_table), before);
}

// The kind box shows the existing index's kind; a rename alone must keep it FULLTEXT.
void TstStructureCommands::editFulltextIndexStaysFulltext() {
  const QString before = ShowCreate(m_table);
  m_host.index = "ft";
  Answer([](QWidget* w) {
    auto* dialog = qobject_cast<TfrmIndex*>(w);
    QCOMPARE(dialog->KindBox()->currentText(), QString("FULLTEXT KEY"));
    dialog->NameEdit()->setText("ft2");
    dialog->accept();
  });
  m_commands->EditIndex();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(ShowCreate(m_table), QString(before).replace("FULLTEXT KEY `ft`", "FULLTEXT KEY `ft2`"));
}

// The proposed name is NewIndex_1, and item 3 of the offered list is ts.
void TstStructureCommands::createAndDropIndex() {
  Answer([](QWidget* w) {
    auto* dialog = qobject_cast<TfrmIndex*>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->NameEdit()->text(), QString("NewIndex_1"));
    // Every column is offered, also those already in an index.
    QStringList offered;
    for (int i = 0; i < dialog->ColumnList()->count(); ++i) offered << dialog->ColumnList()->item(i)->text();
    QCOMPARE(offered, QStringList({"id", QString::fromUtf8("na\xC3\xAFve"), "g", "ts", "c", "body", "p", "ip"}));
    dialog->ColumnList()->item(3)->setCheckState(Qt::Checked);
    dialog->accept();
  });
  m_commands->CreateIndex();
  QVERIFY(m_workbench.journal.contains(">Index created"));
  QVERIFY(ShowCreate(m_table).contains("KEY `NewIndex_1` (`ts`)"));
  // Selected by name, which the host resolves against the table reloaded after the create.
  m_host.index = "NewIndex_1";
  Answer([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
  m_commands->DropIndex();
  QVERIFY(m_workbench.journal.contains(">Index removed"));
  QVERIFY(!ShowCreate(m_table).contains("NewIndex_1"));
  // The primary key: SQL only gives the ALTER TABLE form.
  m_host.index = "PRIMARY";
  Answer([](QWidget* w) {
    auto* confirm = qobject_cast<TfrmConfirm*>(w);
    confirm->CheckBox()->setChecked(true);
    confirm->accept();
  });
  m_commands->DropIndex();
  // Unlike the column drop, this SQL-only form is a single line.
  QCOMPARE(m_workbench.editorText, "ALTER TABLE " + QuoteName(m_db, m_table) + " DROP PRIMARY KEY");
}

// The dialog starts with only id ticked; ticking item 3, ts, must turn the key into (id, ts) in
// one statement.
void TstStructureCommands::primaryKeysReplacedInOneStatement() {
  const QString before = ShowCreate(m_table);
  Answer([](QWidget* w) {
    auto* dialog = qobject_cast<TfrmPrimaryKeys*>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->Ticked(), QStringList{"id"});
    dialog->ColumnList()->item(3)->setCheckState(Qt::Checked);  // ts
    dialog->accept();
  });
  m_commands->PrimaryKeys();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(ShowCreate(m_table), QString(before).replace("PRIMARY KEY (`id`)", "PRIMARY KEY (`id`,`ts`)"));
  // A key the server refuses (the generated column) leaves the one there is.
  const QString now = ShowCreate(m_table);
  // Errors were empty after the first run, so the single error counted below comes from this
  // refused key.
  Answer([](QWidget* w) {
    auto* dialog = qobject_cast<TfrmPrimaryKeys*>(w);
    dialog->ColumnList()->item(0)->setCheckState(Qt::Unchecked);
    dialog->ColumnList()->item(5)->setCheckState(Qt::Checked);  // body: TEXT without a length
    dialog->accept();
  });
  m_commands->PrimaryKeys();
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(ShowCreate(m_table), now);
}

// The child has an indexed varchar a and an indexed int unsigned b. Pointing a at the int id first
// is refused; the dialog reopens with the ticks kept, the second answer does not accept, and one
// error with text is reported.
void TstStructureCommands::foreignKeyMismatchReportedThenAddedAndDropped() {
  Exec("CREATE TABLE " + QuoteName(m_db, "child") + " (a varchar(10), b int unsigned, KEY (a), KEY (b)) ENGINE=InnoDB");
  m_host.Open("child");
  Answer([this](QWidget* w) {
    auto* dialog = qobject_cast<TfrmAddForeignKey*>(w);
    QVERIFY(dialog);
    dialog->ReferenceTableBox()->setCurrentText(m_table);
    dialog->ColumnList()->item(0)->setCheckState(Qt::Checked);           // a: varchar
    dialog->ReferenceColumnList()->item(0)->setCheckState(Qt::Checked);  // id: int
    dialog->accept();
  });
  bool keptTicks = false;
  Answer([&](QWidget* w) {
    keptTicks = qobject_cast<TfrmAddForeignKey*>(w)->ColumnList()->item(0)->checkState() == Qt::Checked;
  });
  m_commands->AddForeignKey();
  QVERIFY(keptTicks);
  QCOMPARE(m_workbench.errors.size(), 1);
  QVERIFY(!m_workbench.errors[0].error.text.isEmpty());
  m_workbench.Clear();
  // b matches id's type, so this key is added; the symbol's backtick shows up doubled in the
  // definition.
  Answer([this](QWidget* w) {
    auto* dialog = qobject_cast<TfrmAddForeignKey*>(w);
    dialog->ReferenceTableBox()->setCurrentText(m_table);
    dialog->ColumnList()->item(1)->setCheckState(Qt::Checked);
    dialog->ReferenceColumnList()->item(0)->setCheckState(Qt::Checked);
    dialog->SymbolEdit()->setText("fk`1");
    dialog->OnDeleteBox()->setCurrentText("CASCADE");
    dialog->accept();
  });
  m_commands->AddForeignKey();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QVERIFY(m_workbench.journal.contains(">Foreign key added"));
  QVERIFY(ShowCreate("child").contains("CONSTRAINT `fk``1` FOREIGN KEY (`b`) REFERENCES " + QuoteName(m_table) +
                                       " (`id`) ON DELETE CASCADE"));
  // After the add the host reloaded the child, so key 0 is the one just added. No answer is queued
  // for the drop.
  m_host.foreignKey = 0;
  QVERIFY(m_host.SelectedForeignKey());
  m_commands->DropForeignKey();
  QVERIFY(m_workbench.journal.contains(">Foreign key dropped"));
  QVERIFY(!ShowCreate("child").contains("FOREIGN KEY"));
}

// The table name holds a space, a backtick, non-ASCII text and a quote; any table left by an
// earlier run is dropped first.
void TstStructureCommands::createTableFromTheDesigner() {
  const QString name = QString::fromUtf8("new `t\xC3\xB6'");
  Exec("DROP TABLE IF EXISTS " + QuoteName(m_db, name));
  Answer([&](QWidget* w) {
    auto* designer = qobject_cast<TfrmNewTab*>(w);
    QVERIFY(designer);
    // OK stays off until a name is typed.
    QVERIFY(!designer->OkButton()->isEnabled());  // no name yet
    designer->NameEdit()->setText(name);
    QCOMPARE(designer->DatabaseBox()->currentText(), m_db);
    designer->EngineBox()->setCurrentText("MyISAM");
    designer->CommentEdit()->setText("it's \\ new");
    TMyField text;
    text.Name = "body";
    text.TypeCode = TypeCodes::VarChar;
    text.Length = 40;
    text.AllowNull = true;
    text.Default = "a'b";
    designer->AppendColumn(text);
    TMyIndex index;
    index.Name = "by_body";
    index.Columns = QStringList{"body"};
    designer->AppendIndex(index);
    QVERIFY(designer->OkButton()->isEnabled());
    designer->accept();
  });
  m_commands->CreateTable();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QVERIFY(m_workbench.journal.contains(">Table created"));
  // The new table is reported as a replacement from an empty name.
  QCOMPARE(m_host.changes, QStringList{">" + name});
  const QString create = ShowCreate(name);
  // The designer adds the id column and its primary key itself; neither was appended in the
  // handler.
  QVERIFY2(create.contains("`id` int(6) unsigned NOT NULL AUTO_INCREMENT"), qPrintable(create));
  QVERIFY(create.contains("`body` varchar(40) DEFAULT 'a''b'"));
  QVERIFY(create.contains("PRIMARY KEY (`id`)"));
  QVERIFY(create.contains("KEY `by_body` (`body`)"));
  QVERIFY(create.contains("ENGINE=MyISAM"));
  QVERIFY(create.contains("COMMENT='it''s \\\\ new'"));
}

// Accepting without a change must send nothing and leave the definition alone.
void TstStructureCommands::tablePropertiesSendOnlyWhatChanged() {
  const QString before = ShowCreate(m_table);
  // OK without a change sends nothing.
  Answer([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
  m_commands->TableProperties();
  QVERIFY(m_workbench.journal.isEmpty());
  QCOMPARE(ShowCreate(m_table), before);

  // The second run changes the comment and the name; the definition must differ only in those two
  // places.
  const QString renamed = m_table + QString::fromUtf8(" \xC3\xA9");
  Answer([&](QWidget* w) {
    auto* designer = qobject_cast<TfrmNewTab*>(w);
    QVERIFY(designer);
    QCOMPARE(designer->EngineBox()->currentText(), QString("InnoDB"));
    QCOMPARE(designer->CommentEdit()->text(), QString("keep"));
    QVERIFY(!designer->Statistics()->findItems("Rows count", Qt::MatchExactly).isEmpty());
    designer->CommentEdit()->setText("changed");
    designer->NameEdit()->setText(renamed);
    designer->accept();
  });
  m_commands->TableProperties();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QVERIFY(m_workbench.journal.contains(">Table modified"));
  const QString expected = QString(before)
                               .replace("COMMENT='keep'", "COMMENT='changed'")
                               .replace("CREATE TABLE " + QuoteName(m_table), "CREATE TABLE " + QuoteName(renamed));
  QCOMPARE(ShowCreate(renamed), expected);
  // Renames the table back over the admin connection and drops the stale model entry, so the next
  // init rebuilds the usual table against a model without the renamed one.
  Exec("RENAME TABLE " + QuoteName(m_db, renamed) + " TO " + QuoteName(m_db, m_table));
  if (TMySQLTable* gone = m_host.database->TableByName(renamed)) m_host.database->RemoveTable(gone);
}

// The Extras and Data space pages offer the window's maintenance commands as the window
// has them enabled; a button closes the designer without a statement and runs its command.
void TstStructureCommands::tablePropertiesRunTheMaintenanceCommands() {
  // Only check and dump are enabled: the check and backup buttons must be on, repair and optimize
  // off.
  m_host.enabled = {TCommand::actCheckDatabase, TCommand::actDumpDatabase};
  Answer([](QWidget* w) {
    auto* designer = qobject_cast<TfrmNewTab*>(w);
    QVERIFY(designer);
    using E = TfrmNewTab::TExtra;
    QVERIFY(designer->ExtraButton(E::Check)->isEnabled());
    QVERIFY(designer->ExtraButton(E::Backup)->isEnabled());
    QVERIFY(!designer->ExtraButton(E::Repair)->isEnabled());
    QVERIFY(!designer->ExtraButton(E::Optimize)->isEnabled());
    auto* title = designer->findChild<QLabel*>("lblTableChecked");
    // InnoDB keeps no check time: the line says nothing (not the creation time).
    QVERIFY(title);
    QCOMPARE(title->text(), QString());
    // The typed name must not be sent; clicking a maintenance button closes the designer without a
    // statement and runs only that command.
    designer->NameEdit()->setText("ignored");
    designer->ExtraButton(E::Check)->click();
  });
  m_commands->TableProperties();
  // Cleared so later tests run with no window commands enabled.
  m_host.enabled.clear();
  QCOMPARE(m_workbench.commands, QList<int>{int(TCommand::actCheckDatabase)});
  QVERIFY(m_workbench.journal.isEmpty());
  QVERIFY(m_host.changes.isEmpty());
}

// Q_OBJECT is declared in this source file, so the generated meta-object code is included here.
QTEST_MAIN(TstStructureCommands)
#include "tst_structure_commands.moc"
