/*
 * Builds the result pages of a tab widget. Each TResultPage stacks a toolbar, a hidden notice line
 * and a splitter that holds its SQL box above an inner tab widget with a grid view and a text view
 * of the same rows. TResultPages adds pages after the page control's fixed pages, puts one shared
 * set of QActions onto every page's toolbar and context menu, and fills pages through
 * DisplayResult, RefreshResult and NewResultPage, writing journal lines to the workbench. Pages
 * are found each time by scanning the tabs from m_fixedPages on, and every add or removal ends in
 * UpdateEnabling, which emits ResultPagesChanged.
 */
#include "query/result_pages.h"
#include "query/sql_editor.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "core/workbench.h"
#include "query/export_dialog.h"
#include "query/result_model.h"
#include "query/result_text_view.h"
#include "ui/selected_cells.h"

namespace {

// Row heights in pixels: kDisplayRowHeight for pages showing a run's result, kNewPageRowHeight for
// "New SQL tab" pages.
constexpr int kDisplayRowHeight = 24;
constexpr int kNewPageRowHeight = 18;
// Starting height of the SQL box in the splitter, and the column at which its edge line is drawn.
constexpr int kSqlBoxHeight = 120;
constexpr int kSqlBoxEdge = 255;
constexpr int kHyphens = 44;

// Cells with vertical lines only, as the grid has no lines between rows.
class TColumnLineDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The default item is painted first and the line is drawn over its right edge; save and restore
  // keep the pen change from reaching later painting with the same painter.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight).darker(130));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
};

// The Text page's lines for a result: the column names each followed by a tab, 44
// hyphens, one line per row, an empty line and the count.
TTextLines ResultTextLines(const std::shared_ptr<const TResultData>& data) {
  // A null result gives the default TTextLines, so a new page's Text view is empty.
  TTextLines lines;
  if (!data) return lines;
  const qint64 rows = data->RowCount();
  QString header;
  for (int c = 0; c < data->ColumnCount(); ++c) header += data->Column(c).name + QLatin1Char('\t');
  const QString count = QStringLiteral("(%1 affected rows)").arg(rows);
  lines.count = rows + 4;
  // The lambda holds its own shared_ptr to data, so the text view's lines stay valid after the
  // page is filled again.
  lines.line = [data, header, count, rows](qint64 i, qsizetype maxChars) -> QString {
    if (i == 0) return header;
    if (i == 1) return QString(kHyphens, QLatin1Char('-'));
    if (i < rows + 2) return data->TextLine(i - 2, maxChars);
    if (i == rows + 2) return QString();
    return count;
  };
  // Every tab may widen its cell to the next stop of 8.
  lines.widestChars =
      std::max<qint64>(header.size() + 8 * data->ColumnCount(), data->LongestLineBytes() + 8 * data->ColumnCount());
  return lines;
}

QsciScintilla* DefaultSqlBox() {
  auto* box = new QsciScintilla;
  box->setUtf8(true);
  // The lexer is parented to the box and is destroyed with it.
  box->setLexer(new QsciLexerSQL(box));
  return box;
}

// For a scroll area, customContextMenuRequested gives positions in viewport coordinates, so the
// viewport must map them to global ones.
QWidget* ViewportOf(QWidget* w) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
  return w;
}

}  // namespace

// --- TResultPage ---------------------------------------------------------------------

