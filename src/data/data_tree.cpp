#include "data/data_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <new>
#include <optional>

#include "core/commands.h"
#include "core/result_data.h"
#include "core/session.h"
#include "core/workbench.h"
#include "data/blob_content.h"
#include "data/data_cell_editor.h"
#include "data/page_state.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "schema/type_codes.h"
#include "settings/app_settings.h"
#include "settings/win_color.h"
#include "ui/text_width.h"

namespace B = DataCommandBits;

namespace {

// Columns whose values are bytes rather than text: the binary string types, and text
// types of the binary character set (numbers and dates report that set too, but are
// written as text).
bool HoldsBytes(int typeCode, unsigned int charsetNr) {
  using namespace TypeCodes;
  if (typeCode == Binary || typeCode == VarBinary || (typeCode >= TinyBlob && typeCode <= LongBlob)) return true;
  const bool textual =
      typeCode == Char || typeCode == VarChar || (typeCode >= TinyText && typeCode <= LongText) || typeCode == Unknown;
  return textual && charsetNr == 63;
}

TDataColumn ColumnOf(const TMySQLField& field) {
  const TMyField& d = field.FieldData;
  TDataColumn c;
  c.name = field.FieldName;
  if (field.HasFieldData) {
    c.typeCode = d.TypeCode;
    c.typeWord = d.TypeText.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), 0, 0).trimmed().toLower();
    c.nullable = d.AllowNull;
    c.autoIncrement = d.AutoIncrement;
    c.primaryKey = d.PrimaryKey || d.KeyText == QLatin1String("PRI");
    c.hasDefault = !d.Default.isEmpty() || d.DefaultIsEmptyText;
    c.defaultText = d.Default;
    c.length = d.Length;
    c.members = d.Values;
    c.generated = d.Generated;
  } else {
    c.nullable = !(field.Flags & TColumnFlag::NotNull);
    c.autoIncrement = (field.Flags & TColumnFlag::AutoIncrement) != 0;
    c.primaryKey = (field.Flags & TColumnFlag::PrimaryKey) != 0;
    c.length = static_cast<int>(field.Length);
  }
  c.binary = HoldsBytes(c.typeCode, field.Charsetnr);
  return c;
}

// The first count rows, in reverse order when reversed (a page read backwards).
std::shared_ptr<TResultData> Trimmed(const TResultData& rows, qint64 count, bool reversed = false) {
  auto out = std::make_shared<TResultData>();
  for (int c = 0; c < rows.ColumnCount(); ++c) out->AddColumn(rows.Column(c));
  std::vector<TResultData::Cell> cells;
  std::vector<std::optional<QByteArray>> row;
  for (qint64 r = 0; r < count; ++r) {
    rows.RowCells(reversed ? count - 1 - r : r, &cells);
    row.clear();
    for (const TResultData::Cell& cell : cells)
      row.emplace_back(cell.IsNull() ? std::optional<QByteArray>() : std::optional<QByteArray>(cell.Bytes()));
    out->AddRow(row);
  }
  return out;
}

// The grid's colours as the settings choose them: BLOB cells blue and TEXT cells maroon
// unless turned off (then the window text, as other cells).
TGridColors GridColors(const TAppSettings& s) {
  TGridColors colors;
  colors.primaryBg = ColorFromWin(s.primaryBg);
  colors.primaryFg = ColorFromWin(s.primaryFg);
  colors.autoincBg = ColorFromWin(s.autoincBg);
  colors.autoincFg = ColorFromWin(s.autoincFg);
  if (s.ownColorBlob) colors.blobFg = QColor(Qt::blue);
  if (s.ownColorText) colors.textFg = QColor(128, 0, 0);
  return colors;
}

int IndexOfName(const QList<TDataColumn>& columns, const QString& name) {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

TDataTree::TDataTree(TSession* session, TWorkbench* workbench, QWidget* parent)
    : QTableView(parent), m_session(session), m_workbench(workbench), m_model(new TDataGridModel(this)) {
  setObjectName(QStringLiteral("DataTree"));
  setAccessibleName(QStringLiteral("Table data"));
  setModel(m_model);
  auto* delegate = new TDataCellDelegate(this);
  setItemDelegate(delegate);
  connect(delegate, &TDataCellDelegate::ExceedSize, this, [this](const QString& type, int length, int textLength) {
    m_workbench->Journal(
        QStringLiteral("Text (%1 bytes) is too long for Field: %2(%3)").arg(textLength).arg(type).arg(length));
  });
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->hide();
  // Every row one line high: nothing is measured per row while scrolling.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setWordWrap(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (section > 0) SortBy(section - 1);
  });
  connect(m_model, &TDataGridModel::BufferChanged, this, [this] { ReportCursor(); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    if (at.column() > 0 && LongCell() && Writable()) LoadData();
  });
}

// ---- table and page -----------------------------------------------------------------

void TDataTree::SetTable(TMySQLTable* table, bool tableReadonly) {
  m_table = table;
  m_databaseName = table ? table->DatabaseName : QString();
  m_tableName = table ? table->TableName : QString();
  m_tableReadonly = tableReadonly;
  m_editing = table && !tableReadonly;
  m_tableColumns.clear();
  m_indexes.clear();
  m_key = TRowKey();
  m_tableKey = TRowKey();
  m_seek = TSeek();
  m_total = TTotal();
  m_widthKey.clear();
  m_model->Clear();
  // Colours follow the settings as they are when a table is shown.
  m_model->SetColors(GridColors(Settings()));
  if (!table) {
    emit PagesChanged();
    ReportCursor();
    return;
  }
  BuildColumns();
  RefreshData();
}

void TDataTree::BuildColumns() {
  m_table->LoadFields();
  m_table->LoadIndexes();
  QStringList names;
  for (const TMySQLField* field : m_table->Fields) {
    m_tableColumns << ColumnOf(*field);
    names << field->FieldName;
  }
  // A choice of columns stored in the older unquoted form is read against the table's
  // columns and kept quoted from here on.
  m_table->VisibleColumns = VisibleColumnsText(VisibleColumnNames(m_table->VisibleColumns, names));
  // One TDataIndex per index, its columns in key order.
  for (const TMySQLIndex* index : m_table->Indexes) {
    TDataIndex* into = nullptr;
    for (TDataIndex& known : m_indexes)
      if (known.name == index->IndexName) into = &known;
    if (!into) {
      TDataIndex fresh;
      fresh.name = index->IndexName;
      fresh.primary = index->IndexData.IsPrimary();
      fresh.unique = fresh.primary || index->CreateIndexType == citUnique;
      m_indexes << fresh;
      into = &m_indexes.last();
    }
    // A functional key part has no column name and cannot identify a row.
    into->columns << (index->FieldName.isEmpty() ? QStringLiteral("\x01") : index->FieldName);
  }
  m_tableKey = DataSql::ChooseRowKey(m_tableColumns, m_indexes);
}

