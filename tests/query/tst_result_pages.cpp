/*
 * Tests TResultPages, which adds numbered result pages after the fixed pages of a tab widget and
 * keeps its commands and finders in step with them. Before each test, init builds a fresh tab
 * widget with three placeholder pages and a QsciScintilla editor as the fourth page. It hands that
 * widget, the editor and a cleared TRecordingWorkbench to a new TResultPages. Tests then call
 * DisplayResult, NewResultPage, CloseResult, RefreshResult or the actions, and check captions, the
 * current index, the grid model, the text view and the workbench journal. The export test answers
 * modal dialogs from a polling timer, because triggering the save action blocks in a modal loop.
 */
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "core/result_data.h"
#include "mysql/mysql_client.h"
#include "query/export_dialog.h"
#include "query/result_model.h"
#include "query/result_pages.h"
#include "query/result_text_view.h"
#include "settings/app_settings.h"
#include "support/recording_workbench.h"

namespace {

// Column type codes given to AddColumn in the tests below; Result uses kTypeVarString for every
// column it builds.
constexpr int kTypeLong = 3;
constexpr int kTypeVarString = 253;
constexpr int kTypeBlob = 252;

// Builds a result with each column typed kTypeVarString and no flags; each row is copied from a
// QList into the vector AddRow takes. For example, Result({"a", "b"}, {}) gives two columns and no
// rows.
std::shared_ptr<TResultData> Result(const QStringList& columns, const QList<QList<std::optional<QByteArray>>>& rows) {
  auto data = std::make_shared<TResultData>();
  for (const QString& c : columns) data->AddColumn({c, kTypeVarString, 0, 45});
  for (const auto& row : rows) data->AddRow(std::vector<std::optional<QByteArray>>(row.begin(), row.end()));
  return data;
}

// One column named "a" holding one row with the given value.
std::shared_ptr<TResultData> OneCell(const char* value) { return Result({"a"}, {{QByteArray(value)}}); }

}  // namespace

// Result pages of a page control with the main window's four fixed pages: naming,
// enabling, the grid and text of a result, and the finders.
class TestResultPages : public QObject {
  Q_OBJECT

 private slots:
  // A fresh control per test keeps the fixed pages at indexes 0 to 3. Clearing the journal lets
  // journal.last() and the exact journal comparison see only this test's entries.
  void init() {
    m_control = std::make_unique<QTabWidget>();
    for (const char* name : {"Fields", "Indexes", "Data"}) m_control->addTab(new QWidget, QString::fromLatin1(name));
    m_editor = new QsciScintilla;
    m_editor->setText(QStringLiteral("SELECT 1"));
    m_control->addTab(m_editor, QStringLiteral("SQL Editor"));
    m_bench.Clear();
    // With 4 fixed pages, result pages start at index 4. The editor is the main SQL box: its text
    // is copied into new result pages and ActiveSqlBox returns it on fixed pages.
    m_pages = std::make_unique<TResultPages>(m_control.get(), 4, &m_bench, m_editor);
    m_control->resize(800, 600);
  }
  void cleanup() {
    // The pages are destroyed before the tab widget they were given.
    m_pages.reset();
    m_control.reset();
  }

  // Three pages become Result #1 to #3 at indexes 4 to 6. Index 5 is "Result #2", so closing it
  // frees number 2. The next page takes that lowest free number but is still appended last, at
  // index 6.
  void captionsTakeTheLowestFreeNumberAndNewPagesGoLast() {
    // Before any page exists, the next name is already Result #1.
    QCOMPARE(m_pages->ResultPageName(), QStringLiteral("Result #1"));
    for (int i = 0; i < 3; ++i) QVERIFY(m_pages->DisplayResult(OneCell("x")));
    QCOMPARE(Captions(), (QStringList{"Result #1", "Result #2", "Result #3"}));
    m_control->setCurrentIndex(5);
    m_pages->CloseResult();
    QCOMPARE(m_control->currentIndex(), 3);  // back on "SQL Editor"
    QCOMPARE(Captions(), (QStringList{"Result #1", "Result #3"}));
    m_pages->DisplayResult(OneCell("x"));
    QCOMPARE(Captions(), (QStringList{"Result #1", "Result #3", "Result #2"}));
    QCOMPARE(m_control->currentIndex(), 6);  // the new page is the active one
  }

