/*
 * Drives the routine, view, UDF, drop and confirmation dialogs directly, checking which controls
 * are enabled as fields change and what each dialog's Input() or accessor hands over. Each test
 * builds a dialog from a plain list of database or function names, sets widgets through the
 * accessors the dialog exposes, then compares the result. The view tests pass a TSchemaLookup of
 * lambdas in place of catalogue queries. Some tests feed Input() to the ObjectSql builders, so a
 * widget state is checked against the final statement text. The loss helpers are checked on a
 * table whose status is filled in by hand.
 */
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "ddl/confirm_dialog.h"
#include "ddl/routine_dialogs.h"
#include "ddl/udf_dialogs.h"
#include "ddl/view_dialog.h"
#include "schema/mysql_table.h"
#include "schema/stored_procs.h"
#include "schema/view_definition.h"

// The view, routine and UDF dialogs without a server: what they enable, and what they
// hand to the statement builders.
class TstObjectDialogs : public QObject {
  Q_OBJECT

 private slots:
  void routineReturnsFollowTheType();
  void routineParametersAddAndDelete();
  void routineLoadedFromTheServersRecord();
  void viewOkNameInUseAndAlterBox();
  void viewLoadedForAlter();
  void udfDialogsAcceptOnlyWhatCanBeSent();
  void dropProcShowsTheChosenDatabase();
  void confirmationAnswersReturnWithCancel();
  void confirmationSaysWhatIsLost();
};

// After SetForCreate, RETURNS stays disabled until TypeBox reads FUNCTION, and OK needs a
// non-empty name.
void TstObjectDialogs::routineReturnsFollowTheType() {
  TfrmStoredprocs d({"a", "b"});
  d.SetForCreate("b");
  QCOMPARE(d.DatabaseBox()->currentText(), QString("b"));
  QVERIFY(!d.ReturnsBox()->isEnabled());
  QVERIFY(!d.OkButton()->isEnabled());
  d.NameEdit()->setText("f");
  QVERIFY(d.OkButton()->isEnabled());
  d.TypeBox()->setCurrentText("FUNCTION");
  QVERIFY(d.ReturnsBox()->isEnabled());
  d.ReturnsBox()->setCurrentText("VARCHAR");
  QVERIFY(d.LengthEdit()->isEnabled());
  d.LengthEdit()->setText("20");
  // Input() reads the length field as it is now, so the 20 typed for VARCHAR arrives as
  // returnsLength.
  QCOMPARE(d.Input().returnsLength, QString("20"));
  // A length typed for VARCHAR is not written for INT.
  d.ReturnsBox()->setCurrentText("INT");
  QVERIFY(!d.LengthEdit()->isEnabled());
  QCOMPARE(d.Input().returnsLength, QString());
  // The body was never edited, so Input() still carries DefaultBody(), which the statement test
  // shows becoming the lines BEGIN, an empty line and END.
  QCOMPARE(d.Input().body, ObjectSql::DefaultBody());
}

