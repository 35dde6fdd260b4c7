/*
 * Builds the data window around a TDataTree grid: a toolbar and a menu bar that is shown only when
 * undocked, a page bar, a splitter with the grid and record form above the data view, layout tabs
 * and a four-panel status line. The grid drives the rest through signals. PagesChanged rebuilds
 * the page bar, CursorChanged refreshes the status and emits CommandsChanged, and AbortQuery hands
 * a statement to the workbench's SQL editor. Page bar edits and the filter dialog write the
 * table's StartRow, Limit and filter fields, then move or refresh the grid. Each table's page
 * state is loaded in ShowTable and saved in CloseTable and EditFilter, keyed by the client's host
 * and user.
 */
#include "data/data_window.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>

#include "core/catalog.h"
#include "core/commands.h"
#include "core/result_data.h"
#include "core/session.h"
#include "core/workbench.h"
#include "data/code_pages.h"
#include "data/data_form.h"
#include "data/data_tree.h"
#include "data/data_view.h"
#include "data/page_state.h"
#include "mysql/mysql_client.h"
#include "query/export_dialog.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "ui/command_actions.h"

// The "Pages" list: a large table has tens of thousands of pages, so each caption is
// made when the list shows it.
class TPageListModel final : public QAbstractListModel {
 public:
  // Stores only a row count; the caption function is called with a row index each time the view
  // asks for a row.
  TPageListModel(std::function<QString(qint64)> caption, QObject* parent)
      : QAbstractListModel(parent), m_caption(std::move(caption)) {}

  // A flat list: a valid parent has no children.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }

  // Display and accessible text share the same caption; every other role, and any row at or past
  // the count, gets an empty QVariant.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_count || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
      return {};
    return m_caption(index.row());
  }

  // Rows are int indices, so the count is clamped to the int range; e.g. 3000000000 pages become
  // 2147483647 rows and a negative count becomes 0. A reset is used because the whole list changes
  // at once.
  void SetCount(qint64 count) {
    beginResetModel();
    m_count = int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    endResetModel();
  }

 private:
  std::function<QString(qint64)> m_caption;
  int m_count = 0;
};