  void commandsAreEnabledExactlyWhileResultPagesExist() {
    // Passed as the second command action, this action is enabled and disabled along with the
    // pages' own actions, and triggering it closes all result pages.
    QAction* outside = new QAction(m_control.get());  // the main window's "Close all results"
    m_pages->UseCommandActions(nullptr, outside, nullptr, nullptr);
    const auto enabled = [&] {
      return QList<bool>{m_pages->SaveResultAction()->isEnabled(), m_pages->CloseResultAction()->isEnabled(),
                         m_pages->CloseAllResultsAction()->isEnabled(), outside->isEnabled()};
    };
    const QList<bool> off{false, false, false, false}, on{true, true, true, true};
    QCOMPARE(enabled(), off);
    m_pages->DisplayResult(OneCell("x"));
    m_pages->NewResultPage();
    QCOMPARE(enabled(), on);

    // "Close result" on a fixed page does nothing.
    m_control->setCurrentIndex(0);
    // Index 0 is the fixed "Fields" page, so both pages stay.
    m_pages->CloseResult();
    QCOMPARE(m_pages->PageCount(), 2);
    // Index 4 is the first result page; closing it leaves one page, so the commands stay on.
    m_control->setCurrentIndex(4);
    m_pages->CloseResult();
    QCOMPARE(m_pages->PageCount(), 1);
    QCOMPARE(enabled(), on);

    // Closing all pages leaves only the four fixed pages and selects "SQL Editor" at index 3.
    outside->trigger();
    QCOMPARE(m_pages->PageCount(), 0);
    QCOMPARE(m_control->count(), 4);
    QCOMPARE(m_control->currentIndex(), 3);
    QCOMPARE(enabled(), off);
    m_pages->NewResultPage();
    QCOMPARE(enabled(), on);
  }

  void pageShowsGridAndTextOfTheResult() {
    // The column flags choose the display: Numeric right-aligns, Blob with Binary shows "[BLOB]",
    // and Blob alone shows the text.
    auto data = std::make_shared<TResultData>();
    data->AddColumn({"id", kTypeLong, TColumnFlag::Numeric, 63});
    data->AddColumn({"note", kTypeVarString, 0, 45});
    data->AddColumn({"pic", kTypeBlob, TColumnFlag::Blob | TColumnFlag::Binary, 63});
    data->AddColumn({"txt", kTypeBlob, TColumnFlag::Blob, 45});  // TEXT: shown as text
    data->AddRow({QByteArray("1"), std::nullopt, QByteArray("\x89PNG"), QByteArray("some text")});
    data->AddRow({QByteArray("2"), QByteArray(""), std::nullopt, QByteArray("a\0b", 3)});
    TResultPage* page = m_pages->DisplayResult(data);
    QVERIFY(page);
    // The journal entry counts the rows of the result.
    QCOMPARE(m_bench.journal.last(), QStringLiteral(">SQL OK (2 rows returned)"));
    QCOMPARE(page->SqlBox()->text(), QStringLiteral("SELECT 1"));  // the main editor's text

    const QAbstractItemModel* m = page->Grid()->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("id"));
    // A NULL in a text column shows "(NULL)".
    QCOMPARE(Row(m, 0), (QStringList{"1", "(NULL)", "[BLOB]", "some text"}));
    // Here the pic column is NULL yet still shows "[BLOB]". The NUL byte in the text shows as
    // U+2400 in the grid.
    QCOMPARE(Row(m, 1), (QStringList{"2", "", "[BLOB]", QString::fromUtf8("a\u2400b")}));
    QCOMPARE(m->index(0, 1).data(Qt::FontRole).value<QFont>().italic(), true);
    // Only NULL cells are italic; an empty string sets no font.
    QCOMPARE(m->index(1, 1).data(Qt::FontRole).isValid(), false);  // empty is not NULL
    QVERIFY(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // FullTextRole keeps the raw value, NUL byte included, unlike the display text.
    QCOMPARE(m->index(1, 3).data(TResultModel::FullTextRole).toString(), QString::fromUtf8("a\0b", 3));
    // Rows of a result grid are 24 high, against 18 for an empty SQL page.
    QCOMPARE(page->Grid()->verticalHeader()->defaultSectionSize(), 24);

    // The text view puts a tab after every cell, a line of 44 dashes under the header, NULL as
    // nothing and the NUL byte as is. fromUtf8 with length 14 keeps that byte. A blank line and
    // the affected-row count close the text.
    QCOMPARE(page->Text()->toPlainText().split(QLatin1Char('\n')),
             (QStringList{"id\tnote\tpic\ttxt\t", QString(44, QLatin1Char('-')), "1\t\t[BLOB]\tsome text\t",
                          QString::fromUtf8("2\t\t[BLOB]\ta\0b\t", 14), "", "(2 affected rows)"}));
  }

