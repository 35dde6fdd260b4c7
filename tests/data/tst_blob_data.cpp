#include <QtTest>

#include <QFontDatabase>

#include <QBuffer>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "core/commands.h"
#include "core/session.h"
#include "data/data_cell_editor.h"
#include "data/data_form.h"
#include "data/data_tree.h"
#include "data/data_view.h"
#include "data/data_window.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "support/data_fixture.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace B = DataCommandBits;

namespace {

QByteArray Png(int width) {
  QImage image(width, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// BLOB and TEXT cells against the real server: bytes that are no text go in and come
// back whole (zero bytes, invalid UTF-8, 0xFF), the size limits of the column types and
// of the server's packet, files that cannot be read or written, the "Data view" panel's
// views, TEXT in latin1 and utf8mb4, and the record form submitting through the grid.
class TstBlobData : public QObject, private TDataFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QVERIFY(m_files.isValid());
    Open(QStringLiteral("wd_blob"));
    if (QTest::currentTestFailed()) return;
    Exec("CREATE TABLE " + T("b") +
         " (id INT PRIMARY KEY, lb LONGBLOB NULL, tb TINYBLOB NULL, bb BLOB NULL, mb MEDIUMBLOB NULL,"
         " lt TEXT CHARACTER SET latin1 NULL, ut TEXT CHARACTER SET utf8mb4 NULL)");
    Exec("INSERT INTO " + T("b") + " (id) VALUES (1), (2)");
    Exec("CREATE TABLE " + T("f") +
         " (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20) NOT NULL DEFAULT '', e ENUM('a','b','c') NULL,"
         " s SET('x','y','z') NULL, bits BIT(4) NULL, note TEXT NULL)");
    Exec("INSERT INTO " + T("f") +
         " (name, e, s, bits) VALUES ('one', 'a', 'x,y', b'0000'), ('two', 'b', '', b'1010'),"
         " ('three', 'c', 'z', b'0001')");
    Exec("CREATE VIEW " + T("fv") + " AS SELECT * FROM " + T("f"));
    LoadSchema();
  }

  void cleanupTestCase() { Close(); }

  void init() {
    Settings() = TAppSettings();
    m_bench.Clear();
    m_bench.confirmAnswer = true;
  }

  // Load, post, read again, save: the file that comes out is the file that went in.
  void bytesRoundTripWhole() {
    QByteArray value("\0\0start\xFF\xFE\xC3\x28\xE2\x82 '\\\"\x1A\r\n%_\0end\xFF", 28);
    for (int i = 0; i < 70000; ++i) value += char(i * 7 % 256);
    const QString in = Write("in.bin", value);
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("b"), false);
    grid.GotoCell(0, 1);
    QVERIFY(grid.AvailableCommands() & B::LoadData);
    QVERIFY(!(grid.AvailableCommands() & B::SaveData));  // NULL holds nothing to save
    QVERIFY(grid.LoadDataFrom(in));
    QCOMPARE(grid.Model()->Shown(0, 1), QString("[longblob: ") + FormatSize(quint64(value.size())) + "]");
    QVERIFY(grid.AvailableCommands() & B::Post);
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT MD5(lb) FROM " + T("b") + " WHERE id = 1"),
             QStringList{QString::fromLatin1(QCryptographicHash::hash(value, QCryptographicHash::Md5).toHex())});
    // The journal names the value by its size, not by its bytes.
    QVERIFY(m_bench.journal.join('\n').contains("<binary data: "));
    grid.GotoCell(0, 1);
    QCOMPARE(grid.Model()->CellBytes(1), value);
    const QString out = m_files.filePath("out.bin");
    QVERIFY(grid.SaveDataTo(out));
    QCOMPARE(Read(out), value);