TStatementResult TDataTree::ReadRows(const QString& sql, std::shared_ptr<TResultData>* rows) {
  TStatementOptions options;
  // The rows go straight into the page, not through a stored copy first: a page with
  // large values is held once.
  options.mode = TQueryMode::UseResult;
  options.readRows = [rows](TMysqlResult& result) {
    try {
      *rows = TResultData::Read(result);
    } catch (const std::bad_alloc&) {
      rows->reset();
    }
  };
  return m_session->Flow()->Run(sql, options);
}

TPageQuery TDataTree::PageQuery() const {
  const TMySQLTable& t = *m_table;
  TPageQuery query;
  query.database = t.DatabaseName;
  query.table = t.TableName;
  query.visibleColumns = t.VisibleColumns;
  query.whereClause = t.WhereClause;
  query.orderColumn = t.OrderColumnName;
  query.orderType = t.OrderType;
  query.startRow = t.StartRow;
  query.limit = t.Limit > 0 ? t.Limit : 100;
  query.keyColumns = DataSql::OrderKey(m_tableColumns, m_tableKey);
  return query;
}

bool TDataTree::LoadPage() {
  TMySQLTable& t = *m_table;
  TPageQuery query = PageQuery();
  if (m_seek.on && m_seek.startRow == t.StartRow && m_seek.signature == PageSignature()) {
    query.seekAfter = m_seek.after;
    query.seekBackward = m_seek.backward;
  } else {
    m_seek.on = false;
  }
  // One row more than the page shows tells whether a further page exists.
  const QString sql = DataSql::BuildSelect(query, 1);
  t.LastRefreshString = sql;
  std::shared_ptr<TResultData> rows;
  const TStatementResult result = ReadRows(sql, &rows);
  if (!result.ok() || !rows) {
    t.Loaded = false;
    t.RowsFetched = 0;
    m_seek = TSeek();
    ShowNoRows();
    if (result.ok()) m_workbench->ReportFailure(QStringLiteral("The page does not fit into memory."));
    return false;
  }
  // The page's columns, described by the table where it knows them.
  QList<TDataColumn> columns;
  for (int i = 0; i < rows->ColumnCount(); ++i) {
    const TResultColumn& rc = rows->Column(i);
    const int at = IndexOfName(m_tableColumns, rc.name);
    TDataColumn c;
    if (at >= 0) {
      c = m_tableColumns[at];
    } else {
      c.name = rc.name;
      c.nullable = !(rc.flags & TColumnFlag::NotNull);
    }
    c.binary = c.binary || HoldsBytes(c.typeCode, rc.charsetNr);
    columns << c;
  }
  // The row key over the page's columns; without all of its columns the page cannot
  // tell its rows apart, and it is shown read-only.
  const TRowKey& tableKey = m_tableKey;
  m_key = TRowKey();
  m_key.kind = tableKey.kind;
  m_canIdentify = !tableKey.columns.isEmpty();
  for (int i : tableKey.columns) {
    const int at = IndexOfName(columns, m_tableColumns[i].name);
    if (at < 0) m_canIdentify = false;
    m_key.columns << at;
  }
  const qint64 shown = qMin<qint64>(rows->RowCount(), query.limit);
  if (query.seekBackward) {
    // Read backwards, the look-ahead row says that rows lie before the page. Without it
    // the rows found are the table's first ones: the first page is read as such, so it
    // is always whole and starts at the first row.
    if (rows->RowCount() <= query.limit) {
      m_seek = TSeek();
      t.StartRow = 0;
      return LoadPage();
    }
    rows = Trimmed(*rows, shown, true);
  }
  t.Loaded = true;
  t.RowsFetched = static_cast<qint32>(shown);
  // A page read backwards has the page it was read from after it.
  t.AtEnd = !query.seekBackward && rows->RowCount() <= query.limit;
  // The look-ahead row is not part of the page (exports take the page as it is).
  if (rows->RowCount() > shown) rows = Trimmed(*rows, shown);
  t.AtStart = t.StartRow <= 0;
  TMysqlClient* client = m_session->Client();
  // Text shown in another code page than it is stored in (settings, read per page).
  m_model->SetConversion(
      CodePages::TConversion::FromSettings(Settings().defaultEncodingFrom, Settings().defaultEncodingTo));
  m_model->SetWritable(Writable() && !columns.isEmpty());
  m_model->SetPage(
      columns, rows, shown, [client](const char* bytes, qsizetype size) { return client->Decode(bytes, size); },
      [client](const QString& text) { return client->Encode(text); });
  m_model->SetSort(t.OrderColumnName, t.OrderType);
  m_model->SetWritable(Writable());
  if (auto* delegate = qobject_cast<TDataCellDelegate*>(itemDelegate())) delegate->SetColumns(columns);
  return true;
}

void TDataTree::ShowNoRows() {
  // The columns stay (those of the page shown, else the table's chosen ones): the grid
  // keeps its header, and Refresh, Edit and Export stay at hand.
  QList<TDataColumn> columns = m_model->Columns();
  if (columns.isEmpty()) {
    const QString chosen = m_table->VisibleColumns.trimmed();
    for (int i = 0; i < m_tableColumns.size(); ++i)
      if (chosen.isEmpty() || chosen == QLatin1String("*") ? !m_table->Fields.Item(i)->FieldData.Invisible
                                                            : m_table->IsColumnVisible(i))
        columns << m_tableColumns[i];
  }
  auto none = std::make_shared<TResultData>();
  for (const TDataColumn& c : columns) {
    TResultColumn rc;
    rc.name = c.name;
    none->AddColumn(rc);
  }
  m_model->SetPage(columns, none, 0, {}, {});
}

