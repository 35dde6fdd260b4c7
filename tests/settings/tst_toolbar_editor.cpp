/*
 * Tests the toolbar editor dialog and its naming helpers on plain lists, without a main window.
 * TfrmToolbars is built from stored toolbars and a command list, changed through its methods and
 * combo boxes, and read back with Toolbars(). The list passed in stays unchanged. Drag and drop is
 * exercised by sending drag events straight to the item list's viewport.
 */
#include <QtTest>

#include <QComboBox>
#include <QListWidget>
#include <QMimeData>

#include "prefs/toolbar_editor.h"

namespace {

// Three commands, all in one category, so the command list shows three entries.
const QList<TToolbarCommand> kCommands = {
    {"actConnect", "Connect", QIcon()}, {"actExecSQL", "Execute", QIcon()}, {"actHelp", "Help", QIcon()}};

// Builds a toolbar; the state and font fields keep their defaults.
TUserToolbar Bar(const QString& name, const QString& caption, QList<TUserToolbarButton> buttons = {}) {
  TUserToolbar bar;
  bar.name = name;
  bar.caption = caption;
  bar.buttons = std::move(buttons);
  return bar;
}

QStringList Actions(const TUserToolbar& bar) {
  QStringList actions;
  for (const TUserToolbarButton& b : bar.buttons) actions << b.action;
  return actions;
}

}  // namespace

// "Modify toolbars": new names, creating, renaming and deleting toolbars, filling them
// (by the Add button and by dropping a dragged command), reordering, display state and
// font size, on a copy the caller takes on OK.
class TstToolbarEditor : public QObject {
  Q_OBJECT

 private slots:
  // The result is the lowest free ToolbarN, with names compared ignoring letter case. In "gap",
  // Toolbar1 and Toolbar3 are taken, so the result is Toolbar2. "TOOLBAR1" counts as Toolbar1.
  void newToolbarName_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{} << "Toolbar1";
    QTest::newRow("gap") << QStringList{"Toolbar1", "Toolbar3"} << "Toolbar2";
    QTest::newRow("letter case") << QStringList{"TOOLBAR1"} << "Toolbar2";
  }
  void newToolbarName() {
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    QList<TUserToolbar> bars;
    for (const QString& n : names) bars << Bar(n, n);
    QCOMPARE(NewToolbarName(bars), expected);
  }

  // The item name is "tbi", then the action without its "act" prefix, then a number. tbiConnect1
  // already exists, so actConnect gives tbiConnect2. The separator "-" becomes "Separator". An
  // action without the prefix is kept whole.
  void newItemName_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    QTest::newRow("command") << "actConnect" << "tbiConnect2";
    QTest::newRow("separator") << "-" << "tbiSeparator1";
    QTest::newRow("no act prefix") << "editFind" << "tbieditFind1";
  }
  void newItemName() {
    QFETCH(QString, action);
    QFETCH(QString, expected);
    const TUserToolbar bar = Bar("Toolbar1", "x", {{"actConnect", "tbiConnect1"}});
    QCOMPARE(NewToolbarItemName(bar, action), expected);
  }

  void editsWorkOnACopy() {
    const QList<TUserToolbar> stored = {Bar("Toolbar1", "First", {{"actConnect", "tbiConnect1"}}),
                                        Bar("Toolbar2", "Second")};
    TfrmToolbars editor(stored, kCommands);
    QCOMPARE(editor.ToolbarList()->count(), 2);
    QCOMPARE(editor.ItemList()->count(), 1);
    QCOMPARE(editor.CommandList()->count(), 3);

    // Toolbar1 and Toolbar2 exist, so the new toolbar is Toolbar3.
    editor.AddToolbar("Mine");
    editor.InsertCommand("actExecSQL");
    editor.InsertCommand("-");
    editor.InsertCommand("actHelp");
    // Items are [actExecSQL, -, actHelp]; moving row 2 up gives [actExecSQL, actHelp, -].
    editor.ItemList()->setCurrentRow(2);
    editor.MoveItem(-1);
    editor.ItemList()->setCurrentRow(0);
    editor.MoveItem(-1);  // already first: nothing
    editor.findChild<QComboBox*>("cbDisplayState")->setCurrentIndex(2);
    editor.findChild<QComboBox*>("cbFontSize")->setCurrentIndex(0);
    // Renaming changes the caption only; the name stays Toolbar3.
    editor.RenameToolbar("Mine, renamed");

    // Empties Toolbar1, then deletes row 1 (Toolbar2), leaving Toolbar1 and Toolbar3.
    editor.ToolbarList()->setCurrentRow(0);
    editor.ItemList()->setCurrentRow(0);
    editor.RemoveItem();
    editor.ToolbarList()->setCurrentRow(1);
    editor.DeleteToolbar();

    const QList<TUserToolbar> result = editor.Toolbars();
    QCOMPARE(result.size(), 2);
    QCOMPARE(result[0].buttons.size(), 0);
    QCOMPARE(result[1].name, QString("Toolbar3"));
    QCOMPARE(result[1].caption, QString("Mine, renamed"));
    QCOMPARE(Actions(result[1]), (QStringList{"actExecSQL", "actHelp", "-"}));
    QCOMPARE(result[1].buttons[2].item, QString("tbiSeparator1"));
    // State and font are the combo boxes' current indexes: 2 and 0.
    QCOMPARE(result[1].state, 2);
    QCOMPARE(result[1].font, 0);
    // The stored list is untouched.
    QCOMPARE(stored[0].buttons.size(), 1);
  }

  // A command dragged from the command list drops where it falls; the separator
  // category offers the separator.
  void droppedCommandIsInsertedWhereItFalls() {
    TfrmToolbars editor({Bar("Toolbar1", "First", {{"actConnect", "tbiConnect1"}, {"actHelp", "tbiHelp1"}})},
                        kCommands);
    editor.resize(700, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Category row 1 lists only the separator.
    editor.findChild<QListWidget*>("lbCategories")->setCurrentRow(1);
    QCOMPARE(editor.CommandList()->count(), 1);
    QListWidget* items = editor.ItemList();
    // Dropping on the centre of the second item inserts before it.
    const QRect second = items->visualItemRect(items->item(1));

    auto* mime = new QMimeData;
    mime->setData("application/x-wendle-toolbar-command", "-");
    // The drop only counts if the view accepts the editor's command mime type on enter.
    QDragEnterEvent enter(second.center(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(items->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(second.center(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(items->viewport(), &move);
    QDropEvent drop(QPointF(second.center()), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(items->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    // The separator lands between the two existing buttons.
    QCOMPARE(Actions(editor.Toolbars()[0]), (QStringList{"actConnect", "-", "actHelp"}));
    delete mime;
  }
};

QTEST_MAIN(TstToolbarEditor)
#include "tst_toolbar_editor.moc"
