#pragma once

#include <QDialog>
#include <QList>

#include "schema/addon_database.h"

class QLabel;
class QListWidget;
class QPushButton;

// "User defined datatype": the data types stored in the add-on database, one of which the
// column editor takes over (base type, size, unsigned and zerofill), with a one-line
// preview of the chosen one. When the list could not be read, or holds nothing, the
// message is its only, disabled entry and OK stays off. Made for one use.
class TfrmGetUserVar final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmGetUserVar)

 public:
  // error: why the list could not be read (empty when it was read).
  TfrmGetUserVar(const QList<TUserDatatype>& datatypes, const QString& error, QWidget* parent = nullptr);

  // The chosen datatype; nullptr when none.
  const TUserDatatype* Chosen() const;
  QListWidget* List() const { return m_list; }
  QLabel* Preview() const { return m_preview; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void UpdateChoice();

  QList<TUserDatatype> m_datatypes;
  QListWidget* m_list = nullptr;
  QLabel* m_preview = nullptr;
  QPushButton* m_ok = nullptr;
};

// The one-line preview of a datatype: "VARCHAR(40) UNSIGNED NOT NULL DEFAULT 'x'".
QString DatatypePreview(const TUserDatatype& datatype);