  void resultWithoutRowsShowsHeaderAndOneEmptyRow() {
    // With no rows, the grid still shows one empty row, while the text has no row lines at all.
    TResultPage* page = m_pages->DisplayResult(Result({"a", "b"}, {}));
    QCOMPARE(page->Grid()->model()->rowCount(), 1);
    QCOMPARE(page->Grid()->model()->index(0, 0).data().toString(), QString());
    QCOMPARE(page->Text()->toPlainText().split(QLatin1Char('\n')),
             (QStringList{"a\tb\t", QString(44, QLatin1Char('-')), "", "(0 affected rows)"}));
    QCOMPARE(m_bench.journal.last(), QStringLiteral(">SQL OK (0 rows returned)"));
  }

  void resultWithoutColumnsMakesNoPage() {
    // Without columns no page is made and nullptr is returned; the journal then speaks of rows
    // affected, not returned.
    QVERIFY(!m_pages->DisplayResult(std::make_shared<TResultData>()));
    QCOMPARE(m_pages->PageCount(), 0);
    QCOMPARE(m_bench.journal, QStringList{">SQL OK (0 rows affected)"});
  }

  void columnWidthsFollowHeaderAndValuesUpTo800() {
    // Column 0 holds a 5000-character value, which exceeds the cap, so it gets exactly 800. In
    // column 1 the header is wider than "y" and "z", so its width is the header's advance plus 16.
    auto data = Result({"short", "a_rather_long_column_header"},
                       {{QByteArray("x"), QByteArray("y")}, {QByteArray(5000, 'w'), QByteArray("z")}});
    const QFontMetrics fm(QApplication::font());
    const QVector<int> widths = MeasureColumnWidths(*data, fm);
    QCOMPARE(widths[0], 800);  // the long value, capped
    QCOMPARE(widths[1], fm.horizontalAdvance(QStringLiteral("a_rather_long_column_header")) + 16);
    TResultPage* page = m_pages->DisplayResult(data);
    // The page applies the measured widths to the grid's header sections.
    QCOMPARE(page->Grid()->horizontalHeader()->sectionSize(0), 800);
  }

  void refreshReplacesColumnsAndRowsOnTheSamePage() {
    TResultPage* page = m_pages->DisplayResult(Result({"a", "b", "c"}, {{"1", "2", "3"}, {"4", "5", "6"}}));
    // A SQL text set on the page must survive the refresh.
    page->SqlBox()->setText(QStringLiteral("SELECT 9 AS x"));
    // The refresh replaces the model on the same page (three columns become one) and keeps the
    // page's caption.
    m_pages->RefreshResult(page, Result({"x"}, {{"9"}}));
    QCOMPARE(page->Grid()->model()->columnCount(), 1);
    QCOMPARE(page->Grid()->model()->rowCount(), 1);
    QCOMPARE(page->Text()->Line(0), QStringLiteral("x\t"));
    QCOMPARE(page->SqlBox()->text(), QStringLiteral("SELECT 9 AS x"));
    QCOMPARE(m_control->tabText(4), QStringLiteral("Result #1"));
  }

