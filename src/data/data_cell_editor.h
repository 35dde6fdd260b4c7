#pragma once

#include <QStyledItemDelegate>

#include "data/data_statements.h"

class QLineEdit;
class QListWidget;

// The SET cell editor: the ticked members as text, and "..." opening the members as a
// check list under the cell; every tick writes the ticked members, joined with commas.
class TSetEditor final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSetEditor)

 public:
  TSetEditor(const QStringList& members, QWidget* parent);
  QString Text() const;
  // Sets the text; Changed() is false until the user changes it.
  void SetText(const QString& text);
  bool Changed() const { return m_changed; }
  // Opens the check list (the "..." button, a double click).
  void ShowList();
  QListWidget* List() const { return m_list; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_edit;
  QListWidget* m_list;
  bool m_changed = false;
};

// The in-place editors of the data sheet's grid: a list of the members for ENUM columns,
// a line with a check list of the members ("...") for SET columns, several lines for
// text with line breaks in CHAR and VARCHAR columns when multi-line input is on,
// otherwise a one-line editor whose input filter follows the column type (numbers with a
// leading minus, and a decimal point and exponent for floating-point types; date and
// time characters; BIT digits) and which turns red when the text gets longer than the
// column (the text is not cut). An editor closed without a change by the user writes
// nothing back: opening one on a NULL cell leaves it NULL. Owned by the grid.
class TDataCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDataCellDelegate)

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The columns of the page, in page order (model column i+1 is page column i).
  void SetColumns(const QList<TDataColumn>& columns) { m_columns = columns; }
  // The input filter of a column type: whether the text may be typed into such a cell.
  static bool Accepts(int typeCode, const QString& text);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 signals:
  // The editor's text is longer than the column holds.
  void ExceedSize(const QString& typeName, int length, int textLength) const;

 private:
  QList<TDataColumn> m_columns;
};