TResultPage::TResultPage(QsciScintilla* sqlBox, int rowHeight, QWidget* parent) : QWidget(parent), m_sqlBox(sqlBox) {
  setObjectName(QStringLiteral("TResultPage"));
  // Top to bottom: toolbar, notice line, splitter; only the splitter takes stretch.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_toolBar = new QToolBar(this);
  m_toolBar->setObjectName(QStringLiteral("ResultToolBar"));
  m_toolBar->setMovable(false);
  m_toolBar->setFloatable(false);
  layout->addWidget(m_toolBar);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  // Neither the SQL box nor the result tabs can be dragged down to nothing.
  splitter->setChildrenCollapsible(false);
  m_sqlBox->setObjectName(QStringLiteral("ResultSqlBox"));
  m_sqlBox->setEdgeMode(QsciScintilla::EdgeLine);
  m_sqlBox->setEdgeColumn(kSqlBoxEdge);
  splitter->addWidget(m_sqlBox);

  m_inner = new QTabWidget(splitter);
  m_inner->setObjectName(QStringLiteral("ResultPages"));
  m_grid = new QTableView(m_inner);
  m_grid->setObjectName(QStringLiteral("cptGrid"));
  m_grid->setAccessibleName(QStringLiteral("Result grid"));
  // The model is parented to the grid and dies with it.
  m_model = new TResultModel(m_grid);
  m_grid->setModel(m_model);
  m_grid->setFrameShape(QFrame::NoFrame);
  m_grid->setShowGrid(false);
  m_grid->setItemDelegate(new TColumnLineDelegate(m_grid));
  m_grid->setWordWrap(false);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_grid->verticalHeader()->setVisible(false);
  // A minimum of 1 lets a small row height such as 18 apply exactly instead of being raised to the
  // header's minimum; Fixed keeps rows from being resized.
  m_grid->verticalHeader()->setMinimumSectionSize(1);
  m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  m_grid->horizontalHeader()->setHighlightSections(false);
  // Copy (Ctrl+C) is the window's Edit command, which takes SelectedGridText: a shortcut
  // of the grid's own on the same keys would make both ambiguous, and neither would fire.
  m_inner->addTab(m_grid, QStringLiteral("Grid"));

  m_text = new TResultTextView(m_inner);
  m_text->setObjectName(QStringLiteral("cptText"));
  m_text->setAccessibleName(QStringLiteral("Result text"));
  m_inner->addTab(m_text, QStringLiteral("Text"));
  m_inner->setCurrentWidget(m_grid);

  splitter->addWidget(m_inner);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // The large second size only makes the results take all space beyond the SQL box's 120 pixels.
  splitter->setSizes({kSqlBoxHeight, 10000});
  // A line above the rows when they are not the whole result (see ShowNotice).
  m_notice = new QWidget(this);
  m_notice->setObjectName(QStringLiteral("ResultNotice"));
  auto* noticeLayout = new QHBoxLayout(m_notice);
  noticeLayout->setContentsMargins(6, 3, 6, 3);
  m_noticeText = new QLabel(m_notice);
  m_noticeText->setObjectName(QStringLiteral("ResultNoticeText"));
  m_noticeText->setAccessibleName(QStringLiteral("Result notice"));
  m_noticeText->setWordWrap(true);
  noticeLayout->addWidget(m_noticeText, 1);
  m_noticeButton = new QPushButton(QStringLiteral("Export the whole result to a file"), m_notice);
  m_noticeButton->setObjectName(QStringLiteral("ExportWholeResult"));
  m_noticeButton->setAccessibleName(QStringLiteral("Export the whole result to a file"));
  noticeLayout->addWidget(m_noticeButton);
  // The button calls whatever callback the latest ShowNotice stored; none does nothing.
  connect(m_noticeButton, &QPushButton::clicked, this, [this] {
    if (m_exportWhole) m_exportWhole();
  });
  m_notice->hide();
  layout->addWidget(m_notice);
  layout->addWidget(splitter, 1);
}

std::shared_ptr<const TResultData> TResultPage::Result() const { return m_model->Result(); }

void TResultPage::Fill(std::shared_ptr<const TResultData> result) {
  m_model->SetResult(result);
  // Selection is cleared after the reset, so no stale selection of the old rows is left.
  m_grid->clearSelection();
  if (result) {
    // 500 sampled rows (the first 250 and 250 spread over the rest) size the columns as
    // well as more would, in a fraction of the time the window waits for the page.
    const QVector<int> widths = MeasureColumnWidths(*result, m_grid->fontMetrics(), 500);
    for (int c = 0; c < widths.size(); ++c) m_grid->horizontalHeader()->resizeSection(c, widths[c]);
  }
  m_text->SetLines(ResultTextLines(result));
}

QString TResultPage::SelectedGridText() const {
  // The full text of long values; the model's rows past the result are not cells.
  return SelectedCellsText(m_grid, TResultModel::FullTextRole,
                           static_cast<int>(std::min<qint64>(m_model->ResultRowCount(), INT_MAX)));
}

// --- TResultPages --------------------------------------------------------------------

