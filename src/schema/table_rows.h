#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

#include "schema/owned_list.h"

// The raw bytes of one cell (a cell of length 0 holds none).
struct TMySQLFieldData {
  QByteArray Data;
  int Size() const { return static_cast<int>(Data.size()); }
};

// The cells of one fetched row: one text per result column (SQL NULL as empty text)
// and, where the result gave cell lengths, the raw bytes of each cell.
struct TMySQLRow {
  QStringList Cells;
  std::vector<TMySQLFieldData> FieldData;
};

// The rows of a table's current data page, in server order; owned by the table and
// filled by the data sheet's page operations.
using TMySQLRows = TOwnedList<TMySQLRow>;