  void newSqlTabIsAnEmptyFiveColumnGrid() {
    // A page made without a result shows an empty grid of 5 columns and 1 row, an empty SQL box
    // and no text.
    TResultPage* page = m_pages->NewResultPage();
    QCOMPARE(page->Grid()->model()->columnCount(), 5);
    QCOMPARE(page->Grid()->model()->rowCount(), 1);
    QCOMPARE(page->Grid()->verticalHeader()->defaultSectionSize(), 18);
    QCOMPARE(page->SqlBox()->text(), QString());
    QCOMPARE(page->Text()->LineCount(), 0);
  }

  void findersFollowTheActivePage() {
    // With no result page, the SQL finder falls back to the main editor and there is no grid.
    QCOMPARE(m_pages->ActiveSqlBox(), m_editor);
    QVERIFY(!m_pages->ActiveResultGrid());
    TResultPage* page = m_pages->DisplayResult(OneCell("x"));
    QCOMPARE(m_pages->ActiveSqlBox(), page->SqlBox());
    QCOMPARE(m_pages->ActiveResultGrid(), page->Grid());
    QCOMPARE(m_pages->ActiveResultText(), page->Text());
    // On a fixed page the finders again return the main editor and no text view.
    m_control->setCurrentIndex(1);
    QCOMPARE(m_pages->ActiveSqlBox(), m_editor);
    QVERIFY(!m_pages->ActiveResultText());
  }

  void textPageSelectsAndCopies() {
    TResultPage* page = m_pages->DisplayResult(Result({"col"}, {{"abcdef"}, {"ghi"}}));
    TResultTextView* text = page->Text();
    // The text view must be the visible inner page and the window exposed, so the mouse events
    // below reach a laid-out viewport.
    page->InnerPages()->setCurrentWidget(text);
    m_control->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    text->SelectAll();
    text->Copy();
    QCOMPARE(QApplication::clipboard()->text(), text->toPlainText());

    // A drag over the first three characters of the first row (line 2).
    const int cw = text->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const int y = 2 * text->fontMetrics().lineSpacing() + 2;
    QTest::mousePress(text->viewport(), Qt::LeftButton, {}, QPoint(3, y));
    QTest::mouseMove(text->viewport(), QPoint(2 + 3 * cw, y));
    QTest::mouseRelease(text->viewport(), Qt::LeftButton, {}, QPoint(2 + 3 * cw, y));
    QCOMPARE(text->SelectedText(), QStringLiteral("abc"));
  }

  void gridCopiesSelectedCellsInFull() {
    // A 3000-character value and a NULL test that copying is not cut short and that NULL copies as
    // nothing.
    auto data = Result({"a", "b"}, {{QByteArray(3000, 'v'), std::nullopt}, {QByteArray("x"), QByteArray("y")}});
    TResultPage* page = m_pages->DisplayResult(data);
    page->Grid()->selectAll();
    // Cells are joined by tabs, and every row, the last included, ends with a newline.
    QCOMPARE(page->SelectedGridText(), QString(3000, QLatin1Char('v')) + "\t\nx\ty\n");
  }

