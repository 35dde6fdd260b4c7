/*
 * Drives the structure dialogs as live Qt widgets under QtTest. Each slot builds a dialog
 * directly, changes its child widgets or calls its setters, then checks what the OK button allows
 * or what text a column record produces. Most field-editor slots follow one order: construct
 * TfrmFieldEditor with a parsed server version and charset and collation lists, load a record or
 * select a type, then call StoreToRecord and compare DefinitionText. The shared pieces are the
 * collation and charset lists, a designer context builder and a URL catcher that takes file URLs
 * opened through QDesktopServices.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "core/session.h"
#include "ddl/copy_table_dialog.h"
#include "ddl/database_dialog.h"
#include "ddl/field_editor.h"
#include "ddl/foreign_key_dialog.h"
#include "ddl/index_dialog.h"
#include "ddl/move_table_dialog.h"
#include "ddl/primary_keys_dialog.h"
#include "ddl/rename_dialog.h"
#include "ddl/routine_dialogs.h"
#include "ddl/table_designer.h"
#include "ddl/trigger_dialog.h"
#include "ddl/user_datatype_dialog.h"
#include "ddl/view_dialog.h"
#include "schema/field_definition.h"
#include "schema/type_codes.h"

// The structure dialogs as real widgets: what OK allows, what the type tree offers by
// server version, and what a column record becomes after a round through the editor.
class TstStructureDialogs : public QObject {
  Q_OBJECT

 private slots:
  void renameRefusesTakenAndUnchangedNames();
  void renameStartsFromTheOldNameSelected();
  // QtTest runs each *_data slot before its partner and calls the partner once per row added
  // there, fetching columns by the same names and types.
  void defaultIsChosenNotGuessed_data();
  void defaultIsChosenNotGuessed();
  void loadedDefaultShowsItsKind_data();
  void loadedDefaultShowsItsKind();
  void binaryCollationTicksBinary();
  void enumMembersKeepCommasAndQuotes();
  void characterSetsSortedAndOnUpdateShown();
  void typeTreeFollowsTheServerVersion_data();
  void typeTreeFollowsTheServerVersion();
  void newColumnsRender_data();
  void newColumnsRender();
  void loadedColumnSurvivesTheEditor_data();
  void loadedColumnSurvivesTheEditor();
  void typesWithoutCodeAreWrittenByName();
  void collationsFollowTheCharset();
  void secondAutoIncrementRefused();
  void indexPrefixOnlyForOneCharacterColumn();
  void primaryKeysNeedAColumnAndKeepTheirOrder();
  void designerStartsWithTheIdColumn();
  void designerColumnButtons();
  void helpButtonsOpenTheirPages();
  void userDatatypePickerShowsWhyItIsEmpty();
  void userDatatypeAppliesItsSize_data();
  void userDatatypeAppliesItsSize();
};

namespace {

// Takes the file URLs the desktop would open.
class TUrlCatcher final : public QObject {
  Q_OBJECT

 public:
  // Collects every URL handed to Open, in arrival order; the help test takes them off the front
  // one at a time.
  QList<QUrl> urls;
  // Registering for the file scheme makes QDesktopServices::openUrl call Open by name instead of
  // the desktop handler, so Open must stay Q_INVOKABLE under exactly this name.
  TUrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  // Unregistering in the destructor keeps the handler from pointing at a destroyed object once the
  // catcher leaves scope.
  ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  Q_INVOKABLE void Open(const QUrl& url) { urls << url; }
};

// One _ci and one _bin collation per charset; filtered to latin1 this gives the two latin1 names,
// which with (default) makes the three entries collationsFollowTheCharset expects.
const QStringList kCollations{"latin1_swedish_ci", "latin1_bin", "utf8mb4_general_ci", "utf8mb4_bin"};
// Besides real charsets the list holds a (default) entry and bracketed group entries; choosing
// [ASCII] leaves the collation box empty and disabled.
const QStringList kCharsets{"(default)", "[ASCII]", "[UNICODE]", "latin1", "utf8mb4"};
}  // namespace

void TstStructureDialogs::renameRefusesTakenAndUnchangedNames() {
  // Arguments are the object kind used in the warning, the current name and the names in use,
  // which here include the current name itself.
  TfrmSaferRename dialog("Field", "a", {"a", "Taken", "c"});
  // The edit starts with the old name, so OK is off before anything is typed.
  QVERIFY(!dialog.OkButton()->isEnabled());
  dialog.NewNameEdit()->setText("A");
  QVERIFY(!dialog.OkButton()->isEnabled());  // only the letter case differs
  dialog.NewNameEdit()->setText("TAKEN");
  QVERIFY(!dialog.OkButton()->isEnabled());
  // The warning quotes the typed spelling, not the stored one.
  QCOMPARE(dialog.WarningText(), QString("Field \"TAKEN\" already exists"));
  // A backtick inside the name is accepted and clears the warning.
  dialog.NewNameEdit()->setText("new`name");
  QVERIFY(dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.WarningText(), QString());
}

void TstStructureDialogs::renameStartsFromTheOldNameSelected() {
  TfrmSaferRename dialog("Table", "old name", {"old name"});
  QCOMPARE(dialog.NewNameEdit()->text(), QString("old name"));
  // The whole old name starts selected, so typing replaces it at once.
  QCOMPARE(dialog.NewNameEdit()->selectedText(), QString("old name"));
  // With only the old name in use, OK stays off until the text changes.
  QVERIFY(!dialog.OkButton()->isEnabled());
}

// What the default box holds is sent the way its kind says, whatever the text looks like.
void TstStructureDialogs::defaultIsChosenNotGuessed_data() {
  // code is a TypeCodes value; kind is an index into the default-kind box, compared against the
  // TfrmFieldEditor enum values.
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("clause");
  using E = TfrmFieldEditor;
  // Under the text kind a hex-looking string is still quoted, and its inner quotes are
  // backslash-escaped in the clause.
  QTest::newRow("hex-looking text") << TypeCodes::VarChar << int(E::dkText) << "x'41'"
                                    << "`f` VARCHAR(1) NOT NULL DEFAULT 'x\\'41\\''";
  QTest::newRow("call-looking text") << TypeCodes::VarChar << int(E::dkText) << "abs(1)"
                                     << "`f` VARCHAR(1) NOT NULL DEFAULT 'abs(1)'";
  // The word NULL under the text kind becomes the quoted string 'NULL', not a null default.
  QTest::newRow("NULL as text") << TypeCodes::VarChar << int(E::dkText) << "NULL"
                                << "`f` VARCHAR(1) NOT NULL DEFAULT 'NULL'";
  // Empty text still emits DEFAULT '' rather than dropping the clause.
  QTest::newRow("empty text") << TypeCodes::VarChar << int(E::dkText) << ""
                              << "`f` VARCHAR(1) NOT NULL DEFAULT ''";
  // Under the expression kind a keyword is written bare, while a function call is wrapped in
  // parentheses, as the next row shows.
  QTest::newRow("expression") << TypeCodes::Timestamp << int(E::dkExpression) << "CURRENT_TIMESTAMP"
                              << "`f` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP";
  QTest::newRow("function expression") << TypeCodes::Int << int(E::dkExpression) << "abs(1)"
                                       << "`f` INT(1) NOT NULL DEFAULT (abs(1))";
  // dkNull ignores the edit box and writes DEFAULT NULL even though the column is NOT NULL.
  QTest::newRow("NULL") << TypeCodes::VarChar << int(E::dkNull) << ""
                        << "`f` VARCHAR(1) NOT NULL DEFAULT NULL";
  // dkNone drops the DEFAULT clause entirely.
  QTest::newRow("no default") << TypeCodes::VarChar << int(E::dkNone) << ""
                              << "`f` VARCHAR(1) NOT NULL";
}

void TstStructureDialogs::defaultIsChosenNotGuessed() {
  QFETCH(int, code);
  QFETCH(int, kind);
  QFETCH(QString, text);
  QFETCH(QString, clause);
  // Version 10.11.6 is used by most editors here, the same version whose type tree the 10.11 row
  // checks.
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  // Name f plus a freshly selected type give the NOT NULL and length 1 seen in the expected
  // clauses.
  editor.SetFieldName("f");
  editor.SelectType(code);
  editor.DefaultKindBox()->setCurrentIndex(kind);
  editor.DefaultEdit()->setText(text);
  // Typing text must not switch the kind, so the index is read back after setText.
  QCOMPARE(editor.DefaultKindBox()->currentIndex(), kind);
  TMyField field;
  // StoreToRecord fills an empty record, and DefinitionText renders the whole column clause from
  // it.
  editor.StoreToRecord(&field);
  QCOMPARE(field.DefinitionText(), clause);
}

void TstStructureDialogs::loadedDefaultShowsItsKind_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("defaultValue");  // "<null>": none
  QTest::addColumn<QString>("extra");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  using E = TfrmFieldEditor;
  // A null Default maps to no default, while the next row's empty string maps to an empty text
  // default.
  QTest::newRow("none") << "varchar(5)" << "<null>" << "" << int(E::dkNone) << "";
  QTest::newRow("empty text") << "varchar(5)" << "" << "" << int(E::dkText) << "";
  QTest::newRow("text") << "varchar(5)" << "x'41'" << "" << int(E::dkText) << "x'41'";
  // A lowercase call read from the server is shown as an expression, not text.
  QTest::newRow("expression") << "datetime" << "current_timestamp()" << "" << int(E::dkExpression)
                              << "current_timestamp()";
  // The server value is 'a\\b' with quotes and a doubled backslash; the edit box shows a\b,
  // unquoted with one backslash.
  QTest::newRow("quoted text of a TEXT column") << "text" << "'a\\\\b'" << "" << int(E::dkText) << "a\\b";
}

void TstStructureDialogs::loadedDefaultShowsItsKind() {
  QFETCH(QString, type);
  QFETCH(QString, defaultValue);
  QFETCH(QString, extra);
  QFETCH(int, kind);
  QFETCH(QString, text);
  TMyField field;
  // The record is fed like one row of a full column listing: one key per listing column, plus a
  // second list.
  field.LoadFromFullFields({{"Field", "c"},
                            {"Type", type},
                            {"Null", "YES"},
                            {"Default", defaultValue == "<null>" ? QString() : defaultValue},
                            {"Extra", extra}},
                           {"latin1", "utf8mb4"});
  // The clause is captured before the editor sees the record, so load, store back into the same
  // record and render again must reproduce it exactly.
  const QString before = field.DefinitionText();
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  editor.LoadFromRecord(field);
  QCOMPARE(editor.DefaultKindBox()->currentIndex(), kind);
  QCOMPARE(editor.DefaultEdit()->text(), text);
  editor.StoreToRecord(&field);
  QCOMPARE(field.DefinitionText(), before);
}

// A _bin collation is what Binary says: the box is ticked and the clause unchanged.
void TstStructureDialogs::binaryCollationTicksBinary() {
  TMyField field;
  // Only a collation is given, with no charset key.
  field.LoadFromFullFields(
      {{"Field", "c"}, {"Type", "varchar(5)"}, {"Collation", "utf8mb4_bin"}, {"Null", "YES"}, {"Default", QString()}},
      {"latin1", "utf8mb4"});
  const QString before = field.DefinitionText();
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  editor.LoadFromRecord(field);
  // Loading a _bin collation ticks Binary and keeps that collation selected.
  QVERIFY(editor.BinaryBox()->isChecked());
  QCOMPARE(editor.CollationBox()->currentText(), QString("utf8mb4_bin"));
  editor.StoreToRecord(&field);
  QCOMPARE(field.DefinitionText(), before);
  editor.CollationBox()->setCurrentIndex(editor.CollationBox()->findText("utf8mb4_general_ci"));
  // Binary is cleared by hand after the switch, so the later tick can only come from picking
  // utf8mb4_bin in the collation box.
  editor.BinaryBox()->setChecked(false);
  editor.CollationBox()->setCurrentIndex(editor.CollationBox()->findText("utf8mb4_bin"));
  QVERIFY(editor.BinaryBox()->isChecked());
}

// ENUM and SET members are a list from the server's type to the clause sent: commas,
// quotes and backslashes inside members stay; typed members can hold them too.
void TstStructureDialogs::enumMembersKeepCommasAndQuotes() {
  TMyField field;
  // The literal yields enum('a,b','c''d','e\\f'): a comma inside quotes, a doubled quote and a
  // doubled backslash.
  field.LoadFromFullFields({{"Field", "e"}, {"Type", "enum('a,b','c''d','e\\\\f')"}, {"Null", "YES"}},
                           {"latin1", "utf8mb4"});
  // Parsing splits only on commas outside quotes, folds '' to one quote and the doubled backslash
  // to one.
  QCOMPARE(field.Values, QStringList({"a,b", "c'd", "e\\f"}));
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  editor.LoadFromRecord(field);
  // The edit shows members requoted with doubled quotes but a single backslash, so it differs from
  // the server's type text.
  QCOMPARE(editor.ValuesEdit()->text(), QString("'a,b','c''d','e\\f'"));
  // A copy is stored into so the parsed Values stay available for comparison.
  TMyField stored = field;
  editor.StoreToRecord(&stored);
  QCOMPARE(stored.Values, field.Values);
  // Typed text mixes a quoted member holding a comma and space, an unquoted member with spaces
  // around it, and a doubled quote.
  editor.ValuesEdit()->setText("'x, y', plain ,'it''s'");
  editor.StoreToRecord(&stored);
  // Unquoted members are trimmed; quoted ones keep their inner spaces.
  QCOMPARE(stored.Values, QStringList({"x, y", "plain", "it's"}));
  // In the clause the quote is backslash-escaped instead of doubled.
  QVERIFY(stored.DefinitionText().startsWith("`e` ENUM('x, y','plain','it\\'s')"));
}

void TstStructureDialogs::characterSetsSortedAndOnUpdateShown() {
  // The server lists its character sets in no order; every list shows them sorted.
  TSession session;
  // Only the first list matters here; the sort ignores letter case, so Latin1 lands between big5
  // and utf8mb4.
  session.SetServerLists({"utf8mb4", "big5", "Latin1", "ascii"}, {}, {});
  QCOMPARE(session.Charsets(), QStringList({"ascii", "big5", "Latin1", "utf8mb4"}));
  TMyField field;
  field.LoadFromFullFields({{"Field", "t"},
                            {"Type", "timestamp"},
                            {"Null", "NO"},
                            {"Default", "current_timestamp()"},
                            {"Extra", "on update current_timestamp()"}},
                           {});
  // FlagsText shows the ON UPDATE part of Extra as the server wrote it.
  QCOMPARE(FlagsText(field), QString("on update current_timestamp()"));
}

void TstStructureDialogs::typeTreeFollowsTheServerVersion_data() {
  QTest::addColumn<QString>("version");
  QTest::addColumn<QStringList>("present");
  QTest::addColumn<QStringList>("absent");
  // Each row names types that must appear and types that must not; an empty absent list checks
  // presence only.
  QTest::newRow("4.1") << "4.1.22" << QStringList{"INT", "ENUM"}
                       << QStringList{"BOOL", "BOOLEAN", "YEAR", "BINARY", "VARBINARY", "BIT"};
  QTest::newRow("5.0.2") << "5.0.2" << QStringList{"BOOL", "YEAR", "VARBINARY"} << QStringList{"BIT"};
  // 5.1.2 must offer BIT, so the patch number has to take part in the comparison.
  QTest::newRow("5.1.2 (full version comparison)") << "5.1.2" << QStringList{"BIT", "YEAR"} << QStringList{};
  QTest::newRow("10.11") << "10.11.6" << QStringList{"BIT", "BOOLEAN", "BINARY", "JSON", "POINT", "INET6", "UUID"}
                         << QStringList{};
  QTest::newRow("MySQL 5.7.7: no JSON yet") << "5.7.7" << QStringList{"GEOMETRY"} << QStringList{"JSON"};
  // 8.0.36 gets JSON and the spatial types, but not INET6 or UUID, which 10.11.6 offers.
  QTest::newRow("MySQL 8: JSON, no MariaDB types")
      << "8.0.36" << QStringList{"JSON", "MULTIPOLYGON"} << QStringList{"INET6", "UUID"};
}

void TstStructureDialogs::typeTreeFollowsTheServerVersion() {
  QFETCH(QString, version);
  QFETCH(QStringList, present);
  QFETCH(QStringList, absent);
  // Empty charset and collation lists suffice, since only the type names are read.
  TfrmFieldEditor editor(ParseServerVersion(version), {}, {});
  const QStringList names = editor.TypeNames();
  // QVERIFY2 puts the missing or unexpected type name in the failure message.
  for (const QString& name : present) QVERIFY2(names.contains(name), qPrintable(name));
  for (const QString& name : absent) QVERIFY2(!names.contains(name), qPrintable(name));
}

void TstStructureDialogs::newColumnsRender_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("clause");
  // A selected type with no further input renders its own defaults: INT and BLOB keep length 1,
  // DECIMAL gets 1,1, MEDIUMBLOB and DATETIME take none.
  QTest::newRow("INT keeps the length 1") << TypeCodes::Int << "`f` INT(1) NOT NULL";
  QTest::newRow("DECIMAL 1,1") << TypeCodes::Decimal << "`f` DECIMAL(1,1) NOT NULL";
  QTest::newRow("BLOB(1)") << TypeCodes::Blob << "`f` BLOB(1) NOT NULL";
  QTest::newRow("MEDIUMBLOB without length") << TypeCodes::MediumBlob << "`f` MEDIUMBLOB NOT NULL";
  QTest::newRow("DATETIME without fractional digits") << TypeCodes::DateTime << "`f` DATETIME NOT NULL";
}

void TstStructureDialogs::newColumnsRender() {
  QFETCH(int, code);
  QFETCH(QString, clause);
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  editor.SetFieldName("f");
  editor.SelectType(code);
  // OK must be enabled from the name and type choice alone.
  QVERIFY(editor.OkButton()->isEnabled());
  TMyField field;
  editor.StoreToRecord(&field);
  QCOMPARE(field.DefinitionText(), clause);
}

void TstStructureDialogs::loadedColumnSurvivesTheEditor_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("nullable");
  QTest::addColumn<QString>("defaultValue");
  QTest::addColumn<QString>("extra");
  QTest::addColumn<QString>("collation");
  // The rows cover a fractional ON UPDATE, an unsigned decimal with a numeric default, a
  // one-member enum with a collation, and INVISIBLE in Extra.
  QTest::newRow("datetime(6) with ON UPDATE") << "datetime(6)"
                                              << "NO"
                                              << "current_timestamp(6)"
                                              << "on update current_timestamp(6)"
                                              << "";
  QTest::newRow("decimal(10,2) unsigned") << "decimal(10,2) unsigned"
                                          << "YES"
                                          << "1.50"
                                          << ""
                                          << "";
  QTest::newRow("enum with one member") << "enum('only')"
                                        << "NO"
                                        << "only"
                                        << ""
                                        << "latin1_bin";
  QTest::newRow("invisible varchar") << "varchar(20)"
                                     << "YES"
                                     << ""
                                     << "INVISIBLE"
                                     << "utf8mb4_general_ci";
  // Types without a code: offered under their own name, written as read.
  QTest::newRow("point") << "point"
                         << "NO"
                         << ""
                         << ""
                         << "";
  QTest::newRow("json") << "json"
                        << "YES"
                        << ""
                        << ""
                        << "";
  QTest::newRow("inet6 with a default") << "inet6"
                                        << "YES"
                                        << "::1"
                                        << ""
                                        << "";
  // vector(3) has no entry in the type lists, yet must still be written back as read.
  QTest::newRow("a type no list names") << "vector(3)"
                                        << "YES"
                                        << ""
                                        << ""
                                        << "";
}

void TstStructureDialogs::loadedColumnSurvivesTheEditor() {
  QFETCH(QString, type);
  QFETCH(QString, nullable);
  QFETCH(QString, defaultValue);
  QFETCH(QString, extra);
  QFETCH(QString, collation);
  TMyField field;
  // Empty collation and default strings are passed as null QStrings so the record sees them as
  // absent; every row carries the comment note through the round trip.
  field.LoadFromFullFields({{"Field", "c"},
                            {"Type", type},
                            {"Collation", collation.isEmpty() ? QString() : collation},
                            {"Null", nullable},
                            {"Key", ""},
                            {"Default", defaultValue.isEmpty() ? QString() : defaultValue},
                            {"Extra", extra},
                            {"Comment", "note"}},
                           {"latin1", "utf8mb4"});
  const QString before = field.DefinitionText();
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  editor.LoadFromRecord(field);
  // OK must be enabled for every loaded column, including types without a code.
  QVERIFY(editor.OkButton()->isEnabled());
  editor.StoreToRecord(&field);
  QCOMPARE(field.DefinitionText(), before);
}

void TstStructureDialogs::typesWithoutCodeAreWrittenByName() {
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  editor.SetFieldName("f");
  // JSON must appear exactly once, searched recursively through the type groups.
  const QList<QTreeWidgetItem*> json = editor.TypeTree()->findItems("JSON", Qt::MatchExactly | Qt::MatchRecursive);
  QCOMPARE(json.size(), 1);
  // JSON has no type code, so it is picked as a tree item rather than through SelectType.
  editor.TypeTree()->setCurrentItem(json.first());
  QVERIFY(editor.OkButton()->isEnabled());
  QVERIFY(editor.DefaultKindBox()->isEnabled());  // the server decides what such a type takes
  TMyField field;
  editor.StoreToRecord(&field);
  QCOMPARE(field.DefinitionText(), QString("`f` JSON NOT NULL"));
  // From a loaded point column to a type with a code: the old type text goes.
  TMyField point;
  point.LoadFromFullFields({{"Field", "p"}, {"Type", "point"}, {"Null", "YES"}}, {});
  editor.LoadFromRecord(point);
  // A loaded point column shows its own type text as the selection.
  QCOMPARE(editor.SelectedTypeText(), QString("point"));
  editor.SelectType(TypeCodes::Int);
  editor.StoreToRecord(&point);
  QVERIFY2(point.DefinitionText().startsWith("`p` INT("), qPrintable(point.DefinitionText()));
  // Choosing a coded type clears TypeText, so the old point text can't reach the clause.
  QVERIFY(point.TypeText.isEmpty());
}

void TstStructureDialogs::collationsFollowTheCharset() {
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  editor.SelectType(TypeCodes::VarChar);
  editor.CharsetBox()->setCurrentText("latin1");
  // latin1 gives three entries: (default) first, then the two latin1 collations.
  QCOMPARE(editor.CollationBox()->count(), 3);
  QCOMPARE(editor.CollationBox()->currentText(), QString("(default)"));
  // Ticking Binary moves the selection to the charset's _bin collation.
  editor.BinaryBox()->setChecked(true);
  QCOMPARE(editor.CollationBox()->currentText(), QString("latin1_bin"));
  editor.CharsetBox()->setCurrentText("[ASCII]");
  // A bracketed group entry has no collations, so the box empties and is disabled.
  QCOMPARE(editor.CollationBox()->count(), 0);
  QVERIFY(!editor.CollationBox()->isEnabled());
}

void TstStructureDialogs::secondAutoIncrementRefused() {
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), {}, {});
  // The table already has an auto-increment column, so a new INT column is refused one.
  editor.SetHasAutoIncrement(true);
  editor.SelectType(TypeCodes::Int);
  QVERIFY(!editor.AutoIncrementBox()->isEnabled());
  TMyField own;
  own.SetDefaults();  // the table's own auto-increment column stays one
  TfrmFieldEditor again(ParseServerVersion("10.11.6"), {}, {});
  again.SetHasAutoIncrement(false);
  // With the flag false, a record from SetDefaults loads with the box enabled and ticked.
  again.LoadFromRecord(own);
  QVERIFY(again.AutoIncrementBox()->isEnabled());
  QVERIFY(again.AutoIncrementBox()->isChecked());
}

void TstStructureDialogs::indexPrefixOnlyForOneCharacterColumn() {
  TfrmIndex dialog;
  dialog.SetIndexName("idx");
  // The flag list runs parallel to the names: c and t are flagged true, n false.
  dialog.SetColumns({"c", "n", "t"}, {true, false, true});
  // No ticked column means no OK.
  QVERIFY(!dialog.OkButton()->isEnabled());
  dialog.ColumnList()->item(0)->setCheckState(Qt::Checked);
  // One ticked flagged column enables the prefix edit, and the typed 10 goes straight into
  // SubPart.
  QVERIFY(dialog.SubPartEdit()->isEnabled());
  dialog.SubPartEdit()->setText("10");
  QCOMPARE(dialog.Index().SubPart, 10);
  dialog.ColumnList()->item(2)->setCheckState(Qt::Checked);
  // A second ticked column disables the prefix edit and resets SubPart to 0.
  QVERIFY(!dialog.SubPartEdit()->isEnabled());
  QCOMPARE(dialog.Index().SubPart, 0);
  QVERIFY(dialog.OkButton()->isEnabled());
  // The key keeps the order of the ticks it was loaded with.
  TfrmIndex edit;
  edit.SetIndexName("k");
  edit.SetColumns({"a", "b", "c"}, {false, false, false});
  // TickColumns records c then a; a later tick by hand appends b at the end instead of placing it
  // in list order.
  edit.TickColumns({"c", "a"});
  edit.ColumnList()->item(1)->setCheckState(Qt::Checked);
  QCOMPARE(edit.Index().Columns, QStringList({"c", "a", "b"}));
}

void TstStructureDialogs::primaryKeysNeedAColumnAndKeepTheirOrder() {
  // With c and a already keys, Ticked returns them in the order given, not list order.
  TfrmPrimaryKeys dialog({"a", "b", "c"}, {"c", "a"});
  QVERIFY(dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.Ticked(), QStringList({"c", "a"}));
  dialog.ColumnList()->item(0)->setCheckState(Qt::Unchecked);
  dialog.ColumnList()->item(2)->setCheckState(Qt::Unchecked);
  // Unticking both leaves no key column, which disables OK.
  QVERIFY(!dialog.OkButton()->isEnabled());
}

namespace {
// Builds a designer context with two databases, two engines, two charsets and the shared
// collations; the help test uses an empty context instead.
TDesignerContext Context() {
  TDesignerContext c;
  c.version = ParseServerVersion("10.11.6");
  c.databases = {"a", "b"};
  c.engines = {"InnoDB", "MyISAM"};
  c.charsets = {"latin1", "utf8mb4"};
  c.collations = kCollations;
  return c;
}
}  // namespace

void TstStructureDialogs::designerStartsWithTheIdColumn() {
  TfrmNewTab designer(TfrmNewTab::TMode::Create, Context());
  QCOMPARE(designer.ColumnList()->topLevelItemCount(), 1);
  // A new table starts with this single row; its texts in columns 0 to 3 and 5 are checked, column
  // 4 is not.
  const QTreeWidgetItem* id = designer.ColumnList()->topLevelItem(0);
  QCOMPARE(id->text(0), QString("id"));
  QCOMPARE(id->text(1), QString("INT"));
  QCOMPARE(id->text(2), QString("6"));
  QCOMPARE(id->text(3), QString("No"));
  QCOMPARE(id->text(5), QString("autoinc unsigned"));
  QCOMPARE(designer.EngineBox()->currentText(), QString("InnoDB"));
  // No charset is chosen at start, so the index is -1.
  QCOMPARE(designer.CharsetBox()->currentIndex(), -1);
  QVERIFY(!designer.OkButton()->isEnabled());
  designer.NameEdit()->setText("t");
  QVERIFY(!designer.OkButton()->isEnabled());  // no database chosen
  designer.DatabaseBox()->setCurrentIndex(1);
  // A database choice together with the name enables OK.
  QVERIFY(designer.OkButton()->isEnabled());
  designer.CharsetBox()->setCurrentText("latin1");
  QCOMPARE(designer.CollationBox()->itemText(0), QString("(default)"));
  // Options reports the (default) entry itself as the collation text.
  QCOMPARE(designer.Options().collation, QString("(default)"));
}

void TstStructureDialogs::designerColumnButtons() {
  TfrmNewTab designer(TfrmNewTab::TMode::Create, Context());
  TMyField name;
  name.Name = "name";
  name.TypeCode = TypeCodes::VarChar;
  name.Length = 10;
  // AppendColumn adds the row after id and makes it current.
  designer.AppendColumn(name);
  QCOMPARE(designer.ColumnList()->currentItem()->text(0), QString("name"));
  // MoveColumn(-1) moves the current column up one place, to the top, and it stays current.
  designer.MoveColumn(-1);
  QCOMPARE(designer.Columns().first().Name, QString("name"));
  QCOMPARE(designer.ColumnList()->currentItem()->text(0), QString("name"));
  // SetPrimary acts on the current column, now first in Columns.
  designer.SetPrimary(true);
  QVERIFY(designer.Columns().first().PrimaryKey);
  // Removing the current column leaves id alone, and id becomes current.
  designer.RemoveColumn();
  QCOMPARE(designer.Columns().size(), 1);
  QCOMPARE(designer.ColumnList()->currentItem()->text(0), QString("id"));
}

void TstStructureDialogs::helpButtonsOpenTheirPages() {
  // The catcher is built first so every help click reaches it, and as the first local it is
  // destroyed last.
  TUrlCatcher catcher;
  TDesignerContext context;
  TfrmNewTab designer(TfrmNewTab::TMode::Create, context);
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), {}, {});
  TfrmIndex index;
  TfrmPrimaryKeys keys({"a"}, {}, nullptr);
  TfrmAddForeignKey foreignKey({"a"}, {"t"}, [](const QString&) { return QStringList{"x"}; });
  TfrmCreateDatabase database({"latin1"}, {"latin1_swedish_ci"}, true);
  TfrmCopyTable copy({"d"}, "d", "t", {"t"});
  TfrmMoveTable move({"d", "e"}, "d");
  TfrmCreateView view({"d"}, {});
  TfrmStoredprocs routine({"d"});
  TfrmAddTrigger trigger("`d`.`t`");
  // Each dialog is paired with the help page file name its button must open; several dialogs share
  // a page.
  const QList<QPair<QDialog*, QString>> dialogs{{&view, "Views.htm"},
                                                {&routine, "Stored Procedures.htm"},
                                                {&trigger, "Triggers.htm"},
                                                {&designer, "Work with Tables.htm"},
                                                {&editor, "Column Types.htm"},
                                                {&index, "Indexes.htm"},
                                                {&keys, "Indexes.htm"},
                                                {&foreignKey, "Foreign Keys.htm"},
                                                {&database, "Work with Databases.htm"},
                                                {&copy, "Work with Tables.htm"},
                                                {&move, "Work with Tables.htm"}};
  for (const auto& [dialog, topic] : dialogs) {
    // The button is found by object name, so each dialog's help button must be named btnHelp.
    auto* help = dialog->findChild<QPushButton*>("btnHelp");
    QVERIFY2(help, qPrintable(topic));
    help->click();
    // Exactly one URL per click; takeFirst empties the list again for the next dialog.
    QCOMPARE(catcher.urls.size(), 1);
    const QString path = catcher.urls.takeFirst().toLocalFile();
    QCOMPARE(QFileInfo(path).fileName(), topic);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));  // the page ships beside the program
  }
}

void TstStructureDialogs::userDatatypePickerShowsWhyItIsEmpty() {
  // Runs once with no error text and once with one, both with no datatypes.
  for (const QString& error : {QString(), QString("Access denied")}) {
    TfrmGetUserVar picker({}, error);
    QCOMPARE(picker.List()->count(), 1);
    // An empty list shows a single row: a fixed message when the error is empty, else the error
    // itself.
    QCOMPARE(picker.List()->item(0)->text(), error.isEmpty() ? QString("No user defined datatypes available") : error);
    // The row carries no flags, so it can't be selected, which keeps OK off and Chosen null.
    QCOMPARE(picker.List()->item(0)->flags(), Qt::NoItemFlags);
    QVERIFY(!picker.OkButton()->isEnabled());
    QVERIFY(!picker.Chosen());
  }
  TUserDatatype money{"money", "DECIMAL", "0", "12,2", true, true, false};
  TUserDatatype code{"code", "CHAR", "", "4", false, false, false};
  TfrmGetUserVar picker({money, code}, QString());
  QVERIFY(picker.OkButton()->isEnabled());
  // The first datatype is selected on open; its preview joins type, size, flags and default into
  // one clause.
  QCOMPARE(picker.Preview()->text(), QString("DECIMAL(12,2) UNSIGNED NOT NULL DEFAULT '0'"));
  picker.List()->setCurrentRow(1);
  QCOMPARE(picker.Chosen()->Name, QString("code"));
  QCOMPARE(picker.Preview()->text(), QString("CHAR(4)"));
  // Without a reader the editor offers no user datatypes.
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), kCharsets, kCollations);
  QVERIFY(!editor.UserTypesButton()->isEnabled());
  // Any reader enables the button, even one that only returns true.
  editor.SetDatatypeReader([](QList<TUserDatatype>*, QString*) { return true; });
  QVERIFY(editor.UserTypesButton()->isEnabled());
}

void TstStructureDialogs::userDatatypeAppliesItsSize_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("values");
  // flags feeds the last two booleans of the datatype, which give UNSIGNED ZEROFILL on integer and
  // decimal types.
  QTest::addColumn<bool>("flags");
  QTest::addColumn<QString>("clause");
  // from matches regardless of letter case: int and DECIMAL both resolve.
  QTest::newRow("integer with flags") << "int"
                                      << "11" << true << "`f` INT(11) UNSIGNED ZEROFILL NOT NULL";
  // Spaces around the length and the decimals are trimmed.
  QTest::newRow("decimal length and decimals") << "DECIMAL"
                                               << " 12 , 2 " << true << "`f` DECIMAL(12,2) UNSIGNED ZEROFILL NOT NULL";
  // DOUBLE with a length alone gets 0 decimals.
  QTest::newRow("double without decimals") << "DOUBLE"
                                           << "8" << false << "`f` DOUBLE(8,0) NOT NULL";
  // VARCHAR takes the size but drops the flags.
  QTest::newRow("varchar size, flags ignored") << "VARCHAR"
                                               << "40" << true << "`f` VARCHAR(40) NOT NULL";
  // ENUM members are accepted quoted or not and written quoted.
  QTest::newRow("enum members, quoted or not") << "ENUM"
                                               << "'a b',c" << false << "`f` ENUM('a b','c') NOT NULL";
  // DATE ignores both the size and the flags.
  QTest::newRow("date takes no size") << "DATE"
                                      << "10" << true << "`f` DATE NOT NULL";
}

void TstStructureDialogs::userDatatypeAppliesItsSize() {
  QFETCH(QString, from);
  QFETCH(QString, values);
  QFETCH(bool, flags);
  QFETCH(QString, clause);
  TfrmFieldEditor editor(ParseServerVersion("10.11.6"), {}, kCollations);
  editor.SetFieldName("f");
  // Starting from TINYINT shows the datatype's type replacing the one selected.
  editor.SelectType(TypeCodes::TinyInt);
  editor.ApplyUserDatatype({"t", from, "", values, false, flags, flags});
  TMyField field;
  editor.StoreToRecord(&field);
  QCOMPARE(field.DefinitionText(), clause);
}

// QTEST_MAIN creates the application object the widgets need, then runs every private slot.
QTEST_MAIN(TstStructureDialogs)
#include "tst_structure_dialogs.moc"