bool TDataTree::RefreshData() {
  if (!m_table) return false;
  const int row = CurrentRow();
  const int column = CurrentColumn();
  // Column widths are set once per table and column choice (wide enough for the caption
  // and for what the first rows show, within reason); widths the user drags stay.
  const QString widthKey = m_table->DatabaseName + QChar(0) + m_table->TableName + QChar(0) + m_table->VisibleColumns;
  QList<int> widths;
  if (widthKey == m_widthKey)
    for (int c = 0; c < m_model->columnCount(); ++c) widths << columnWidth(c);
  // A refresh counts again (rows may have come or gone); paging keeps the count.
  if (!m_paging) m_total = TTotal();
  // A new page closes an open editor without asking.
  m_editorEdited = false;
  const bool ok = LoadPage();
  if (ok) UpdateTotal();
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  setColumnWidth(0, 25);
  if (widths.size() == m_model->columnCount()) {
    for (int c = 1; c < widths.size(); ++c) setColumnWidth(c, widths[c]);
  } else {
    const int sampleRows = qMin(m_model->RowCount(), 50);
    TTextWidths measure(font());
    for (int c = 1; c < m_model->columnCount(); ++c) {
      const QString caption = m_model->headerData(c, Qt::Horizontal).toString();
      int width = measure.Width(caption) + 30;
      for (int r = 0; r < sampleRows; ++r) width = qMax(width, measure.Width(m_model->Shown(r, c - 1).left(60)) + 12);
      setColumnWidth(c, qMin(width, 320));
    }
    if (m_model->RowCount() > 0) m_widthKey = widthKey;
  }
  if (m_model->RowCount() > 0) {
    int firstColumn = 0;
    const QList<TDataColumn>& columns = m_model->Columns();
    while (firstColumn < columns.size() && columns[firstColumn].autoIncrement) ++firstColumn;
    if (firstColumn >= columns.size()) firstColumn = 0;
    SelectCell(row >= 0 ? qMin(row, m_model->RowCount() - 1) : 0, column >= 0 ? column : firstColumn);
  }
  SavePageState();
  emit PagesChanged();
  emit DataReady(m_model->RowCount());
  ReportCursor();
  return ok;
}

void TDataTree::SavePageState() {
  if (!m_table) return;
  PageState::Save(*m_table, m_session->Client()->Host(), m_session->Client()->User());
}

bool TDataTree::CanPriorPage() const { return m_table && m_table->StartRow > 0; }

bool TDataTree::CanNextPage() const { return m_table && m_table->Loaded && !m_table->AtEnd; }

QString TDataTree::PageSignature() const {
  if (!m_table) return QString();
  return m_table->WhereClause + QChar(0) + m_table->OrderColumnName + QChar(0) + QString::number(m_table->OrderType) +
         QChar(0) + m_table->VisibleColumns + QChar(0) + QString::number(m_table->Limit);
}

bool TDataTree::SeekFrom(bool backward, TSeek* seek) const {
  const TMySQLTable& t = *m_table;
  const int rows = m_model->RowCount();
  if (rows == 0 || !DataSql::RangePaging(m_tableColumns, m_tableKey, t.OrderColumnName, t.OrderType)) return false;
  // Forwards from the page's last row, backwards from its first: the values of its order
  // columns, which are all on the page.
  const int edge = backward ? 0 : rows - 1;
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  QStringList after;
  for (const TOrderTerm& term : DataSql::PageOrder(PageQuery())) {
    const int at = IndexOfName(m_model->Columns(), term.column);
    if (at < 0) return false;
    const TDataValue value = m_model->Fetched(edge, at);
    if (value.isNull) return false;
    after << DataSql::Literal(m_model->Columns()[at], value, quote);
  }
  seek->on = true;
  seek->after = after;
  seek->backward = backward;
  seek->signature = PageSignature();
  return true;
}

bool TDataTree::TurnPage() {
  m_paging = true;
  const bool ok = RefreshData();
  m_paging = false;
  return ok;
}

bool TDataTree::NextPage() {
  if (!CanNextPage()) return false;
  if (m_model->RowChanged() && !Post(false)) return false;
  TSeek seek;
  if (SeekFrom(false, &seek)) seek.startRow = m_table->StartRow + m_table->Limit;
  m_seek = seek;
  m_table->StartRow += m_table->Limit;
  m_table->AtStart = false;
  m_model->SetCurrentRow(-1);
  return TurnPage();
}

bool TDataTree::PriorPage() {
  if (!CanPriorPage()) return false;
  if (m_model->RowChanged() && !Post(false)) return false;
  // Where the next page is read by a key range, so is the previous one (the rows before
  // the page's first key); the first page is always read from the start.
  const qint32 to = qMax(0, m_table->StartRow - m_table->Limit);
  TSeek seek;
  if (to > 0 && SeekFrom(true, &seek)) seek.startRow = to;
  m_seek = seek;
  m_table->StartRow = to;
  m_table->AtEnd = false;
  m_model->SetCurrentRow(-1);
  return TurnPage();
}

bool TDataTree::GotoPage(qint64 startRow) {
  if (!m_table) return false;
  if (m_model->RowChanged() && !Post(false)) return false;
  m_table->StartRow = static_cast<qint32>(qMax<qint64>(0, startRow));
  m_model->SetCurrentRow(-1);
  return TurnPage();
}

bool TDataTree::TotalExact() const {
  return m_table && m_total.rows >= 0 && m_total.filter == m_table->WhereClause;
}

qint64 TDataTree::TotalRows() const {
  if (!m_table) return 0;
  bool ok = false;
  qint64 total = TotalExact() ? m_total.rows : m_table->Status.Rows.trimmed().toLongLong(&ok);
  if (!ok && !TotalExact()) total = 0;
  // Rows may have come since: the pages reach at least as far as the rows seen.
  if (m_table->Loaded)
    total = qMax<qint64>(total, m_table->StartRow + m_table->RowsFetched + (m_table->AtEnd ? 0 : 1));
  return total;
}

QString TDataTree::TotalText() const {
  if (!m_table) return QString();
  const QString number = QString::number(TotalRows());
  if (TotalExact()) return number;
  // Without an estimate (views), all that is known is the rows seen so far.
  bool estimated = false;
  m_table->Status.Rows.trimmed().toLongLong(&estimated);
  return estimated ? QLatin1Char('~') + number : number + QLatin1Char('+');
}

void TDataTree::UpdateTotal() {
  TMySQLTable& t = *m_table;
  if (!t.Loaded) return;
  // The last page read forwards tells the count exactly.
  if (t.AtEnd && (t.RowsFetched > 0 || t.StartRow == 0)) {
    m_total = {t.WhereClause, t.StartRow + t.RowsFetched};
    return;
  }
  if (TotalExact()) return;
  // Where counting is cheap (a small table) or the estimate says nothing of the rows a
  // filter lets through, the rows are counted; elsewhere the table status's estimate
  // stands, marked as one.
  bool ok = false;
  const qint64 estimate = t.Status.Rows.trimmed().toLongLong(&ok);
  const bool filtered = !t.WhereClause.trimmed().isEmpty();
  if (!filtered && (!ok || estimate >= kCountedBelow)) return;
  const TStatementResult count = m_session->Flow()->Read(DataSql::BuildCountPage(PageQuery()));
  if (count.ok() && count.rows && !count.rows->Eof()) {
    bool counted = false;
    const qint64 rows = count.rows->Value(0).toLongLong(&counted);
    if (counted) m_total = {t.WhereClause, rows};
  }
}