// The menu bar is added to the layout above the toolbar and stays hidden until SetUndocked shows
// it. With no actions given, only the window's own close, undock and Columns actions appear.
TfrmExtraTable::TfrmExtraTable(TSession* session, TWorkbench* workbench, const TCommandActions* actions,
                               QWidget* parent)
    : QWidget(parent), m_session(session), m_workbench(workbench) {
  setObjectName(QStringLiteral("frmExtraTable"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_toolBar = new QToolBar(this);
  m_toolBar->setObjectName(QStringLiteral("tbData"));
  m_toolBar->setAccessibleName(QStringLiteral("Data toolbar"));
  m_menuBar = new QMenuBar(this);
  m_menuBar->setObjectName(QStringLiteral("mnuData"));
  m_menuBar->setAccessibleName(QStringLiteral("Data menu"));
  m_menuBar->hide();
  layout->addWidget(m_menuBar);
  m_undock = m_toolBar->addAction(QStringLiteral("Undock from client"));
  m_undock->setObjectName(QStringLiteral("actUndockData"));
  connect(m_undock, &QAction::triggered, this, [this] { SetUndocked(!m_undocked); });
  QAction* close = m_toolBar->addAction(QStringLiteral("Close data form"));
  close->setObjectName(QStringLiteral("actCloseDataForm"));
  connect(close, &QAction::triggered, this, &TfrmExtraTable::CloseRequested);
  m_toolBar->addSeparator();
  QMenu* fileMenu = m_menuBar->addMenu(QStringLiteral("File"));
  QMenu* editMenu = m_menuBar->addMenu(QStringLiteral("Edit"));
  QMenu* viewMenu = m_menuBar->addMenu(QStringLiteral("View"));
  fileMenu->addAction(close);
  // The same QAction object goes to the toolbar and a menu, so both share its enabled state;
  // commands the set has no action for are skipped.
  if (actions) {
    using C = TCommand;
    for (C c : {C::nactDataFirst, C::nactDataPrev, C::nactDataNext, C::nactDataLast, C::nactDataEdit, C::nactDataInsert,
                C::nactDataDelete, C::nactDataPost, C::nactDataCancel, C::nactDataNull, C::nactDataLoad,
                C::nactDataSave, C::nactDataClear, C::nactDataRefresh, C::actExportData})
      if (QAction* a = actions->Action(c)) m_toolBar->addAction(a);
    for (C c : {C::nactDataEdit, C::nactDataInsert, C::nactDataDelete, C::nactDataPost, C::nactDataCancel,
                C::nactDataNull, C::nactDataLoad, C::nactDataSave, C::nactDataClear})
      if (QAction* a = actions->Action(c)) editMenu->addAction(a);
    for (C c : {C::nactDataFirst, C::nactDataPrev, C::nactDataNext, C::nactDataLast, C::actDataPrevPage,
                C::actDataNextPage, C::nactDataRefresh})
      if (QAction* a = actions->Action(c)) viewMenu->addAction(a);
    if (QAction* a = actions->Action(C::actExportData)) fileMenu->addAction(a);
  }
  m_toolBar->addSeparator();
  QAction* columns = m_toolBar->addAction(QStringLiteral("Columns"));
  columns->setObjectName(QStringLiteral("actDataColumns"));
  connect(columns, &QAction::triggered, this, [this] { EditFilter(); });
  viewMenu->addAction(columns);
  layout->addWidget(m_toolBar);

  // The page bar.
  m_pageBar = new QWidget(this);
  m_pageBar->setObjectName(QStringLiteral("PageBar"));
  auto* bar = new QHBoxLayout(m_pageBar);
  bar->setContentsMargins(4, 2, 4, 2);
  // One validator serves both edits: digits only, empty allowed, so no value can be negative and
  // empty text is handled in the editingFinished handlers.
  const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  bar->addWidget(new QLabel(QStringLiteral("Offset "), m_pageBar));
  m_offset = new QLineEdit(m_pageBar);
  m_offset->setObjectName(QStringLiteral("edOffset"));
  m_offset->setAccessibleName(QStringLiteral("Offset"));
  m_offset->setValidator(digits);
  m_offset->setMaximumWidth(90);
  bar->addWidget(m_offset);
  bar->addWidget(new QLabel(QStringLiteral(" Rows "), m_pageBar));
  m_rows = new QLineEdit(m_pageBar);
  m_rows->setObjectName(QStringLiteral("edRows"));
  m_rows->setAccessibleName(QStringLiteral("Rows"));
  m_rows->setValidator(digits);
  m_rows->setMaximumWidth(70);
  bar->addWidget(m_rows);
  m_prevPage = new QToolButton(m_pageBar);
  m_prevPage->setText(QStringLiteral("Previous page"));
  m_prevPage->setAccessibleName(QStringLiteral("Previous page"));
  m_nextPage = new QToolButton(m_pageBar);
  m_nextPage->setText(QStringLiteral("Next page"));
  m_nextPage->setAccessibleName(QStringLiteral("Next page"));
  bar->addWidget(m_prevPage);
  bar->addWidget(m_nextPage);
  // A nested layout that RebuildPageBar empties and refills with one button per page.
  m_pageButtons = new QHBoxLayout;
  bar->addLayout(m_pageButtons);
  m_pagesBox = new QComboBox(m_pageBar);
  m_pagesBox->setObjectName(QStringLiteral("cbPages"));
  m_pagesBox->setAccessibleName(QStringLiteral("Pages"));
  m_pagesBox->hide();
  // Each caption is fetched from the grid's PageAt only when the list shows that row.
  m_pagesModel = new TPageListModel([this](qint64 i) { return m_grid->PageAt(i).caption; }, m_pagesBox);
  m_pagesBox->setModel(m_pagesModel);
  // All pages' captions have one form: the list measures one, not every page.
  if (auto* list = qobject_cast<QListView*>(m_pagesBox->view())) list->setUniformItemSizes(true);
  // The box's width comes from a minimum of 28 characters, not from the captions it holds.
  m_pagesBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_pagesBox->setMinimumContentsLength(28);
  bar->addWidget(m_pagesBox);
  bar->addStretch(1);
  layout->addWidget(m_pageBar);

  // The grid and the record form side by side (or one above the other), the "Data
  // view" panel under both, the layout tabs at the bottom.
  auto* panels = new QSplitter(Qt::Vertical, this);
  panels->setObjectName(QStringLiteral("DataPanels"));
  panels->setChildrenCollapsible(false);
  m_sheet = new QSplitter(Qt::Horizontal, panels);
  m_sheet->setChildrenCollapsible(false);
  m_grid = new TDataTree(session, workbench, m_sheet);
  m_form = new TDataForm(m_grid, m_sheet);
  m_form->hide();
  m_dataView = new TDataView(m_grid, panels);
  panels->addWidget(m_sheet);
  panels->addWidget(m_dataView);
  // Of any extra height, the grid and form get three parts and the data view one.
  panels->setStretchFactor(0, 3);
  panels->setStretchFactor(1, 1);
  layout->addWidget(panels, 1);
  m_layoutTabs = new QTabBar(this);
  m_layoutTabs->setObjectName(QStringLiteral("tsDataLayout"));
  m_layoutTabs->setAccessibleName(QStringLiteral("Layout"));
  m_layoutTabs->setShape(QTabBar::RoundedSouth);
  // Tab order must match the TLayout values 0 to 3, because the tab index is cast straight to
  // TLayout.
  for (const char* caption : {"Table", "Details", "Split horizontally", "Split vertically"})
    m_layoutTabs->addTab(QString::fromLatin1(caption));
  connect(m_layoutTabs, &QTabBar::currentChanged, this, [this](int i) { SetLayout(static_cast<TLayout>(i)); });
  layout->addWidget(m_layoutTabs);
  // A click on a grid cell while the form is shown selects that column's editor.
  connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
    // Grid column 0 has no form editor; grid column n maps to form column n - 1, e.g. a click in
    // column 3 shows form column 2.
    if (m_form->isVisible() && at.column() > 0) m_form->ShowColumn(at.column() - 1);
  });

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("sbData"));
  status->setSizeGripEnabled(false);
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(status);
    panel->setObjectName(QStringLiteral("DataStatus%1").arg(i));
    panel->setAccessibleName(QStringLiteral("Data status %1").arg(i));
    // Only the last panel stretches, so it takes the rest of the width.
    status->addWidget(panel, i == 3 ? 1 : 0);
    m_status << panel;
  }
  layout->addWidget(status);

  // Without a table the edit does nothing; text that does not parse, such as an empty edit, goes
  // to the page starting at row 0.
  connect(m_offset, &QLineEdit::editingFinished, this, [this] {
    if (!m_grid->Table()) return;
    bool ok = false;
    const qint64 start = m_offset->text().toLongLong(&ok);
    m_grid->GotoPage(ok ? start : 0);
  });
  // An empty, zero or unparseable value becomes 100 rows. An unchanged limit returns without
  // fetching again.
  connect(m_rows, &QLineEdit::editingFinished, this, [this] {
    TMySQLTable* table = m_grid->Table();
    if (!table) return;
    bool ok = false;
    const int limit = m_rows->text().toInt(&ok);
    const int wanted = ok && limit > 0 ? limit : 100;
    if (wanted == table->Limit) return;
    table->Limit = wanted;
    m_grid->RefreshData();
  });
  connect(m_prevPage, &QToolButton::clicked, m_grid, &TDataTree::PriorPage);
  connect(m_nextPage, &QToolButton::clicked, m_grid, &TDataTree::NextPage);
  // Combo row i is page i, so its start row comes from PageAt(i).
  connect(m_pagesBox, &QComboBox::activated, this, [this](int i) { m_grid->GotoPage(m_grid->PageAt(i).startRow); });
  connect(m_grid, &TDataTree::PagesChanged, this, &TfrmExtraTable::RebuildPageBar);
  connect(m_grid, &TDataTree::CursorChanged, this, [this] {
    UpdateStatus();
    emit CommandsChanged();
  });
  connect(m_grid, &TDataTree::AbortQuery, this, [this](const QString& statement) {
    m_workbench->PutIntoSqlEditor(statement);
    m_workbench->ShowSqlEditor();
  });
  // With no table yet, this disables the page bar and clears the status panels.
  RebuildPageBar();
}

