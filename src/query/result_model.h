#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QVector>
#include <memory>

#include "core/result_data.h"

class QFontMetrics;

// The grid of a result page over its TResultData: no item per cell, each text is made
// when the view asks for it. NULL shows as a grey italic "(NULL)", distinct from an
// empty value; blob columns show "[BLOB]". A result without rows still shows one empty
// row under the header, and a page without a result ("New SQL tab") an empty grid of
// five columns. Owned by its result page.
class TResultModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TResultModel)

 public:
  // The whole value, for copying: a null QVariant for NULL.
  static constexpr int FullTextRole = Qt::UserRole + 1;
  // True for a NULL cell.
  static constexpr int NullRole = Qt::UserRole + 2;
  // Longest text shown in one cell; longer values end in an ellipsis (copy gives all).
  static constexpr int kShownChars = 1000;

  explicit TResultModel(QObject* parent = nullptr);

  // Shows data (a reset); null gives the empty grid of a new page.
  void SetResult(std::shared_ptr<const TResultData> data);
  const std::shared_ptr<const TResultData>& Result() const { return m_data; }
  // Rows that hold values (the empty placeholder row not counted).
  qint64 ResultRowCount() const { return m_data ? m_data->RowCount() : 0; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const TResultData> m_data;
  QFont m_nullFont;
};

// Control characters (line breaks, tabs, zero bytes) as their visible pictures, so a
// one-line cell or text line shows where they are; the text is cut after maxChars.
QString ShownOnOneLine(const QString& text, qsizetype maxChars);

// Column widths in pixels: the header's width + 16, widened to each value's width + 16
// (at most 800), never narrower than the header. Values are measured on at most
// sampleRows rows (the first half of them and the rest spread over the result), so a
// huge result costs no more than a small one.
QVector<int> MeasureColumnWidths(const TResultData& data, const QFontMetrics& metrics, int sampleRows = 2000);