qint64 TDataTree::PageCount() const {
  if (!m_table || m_table->Limit <= 0) return 0;
  return (TotalRows() + m_table->Limit - 1) / m_table->Limit;
}

TPageItem TDataTree::PageAt(qint64 i) const {
  const qint64 limit = m_table ? m_table->Limit : 100;
  // The last page ends at the last row where the count is known.
  qint64 last = limit * (i + 1) - 1;
  if (TotalExact() && TotalRows() > limit * i) last = qMin(last, TotalRows() - 1);
  return {QStringLiteral("Page #%1 (%2 - %3)").arg(i + 1).arg(limit * i).arg(last), limit * i,
          m_table && m_table->StartRow == limit * i};
}

QList<TPageItem> TDataTree::Pages() const {
  QList<TPageItem> pages;
  const qint64 count = PageCount();
  pages.reserve(count);
  for (qint64 i = 0; i < count; ++i) pages << PageAt(i);
  return pages;
}

void TDataTree::SortBy(int pageColumn) {
  if (!m_table || pageColumn < 0 || pageColumn >= m_model->Columns().size()) return;
  if (m_model->RowChanged() && !Post(false)) return;
  const QString name = m_model->Columns()[pageColumn].name;
  int order = m_table->OrderColumnName == name ? m_table->OrderType : 0;
  if (order < 0 || order > 2) order = 0;
  order = (order + 1) % 3;
  m_table->OrderType = order;
  m_table->OrderColumnName = order == 0 ? QString() : name;
  RefreshData();
}

// ---- navigation ---------------------------------------------------------------------

int TDataTree::CurrentColumn() const {
  const QModelIndex at = currentIndex();
  return at.isValid() && at.column() > 0 ? at.column() - 1 : -1;
}

void TDataTree::SelectCell(int row, int column) {
  if (row < 0 || row >= m_model->rowCount()) return;
  const QModelIndex at = m_model->index(row, qMax(0, column) + 1);
  setCurrentIndex(at);
  scrollTo(at);
}

void TDataTree::GotoRow(int row) { SelectCell(row, qMax(0, CurrentColumn())); }
void TDataTree::First() { GotoRow(0); }
void TDataTree::Prior() { GotoRow(CurrentRow() - 1); }
void TDataTree::Next() { GotoRow(CurrentRow() + 1); }
void TDataTree::Last() { GotoRow(m_model->RowCount() - 1); }

int TDataTree::LocateValue(const QString& columnName, const QString& text) const {
  const int column = IndexOfName(m_model->Columns(), columnName);
  if (column < 0) return -1;
  for (int r = 0; r < m_model->RowCount(); ++r)
    if (!m_model->FetchedNull(r, column) && m_model->FetchedText(r, column) == text) return r;
  return -1;
}

void TDataTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The base class commits an open editor into the buffer first.
  QTableView::currentChanged(current, previous);
  if (m_moving) return;
  const int newRow = current.isValid() ? current.row() : -1;
  const int oldRow = m_model->CurrentRow();
  if (newRow != oldRow) {
    // Leaving the new row: untouched it goes, else it is inserted.
    if (m_model->IsNewRow(oldRow) && !m_model->RowChanged()) {
      DropNewRow();
    } else if (oldRow >= 0 && m_model->RowChanged() && !(m_model->IsNewRow(oldRow) ? PostNewRow(false) : Post(false))) {
      // Leaving a row with edits posts it; when that fails the cursor goes back so the
      // edits stay.
      const QModelIndex back = m_model->index(oldRow, previous.isValid() ? previous.column() : 1);
      QTimer::singleShot(0, this, [this, back] {
        m_moving = true;
        setCurrentIndex(back);
        m_moving = false;
      });
      return;
    }
    m_model->SetCurrentRow(newRow);
  }
  ReportCursor();
}

void TDataTree::keyPressEvent(QKeyEvent* event) {
  const int column = qMax(0, CurrentColumn());
  switch (event->key()) {
    case Qt::Key_Escape:
      if (m_model->RowChanged() || m_model->Adding()) {
        Cancel();
        return;
      }
      break;
    case Qt::Key_PageUp:
      if (event->modifiers() == Qt::NoModifier) {
        SelectCell(0, column);
        return;
      }
      break;
    case Qt::Key_PageDown:
      if (event->modifiers() == Qt::NoModifier) {
        SelectCell(m_model->RowCount() - 1, column);
        return;
      }
      break;
    case Qt::Key_Home:
      if (event->modifiers() == Qt::NoModifier) {
        SelectCell(CurrentRow(), 0);
        return;
      }
      break;
    case Qt::Key_End:
      if (event->modifiers() == Qt::NoModifier) {
        SelectCell(CurrentRow(), static_cast<int>(m_model->Columns().size()) - 1);
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
        // Enter on a BLOB or TEXT cell is its "..." button: "Load data".
        if (LongCell() && Writable()) {
          LoadData();
          return;
        }
        if (CurrentRow() + 1 < m_model->RowCount()) SelectCell(CurrentRow() + 1, column);
        return;
      }
      break;
    default: break;
  }
  QTableView::keyPressEvent(event);
}

// ---- editing ------------------------------------------------------------------------

void TDataTree::SetEditing(bool on) {
  m_editing = on && m_table && !m_tableReadonly;
  if (!m_editing) {
    CommitEditor();
    DropNewRow();  // a new row is not kept once editing is off
  }
  m_model->SetWritable(Writable());
  if (m_model->RowCount() > 0) SelectCell(qMax(0, CurrentRow()), qMax(0, CurrentColumn()));
  ReportCursor();
}

bool TDataTree::Writable() const { return m_table && !m_tableReadonly && m_editing && m_canIdentify; }

QString TDataTree::RowNotFoundText() const {
  return QStringLiteral("Row not found: it was changed or deleted by someone else. Refresh the data and try again.");
}

