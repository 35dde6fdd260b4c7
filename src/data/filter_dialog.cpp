/*
 * Edits a table's page filter in a modal dialog. The constructor builds several widgets from the
 * filter passed in: a checkable column list headed by an all-columns row, digit-only offset and
 * row-count edits, order column and direction boxes, and an SQL-highlighted WHERE editor. Result
 * turns the same widgets back into a TPageFilter and puts defaults in place of empty or
 * out-of-range input. The caller runs the dialog and then calls Result, which relies on the
 * all-columns row staying at index 0.
 */
#include "data/filter_dialog.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "data/data_statements.h"
#include "platform/data_folders.h"
#include "schema/mysql_table.h"
#include "ui/window_translation.h"

namespace {

const QString kAllColumns = QStringLiteral("All columns (*)");

}  // namespace

TfrmFilter::TfrmFilter(const QString& tableName, const QStringList& columns, const TPageFilter& filter, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmFilter"));
  setWindowTitle(Catalog::Format("cptLimitations", {tableName}));
  auto* layout = new QVBoxLayout(this);

  m_columns = new QListWidget(this);
  m_columns->setObjectName(QStringLiteral("lbColumns"));
  m_columns->setAccessibleName(QStringLiteral("Columns"));
  // An empty list means every column: only the first row starts ticked.
  const QStringList visible = VisibleColumnNames(filter.visibleColumns, columns);
  const bool all = visible.isEmpty();
  auto* allItem = new QListWidgetItem(kAllColumns, m_columns);
  allItem->setCheckState(all ? Qt::Checked : Qt::Unchecked);
  for (const QString& name : columns) {
    auto* item = new QListWidgetItem(name, m_columns);
    // Case is ignored, so a stored "ID" ticks the column "id".
    item->setCheckState(!all && visible.contains(name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(new QLabel(QStringLiteral("Columns"), this));
  layout->addWidget(m_columns);

  auto* form = new QFormLayout;
  // The pattern also accepts an empty text, which Result replaces with defaults; one validator
  // serves both edits.
  const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  m_offset = new QLineEdit(QString::number(filter.startRow), this);
  m_offset->setObjectName(QStringLiteral("edOffset"));
  m_offset->setAccessibleName(QStringLiteral("Offset"));
  m_offset->setValidator(digits);
  m_rowCount = new QLineEdit(QString::number(filter.limit), this);
  m_rowCount->setObjectName(QStringLiteral("edRowCount"));
  m_rowCount->setAccessibleName(QStringLiteral("Row count"));
  m_rowCount->setValidator(digits);
  form->addRow(QStringLiteral("Offset"), m_offset);
  form->addRow(QStringLiteral("Row count"), m_rowCount);
  auto* order = new QHBoxLayout;
  m_orderColumn = new QComboBox(this);
  m_orderColumn->setObjectName(QStringLiteral("cbOrderColumn"));
  m_orderColumn->setAccessibleName(QStringLiteral("Order column"));
  m_orderColumn->addItems(columns);
  // A missing or empty order column gives indexOf -1, which qMax turns into the first column.
  m_orderColumn->setCurrentIndex(qMax(0, static_cast<int>(columns.indexOf(filter.orderColumn))));
  m_orderType = new QComboBox(this);
  m_orderType->setObjectName(QStringLiteral("cbOrder"));
  m_orderType->setAccessibleName(QStringLiteral("Order"));
  m_orderType->addItems(DataSql::OrderWords());
  // A direction outside 0 to 2 starts as 0, no order.
  m_orderType->setCurrentIndex(filter.orderType >= 0 && filter.orderType <= 2 ? filter.orderType : 0);
  order->addWidget(m_orderColumn, 1);
  order->addWidget(m_orderType);
  form->addRow(QStringLiteral("Order "), order);
  layout->addLayout(form);

  layout->addWidget(new QLabel(QStringLiteral("Where"), this));
  m_where = new QsciScintilla(this);
  m_where->setObjectName(QStringLiteral("seWhere"));
  m_where->setAccessibleName(QStringLiteral("Where"));
  m_where->setLexer(new QsciLexerSQL(m_where));
  m_where->setText(filter.whereClause);
  m_where->setMinimumHeight(80);
  layout->addWidget(m_where, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  // The mnemonic marker is dropped, so "&OK" gets the accessible name "OK".
  for (QAbstractButton* b : buttons->buttons()) b->setAccessibleName(b->text().remove(QLatin1Char('&')));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(TDataFolders::HelpFolder() + QStringLiteral("/Work with Data.htm")));
  });
  layout->addWidget(buttons);
  resize(380, 480);
  TranslateDialog(this);
}

TPageFilter TfrmFilter::Result() const {
  TPageFilter f;
  bool ok = false;
  const qint64 offset = m_offset->text().toLongLong(&ok);
  // An empty edit makes toLongLong fail and gives offset 0.
  f.startRow = ok && offset >= 0 ? offset : 0;
  const qint64 limit = m_rowCount->text().toLongLong(&ok);
  // An empty or "0" row count gives 100; "25" gives 25.
  f.limit = ok && limit > 0 ? limit : 100;
  f.whereClause = m_where->text().trimmed();
  f.orderType = m_orderType->currentIndex();
  // The column is kept only together with a direction. A direction without a column (an empty box,
  // as for a table with no columns) is reset to none, so orderType above 0 always comes with a
  // name.
  f.orderColumn = f.orderType > 0 ? m_orderColumn->currentText() : QString();
  if (f.orderColumn.isEmpty()) f.orderType = 0;
  QStringList ticked;
  bool all = false;
  for (int i = 0; i < m_columns->count(); ++i) {
    const QListWidgetItem* item = m_columns->item(i);
    if (item->checkState() != Qt::Checked) continue;
    // Row 0 ticked wins over any ticked names.
    if (i == 0)
      all = true;
    else
      ticked << item->text();
  }
  // With nothing ticked the list is as empty as for all columns, so both cases give the same
  // result.
  f.visibleColumns = VisibleColumnsText(all ? QStringList() : ticked);
  return f;
}