// Undocking remembers the page widget and makes this a top-level window of 900 by 600. Docking
// reparents it back and adds it to the page's layout again. setParent hides a widget, so show() is
// needed in both directions.
void TfrmExtraTable::SetUndocked(bool undocked) {
  if (undocked == m_undocked) return;
  if (undocked) {
    m_dockParent = parentWidget();
    setParent(nullptr, Qt::Window);
    setWindowTitle(m_grid->Table() ? m_grid->Table()->TableName : QStringLiteral("Data"));
    resize(900, 600);
  } else {
    setParent(m_dockParent, Qt::Widget);
    if (m_dockParent && m_dockParent->layout()) m_dockParent->layout()->addWidget(this);
  }
  m_undocked = undocked;
  m_menuBar->setVisible(undocked);
  m_undock->setText(undocked ? QStringLiteral("Dock to client") : QStringLiteral("Undock from client"));
  show();
  emit PlaceChanged(undocked);
}

// The close is ignored so the widget survives; it docks first, then asks for the same close as the
// toolbar button.
void TfrmExtraTable::closeEvent(QCloseEvent* event) {
  // Closing the free window closes the data sheet; the window goes back to its page.
  if (m_undocked) {
    event->ignore();
    SetUndocked(false);
    emit CloseRequested();
    return;
  }
  QWidget::closeEvent(event);
}