bool TDataTree::ConfirmKeyless() {
  if (m_key.kind != TRowKeyKind::AllColumns || !m_table) return true;
  const QString id = m_table->DatabaseName + QLatin1Char('.') + m_table->TableName;
  if (m_keylessConfirmed.contains(id)) return true;
  if (!m_workbench->AskConfirmation(
          QStringLiteral("Confirm"),
          QStringLiteral("%1 has no primary key and no unique key of NOT NULL columns. A row is found by all of "
                         "its values, and a change goes to the first row that matches them. Continue?")
              .arg(m_table->TableName)))
    return false;
  m_keylessConfirmed.insert(id);
  return true;
}

bool TDataTree::FitsPacket(qint64 bytes, const QString& refused) const {
  // The server refuses a larger statement and drops the connection: say so before.
  const qint64 packet = m_session->MaxAllowedPacket();
  if (packet <= 0 || bytes <= packet) return true;
  m_workbench->ReportFailure(
      QStringLiteral("%1: its statement (%2 bytes) is larger than the server's max_allowed_packet (%3 bytes).")
          .arg(refused)
          .arg(bytes)
          .arg(packet));
  return false;
}

bool TDataTree::RunRowStatement(const QString& sql, const QString& successLine, const QString& existsCheck,
                                const QByteArray* encoded) {
  TStatementOptions options;
  options.mode = TQueryMode::StoreResult;
  const TStatementResult result =
      encoded ? m_session->Flow()->RunEncoded(*encoded, sql, options) : m_session->Flow()->Run(sql, options);
  if (!result.ok()) return false;  // the flow reported the server's error
  if (result.affectedRows == 0) {
    // An UPDATE that writes what the row already holds changes nothing, yet found it.
    bool found = false;
    if (!existsCheck.isEmpty()) {
      const TStatementResult check = m_session->Flow()->Read(existsCheck);
      found = check.ok() && check.rows && !check.rows->Eof() && check.rows->Value(0).toLongLong() > 0;
    }
    if (!found) {
      m_workbench->ReportFailure(RowNotFoundText());
      return false;
    }
  }
  m_workbench->Journal(successLine);
  return true;
}

bool TDataTree::Post(bool reload) {
  const int row = CurrentRow();
  CommitEditor();
  if (Writable() && m_model->IsNewRow(row)) return PostNewRow(true);
  if (!Writable() || row < 0 || !m_model->RowChanged()) return false;
  const QList<TDataColumn>& columns = m_model->Columns();
  QList<TDataValue> fetched = m_model->FetchedRow(row);
  const TDataList& buffer = m_model->Buffer();
  QList<int> changed;
  QList<TDataValue> changes = BufferValues();
  for (int c = 0; c < columns.size(); ++c) {
    const TDataField& f = c < buffer.size() ? buffer[c] : TDataField();
    if (!f.Changed || !columns[c].TakesValues()) continue;
    const bool same = f.IsNull    ? fetched[c].isNull
                      : f.IsBytes ? (!fetched[c].isNull && f.Raw == fetched[c].bytes)
                                  : (!fetched[c].isNull && f.Value == m_model->FetchedText(row, c));
    if (!same) changed << c;
  }
  if (changed.isEmpty()) {
    m_model->CancelBuffer();
    return true;
  }
  const QString refused = QStringLiteral("The row was not changed");
  if (!AllCarried(changed, changes, refused) || !ConfirmKeyless()) return false;
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  TMysqlClient* client = m_session->Client();
  TEncodedStatement statement = DataSql::BuildUpdateEncoded(
      m_table->DatabaseName, m_table->TableName, columns, m_key, fetched, changed, changes, quote,
      [client](const QString& text) { return client->Encode(text); },
      [client](QByteArray* into, const QByteArray& bytes) { client->AppendQuotedBytes(into, bytes); });
  if (statement.IsEmpty()) {
    m_workbench->ReportFailure(QStringLiteral("The row cannot be identified; it was not changed."));
    return false;
  }
  const QString exists =
      DataSql::BuildCountRows(m_table->DatabaseName, m_table->TableName, columns, m_key, fetched, quote);
  if (!FitsPacket(statement.bytes.size(), refused) || !FitsPacket(client->Encode(exists).size(), refused))
    return false;
  m_model->SetRowState(TRowState::Updating);
  const bool ran = RunRowStatement(statement.shown, QStringLiteral(">Row updated"), exists, &statement.bytes);
  // A large value is held once from here on (by the row buffer), not by these as well.
  statement = TEncodedStatement();
  changes.clear();
  fetched.clear();
  if (!ran) {
    m_model->SetRowState(TRowState::Editing);
    ReportCursor();
    return false;
  }
  if (reload) {
    m_model->CancelBuffer();
    RefreshData();
    GotoRow(row);
  } else {
    m_model->ApplyBuffer();
    ReadBack(row);
  }
  ReportCursor();
  return true;
}

void TDataTree::ReadBack(int row) {
  // Found by the values now cached (the key as it was posted); the server may have
  // stored other ones (rounded, cut, converted). Where the row is not found so, the
  // posted values stay.
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  const QString condition = DataSql::RowCondition(m_model->Columns(), m_key, m_model->FetchedRow(row), quote);
  if (condition.isEmpty()) return;
  const QString sql = DataSql::BuildReadRow(PageQuery(), condition);
  if (m_session->Client()->Encode(sql).size() > m_session->MaxAllowedPacket() && m_session->MaxAllowedPacket() > 0)
    return;
  std::shared_ptr<TResultData> rows;
  if (ReadRows(sql, &rows).ok() && rows) m_model->ReplaceRow(row, *rows);
}

