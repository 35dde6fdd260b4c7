#include "data/data_statements.h"

#include <QLocale>
#include <QRegularExpression>

#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "schema/type_codes.h"

namespace {

QLatin1String L(const char* text) { return QLatin1String(text); }

bool IsFloating(int code) { return code == TypeCodes::Real || code == TypeCodes::Double || code == TypeCodes::Float; }

bool IsIntegerType(int code) { return code >= TypeCodes::TinyInt && code <= TypeCodes::BigInt; }

bool IsExactNumeric(int code) {
  return IsIntegerType(code) || code == TypeCodes::Decimal || code == TypeCodes::Numeric || code == TypeCodes::Bool ||
         code == TypeCodes::Boolean || code == TypeCodes::Year;
}

QString Table(const QString& database, const QString& table) { return QuoteName(database, table); }

// The left side of a comparison: floating-point values are compared by the text the
// server prints for them, which is what the grid fetched (a FLOAT never equals the
// decimal text it printed).
QString Compared(const TDataColumn& column) {
  if (IsFloating(column.typeCode)) return L("CAST(") + QuoteName(column.name) + L(" AS CHAR)");
  return QuoteName(column.name);
}

QString HexLiteral(const QByteArray& bytes) {
  if (bytes.isEmpty()) return L("''");
  return L("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
}

}  // namespace

namespace DataSql {

QStringList OrderWords() { return {L("----"), L("ASC"), L("DESC")}; }

QString SelectList(const QString& visibleColumns) {
  QStringList names;
  for (const QString& name : VisibleColumnNames(visibleColumns)) names << QuoteName(name);
  return names.isEmpty() ? QString(L("*")) : names.join(L(", "));
}

QList<TOrderTerm> PageOrder(const TPageQuery& query) {
  QList<TOrderTerm> order;
  const bool sorted = !query.orderColumn.isEmpty() && query.orderType >= 1 && query.orderType <= 2;
  const bool descending = sorted && query.orderType == 2;
  if (sorted) order << TOrderTerm{query.orderColumn, descending};
  for (const QString& column : query.keyColumns) {
    bool named = false;
    for (const TOrderTerm& term : order) named = named || term.column.compare(column, Qt::CaseInsensitive) == 0;
    if (!named && !column.isEmpty()) order << TOrderTerm{column, descending};
  }
  return order;
}

QString RangeCondition(const QList<TOrderTerm>& order, const QStringList& literals, bool backward) {
  if (order.isEmpty() || order.size() != literals.size()) return QString();
  const auto beyond = [&](int i) {
    return QuoteName(order[i].column) + (order[i].descending != backward ? L(" < ") : L(" > ")) + literals[i];
  };
  if (order.size() == 1) return beyond(0);
  // (a, b) > (x, y) spelled out: a row constructor would not be read as a range of the
  // key on every server; the leading bound on the first column is.
  QStringList alternatives;
  for (int i = 0; i < order.size(); ++i) {
    QStringList equal;
    for (int j = 0; j < i; ++j) equal << QuoteName(order[j].column) + L(" = ") + literals[j];
    alternatives << (equal + QStringList{beyond(i)}).join(L(" AND "));
  }
  const QString first = QuoteName(order[0].column) + (order[0].descending != backward ? L(" <= ") : L(" >= ")) +
                        literals[0];
  return first + L(" AND (") + alternatives.join(L(" OR ")) + QLatin1Char(')');
}

namespace {

// The filter as the user typed it, without a leading WHERE (followed by any blank).
QString FilterText(const QString& whereClause) {
  const QString where = whereClause.trimmed();
  static const QRegularExpression kWhereWord(QStringLiteral("^where\\s"), QRegularExpression::CaseInsensitiveOption);
  return kWhereWord.match(where).hasMatch() ? where.mid(6).trimmed() : where;
}

}  // namespace

QString BuildSelect(const TPageQuery& query, qint64 extra) {
  QString sql = L("SELECT ") + SelectList(query.visibleColumns) + L(" FROM ") + Table(query.database, query.table);
  // The filter is SQL the user typed: it is sent as typed (in parentheses beside a range).
  const QString where = FilterText(query.whereClause);
  QList<TOrderTerm> order = PageOrder(query);
  const QString range =
      query.seekAfter.isEmpty() ? QString() : RangeCondition(order, query.seekAfter, query.seekBackward);
  if (!range.isEmpty())
    sql += L(" WHERE ") + (where.isEmpty() ? range : QLatin1Char('(') + where + L(") AND ") + range);
  else if (!where.isEmpty())
    sql += L(" WHERE ") + where;
  if (!order.isEmpty()) {
    // Going back turns the order round.
    QStringList terms;
    for (const TOrderTerm& term : order)
      terms << QuoteName(term.column) + (term.descending != (!range.isEmpty() && query.seekBackward) ? L(" DESC")
                                                                                                      : L(" ASC"));
    sql += L(" ORDER BY ") + terms.join(L(", "));
  }
  sql += L(" LIMIT ") + QString::number(range.isEmpty() ? qMax<qint64>(0, query.startRow) : 0) + QLatin1Char(',') +
         QString::number(qMax<qint64>(1, query.limit) + qMax<qint64>(0, extra));
  return sql;
}

QString BuildReadRow(const TPageQuery& query, const QString& condition) {
  return L("SELECT ") + SelectList(query.visibleColumns) + L(" FROM ") + Table(query.database, query.table) +
         L(" WHERE ") + condition + L(" LIMIT 1");
}

QString BuildCountPage(const TPageQuery& query) {
  const QString where = FilterText(query.whereClause);
  return L("SELECT COUNT(*) FROM ") + Table(query.database, query.table) +
         (where.isEmpty() ? QString() : L(" WHERE ") + where);
}

bool OrdersAsItCompares(const TDataColumn& column) {
  using namespace TypeCodes;
  const int code = column.typeCode;
  if (IsExactNumeric(code) || code == Date || code == Time || code == DateTime) return true;
  // ORDER BY sorts strings by their first max_sort_length bytes (1024 by default): 255
  // characters of up to four bytes stay within them.
  if (code == Char || code == VarChar || code == Binary || code == VarBinary)
    return column.length > 0 && column.length <= 255;
  return false;
}

bool RangePaging(const QList<TDataColumn>& columns, const TRowKey& key, const QString& orderColumn, int orderType) {
  if (key.kind == TRowKeyKind::AllColumns || key.columns.isEmpty()) return false;
  bool orderInKey = orderType < 1 || orderType > 2 || orderColumn.isEmpty();
  for (int i : key.columns) {
    if (i < 0 || i >= columns.size() || !OrdersAsItCompares(columns[i]) || columns[i].nullable) return false;
    orderInKey = orderInKey || columns[i].name.compare(orderColumn, Qt::CaseInsensitive) == 0;
  }
  return orderInKey;
}

QStringList OrderKey(const QList<TDataColumn>& columns, const TRowKey& key) {
  QStringList names;
  if (key.kind == TRowKeyKind::AllColumns) {
    for (const TDataColumn& column : columns) names << column.name;
    return names;
  }
  for (int i : key.columns)
    if (i >= 0 && i < columns.size()) names << columns[i].name;
  return names;
}

bool IsComparable(const TDataColumn& column) {
  // Columns of types the program does not know are matched by their text where the
  // server reads that text back (UUID, INET4, INET6); spatial types and others cannot be
  // matched by a literal.
  static const QStringList kTextual{L("uuid"), L("inet4"), L("inet6")};
  return column.typeCode >= 0 || kTextual.contains(column.typeWord);
}

TRowKey ChooseRowKey(const QList<TDataColumn>& columns, const QList<TDataIndex>& indexes) {
  auto positions = [&](const TDataIndex& index, bool requireNotNull, QList<int>* out) {
    out->clear();
    if (index.columns.isEmpty()) return false;
    for (const QString& name : index.columns) {
      int found = -1;
      for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
      // A key over a column the page does not know (a functional key part) cannot be used.
      if (found < 0 || (requireNotNull && columns[found].nullable)) return false;
      out->append(found);
    }
    return true;
  };
  TRowKey key;
  for (const TDataIndex& index : indexes)
    if (index.primary && positions(index, false, &key.columns)) {
      key.kind = TRowKeyKind::PrimaryKey;
      return key;
    }
  for (const TDataIndex& index : indexes)
    if (!index.primary && index.unique && positions(index, true, &key.columns)) {
      key.kind = TRowKeyKind::UniqueKey;
      return key;
    }
  key.kind = TRowKeyKind::AllColumns;
  key.columns.clear();
  // A generated column follows from the others.
  for (int i = 0; i < columns.size(); ++i)
    if (IsComparable(columns[i]) && !columns[i].generated) key.columns << i;
  return key;
}

QString Literal(const TDataColumn& column, const TDataValue& value, const TDataQuote& quote) {
  if (value.isNull) return L("NULL");
  if (column.typeCode == TypeCodes::Bit) {
    const QString digits =
        value.fetched ? BitsToDigits(value.bytes, column.length > 0 ? column.length : -1) : value.text.trimmed();
    QString clean;
    for (QChar c : digits)
      if (c == QLatin1Char('0') || c == QLatin1Char('1')) clean += c;
    return L("b'") + (clean.isEmpty() ? QString(L("0")) : clean) + QLatin1Char('\'');
  }
  // A type the program does not know is compared as the server reads its text (a UUID
  // is never equal to a binary string of its text).
  if (column.typeCode < 0 && IsComparable(column)) return quote(value.text);
  if (column.binary && value.fetched) return HexLiteral(value.bytes);
  // Fetched integers and decimals go in as exact numeric literals: a quoted one would
  // be compared as a floating-point number, which cannot tell long decimals apart.
  static const QRegularExpression kExactNumber(QStringLiteral("^-?[0-9]{1,65}(\\.[0-9]{1,38})?$"));
  if (value.fetched && IsExactNumeric(column.typeCode) && kExactNumber.match(value.text).hasMatch()) return value.text;
  return quote(value.text);
}

QString RowCondition(const QList<TDataColumn>& columns, const TRowKey& key, const QList<TDataValue>& fetched,
                     const TDataQuote& quote) {
  QStringList parts;
  const bool nullSafe = key.kind == TRowKeyKind::AllColumns;
  for (int i : key.columns) {
    if (i < 0 || i >= columns.size() || i >= fetched.size()) return QString();
    const TDataColumn& column = columns[i];
    const TDataValue& value = fetched[i];
    if (!nullSafe && value.isNull) {
      parts << QuoteName(column.name) + L(" IS NULL");
      continue;
    }
    TDataValue compared = value;
    if (IsFloating(column.typeCode) && !value.isNull) compared = TDataValue::Text(value.text);
    parts << Compared(column) + (nullSafe ? L(" <=> ") : L(" = ")) + Literal(column, compared, quote);
  }
  return parts.join(L(" AND "));
}

QString BuildUpdate(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                    const TRowKey& key, const QList<TDataValue>& fetched, const QList<int>& changed,
                    const QList<TDataValue>& changes, const TDataQuote& quote) {
  QStringList sets;
  for (int i : changed) {
    if (i < 0 || i >= columns.size() || i >= changes.size() || !columns[i].TakesValues()) continue;
    const TDataValue& value = changes[i];
    // Typing NULL into a cell sets the column to NULL.
    const bool isNull = value.isNull || (!value.fetched && value.text == L("NULL"));
    sets << QuoteName(columns[i].name) + QLatin1Char('=') +
                (isNull ? QString(L("NULL")) : Literal(columns[i], value, quote));
  }
  const QString where = RowCondition(columns, key, fetched, quote);
  if (sets.isEmpty() || where.isEmpty()) return QString();
  return L("UPDATE ") + Table(database, table) + L(" SET ") + sets.join(L(", ")) + L(" WHERE ") + where + L(" LIMIT 1");
}

namespace {

// Builds a statement that carries byte values: text is gathered and encoded in pieces,
// byte values go between them as the connection quotes them.
class TEncodedBuilder {
 public:
  TEncodedBuilder(const TDataEncode& encode, const TDataQuoteBytes& quoteBytes)
      : m_encode(encode), m_quoteBytes(quoteBytes) {}
  void Text(const QString& text) {
    m_text += text;
    m_out.shown += text;
  }
  // The new value of a column, as a literal; typing NULL sets NULL.
  void Value(const TDataColumn& column, const TDataValue& value, const TDataQuote& quote) {
    const bool isNull = value.isNull || (!value.fetched && value.text == L("NULL"));
    if (!isNull && column.binary && value.fetched && column.typeCode != TypeCodes::Bit) {
      m_out.bytes += m_encode(m_text);
      m_text.clear();
      m_quoteBytes(&m_out.bytes, value.bytes);
      m_out.shown += L("<binary data: ") + FormatSize(quint64(value.bytes.size())) + L(" (") +
                     QString::number(value.bytes.size()) + L(" bytes)>");
      return;
    }
    Text(isNull ? QString(L("NULL")) : Literal(column, value, quote));
  }
  TEncodedStatement Done() {
    m_out.bytes += m_encode(m_text);
    m_text.clear();
    return std::move(m_out);
  }