TResultPages::TResultPages(QTabWidget* pageControl, int fixedPages, TWorkbench* workbench, QsciScintilla* mainEditor,
                           TSqlBoxFactory createSqlBox, QObject* parent)
    : QObject(parent),
      m_pageControl(pageControl),
      m_fixedPages(fixedPages),
      m_workbench(workbench),
      m_mainEditor(mainEditor),
      m_createSqlBox(std::move(createSqlBox)) {
  // The lambda parents every action to this object and uses the same text for tooltip and status
  // tip.
  QStyle* style = QApplication::style();
  const auto make = [this](const char* name, const QString& text, const QIcon& icon, const QString& hint) {
    auto* a = new QAction(icon, text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    return a;
  };
  m_refreshSql = make("actRefreshSQL", QStringLiteral("Refresh SQL"), style->standardIcon(QStyle::SP_BrowserReload),
                      QStringLiteral("Run this page's SQL again"));
  m_saveResult = make("actSaveResult", QStringLiteral("Save result"), style->standardIcon(QStyle::SP_DialogSaveButton),
                      QStringLiteral("Export the result to a file"));
  // "Export result" has no icon and runs the same SaveResult as "Save result"; it is used in the
  // context menu.
  m_exportResult =
      make("actExportResult", QStringLiteral("Export result"), QIcon(), QStringLiteral("Export the result to a file"));
  m_closeResult = make("actCloseResult", QStringLiteral("Close result"),
                       style->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close this result page"));
  m_closeAllResults =
      make("actCloseAllResults", QStringLiteral("Close all results"),
           style->standardIcon(QStyle::SP_DialogDiscardButton), QStringLiteral("Close every result page"));
  m_newSqlTab = make("actNewSQLPanel", QStringLiteral("New SQL tab"), style->standardIcon(QStyle::SP_FileIcon),
                     QStringLiteral("Open an empty result page to run SQL in"));

  // Only the signal is raised here; whoever receives it runs the active page's SQL again.
  connect(m_refreshSql, &QAction::triggered, this, &TResultPages::RefreshRequested);
  connect(m_saveResult, &QAction::triggered, this, &TResultPages::SaveResult);
  connect(m_exportResult, &QAction::triggered, this, &TResultPages::SaveResult);
  connect(m_closeResult, &QAction::triggered, this, &TResultPages::CloseResult);
  connect(m_closeAllResults, &QAction::triggered, this, &TResultPages::CloseAllResults);
  connect(m_newSqlTab, &QAction::triggered, this, [this] { NewResultPage(); });
  UpdateEnabling();
}

// m_pageControl is a QPointer: if the tab widget is already gone, its child pages went with it and
// nothing is left to remove.
TResultPages::~TResultPages() {
  if (!m_pageControl) return;
  for (TResultPage* page : Pages()) {
    m_pageControl->removeTab(m_pageControl->indexOf(page));
    delete page;
  }
}

// A null action keeps this class's own. Wiring happens only for a different action, so repeating a
// call does not connect the same action twice. Load and save actions go only onto toolbars of
// pages added after this call, since AddPage reads them.
void TResultPages::UseCommandActions(QAction* newSqlTab, QAction* closeAllResults, QAction* loadFromFile,
                                     QAction* saveToFile) {
  if (newSqlTab && newSqlTab != m_newSqlTab) {
    m_newSqlTab = newSqlTab;
    connect(newSqlTab, &QAction::triggered, this, [this] { NewResultPage(); });
  }
  if (closeAllResults && closeAllResults != m_closeAllResults) {
    m_closeAllResults = closeAllResults;
    connect(closeAllResults, &QAction::triggered, this, &TResultPages::CloseAllResults);
  }
  m_loadFromFile = loadFromFile;
  m_saveToFile = saveToFile;
  UpdateEnabling();
}

// Example: tabs "Result #1" and "Result #3" give "Result #2". The captions of the fixed pages are
// checked too, and the loop ends because they are finite.
QString TResultPages::ResultPageName() const {
  if (!m_pageControl || m_pageControl->count() <= m_fixedPages) return QStringLiteral("Result #1");
  QStringList captions;
  for (int i = 0; i < m_pageControl->count(); ++i) captions << m_pageControl->tabText(i);
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("Result #%1").arg(n);
    if (!captions.contains(name)) return name;
  }
}

// The factory gets no parent; the page takes the box when the splitter adopts it.
TResultPage* TResultPages::AddPage(int rowHeight) {
  QsciScintilla* box = m_createSqlBox ? m_createSqlBox(nullptr) : nullptr;
  if (!box) box = DefaultSqlBox();
  const QString name = ResultPageName();
  auto* page = new TResultPage(box, rowHeight);
  QToolBar* bar = page->ToolBar();
  // Toolbar order: Refresh SQL, separator, Save result, then optionally load and save with their
  // separator, then a separator and the two close actions. The actions are shared, so enabling one
  // shows on every page.
  bar->addAction(m_refreshSql);
  bar->addSeparator();
  bar->addAction(m_saveResult);
  if (m_loadFromFile || m_saveToFile) {
    bar->addSeparator();
    if (m_loadFromFile) bar->addAction(m_loadFromFile);
    if (m_saveToFile) bar->addAction(m_saveToFile);
  }
  bar->addSeparator();
  bar->addAction(m_closeResult);
  bar->addAction(m_closeAllResults);
  // Each of the three views asks this object for its menu; the lambda keeps w, the widget that
  // asked.
  for (QWidget* w : {static_cast<QWidget*>(page->SqlBox()), static_cast<QWidget*>(page->Grid()),
                     static_cast<QWidget*>(page->Text())}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) { ShowContextMenu(w, pos); });
  }
  m_pageControl->addTab(page, name);
  return page;
}