TMySQLTable* TfrmExtraTable::Table() const { return m_grid->Table(); }

void TfrmExtraTable::SetLayout(TLayout layout) {
  m_layout = layout;
  // The signal blocker stops currentChanged from calling SetLayout again when the layout is set
  // from code.
  if (m_layoutTabs->currentIndex() != static_cast<int>(layout)) {
    const QSignalBlocker quiet(m_layoutTabs);
    m_layoutTabs->setCurrentIndex(static_cast<int>(layout));
  }
  m_grid->setVisible(layout != TLayout::Details);
  m_form->setVisible(layout != TLayout::Table);
  if (layout == TLayout::SplitHorizontally || layout == TLayout::SplitVertically) {
    m_sheet->setOrientation(layout == TLayout::SplitHorizontally ? Qt::Horizontal : Qt::Vertical);
    // The form before the grid when they are stacked: it takes the upper half.
    m_sheet->insertWidget(layout == TLayout::SplitVertically ? 0 : 1, m_form);
    const int whole = layout == TLayout::SplitHorizontally ? m_sheet->width() : m_sheet->height();
    // The current size is split evenly, e.g. an 800-pixel-wide sheet becomes 400 and 400.
    m_sheet->setSizes({whole / 2, whole / 2});
  }
  if (layout == TLayout::Details) {
    // The form takes the keyboard; the grid's in-place editor closes.
    m_grid->StopEdit();
    m_form->LoadValues();
    // With no current column (-1) the form focuses its first column.
    m_form->FocusColumn(qMax(0, m_grid->CurrentColumn()));
  } else if (layout == TLayout::Table) {
    m_grid->setFocus();
  }
}

// QList::value gives nullptr for an index outside the four panels.
QLabel* TfrmExtraTable::StatusPanel(int i) const { return m_status.value(i); }

void TfrmExtraTable::ApplyPresentationFont() {
  const int charSet = Settings().presentationCharSet;
  m_grid->setFont(CodePages::PresentationFont(QApplication::font(m_grid), charSet));
  // Row height follows the new font plus 6 pixels, e.g. a 16-pixel font gives 22-pixel rows.
  m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
  m_form->setFont(CodePages::PresentationFont(QApplication::font(m_form), charSet));
  m_dataView->TextEditor()->setFont(
      CodePages::PresentationFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), charSet));
}

void TfrmExtraTable::ShowTable(TMySQLTable* table) {
  // The previous table's page state is saved before anything else; a null table leaves the window
  // empty.
  CloseTable();
  if (!table) return;
  ApplyPresentationFont();
  // Loaded before SetTable, so the stored offset, limit and filter are on the table when the grid
  // takes it.
  PageState::Load(*table, m_session->Client()->Host(), m_session->Client()->User());
  // Views and the server's own dictionary cannot be changed from here.
  const bool readonly = table->IsView || table->DatabaseName.toUpper() == QLatin1String("INFORMATION_SCHEMA");
  m_grid->SetTable(table, readonly);
}

void TfrmExtraTable::CloseTable() {
  if (TMySQLTable* table = m_grid->Table())
    PageState::Save(*table, m_session->Client()->Host(), m_session->Client()->User());
  m_grid->SetTable(nullptr, true);
}

// Unlike CloseTable, nothing is saved and the table is not read.
void TfrmExtraTable::DropTable() { m_grid->SetTable(nullptr, true); }

// The dialog starts from the table's current fields; a cancelled dialog returns with nothing
// changed.
void TfrmExtraTable::EditFilter(const TPageFilter* given) {
  TMySQLTable* table = m_grid->Table();
  if (!table) return;
  TPageFilter current;
  current.visibleColumns = table->VisibleColumns;
  current.startRow = table->StartRow;
  current.limit = table->Limit;
  current.orderColumn = table->OrderColumnName;
  current.orderType = table->OrderType;
  current.whereClause = table->WhereClause;
  TPageFilter chosen;
  if (given) {
    chosen = *given;
  } else {
    QStringList names;
    for (const TMySQLField* field : table->Fields) names << field->FieldName;
    TfrmFilter dialog(table->TableName, names, current, this);
    if (dialog.exec() != QDialog::Accepted) return;
    chosen = dialog.Result();
  }
  table->VisibleColumns = chosen.visibleColumns;
  // Values are clamped to the qint32 fields: start row from 0 and limit from 1, e.g. a limit of 0
  // becomes 1 and a start row of -5 becomes 0.
  table->StartRow = static_cast<qint32>(qBound<qint64>(0, chosen.startRow, qint64(std::numeric_limits<qint32>::max())));
  table->Limit = static_cast<qint32>(qBound<qint64>(1, chosen.limit, qint64(std::numeric_limits<qint32>::max())));
  table->OrderColumnName = chosen.orderColumn;
  table->OrderType = chosen.orderType;
  table->WhereClause = chosen.whereClause;
  // Saved at once, so the new filter survives even if the refresh fails.
  PageState::Save(*table, m_session->Client()->Host(), m_session->Client()->User());
  m_grid->RefreshData();
}