bool TDataTree::Insert() {
  if (!Writable()) return false;
  if (m_model->Adding()) {
    // One new row at a time: Insert goes back to it.
    SelectCell(m_model->RowCount(), qMax(0, CurrentColumn()));
    return true;
  }
  if (m_model->RowChanged() && !Post(false)) return false;
  CommitEditor();
  const QList<TDataColumn>& columns = m_model->Columns();
  m_newKeyColumn = -1;
  m_newSuggestion.clear();
  if (Settings().rowInsertionDetectPrimary) {
    int keyColumn = -1;
    for (int i = 0; i < m_tableColumns.size() && keyColumn < 0; ++i)
      if (m_tableColumns[i].primaryKey) keyColumn = i;
    if (keyColumn >= 0 && !m_tableColumns[keyColumn].autoIncrement) {
      const TDataColumn& key = m_tableColumns[keyColumn];
      QString largest;
      if (IsNumericType(key.typeCode)) {
        TStatementOptions options;
        const TStatementResult max =
            m_session->Flow()->Run(DataSql::BuildMaxOf(m_table->DatabaseName, m_table->TableName, key.name), options);
        if (max.ok() && max.rows && !max.rows->Eof()) largest = max.rows->Value(0);
      }
      m_newSuggestion = DataSql::SuggestKey(key, largest, QDateTime::currentDateTime());
      if (!m_newSuggestion.isEmpty()) m_newKeyColumn = IndexOfName(columns, key.name);
    }
  }
  // Until typed into, a cell of the new row shows what the server would store: the
  // suggested key, the table's next auto-increment value, the column's default, NULL.
  QString nextAutoIncrement;
  for (const TDataColumn& c : columns)
    if (c.autoIncrement && m_table->RefreshStatus()) nextAutoIncrement = m_table->Status.Auto_increment.trimmed();
  QStringList hints, editTexts;
  for (int i = 0; i < columns.size(); ++i) {
    const TDataColumn& c = columns[i];
    const bool nullDefault = !c.hasDefault || c.defaultText.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    if (i == m_newKeyColumn)
      hints << m_newSuggestion;
    else if (c.autoIncrement)
      hints << nextAutoIncrement;
    else if (nullDefault)
      hints << (c.nullable ? TDataGridModel::NullText() : QString());
    else
      hints << c.defaultText;
    editTexts << (i == m_newKeyColumn ? m_newSuggestion : QString());
  }
  m_model->AddNewRow(hints, editTexts);
  int firstColumn = 0;
  while (firstColumn < columns.size() && columns[firstColumn].autoIncrement) ++firstColumn;
  SelectCell(m_model->RowCount(), firstColumn < columns.size() ? firstColumn : 0);
  ReportCursor();
  return true;
}

QString TDataTree::NotCarried(const QString& text) const {
  TMysqlClient* client = m_session->Client();
  const QByteArray bytes = client->Encode(text);
  if (client->Decode(bytes.constData(), bytes.size()) == text) return QString();
  QString missing;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString ch = text.mid(i, length);
    i += length - 1;
    const QByteArray one = client->Encode(ch);
    if (client->Decode(one.constData(), one.size()) != ch && !missing.contains(ch)) missing += ch;
  }
  return missing;
}

bool TDataTree::AllCarried(const QList<int>& given, const QList<TDataValue>& values, const QString& refused) {
  const QList<TDataColumn>& columns = m_model->Columns();
  for (int i : given) {
    if (i < 0 || i >= values.size() || values[i].isNull || values[i].fetched) continue;
    const QString missing = NotCarried(values[i].text);
    if (missing.isEmpty()) continue;
    m_workbench->ReportFailure(
        QStringLiteral("%1: the connection's character set (%2) cannot carry %3 in column %4. Connect with a "
                       "character set that holds them (utf8mb4).")
            .arg(refused, m_session->Client()->CharacterSet(), missing, columns.value(i).name));
    return false;
  }
  return true;
}

QList<TDataValue> TDataTree::BufferValues() const {
  QList<TDataValue> values;
  const QList<TDataColumn>& columns = m_model->Columns();
  const TDataList& buffer = m_model->Buffer();
  for (int c = 0; c < columns.size(); ++c) {
    const TDataField& f = c < buffer.size() ? buffer[c] : TDataField();
    if (f.IsNull)
      values << TDataValue::Null();
    else if (f.IsBytes)
      values << (columns[c].binary ? TDataValue::Bytes(f.Raw)
                                   : TDataValue::Text(m_session->Client()->Decode(f.Raw.constData(), f.Raw.size())));
    else
      values << TDataValue::Text(f.Value);
  }
  return values;
}

bool TDataTree::PostNewRow(bool reload) {
  const QList<TDataColumn>& columns = m_model->Columns();
  QList<TDataValue> values = BufferValues();
  QList<int> given;
  for (int c = 0; c < columns.size(); ++c)
    if (m_model->Buffer().value(c).Changed) given << c;
  // The suggested key goes in as shown unless it was typed over.
  if (m_newKeyColumn >= 0 && m_newKeyColumn < columns.size() && !given.contains(m_newKeyColumn)) {
    given << m_newKeyColumn;
    values[m_newKeyColumn] = TDataValue::Text(m_newSuggestion);
  }
  const QString refused = QStringLiteral("The row was not inserted");
  if (!AllCarried(given, values, refused)) return false;
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  TMysqlClient* client = m_session->Client();
  const TEncodedStatement statement = DataSql::BuildInsertEncoded(
      m_table->DatabaseName, m_table->TableName, columns, given, values, quote,
      [client](const QString& text) { return client->Encode(text); },
      [client](QByteArray* into, const QByteArray& bytes) { client->AppendQuotedBytes(into, bytes); });
  if (!FitsPacket(statement.bytes.size(), refused)) return false;
  m_model->SetRowState(TRowState::Updating);
  TStatementOptions options;
  options.mode = TQueryMode::StoreResult;
  const TStatementResult result = m_session->Flow()->RunEncoded(statement.bytes, statement.shown, options);
  if (!result.ok()) {
    m_model->SetRowState(TRowState::Adding);
    ReportCursor();
    return false;
  }
  m_workbench->Journal(QStringLiteral(">Row inserted"));
  // How the new row is found in the page read again: by its auto-increment value, else
  // by its key as sent, else it is the last row.
  const TStatementResult id = m_session->Flow()->Read(DataSql::BuildLastInsertId());
  const qlonglong n = id.ok() && id.rows && !id.rows->Eof() ? id.rows->Value(0).toLongLong() : 0;
  QString findColumn, findText;
  for (const TDataColumn& c : columns)
    if (n > 0 && c.autoIncrement) {
      findColumn = c.name;
      findText = QString::number(n);
    }
  if (findColumn.isEmpty() && m_newKeyColumn >= 0 && m_newKeyColumn < columns.size() &&
      !values[m_newKeyColumn].isNull) {
    findColumn = columns[m_newKeyColumn].name;
    findText = values[m_newKeyColumn].text;
  }
  DropNewRow();
  if (reload) {
    const int column = qMax(0, CurrentColumn());
    m_model->SetCurrentRow(-1);
    RefreshData();
    int found = findColumn.isEmpty() ? -1 : LocateValue(findColumn, findText);
    if (found < 0) found = m_model->RowCount() - 1;
    SelectCell(found, column);
  } else {
    // The cursor is on its way to another row: the page is read again once it is there.
    QTimer::singleShot(0, this, [this] { RefreshData(); });
  }
  ReportCursor();
  return true;
}

