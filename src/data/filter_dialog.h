#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QsciScintilla;

// What the filter dialog edits: the part of a table's page state that decides the page.
struct TPageFilter {
  QString visibleColumns = QStringLiteral("*");
  qint64 startRow = 0;
  qint64 limit = 100;
  QString orderColumn;
  int orderType = 0;  // 0 none, 1 ascending, 2 descending
  QString whereClause;
};

// "Limitations for <table>": which columns the page shows, its offset and row count,
// the order and a WHERE filter (typed SQL, sent as typed). Modal; the data window makes
// one per use and reads Result() after OK.
class TfrmFilter final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmFilter)

 public:
  TfrmFilter(const QString& tableName, const QStringList& columns, const TPageFilter& filter,
             QWidget* parent = nullptr);

  TPageFilter Result() const;

  // Test seams.
  QListWidget* ColumnList() const { return m_columns; }
  QLineEdit* OffsetEdit() const { return m_offset; }
  QLineEdit* RowCountEdit() const { return m_rowCount; }
  QComboBox* OrderTypeBox() const { return m_orderType; }
  QComboBox* OrderColumnBox() const { return m_orderColumn; }
  QsciScintilla* WhereEditor() const { return m_where; }

 private:
  QListWidget* m_columns = nullptr;
  QLineEdit* m_offset = nullptr;
  QLineEdit* m_rowCount = nullptr;
  QComboBox* m_orderColumn = nullptr;
  QComboBox* m_orderType = nullptr;
  QsciScintilla* m_where = nullptr;
};