 private:
  const TDataEncode& m_encode;
  const TDataQuoteBytes& m_quoteBytes;
  QString m_text;  // what is still to be encoded
  TEncodedStatement m_out;
};

}  // namespace

TEncodedStatement BuildUpdateEncoded(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                                     const TRowKey& key, const QList<TDataValue>& fetched, const QList<int>& changed,
                                     const QList<TDataValue>& changes, const TDataQuote& quote,
                                     const TDataEncode& encode, const TDataQuoteBytes& quoteBytes) {
  const QString where = RowCondition(columns, key, fetched, quote);
  if (where.isEmpty()) return {};
  TEncodedBuilder out(encode, quoteBytes);
  out.Text(L("UPDATE ") + Table(database, table) + L(" SET "));
  bool any = false;
  for (int i : changed) {
    if (i < 0 || i >= columns.size() || i >= changes.size() || !columns[i].TakesValues()) continue;
    out.Text((any ? L(", ") : L("")) + QuoteName(columns[i].name) + QLatin1Char('='));
    any = true;
    out.Value(columns[i], changes[i], quote);
  }
  if (!any) return {};
  out.Text(L(" WHERE ") + where + L(" LIMIT 1"));
  return out.Done();
}

QString BuildDelete(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                    const TRowKey& key, const QList<TDataValue>& fetched, bool limitOne, const TDataQuote& quote) {
  const QString where = RowCondition(columns, key, fetched, quote);
  if (where.isEmpty()) return QString();
  return L("DELETE FROM ") + Table(database, table) + L(" WHERE ") + where + (limitOne ? L(" LIMIT 1") : L(""));
}

QString BuildCountRows(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                       const TRowKey& key, const QList<TDataValue>& fetched, const TDataQuote& quote) {
  const QString where = RowCondition(columns, key, fetched, quote);
  if (where.isEmpty()) return QString();
  return L("SELECT COUNT(*) FROM ") + Table(database, table) + L(" WHERE ") + where;
}

QString BuildMaxOf(const QString& database, const QString& table, const QString& column) {
  return L("SELECT MAX(") + QuoteName(column) + L(") FROM ") + Table(database, table);
}

QString BuildLastInsertId() { return L("SELECT LAST_INSERT_ID()"); }

QString SuggestKey(const TDataColumn& column, const QString& largest, const QDateTime& now) {
  using namespace TypeCodes;
  const int code = column.typeCode;
  if (IsIntegerType(code)) {
    bool ok = false;
    const qlonglong n = largest.trimmed().toLongLong(&ok);
    if (largest.trimmed().isEmpty()) return L("1");
    return ok ? QString::number(n + 1) : QString();
  }
  if (IsFloating(code) || code == Decimal || code == Numeric) {
    if (largest.trimmed().isEmpty()) return L("1");
    const double v = DotFloat(largest, 0);
    return DotFloat(v + 1.0);
  }
  if (code == Date) return now.date().toString(L("yyyy-MM-dd"));
  if (code == Time) return now.time().toString(L("HH:mm:ss"));
  if (code == Timestamp || code == DateTime) return now.toString(L("yyyy-MM-dd HH:mm:ss"));
  return QString();
}

TEncodedStatement BuildInsertEncoded(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                                     const QList<int>& given, const QList<TDataValue>& values,
                                     const TDataQuote& quote, const TDataEncode& encode,
                                     const TDataQuoteBytes& quoteBytes) {
  TEncodedBuilder out(encode, quoteBytes);
  out.Text(L("INSERT INTO ") + Table(database, table));
  // Generated columns are the server's to compute: they are never named.
  QList<int> sent;
  QStringList names;
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].TakesValues()) {
      sent << i;
      names << QuoteName(columns[i].name);
    }
  if (sent.isEmpty()) {
    out.Text(L(" () VALUES ()"));
    return out.Done();
  }
  out.Text(L(" (") + names.join(L(", ")) + L(") VALUES ("));
  for (int i : sent) {
    if (i != sent.first()) out.Text(L(", "));
    // What the user did not give is the server's to choose.
    if (given.contains(i) && i < values.size())
      out.Value(columns[i], values[i], quote);
    else
      out.Text(L("DEFAULT"));
  }
  out.Text(L(")"));
  return out.Done();
}

}  // namespace DataSql
