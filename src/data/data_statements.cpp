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

QString BuildSelect(const TPageQuery& query, qint64 extra) {
  QString sql = L("SELECT ") + SelectList(query.visibleColumns) + L(" FROM ") + Table(query.database, query.table);
  QString where = query.whereClause.trimmed();
  const bool seek = !query.seekColumn.isEmpty();
  // The filter may begin with its own WHERE, followed by any blank.
  static const QRegularExpression kWhereWord(QStringLiteral("^where\\s"), QRegularExpression::CaseInsensitiveOption);
  const bool hasWhere = kWhereWord.match(where).hasMatch();
  if (seek && hasWhere) where = where.mid(6).trimmed();
  if (seek) {
    // Going back turns both the comparison and the order round.
    const bool descending = query.seekDescending != query.seekBackward;
    const QString range = QuoteName(query.seekColumn) + (descending ? L(" < ") : L(" > ")) + query.seekAfter;
    // The filter is SQL the user typed: it is sent as typed, in parentheses.
    sql += L(" WHERE ") + (where.isEmpty() ? range : QLatin1Char('(') + where + L(") AND ") + range);
    sql += L(" ORDER BY ") + QuoteName(query.seekColumn) + (descending ? L(" DESC") : L(" ASC"));
    sql += L(" LIMIT 0,") + QString::number(qMax<qint64>(1, query.limit) + qMax<qint64>(0, extra));
    return sql;
  }
  if (!where.isEmpty()) {
    sql += QLatin1Char(' ');
    // The filter is SQL the user typed: it is sent as typed.
    if (!hasWhere) sql += L("WHERE ");
    sql += where;
  }
  if (!query.orderColumn.isEmpty() && query.orderType >= 1 && query.orderType <= 2)
    sql += L(" ORDER BY ") + QuoteName(query.orderColumn) + (query.orderType == 1 ? L(" ASC") : L(" DESC"));
  sql += L(" LIMIT ") + QString::number(qMax<qint64>(0, query.startRow)) + QLatin1Char(',') +
         QString::number(qMax<qint64>(1, query.limit) + qMax<qint64>(0, extra));
  return sql;
}

bool IsComparable(const TDataColumn& column) {
  // Columns of types the program does not know (spatial types among them) cannot be
  // matched by a literal.
  return column.typeCode >= 0;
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
      if (found < 0 || (requireNotNull && columns[found].nullable) || !IsComparable(columns[found])) return false;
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
  for (int i = 0; i < columns.size(); ++i)
    if (IsComparable(columns[i])) key.columns << i;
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
    if (i < 0 || i >= columns.size() || i >= changes.size()) continue;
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
    if (i < 0 || i >= columns.size() || i >= changes.size()) continue;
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
  if (columns.isEmpty()) {
    out.Text(L(" () VALUES ()"));
    return out.Done();
  }
  QStringList names;
  for (const TDataColumn& c : columns) names << QuoteName(c.name);
  out.Text(L(" (") + names.join(L(", ")) + L(") VALUES ("));
  for (int i = 0; i < columns.size(); ++i) {
    if (i > 0) out.Text(L(", "));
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