  // The dialog starts on CSV the first time, stays open after a file error, and the
  // next time starts on the format and in the folder of the last export that worked.
  void saveResultRemembersFormatAndFolderAndStaysOpenAfterAFileError() {
    // Clearing the remembered format and folder makes the first dialog start on the defaults: CSV,
    // as result.csv in the home folder.
    Settings().lastExportFormat = -1;
    Settings().lastExportFolder.clear();
    m_pages->DisplayResult(OneCell("x"));
    QTemporaryDir dir;
    const QString bad = QDir(dir.path()).filePath(QStringLiteral("missing/folder/out.rtf"));
    const QString good = QDir(dir.path()).filePath(QStringLiteral("out.rtf"));
    QStringList messages;
    QList<std::pair<TExportFormat, QString>> started;  // what each dialog opened with
    int tries = 0;
    QPointer<QWidget> answered;
    // The save action opens modal dialogs in nested event loops, so this timer checks the active
    // modal widget every 20 ms and answers it.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages << box->text();
        // The export dialog stays open after the error, so it must be handled again as a new try.
        answered = nullptr;  // the dialog is asked again once the box is closed
        box->accept();
      } else if (auto* dialog = qobject_cast<TExportDialog*>(modal); dialog && dialog != answered) {
        answered = dialog;
        // Try 1 records the start, checks the layout, then picks RTF and a path in a missing
        // folder, which gives one error. Try 2 sets a writable path and succeeds. Try 3 belongs to
        // the second trigger: it only records the start and rejects.
        if (tries++ == 0) {
          started << std::make_pair(dialog->Format(), dialog->Path());
          QCOMPARE(dialog->windowTitle(), QStringLiteral("Export data view"));
          // "File:" is the path's label (its "&" a mnemonic), and the path fits.
          const auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("FileName"));
          QVERIFY(path);
          const QLabel* label = nullptr;
          for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->buddy() == path) label = l;
          QVERIFY(label);
          QCOMPARE(label->text(), QStringLiteral("&File:"));
          // The path field must be wider than the path it shows.
          QVERIFY(path->width() > path->fontMetrics().horizontalAdvance(path->text()));
          dialog->SetFormat(TExportFormat::Rtf);
          dialog->SetPath(bad);
        } else if (tries == 2) {
          dialog->SetPath(good);
        } else {
          started << std::make_pair(dialog->Format(), dialog->Path());
          // The reject is deferred like the accept, and the return skips the accept below.
          QTimer::singleShot(0, dialog, &TExportDialog::reject);
          return;
        }
        // Later, so this timer is free to answer the message box that accept may open.
        QTimer::singleShot(0, dialog, &TExportDialog::accept);
      }
    });
    poll.start(20);
    m_pages->SaveResultAction()->trigger();
    // The first trigger takes two tries and shows one message, which names the bad path; the good
    // file is written.
    QCOMPARE(tries, 2);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(bad), qPrintable(messages[0]));
    QVERIFY(QFile::exists(good));
    // A failed try is not remembered; the export that worked is.
    m_pages->SaveResultAction()->trigger();
    QCOMPARE(tries, 3);
    // The first start uses the defaults. The next start keeps RTF and the folder of out.rtf, but
    // the file name is reset to "result" with the format's extension.
    const auto first = std::make_pair(TExportFormat::Csv, QDir::home().filePath(QStringLiteral("result.csv")));
    const auto next = std::make_pair(TExportFormat::Rtf, QDir(dir.path()).filePath(QStringLiteral("result.rtf")));
    QCOMPARE(started, (QList<std::pair<TExportFormat, QString>>{first, next}));
  }

 private:
  // The captions of the result pages only, from index 4 on.
  QStringList Captions() const {
    QStringList c;
    for (int i = 4; i < m_control->count(); ++i) c << m_control->tabText(i);
    return c;
  }
  // The display text of each cell in one row of the model.
  static QStringList Row(const QAbstractItemModel* m, int row) {
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c) cells << m->index(row, c).data().toString();
    return cells;
  }

  TRecordingWorkbench m_bench;
  std::unique_ptr<QTabWidget> m_control;
  // Owned by m_control once it is added as a tab.
  QsciScintilla* m_editor = nullptr;
  // Declared last, so it is destroyed before m_control even without cleanup.
  std::unique_ptr<TResultPages> m_pages;
};

QTEST_MAIN(TestResultPages)
#include "tst_result_pages.moc"