// Shared actions fire their own slots when chosen; the five edit actions are local to this menu
// and are dispatched below by the kind of widget that asked.
void TResultPages::ShowContextMenu(QWidget* source, const QPoint& pos) {
  QMenu menu;
  menu.addAction(m_newSqlTab);
  menu.addAction(m_exportResult);
  menu.addAction(m_closeResult);
  menu.addAction(m_closeAllResults);
  menu.addSeparator();
  QAction* cut = menu.addAction(QStringLiteral("Cu&t"));
  QAction* copy = menu.addAction(QStringLiteral("&Copy"));
  QAction* paste = menu.addAction(QStringLiteral("&Paste"));
  QAction* del = menu.addAction(QStringLiteral("&Delete"));
  QAction* selectAll = menu.addAction(QStringLiteral("Select &all"));
  auto* box = qobject_cast<QsciScintilla*>(source);
  auto* text = qobject_cast<TResultTextView*>(source);
  auto* grid = qobject_cast<QTableView*>(source);
  const bool editable = box && !box->isReadOnly();
  const bool boxSelection = box && box->hasSelectedText();
  cut->setEnabled(editable && boxSelection);
  // Copy is always enabled on a grid; SelectedGridText handles what is selected.
  copy->setEnabled(boxSelection || (text && text->HasSelection()) || grid);
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  // Paste needs an editable SQL box and text on the clipboard.
  paste->setEnabled(editable && clip && clip->hasText());
  del->setEnabled(editable && boxSelection);
  QAction* chosen = menu.exec(ViewportOf(source)->mapToGlobal(pos));
  if (!chosen) return;
  if (box) {
    if (chosen == cut)
      box->cut();
    else if (chosen == copy)
      box->copy();
    else if (chosen == paste)
      box->paste();
    else if (chosen == del)
      box->removeSelectedText();
    else if (chosen == selectAll)
      box->selectAll();
  } else if (text) {
    if (chosen == copy)
      text->Copy();
    else if (chosen == selectAll)
      text->SelectAll();
  } else if (grid) {
    // The grid does not know its page, so the pages are searched for the one that owns it, and its
    // full cell texts are copied.
    if (chosen == copy) {
      for (TResultPage* p : Pages())
        if (p->Grid() == grid) QApplication::clipboard()->setText(p->SelectedGridText());
    } else if (chosen == selectAll) {
      grid->selectAll();
    }
  }
}

// Example: 3 gives ">SQL OK (3 rows returned)".
QString RowsReturnedLine(qint64 rows) { return QStringLiteral(">SQL OK (%1 rows returned)").arg(rows); }

TResultPage* TResultPages::DisplayResult(std::shared_ptr<const TResultData> data, const QString* sql, bool journal) {
  // A null result or one without columns opens no page; only the journal line is written.
  if (!data || data->ColumnCount() == 0) {
    if (journal) m_workbench->Journal(QStringLiteral(">SQL OK (0 rows affected)"));
    return nullptr;
  }
  TResultPage* page = AddPage(kDisplayRowHeight);
  // The SQL shown is sql if given, else the main editor's whole text, else empty when there is no
  // main editor.
  page->SqlBox()->setText(sql ? *sql : (m_mainEditor ? EditorText(m_mainEditor) : QString()));
  // The row count is read before data is moved into Fill.
  const qint64 rows = data->RowCount();
  page->Fill(std::move(data));
  m_pageControl->setCurrentWidget(page);
  UpdateEnabling();
  if (journal) m_workbench->Journal(RowsReturnedLine(rows));
  return page;
}