// New parameters are named Param_N with the lowest N not in use, and their type starts as INT.
void TstObjectDialogs::routineParametersAddAndDelete() {
  TfrmStoredprocs d({"a"});
  d.AddParameter();
  d.AddParameter();
  QTableWidget* params = d.ParameterList();
  QCOMPARE(params->rowCount(), 2);
  QCOMPARE(params->item(0, 0)->text(), QString("Param_1"));
  QCOMPARE(params->item(1, 0)->text(), QString("Param_2"));
  params->setCurrentCell(0, 0);
  // DeleteParameter removes the row made current by setCurrentCell, so Param_1 goes and Param_2
  // moves up to row 0.
  d.DeleteParameter();
  QCOMPARE(params->rowCount(), 1);
  QCOMPARE(d.Input().params.first().name, QString("Param_2"));
  QCOMPARE(d.Input().params.first().type, QString("INT"));
  d.AddParameter();  // the first free number again
  // The added row is appended, so the reused name Param_1 sits after Param_2 rather than in the
  // freed slot.
  QCOMPARE(params->item(1, 0)->text(), QString("Param_1"));
  // A type typed into a parameter's box, clicked into, replaces the one it showed.
  auto* type = qobject_cast<QComboBox*>(params->cellWidget(1, 1));
  QVERIFY(type && type->lineEdit());
  QCOMPARE(type->currentText(), QString("INT"));
  // A focus-in with a mouse reason is sent by hand in place of a real click; QTRY_VERIFY polls, so
  // the selection may arrive after sendEvent returns.
  QFocusEvent clicked(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(type->lineEdit(), &clicked);
  QTRY_VERIFY(type->lineEdit()->hasSelectedText());
  // With the whole text selected, the typed VARCHAR overwrites INT instead of producing
  // INTVARCHAR.
  QTest::keyClicks(type->lineEdit(), "VARCHAR");
  QCOMPARE(type->currentText(), QString("VARCHAR"));
}

// The record holds what the server reports: a free-text ParamList and a Returns string that mixes
// type, length and attributes, which LoadRoutine has to split.
void TstObjectDialogs::routineLoadedFromTheServersRecord() {
  TMySQLStoredProc routine;
  routine.Database = "d";
  routine.Name = "f";
  routine.Type = "FUNCTION";
  routine.ParamList = "IN a INT, OUT b VARCHAR(20)";
  routine.Returns = "varchar(5) CHARSET latin1";
  routine.IsDeterministic = "YES";
  routine.SecurityType = "INVOKER";
  routine.SqlDataAccess = "READS_SQL_DATA";
  routine.Body = "RETURN 'x'";
  TfrmStoredprocs d({"c", "d"});
  d.LoadRoutine(routine);
  // The database of an existing routine can no longer be changed.
  QVERIFY(!d.DatabaseBox()->isEnabled());
  // varchar(5) CHARSET latin1 splits into the upper-cased type VARCHAR, the length 5 and the
  // remainder CHARSET latin1.
  QCOMPARE(d.ReturnsBox()->currentText(), QString("VARCHAR"));
  QCOMPARE(d.LengthEdit()->text(), QString("5"));
  QVERIFY(d.DeterministicBox()->isChecked());
  QCOMPARE(d.SecurityBox()->currentText(), QString("INVOKER"));
  const ObjectSql::TRoutineInput input = d.Input();
  QCOMPARE(input.params.size(), 2);
  // Concatenating mode, name and type gives a compact check: IN a INT becomes INaINT.
  QCOMPARE(input.params.at(0).mode + input.params.at(0).name + input.params.at(0).type, QString("INaINT"));
  QCOMPARE(input.params.at(1).mode + input.params.at(1).name + input.params.at(1).type + input.params.at(1).length,
           QString("OUTbVARCHAR20"));
  QCOMPARE(input.returnsAttributes, QString("CHARSET latin1"));
  // dataAccess keeps the server's underscore form; the builder later writes READS_SQL_DATA as
  // READS SQL DATA.
  QCOMPARE(input.dataAccess, QString("READS_SQL_DATA"));
  // Another returned type drops what belonged to the old one.
  d.ReturnsBox()->setCurrentText("INT");
  QCOMPARE(d.Input().returnsAttributes, QString());
}

// The lambdas answer for database d only: base tables {t}, all tables {t, v}, and the columns c1
// and c2 for any table.
void TstObjectDialogs::viewOkNameInUseAndAlterBox() {
  TfrmCreateView::TSchemaLookup lookup;
  lookup.baseTables = [](const QString& db) { return db == "d" ? QStringList{"t"} : QStringList{}; };
  lookup.allTables = [](const QString& db) { return db == "d" ? QStringList{"t", "v"} : QStringList{}; };
  lookup.columns = [](const QString&, const QString&) { return QStringList{"c1", "c2"}; };
  TfrmCreateView d({"d", "e"}, lookup);
  d.SetForCreate("d");
  // SetForCreate takes the first base table of d as the prototype and lists its two columns.
  QCOMPARE(d.PrototypeTableBox()->currentText(), QString("t"));
  QCOMPARE(d.ColumnList()->topLevelItemCount(), 2);
  d.NameEdit()->setText("V");
  // A name in use (letter case ignored) may be replaced.
  QVERIFY(d.ReplaceBox()->isEnabled());
  QVERIFY(!d.OkButton()->isEnabled());  // no column ticked
  // Ticking only c2 (item 1) is enough for OK, and the generated SELECT below lists just that
  // column.
  d.ColumnList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
  QVERIFY(d.OkButton()->isEnabled());
  // w is not among d's tables, so the replace box turns off.
  d.NameEdit()->setText("w");
  QVERIFY(!d.ReplaceBox()->isEnabled());
  // "Generate ALTER VIEW statement" counts only while the SQL goes to the editor.
  QVERIFY(!d.GenerateAlterBox()->isEnabled());
  d.DoNotExecuteBox()->setChecked(true);
  d.GenerateAlterBox()->setChecked(true);
  QVERIFY(d.Input().alter);
  // GenerateAlterBox stays ticked, yet Input().alter drops to false as soon as execution is
  // switched back on.
  d.DoNotExecuteBox()->setChecked(false);
  QVERIFY(!d.Input().alter);
  // With alter off, the builder writes CREATE with the default algorithm, and the column is
  // qualified by database and table and aliased to its own name.
  QCOMPARE(ObjectSql::CreateView(d.Input()),
           QString("CREATE ALGORITHM=UNDEFINED VIEW `d`.`w` AS SELECT `d`.`t`.`c2` AS `c2` FROM `d`.`t`"));
  // A typed SELECT replaces the ticked columns; it starts from the statement they make.
  d.EditSelectBox()->setChecked(true);
  QVERIFY(!d.PrototypeTableBox()->isEnabled());
  // Turning on the typed SELECT seeds the editor from the ticked columns, here c2 alone.
  QCOMPARE(d.Input().selectText, QString("SELECT `d`.`t`.`c2` AS `c2` FROM `d`.`t`"));
  d.EditSelectBox()->setChecked(false);
  d.ColumnList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
  // Before anything is typed, toggling the box off and on rebuilds the seed from the current
  // ticks, now c1 and c2.
  d.EditSelectBox()->setChecked(true);
  QCOMPARE(d.Input().selectText, QString("SELECT `d`.`t`.`c1` AS `c1`,`d`.`t`.`c2` AS `c2` FROM `d`.`t`"));
  d.SelectEditor()->setText("SELECT 2");
  d.EditSelectBox()->setChecked(false);
  d.EditSelectBox()->setChecked(true);
  QCOMPARE(d.Input().selectText, QString("SELECT 2"));  // typed text is kept
  d.SelectEditor()->setText("SELECT 1");
  // The typed text goes into the statement unchanged, and the ticked columns and their FROM are no
  // longer used.
  QCOMPARE(ObjectSql::CreateView(d.Input()), QString("CREATE ALGORITHM=UNDEFINED VIEW `d`.`w` AS SELECT 1"));
}

void TstObjectDialogs::viewLoadedForAlter() {
  TViewDefinition view;
  view.ViewName = "v";
  view.Schema = "e";
  view.Algorithm = 2;
  view.CheckOption = 3;
  TfrmCreateView d({"d", "e"}, {});
  // LoadView takes the stored view fields and, separately, the SELECT text of the definition.
  d.LoadView(view, "select `a` AS `a`,`b` AS `b`,`c` AS `c` from `t`");
  // A loaded view can only be edited as text, and its name and database are fixed.
  QVERIFY(d.EditSelectBox()->isChecked() && !d.EditSelectBox()->isEnabled());
  QVERIFY(!d.NameEdit()->isEnabled() && !d.DatabaseBox()->isEnabled());
  QVERIFY(d.OkButton()->isEnabled());
  // Accepted as loaded it has nothing to send; any option or the SELECT changed has.
  QVERIFY(!d.Changed());
  // Changed() compares with the loaded values: check option 1 differs, and setting 3 back matches
  // again, so a round trip counts as no change.
  d.SetCheckOption(1);
  QVERIFY(d.Changed());
  d.SetCheckOption(3);
  QVERIFY(!d.Changed());
  // In the expected text Algorithm 2 is written as TEMPTABLE and CheckOption 3 as WITH LOCAL CHECK
  // OPTION, and the SELECT is broken after its last comma, the shape WrapSelect gives texts past
  // 30 characters.
  QCOMPARE(ObjectSql::CreateView(d.Input()),
           QString("ALTER ALGORITHM=TEMPTABLE VIEW `e`.`v` AS select `a` AS `a`,`b` AS `b`,\n`c` AS `c` from `t` WITH "
                   "LOCAL CHECK OPTION"));
}

// OK needs a name and a library that is a bare file name; a relative path with ../ is refused, as
// IsPlainLibraryName also does in the statement tests.
void TstObjectDialogs::udfDialogsAcceptOnlyWhatCanBeSent() {
  TftmAddUDF add;
  QVERIFY(!add.OkButton()->isEnabled());
  add.NameEdit()->setText("f");
  add.LibraryEdit()->setText("../lib/x.so");
  QVERIFY(!add.OkButton()->isEnabled());
  add.LibraryEdit()->setText("x.so");
  QVERIFY(add.OkButton()->isEnabled());

  // Without a preselected function nothing is chosen (index -1) and OK stays off.
  TfrmDropUDF none({"a", "B"}, QString());
  QCOMPARE(none.FunctionBox()->currentIndex(), -1);
  QVERIFY(!none.OkButton()->isEnabled());
  // The preselection b matches B ignoring case, and FunctionName returns the list's spelling.
  TfrmDropUDF chosen({"a", "B"}, "b");
  QCOMPARE(chosen.FunctionName(), QString("B"));
  QVERIFY(chosen.OkButton()->isEnabled());
}

void TstObjectDialogs::dropProcShowsTheChosenDatabase() {
  // Two routines named p live in different databases; index 1 picks the one in d2, and the
  // database field follows the routine box.
  TfrmDropProc d({{"d1", "p", "PROCEDURE"}, {"d2", "p", "FUNCTION"}}, 1);
  QCOMPARE(d.DatabaseEdit()->text(), QString("d2"));
  QCOMPARE(d.Selected().type, QString("FUNCTION"));
  d.RoutineBox()->setCurrentIndex(0);
  QCOMPARE(d.DatabaseEdit()->text(), QString("d1"));
}

void TstObjectDialogs::confirmationAnswersReturnWithCancel() {
  // Every drop and empty asks through this dialog: Return and Enter must not destroy.
  for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
    TfrmConfirm dialog("Confirmation", "Drop table a.b - are you sure?", false, "Generate SQL only");
    // open() shows the dialog without blocking, so the test can go on and deliver the key click.
    dialog.open();
    QVERIFY(dialog.CancelButton()->isDefault());
    QVERIFY(!dialog.OkButton()->isDefault());
    // QDialog hands Return and Enter to its default button, so with Cancel as default the key
    // rejects.
    QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }
}

