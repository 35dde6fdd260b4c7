#pragma once

#include <QDialog>

#include "query/builder/builder_model.h"

class QCheckBox;
class QComboBox;

// "Join properties": the two columns of a link, its comparison operator and which
// table's rows are all kept. The work area opens it for a link and applies the result.
class TGSCQBLinkPropForm final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TGSCQBLinkPropForm)

 public:
  TGSCQBLinkPropForm(const QString& table1, const QString& column1, const QString& table2, const QString& column2,
                     int operatorIndex, TQBJoinKind kind, QWidget* parent = nullptr);

  int OperatorIndex() const;
  TQBJoinKind Kind() const;
  QComboBox* OperatorList() const { return m_operator; }
  QCheckBox* AllRowsFirst() const { return m_all1; }
  QCheckBox* AllRowsSecond() const { return m_all2; }

 private:
  QComboBox* m_operator;
  QCheckBox* m_all1;
  QCheckBox* m_all2;
};