    // "Clear data" writes an empty value; saving it gives an empty file.
    grid.ClearData();
    QCOMPARE(grid.Model()->Shown(0, 1), QString("(longblob)"));
    QVERIFY(!(grid.AvailableCommands() & B::SaveData));
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT LENGTH(lb) FROM " + T("b") + " WHERE id = 1"), QStringList{"0"});
  }

  // A file larger than the column takes, or than the server takes in one statement, is
  // refused before anything is read or sent.
  void sizeLimits() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("b"), false);
    grid.GotoCell(1, 2);  // TINYBLOB
    QVERIFY(!grid.LoadDataFrom(Write("256.bin", QByteArray(256, 'a'))));
    QVERIFY(m_bench.failures.value(0).startsWith("Size of 256.bin exceed maximal field size\nFile size: "));
    QVERIFY(m_bench.failures.value(0).contains("(256 bytes)\nField size: "));
    QVERIFY(m_bench.failures.value(0).endsWith("(255 bytes)"));
    QVERIFY(!grid.Model()->RowChanged());
    QVERIFY(grid.LoadDataFrom(Write("255.bin", QByteArray(255, 'a'))));
    grid.Cancel();
    const QString k70 = Write("70000.bin", QByteArray(70000, 'b'));
    grid.GotoCell(1, 3);  // BLOB
    QVERIFY(!grid.LoadDataFrom(k70));
    grid.GotoCell(1, 4);  // MEDIUMBLOB
    QVERIFY(grid.LoadDataFrom(k70));
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT LENGTH(mb) FROM " + T("b") + " WHERE id = 2"), QStringList{"70000"});

    // 64 MB into a LONGBLOB with a 16 MB packet: a clear message, nothing read or sent.
    TServerCaptures captures = m_session.Captures();
    const TServerCaptures saved = captures;
    captures.maxAllowedPacket = 16 * 1024 * 1024;
    m_session.SetCaptures(captures);
    QFile big(m_files.filePath("64m.bin"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(64LL * 1024 * 1024));  // sparse
    big.close();
    m_bench.Clear();
    grid.GotoCell(1, 1);
    QVERIFY(!grid.LoadDataFrom(big.fileName()));
    QVERIFY2(m_bench.failures.value(0).contains("max_allowed_packet"), qPrintable(m_bench.failures.value(0)));
    QVERIFY(m_bench.journal.isEmpty());
    // A value that fits the packet but whose statement does not is stopped before sending.
    captures.maxAllowedPacket = 1000;
    m_session.SetCaptures(captures);
    QVERIFY(grid.LoadDataFrom(Write("999.bin", QByteArray(999, '\0'))));
    m_bench.Clear();
    QVERIFY(!grid.Post(true));
    QVERIFY(m_bench.failures.value(0).contains("max_allowed_packet"));
    QVERIFY(m_bench.journal.isEmpty());
    m_session.SetCaptures(saved);
    grid.Cancel();
  }

  void unreadableAndUnwritableFiles() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("b"), false);
    grid.GotoCell(1, 1);
    QVERIFY(!grid.LoadDataFrom(m_files.filePath("missing.bin")));
    QVERIFY(m_bench.failures.value(0).startsWith("Cannot read "));
    QVERIFY(!grid.Model()->RowChanged());
    // A target that cannot be written leaves nothing behind, and an existing file as it was.
    grid.GotoCell(1, 4);
    QVERIFY(!grid.SaveDataTo(m_files.filePath("no/such/folder/x.bin")));
    QVERIFY(m_bench.failures.last().startsWith("Cannot write "));
    QVERIFY(!QFile::exists(m_files.filePath("no")));
    const QString folder = m_files.filePath("ro");
    QVERIFY(QDir().mkpath(folder));
    const QString kept = Write("ro/kept.bin", "old");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool refused = !grid.SaveDataTo(kept);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (refused) QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"kept.bin"});
    QCOMPARE(Read(kept), refused ? QByteArray("old") : QByteArray(70000, 'b'));
  }

  // The panel: a picture for an image, hex for a cut-off one, the header fields of an
  // executable, the text of rich text, the editable text of a TEXT cell.
  void dataViewShowsWhatTheBytesAre() {
    TDataTree grid(&m_session, &m_bench);
    TDataView view(&grid);
    grid.SetTable(Table("b"), false);
    grid.GotoCell(0, 1);
    const QByteArray png = Png(5);
    QVERIFY(grid.LoadBytes(png, "png"));
    QCOMPARE(int(view.Shown()), int(TDataView::TShown::Image));
    QCOMPARE(view.DataCaption(), QString("PNG Portable Network Graphic (%1 bytes)").arg(png.size()));
    QCOMPARE(view.HexCaption(), QString("Image data"));
    QCOMPARE(view.Picture()->pixmap().width(), 5);
    QVERIFY(grid.LoadBytes(png.left(png.size() / 2), "cut"));
    QCOMPARE(int(view.Shown()), int(TDataView::TShown::Hex));
    QCOMPARE(view.DataCaption(), QString("Image"));
    QVERIFY(view.HexCaption().startsWith("Unrecognized binary data ("));
    QVERIFY(grid.LoadBytes(QByteArray("MZ") + QByteArray(100, '\0'), "exe"));
    QCOMPARE(int(view.Shown()), int(TDataView::TShown::Header));
    QVERIFY(view.TextEditor()->toPlainText().startsWith("# Dump of DOS file header"));
    QVERIFY(grid.LoadBytes("{\\rtf1 Hello\\par World}", "rtf"));
    QCOMPARE(int(view.Shown()), int(TDataView::TShown::RichText));
    QCOMPARE(view.TextEditor()->toPlainText(), QString("Hello\nWorld"));
    QVERIFY(view.TextEditor()->isReadOnly());
    QVERIFY(grid.LoadBytes(QByteArray(), "empty"));
    QCOMPARE(view.HexCaption(), QString("Empty data (0 bytes)"));
    QVERIFY(grid.LoadBytes("\x01\x02\x03", "odd"));
    QCOMPARE(view.HexCaption(), QString("Unrecognized binary data (3  bytes)"));
    QVERIFY(view.HexEditor()->toPlainText().startsWith("00000000  01 02 03"));
    grid.Cancel();
  }

  // TEXT columns in latin1 and utf8mb4: shown as characters, edited in the panel and
  // written back in the column's own character set.
  void textInLatin1AndUtf8mb4() {
    Exec("UPDATE " + T("b") + " SET lt = CONVERT(_utf8mb4'Grüße' USING latin1), ut = _utf8mb4'Ünï 😀' WHERE id = 2");
    TDataTree grid(&m_session, &m_bench);
    TDataView view(&grid);
    grid.SetTable(Table("b"), false);
    grid.GotoCell(1, 5);
    QCOMPARE(int(view.Shown()), int(TDataView::TShown::Text));
    QCOMPARE(view.TextEditor()->toPlainText(), QString::fromUtf8("Grüße"));
    QCOMPARE(view.HexCaption(), QString("Text data"));
    QVERIFY(!view.TextEditor()->isReadOnly());
    view.TextEditor()->setPlainText(QString::fromUtf8("Straße ä"));
    QCOMPARE(grid.Model()->Shown(1, 5), QString("[text: ") + FormatSize(10) + "]");
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT HEX(lt) FROM " + T("b") + " WHERE id = 2"), QStringList{"53747261DF6520E4"});
  }

  // KOI8-R bytes in latin1 columns shown as Windows 1251: the panel's text and the
  // form's editors show the Cyrillic text as the grid does, and what is typed in them
  // is stored back as KOI8-R bytes.
  void codePageConversionInPanelAndForm() {
    Exec("CREATE TABLE " + T("koi") +
         " (id INT PRIMARY KEY, v VARCHAR(20) CHARACTER SET latin1, t TEXT CHARACTER SET latin1)");
    Exec("INSERT INTO " + T("koi") + " VALUES (1, X'D0D2C9D7C5D4', X'D0D2C9D7C5D4')");
    LoadSchema();
    Settings().defaultEncodingFrom = 2;  // KOI8-R
    Settings().defaultEncodingTo = 0;    // Windows 1251
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(Table("koi"));
    window.SetLayout(TfrmExtraTable::TLayout::SplitHorizontally);
    TDataTree* grid = window.Grid();
    TDataView* view = window.DataView();
    TDataForm* form = window.Form();
    grid->GotoCell(0, 2);
    const QString privet = QString::fromUtf8("привет");
    QCOMPARE(view->TextEditor()->toPlainText(), privet);
    QCOMPARE(form->Editor(2)->findChild<QPlainTextEdit*>()->toPlainText(), privet);
    auto* line = qobject_cast<QLineEdit*>(form->Editor(1));
    QCOMPARE(line->text(), privet);
    view->TextEditor()->setPlainText(QString::fromUtf8("мир"));
    line->selectAll();
    for (const QChar ch : QString::fromUtf8("да")) {  // typed: keyClicks takes ASCII only
      QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(line, &key);
    }
    QVERIFY(grid->Post(true));
    QCOMPARE(Values("SELECT CONCAT(HEX(v), '|', HEX(t)) FROM " + T("koi")), QStringList{"C4C1|CDC9D2"});
    QCOMPARE(view->TextEditor()->toPlainText(), QString::fromUtf8("мир"));
  }

  void utf8mb4TextAndTextFiles() {
    TDataTree grid(&m_session, &m_bench);
    TDataView view(&grid);
    grid.SetTable(Table("b"), false);
    grid.GotoCell(1, 6);
    QCOMPARE(view.TextEditor()->toPlainText(), QString::fromUtf8("Ünï 😀"));
    QCOMPARE(view.DataCaption(), QString("Text (%1 bytes)").arg(QString::fromUtf8("Ünï 😀").toUtf8().size()));
    // A text file goes in as text; bytes that are no text in the connection's set do not.
    QVERIFY(grid.LoadDataFrom(Write("t.txt", QString::fromUtf8("zweite Zeile 😀\n").toUtf8())));
    QVERIFY(!grid.LoadDataFrom(Write("bad.txt", QByteArray("caf\xE9", 4))));
    QVERIFY(m_bench.failures.last().contains("is not text in the connection's character set"));
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT ut FROM " + T("b") + " WHERE id = 2"), QStringList{QString::fromUtf8("zweite Zeile 😀\n")});
  }

  // The record form edits the grid's row and submits through the grid's post, in the
  // "Details" and in the split layouts; "Submit and Next" moves on, "Reset" takes back.
  void recordFormSubmits() {
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.resize(900, 600);
    window.show();
    window.ShowTable(Table("f"));
    TDataTree* grid = window.Grid();
    TDataForm* form = window.Form();
    window.SetLayout(TfrmExtraTable::TLayout::Details);
    QVERIFY(form->isVisible());
    QVERIFY(!grid->isVisible());
    QCOMPARE(form->EditorCount(), 6);
    grid->GotoRow(0);
    auto* name = qobject_cast<QLineEdit*>(form->Editor(1));
    QCOMPARE(name->text(), QString("one"));
    QVERIFY(qobject_cast<QLineEdit*>(form->Editor(0))->isReadOnly());  // auto-increment
    QVERIFY(!form->SubmitButton()->isEnabled());
    // SET: "x,y" ticks x and y; unticking y writes "x".
    auto* set = qobject_cast<QListWidget*>(form->Editor(3));
    QCOMPARE(set->item(0)->checkState(), Qt::Checked);
    QCOMPARE(set->item(1)->checkState(), Qt::Checked);
    QCOMPARE(set->item(2)->checkState(), Qt::Unchecked);
    set->item(1)->setCheckState(Qt::Unchecked);
    // BIT(4): the first box of 0000 makes 1000.
    QList<QToolButton*> bits = form->Editor(4)->findChildren<QToolButton*>();
    QCOMPARE(bits.size(), 4);
    bits[0]->click();
    QTest::keyClicks(name, "s");
    QCOMPARE(grid->Model()->Shown(0, 1), QString("ones"));  // the grid shows the form's edit
    QVERIFY(form->SubmitButton()->isEnabled());
    QVERIFY(form->ResetButton()->isEnabled());
    form->SubmitButton()->click();
    QCOMPARE(Values("SELECT CONCAT(name, '|', s, '|', BIN(bits)) FROM " + T("f") + " WHERE id = 1"),
             QStringList{"ones|x|1000"});
    QCOMPARE(grid->CurrentRow(), 0);

    // Split: the form beside the grid, both on the same row. Submit and Next.
    window.SetLayout(TfrmExtraTable::TLayout::SplitHorizontally);
    QVERIFY(grid->isVisible() && form->isVisible());
    QCOMPARE(window.LayoutTabs()->currentIndex(), 2);
    grid->GotoRow(1);
    QCOMPARE(name->text(), QString("two"));
    auto* e = qobject_cast<QComboBox*>(form->Editor(2));
    QCOMPARE(e->currentText(), QString("b"));
    e->setCurrentIndex(2);
    QCOMPARE(grid->Model()->Shown(1, 2), QString("c"));
    QVERIFY(form->SubmitNextButton()->isEnabled());
    form->SubmitNextButton()->click();
    QCOMPARE(Values("SELECT e FROM " + T("f") + " WHERE id = 2"), QStringList{"c"});
    QCOMPARE(grid->CurrentRow(), 2);
    QCOMPARE(name->text(), QString("three"));
    // An edit in the grid shows in the form; Reset takes it back in both.
    grid->Model()->SetField(1, "drei");
    QCOMPARE(name->text(), QString("drei"));
    form->ResetButton()->click();
    QCOMPARE(name->text(), QString("three"));
    QCOMPARE(grid->Model()->Shown(2, 1), QString("three"));
    QVERIFY(!grid->Model()->RowChanged());

    // A row changed elsewhere: the submit fails and the edit stays.
    window.SetLayout(TfrmExtraTable::TLayout::SplitVertically);
    Exec("DELETE FROM " + T("f") + " WHERE id = 3");
    QTest::keyClicks(name, "x");
    m_bench.Clear();
    form->SubmitButton()->click();
    QVERIFY(!m_bench.failures.isEmpty());
    QCOMPARE(name->text(), QString("threex"));
    QVERIFY(grid->Model()->RowChanged());
  }

  // The grid's SET cell: "..." opens the members as a check list pre-ticked from the
  // value; every tick writes the ticked members. Text with a line break gets several
  // lines when multi-line input is on.
  void setAndMultiLineCellEditors() {
    Exec("UPDATE " + T("f") + " SET s = 'x,z', name = CONCAT('a', CHAR(10), 'b') WHERE id = 1");
    TDataTree grid(&m_session, &m_bench);
    grid.resize(600, 300);
    grid.show();
    grid.SetTable(Table("f"), false);
    grid.GotoCell(0, 3);
    grid.edit(grid.currentIndex());
    auto* set = grid.findChild<TSetEditor*>();
    QVERIFY(set);
    QCOMPARE(set->Text(), QString("x,z"));
    set->ShowList();
    QCOMPARE(set->List()->item(0)->checkState(), Qt::Checked);
    QCOMPARE(set->List()->item(1)->checkState(), Qt::Unchecked);
    set->List()->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(set->Text(), QString("x,y,z"));
    set->List()->item(0)->setCheckState(Qt::Unchecked);
    set->List()->hide();
    grid.StopEdit();
    QCOMPARE(grid.Model()->Shown(0, 3), QString("y,z"));
    grid.Cancel();

    Settings().allowMultilineInput = true;
    grid.GotoCell(0, 1);
    grid.edit(grid.currentIndex());
    auto* lines = grid.findChild<QPlainTextEdit*>();
    QVERIFY(lines);
    QCOMPARE(lines->toPlainText(), QString("a\nb"));
    lines->moveCursor(QTextCursor::End);
    lines->insertPlainText("\nc");
    grid.StopEdit();
    QCOMPARE(grid.Model()->Buffer()[1].Value, QString("a\nb\nc"));
    grid.Cancel();
  }

  // A new row shows the table's next auto-increment value and the column defaults, and
  // "PresentationCharSet" gives the grid, form and text view a font that draws its script.
  void recordFormOnANewRow() {
    Exec("CREATE TABLE " + T("g") +
         " (id INT AUTO_INCREMENT PRIMARY KEY, label VARCHAR(10) NOT NULL DEFAULT 'new', qty INT DEFAULT 5)"
         " AUTO_INCREMENT = 41");
    LoadSchema();
    Settings().presentationCharSet = 204;
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(Table("g"));
    window.SetLayout(TfrmExtraTable::TLayout::Details);
    const QStringList next = Values("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
                                    m_db + "' AND TABLE_NAME = 'g'");
    QCOMPARE(next, QStringList{"41"});
    QVERIFY(window.Grid()->Insert());
    TDataForm* form = window.Form();
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor(0))->text(), next[0]);
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor(1))->text(), QString("new"));
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor(2))->text(), QString("5"));
    if (QFontDatabase::families(QFontDatabase::Cyrillic).isEmpty()) return;
    for (QWidget* w : {static_cast<QWidget*>(window.Grid()), static_cast<QWidget*>(form),
                       static_cast<QWidget*>(window.DataView()->TextEditor())})
      QVERIFY2(QFontDatabase::writingSystems(w->font().family()).contains(QFontDatabase::Cyrillic),
               qPrintable(w->font().family()));
  }

  // On a view nothing in the form takes input and the buttons stay off.
  void recordFormOnAViewIsReadOnly() {
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(Table("fv"));
    window.SetLayout(TfrmExtraTable::TLayout::Details);
    TDataForm* form = window.Form();
    QVERIFY(qobject_cast<QLineEdit*>(form->Editor(1))->isReadOnly());
    QVERIFY(!qobject_cast<QComboBox*>(form->Editor(2))->isEnabled());
    QVERIFY(!form->SubmitButton()->isEnabled());
    QVERIFY(!form->ResetButton()->isEnabled());
    QVERIFY(!form->SubmitNextButton()->isEnabled());
  }

 private:
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = m_files.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }

  QTemporaryDir m_files;
};

QTEST_MAIN(TstBlobData)
#include "tst_blob_data.moc"