bool TDataTree::Delete() {
  const int row = CurrentRow();
  if (!Writable() || row < 0) return false;
  // The new row is not on the server yet.
  if (m_model->IsNewRow(row)) {
    Cancel();
    return true;
  }
  m_model->SetRowState(TRowState::Deleting);
  const auto restore = [this] {
    m_model->SetRowState(m_model->RowChanged() ? TRowState::Editing : TRowState::Current);
    ReportCursor();
  };
  if (Settings().rowConfirmDeletion &&
      !m_workbench->AskConfirmation(QStringLiteral("Confirm"), QStringLiteral("Delete row #%1?").arg(row))) {
    restore();
    return false;
  }
  if (!ConfirmKeyless()) {
    restore();
    return false;
  }
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  const QList<TDataColumn>& columns = m_model->Columns();
  const QList<TDataValue> fetched = m_model->FetchedRow(row);
  bool limitOne = true;
  if (m_key.kind == TRowKeyKind::AllColumns) {
    const int method = Settings().rowDeletionMethod;
    if (method == 2) {
      limitOne = false;
    } else if (method == 0) {
      const QString countSql =
          DataSql::BuildCountRows(m_table->DatabaseName, m_table->TableName, columns, m_key, fetched, quote);
      if (!FitsPacket(m_session->Client()->Encode(countSql).size(), QStringLiteral("The row was not deleted"))) {
        restore();
        return false;
      }
      const TStatementResult count = m_session->Flow()->Read(countSql);
      const qint64 matching = count.ok() && count.rows && !count.rows->Eof() ? count.rows->Value(0).toLongLong() : 0;
      if (matching > 1) {
        const int answer = m_multiDeleteAsk ? m_multiDeleteAsk(matching) : [this, matching] {
          QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                          QStringLiteral("%1 rows should be deleted, continue? Click \"Yes To All\" to delete all "
                                         "rows, \"Yes\" to limit deletion to one row or \"No\" to abort deletion "
                                         "and edit query")
                              .arg(matching),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, this);
          const int b = box.exec();
          return b == QMessageBox::YesToAll ? 2 : b == QMessageBox::Yes ? 1 : 0;
        }();
        if (answer == 0) {
          emit AbortQuery(
              DataSql::BuildDelete(m_table->DatabaseName, m_table->TableName, columns, m_key, fetched, false, quote));
          restore();
          return false;
        }
        limitOne = answer == 1;
      }
    }
  }
  const QString sql =
      DataSql::BuildDelete(m_table->DatabaseName, m_table->TableName, columns, m_key, fetched, limitOne, quote);
  if (sql.isEmpty() || !FitsPacket(m_session->Client()->Encode(sql).size(), QStringLiteral("The row was not deleted")) ||
      !RunRowStatement(sql, QStringLiteral(">Row deleted"), QString())) {
    restore();
    return false;
  }
  const int column = CurrentColumn();
  m_model->SetCurrentRow(-1);
  RefreshData();
  SelectCell(qMax(0, row - 1), qMax(0, column));
  return true;
}

QWidget* TDataTree::OpenEditor() const {
  if (state() != QAbstractItemView::EditingState) return nullptr;
  // The open editor is the shown child of the viewport (a closed one is hidden until it
  // is deleted); the focus may be elsewhere, in a popup of the editor for one.
  for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible()) return child;
  QWidget* editor = QApplication::focusWidget();
  while (editor && editor->parentWidget() != viewport()) editor = editor->parentWidget();
  return editor;
}

bool TDataTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool opened = QTableView::edit(index, trigger, event);
  if (!opened) return opened;
  if (QWidget* editor = OpenEditor()) WatchEditor(editor);
  // The key that opened the editor is in it already.
  if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
      !static_cast<QKeyEvent*>(event)->text().isEmpty() && !m_editorEdited) {
    m_editorEdited = true;
    emit CursorChanged(AvailableCommands());
  }
  return opened;
}

void TDataTree::WatchEditor(QWidget* editor) {
  // The editor and its parts, whatever kind of editor the column has; only what the
  // user does counts (the editor was filled before this).
  const auto edited = [this] {
    if (m_editorEdited) return;
    m_editorEdited = true;
    emit CursorChanged(AvailableCommands());
  };
  QList<QWidget*> parts = editor->findChildren<QWidget*>();
  parts.prepend(editor);
  for (QWidget* part : parts) {
    if (auto* line = qobject_cast<QLineEdit*>(part))
      connect(line, &QLineEdit::textEdited, this, edited);
    else if (auto* list = qobject_cast<QComboBox*>(part))
      connect(list, &QComboBox::currentIndexChanged, this, edited);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(part))
      connect(lines, &QPlainTextEdit::textChanged, this, edited);
    else if (auto* ticks = qobject_cast<QListWidget*>(part))
      connect(ticks, &QListWidget::itemChanged, this, edited);
  }
}

void TDataTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  if (!m_editorEdited) return;
  m_editorEdited = false;
  ReportCursor();
}