void TResultPages::RefreshResult(TResultPage* page, std::shared_ptr<const TResultData> data) {
  if (!page) return;
  if (!data || data->ColumnCount() == 0) {
    m_workbench->Journal(QStringLiteral(">SQL OK (0 rows affected)"));
    return;
  }
  const qint64 rows = data->RowCount();
  page->Fill(std::move(data));
  m_workbench->Journal(RowsReturnedLine(rows));
}

TResultPage* TResultPages::NewResultPage() {
  // AddPage uses m_pageControl without a check, so this guard is needed before it.
  if (!m_pageControl) return nullptr;
  TResultPage* page = AddPage(kNewPageRowHeight);
  // A null fill gives the five empty columns and an empty Text view.
  page->Fill(nullptr);
  m_pageControl->setCurrentWidget(page);
  UpdateEnabling();
  return page;
}

TResultPage* TResultPages::ActivePage() const {
  // Indexes below m_fixedPages are fixed pages; an empty control's index of -1 falls below too.
  // The qobject_cast returns null if the tab is not a TResultPage.
  if (!m_pageControl || m_pageControl->currentIndex() < m_fixedPages) return nullptr;
  return qobject_cast<TResultPage*>(m_pageControl->currentWidget());
}

QTableView* TResultPages::ActiveResultGrid() const {
  TResultPage* page = ActivePage();
  return page ? page->Grid() : nullptr;
}

TResultTextView* TResultPages::ActiveResultText() const {
  TResultPage* page = ActivePage();
  return page ? page->Text() : nullptr;
}

QsciScintilla* TResultPages::ActiveSqlBox() const {
  TResultPage* page = ActivePage();
  return page ? page->SqlBox() : m_mainEditor;
}

// Pages are scanned from the control on each call, so PageCount costs a scan too.
QList<TResultPage*> TResultPages::Pages() const {
  QList<TResultPage*> pages;
  if (!m_pageControl) return pages;
  for (int i = m_fixedPages; i < m_pageControl->count(); ++i)
    if (auto* page = qobject_cast<TResultPage*>(m_pageControl->widget(i))) pages << page;
  return pages;
}

void TResultPages::RemovePage(TResultPage* page) {
  // removeTab leaves the widget alive, so it is hidden until the deferred delete.
  m_pageControl->removeTab(m_pageControl->indexOf(page));
  page->hide();
  // Later: the command may have come from a button on this very page.
  page->deleteLater();
}

void TResultPages::CloseResult() {
  TResultPage* page = ActivePage();
  if (!page) return;
  RemovePage(page);
  ShowSqlEditor();
  UpdateEnabling();
}

void TResultPages::CloseAllResults() {
  if (!m_pageControl) return;
  // Pages() is a copy taken before the loop, so removing tabs does not disturb the iteration.
  for (TResultPage* page : Pages()) RemovePage(page);
  ShowSqlEditor();
  UpdateEnabling();
}

void TResultPage::ShowNotice(const QString& text, std::function<void()> exportWhole) {
  m_exportWhole = std::move(exportWhole);
  m_noticeText->setText(text);
  // The button is shown only with a callback; the whole line only for non-empty text.
  m_noticeButton->setVisible(bool(m_exportWhole));
  m_notice->setVisible(!text.isEmpty());
}

// isVisibleTo(this) reports the notice even while the page itself sits hidden in a background tab.
QString TResultPage::Notice() const { return m_notice->isVisibleTo(this) ? m_noticeText->text() : QString(); }

void TResultPages::SaveResult() {
  TResultPage* page = ActivePage();
  if (!page) return;
  // A modal dialog parented to the page control, fed the active page's result.
  TExportDialog dialog(page->Result(), m_pageControl);
  dialog.exec();
}

void TResultPages::ShowSqlEditor() {
  // The last fixed page is the one holding the SQL editor.
  if (m_pageControl && m_fixedPages > 0) m_pageControl->setCurrentIndex(m_fixedPages - 1);
}

void TResultPages::UpdateEnabling() {
  // Runs on every change and emits even when the answer is the same as before.
  const bool any = PageCount() > 0;
  for (QAction* a : {m_saveResult, m_exportResult, m_closeResult, m_closeAllResults})
    if (a) a->setEnabled(any);
  emit ResultPagesChanged(any);
}