void TstObjectDialogs::confirmationSaysWhatIsLost() {
  // StatusLoaded starts false, so no row count is known yet.
  TMySQLTable table(nullptr, "t");
  // Nothing read: nothing said, and no statement is sent to find out.
  QCOMPARE(TableRowsLoss(&table, TLoss::Rows), QString());
  table.StatusLoaded = true;
  table.Status.Rows = "1234";
  // Rows is kept as text and quoted as read, after the word about.
  QCOMPARE(TableRowsLoss(&table, TLoss::Rows), QString("The table holds about 1234 rows; they will be lost."));
  QCOMPARE(TableRowsLoss(&table, TLoss::FieldValues), QString("The field's values in about 1234 rows will be lost."));
  QCOMPARE(WithLoss("Drop?", TableRowsLoss(&table, TLoss::Rows)),
           QString("Drop?\n\nThe table holds about 1234 rows; they will be lost."));
  // An empty loss text leaves the question as it is, without the blank-line separator, and a null
  // database gives no loss text at all.
  QCOMPARE(WithLoss("Drop?", QString()), QString("Drop?"));
  QCOMPARE(DatabaseLoss(nullptr), QString());
}

// QTEST_MAIN creates a full application object, which the dialogs' widgets need.
QTEST_MAIN(TstObjectDialogs)
#include "tst_object_dialogs.moc"