void TDataTree::CommitEditor() {
  QWidget* editor = OpenEditor();
  if (!editor) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TDataTree::DropNewRow() {
  if (!m_model->Adding()) return;
  // The view moves its cursor off the row as it goes: that is no leaving of a row to post.
  m_moving = true;
  m_model->DropNewRow();
  m_moving = false;
  m_model->SetCurrentRow(currentIndex().isValid() ? currentIndex().row() : -1);
}

void TDataTree::Cancel() {
  if (QWidget* editor = OpenEditor()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  if (m_model->Adding()) {
    // The new row goes without a word to the server.
    const int column = qMax(0, CurrentColumn());
    DropNewRow();
    SelectCell(m_model->RowCount() - 1, column);
  } else {
    m_model->CancelBuffer();
  }
  ReportCursor();
}

void TDataTree::SetNull() {
  const int column = CurrentColumn();
  if (!Writable() || CurrentRow() < 0 || column < 0 || !m_model->Columns()[column].nullable) return;
  m_model->SetFieldNull(column);
  ReportCursor();
}

// ---- commands -----------------------------------------------------------------------

quint16 TDataTree::AvailableCommands() const {
  if (!m_table || m_model->Columns().isEmpty()) return 0;
  quint16 bits = B::Refresh;
  if (!m_tableReadonly) bits |= B::Edit;
  const bool writable = Writable();
  if (writable) bits |= B::Insert;
  const int rows = m_model->rowCount();  // with a new row
  const int row = CurrentRow();
  if (rows == 0) return bits;
  if (row > 0) bits |= B::First | B::Prior;
  if (row < rows - 1) bits |= B::Next | B::Last;
  if (row >= 0 && writable) bits |= B::Delete;
  if (writable && (m_model->RowChanged() || m_model->Adding() || m_editorEdited)) bits |= B::Post | B::Cancel;
  const int column = CurrentColumn();
  // A generated column's cells take no value.
  const bool cellWritable = writable && column >= 0 && m_model->Columns()[column].TakesValues();
  if (cellWritable && row >= 0 && m_model->Columns()[column].nullable) bits |= B::SetNull;
  if (row >= 0 && LongCell()) {
    if (cellWritable) bits |= B::LoadData;
    if (m_model->CellSize(column) > 0) {
      bits |= B::SaveData;
      if (cellWritable) bits |= B::ClearData;
    }
  }
  return bits;
}

qint64 TDataTree::CurrentRowBytes() const { return m_model->RowBytes(CurrentRow()); }

void TDataTree::ReportCursor() {
  emit CursorChanged(AvailableCommands());
  emit CellChanged();
}

// ---- BLOB and TEXT cells ------------------------------------------------------------

bool TDataTree::LongCell() const {
  const int column = CurrentColumn();
  return column >= 0 && column < m_model->Columns().size() &&
         TDataGridModel::IsLongType(m_model->Columns()[column].typeCode);
}

void TDataTree::LoadData() {
  if (!Writable() || CurrentRow() < 0 || !LongCell()) return;
  const TDataColumn& c = m_model->Columns()[CurrentColumn()];
  const bool text = !c.binary && c.typeCode >= TypeCodes::TinyText;
  const QString filter =
      text ? QStringLiteral("Text files (*.txt);;All files (*)")
           : BlobContent::LoadFilter(BlobContent::Detect(m_model->CellBytes(CurrentColumn(), true)).code);
  const QString path = QFileDialog::getOpenFileName(
      this, text ? QStringLiteral("Load text data") : QStringLiteral("Load binary data"), QString(), filter);
  if (!path.isEmpty()) LoadDataFrom(path);
}

bool TDataTree::LoadDataFrom(const QString& path) {
  if (!Writable() || CurrentRow() < 0 || !LongCell()) return false;
  const TDataColumn& c = m_model->Columns()[CurrentColumn()];
  const QString name = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    m_workbench->ReportFailure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return false;
  }
  // Checked before a byte is read: the file may be far larger than memory.
  const quint64 size = static_cast<quint64>(file.size());
  const quint64 limit = MaxDataSize(c.typeCode);
  if (size > limit) {
    m_workbench->ReportFailure(QStringLiteral("Size of %1 exceed maximal field size\nFile size: %2 (%3 bytes)\nField "
                                              "size: %4 (%5 bytes)")
                                   .arg(name, FormatSize(size))
                                   .arg(size)
                                   .arg(FormatSize(limit))
                                   .arg(limit));
    return false;
  }
  const qint64 packet = m_session->MaxAllowedPacket();
  if (packet > 0 && size > static_cast<quint64>(packet)) {
    m_workbench->ReportFailure(
        QStringLiteral("Size of %1 exceeds what the server takes in one statement\nFile size: %2 (%3 bytes)\n"
                       "max_allowed_packet: %4 (%5 bytes)\nThe server's max_allowed_packet must be raised first.")
            .arg(name, FormatSize(size))
            .arg(size)
            .arg(FormatSize(static_cast<quint64>(packet)))
            .arg(packet));
    return false;
  }
  QByteArray bytes;
  try {
    bytes = file.readAll();
  } catch (const std::bad_alloc&) {
    m_workbench->ReportFailure(QStringLiteral("Cannot read %1: it does not fit into memory.").arg(path));
    return false;
  }
  if (file.error() != QFileDevice::NoError || static_cast<quint64>(bytes.size()) != size) {
    m_workbench->ReportFailure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return false;
  }
  return LoadBytes(bytes, name);
}

bool TDataTree::LoadBytes(const QByteArray& bytes, const QString& name) {
  const int column = CurrentColumn();
  if (!Writable() || CurrentRow() < 0 || !LongCell()) return false;
  const TDataColumn& c = m_model->Columns()[column];
  if (!c.binary) {
    // A TEXT column takes characters: the server converts them from the connection's
    // character set into the column's. Bytes that are no text in that set would be
    // changed on the way.
    TMysqlClient* client = m_session->Client();
    const QString text = client->Decode(bytes.constData(), bytes.size());
    if (client->Encode(text) != bytes) {
      m_workbench->ReportFailure(
          QStringLiteral("%1 is not text in the connection's character set (%2); it was not loaded into the "
                         "TEXT column %3.")
              .arg(name, client->CharacterSet(), c.name));
      return false;
    }
  }
  m_model->SetFieldBytes(column, bytes);
  ReportCursor();
  return true;
}

void TDataTree::SaveData() {
  if (CurrentRow() < 0 || !LongCell() || m_model->CellSize(CurrentColumn()) == 0) return;
  const TDataColumn& c = m_model->Columns()[CurrentColumn()];
  QString suffix;
  const QString filter =
      BlobContent::SaveFilter(BlobContent::Detect(m_model->CellBytes(CurrentColumn(), true)).code, !c.binary, &suffix);
  QFileDialog dialog(this, QStringLiteral("Save data"), QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveDataTo(dialog.selectedFiles().first());
}

bool TDataTree::SaveDataTo(const QString& path) {
  if (CurrentRow() < 0 || !LongCell() || m_model->CellNull(CurrentColumn())) return false;
  // Written from the page itself, unbuffered: a large value is not copied on the way.
  const QByteArray bytes = m_model->CellBytes(CurrentColumn(), true);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    m_workbench->ReportFailure(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    return false;
  }
  m_workbench->Journal(QStringLiteral(">%1 bytes saved to %2").arg(bytes.size()).arg(path));
  return true;
}

void TDataTree::ClearData() {
  if (!Writable() || CurrentRow() < 0 || !LongCell()) return;
  m_model->SetFieldBytes(CurrentColumn(), QByteArray(""));
  ReportCursor();
}

QString TDataTree::DecodeBytes(const QByteArray& bytes) const {
  return m_session->Client()->Decode(bytes.constData(), bytes.size());
}

void TDataTree::SetCellText(int column, const QString& text) {
  if (!Writable() || CurrentRow() < 0 || column < 0 || column >= m_model->Columns().size()) return;
  m_model->SetField(column, text);
  ReportCursor();
}