void TfrmExtraTable::ExportPage() {
  // A null pointer means no rows are loaded, and then no dialog opens.
  const std::shared_ptr<const TResultData> rows = m_grid->Model()->Rows();
  if (!rows) return;
  TExportDialog dialog(rows, this);
  dialog.exec();
}

void TfrmExtraTable::RebuildPageBar() {
  TMySQLTable* table = m_grid->Table();
  // With no table, the bar is disabled and both edits are emptied.
  m_pageBar->setEnabled(table != nullptr);
  m_offset->setText(table ? QString::number(table->StartRow) : QString());
  m_rows->setText(table ? QString::number(table->Limit) : QString());
  m_prevPage->setEnabled(m_grid->CanPriorPage());
  m_nextPage->setEnabled(m_grid->CanNextPage());
  // The old page buttons are deleted together with their layout items before new ones are made.
  while (QLayoutItem* item = m_pageButtons->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const qint64 count = m_grid->PageCount();
  QList<TPageItem> pages;
  // The full page list is fetched only for up to nine pages; ten or more go through the lazy combo
  // box instead of buttons.
  if (count <= 9) pages = m_grid->Pages();
  if (count > 9) {
    m_pagesModel->SetCount(count);
    const TMySQLTable* t = m_grid->Table();
    // A page is selected only when StartRow is a whole multiple of Limit: StartRow 200 with Limit
    // 100 selects index 2, while StartRow 150 selects nothing, and so does an index at or past the
    // count.
    const qint64 current = t->Limit > 0 && t->StartRow % t->Limit == 0 ? t->StartRow / t->Limit : -1;
    m_pagesBox->setCurrentIndex(current < count ? static_cast<int>(current) : -1);
    m_pagesBox->show();
  } else {
    m_pagesModel->SetCount(0);
    m_pagesBox->hide();
    for (int i = 0; i < pages.size(); ++i) {
      auto* button = new QToolButton(m_pageBar);
      // Buttons are numbered from 1; the page's caption serves as the tooltip and accessible name.
      button->setText(QString::number(i + 1));
      button->setAccessibleName(pages[i].caption);
      button->setToolTip(pages[i].caption);
      button->setCheckable(true);
      button->setChecked(pages[i].current);
      button->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
      const qint64 start = pages[i].startRow;
      // The start row is captured by value, so each button keeps its own page after the loop.
      connect(button, &QToolButton::clicked, this, [this, start] { m_grid->GotoPage(start); });
      m_pageButtons->addWidget(button);
    }
  }
  UpdateStatus();
  emit CommandsChanged();
}

// Without a table all four panels are cleared. Otherwise they show rows loaded, the range from
// StartRow to StartRow + Limit (e.g. 100 to 200), the grid's total text, and the current row's
// size, which turns red when it exceeds the session's MaxAllowedPacket.
void TfrmExtraTable::UpdateStatus() {
  TMySQLTable* table = m_grid->Table();
  if (!table) {
    for (QLabel* panel : m_status) panel->clear();
    return;
  }
  m_status[0]->setText(Catalog::Format("msgDisplayRecords", {QString::number(m_grid->Model()->RowCount())}));
  m_status[1]->setText(Catalog::Format(
      "msgRecordsVisible", {QString::number(table->StartRow), QString::number(table->StartRow + table->Limit)}));
  m_status[2]->setText(Catalog::Format("msgRecordsTotal", {m_grid->TotalText()}));
  const qint64 size = m_grid->CurrentRowBytes();
  m_status[3]->setText(QStringLiteral("Row size: ") + FormatSize(static_cast<quint64>(size)));
  m_status[3]->setStyleSheet(size > m_session->MaxAllowedPacket() ? QStringLiteral("color: red") : QString());
}
