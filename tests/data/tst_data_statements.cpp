/*
 * Checks the DataSql statement builders on their own, without a server: the page SELECT and its
 * key-range form, the choice of row key, literals, and the UPDATE, DELETE, INSERT and count
 * statements. Col, Index and T build columns, indexes and fetched values. Marked stands in as the
 * connection's quote function, wrapping each value in angle brackets so the expected strings show
 * exactly which parts went through quoting. Most checks are data-driven: each _data slot fills
 * rows and the slot of the same name fetches and compares them. Database and table names carry
 * backticks, dots, slashes, backslashes, quotes and ü, so every expected statement also checks
 * identifier quoting.
 */
#include <QtTest>

#include "data/data_statements.h"
#include "schema/sql_text.h"
#include "schema/type_codes.h"

// Registers these types with Qt's meta-type system so QTest::addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(TDataColumn)
Q_DECLARE_METATYPE(TDataIndex)
Q_DECLARE_METATYPE(TDataValue)

namespace {

// Marks where a value went, so a row shows it passed through the connection's quote
// function and through nothing else.
QString Marked(const QString& value) { return QLatin1Char('<') + value + QLatin1Char('>'); }

const QString kDb = QStringLiteral("d`b.x/y");
const QString kTable = QStringLiteral("t'a\\b@ü");
// The quoted form: each name in backticks with its own backticks doubled, all other characters
// unchanged.
const QString kQualified = QStringLiteral("`d``b.x/y`.`t'a\\b@ü`");

// The type word is the lower-cased type name; other fields keep their defaults, and columns are
// nullable unless stated.
TDataColumn Col(const QString& name, int type, bool nullable = true) {
  TDataColumn c;
  c.name = name;
  c.typeCode = type;
  c.typeWord = TypeName(type).toLower();
  c.nullable = nullable;
  return c;
}

// Fields in declaration order: name, primary flag, unique flag and column names.
TDataIndex Index(const QString& name, bool primary, bool unique, const QStringList& columns) {
  return {name, primary, unique, columns};
}

// A value as read from the server: its text plus the UTF-8 bytes of that text.
TDataValue T(const QString& text) { return TDataValue::Fetched(text, text.toUtf8()); }

}  // namespace

// The data sheet's statements: the page SELECT, the key that identifies a row for every
// key shape, the literals (NULL, BIT, binary bytes, floating point) and the row edits.
class TstDataStatements : public QObject {
  Q_OBJECT

 private slots:
  // Every page order ends with the row key (every column where there is none), in the
  // sort's direction; a sort column that is part of the key is not named twice.
  void pageSelect_data() {
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderColumn");
    QTest::addColumn<int>("orderType");
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<qint64>("start");
    // extra is the number of rows added to the page size: 0 gives LIMIT n,100, and 1 adds the
    // look-ahead row (101).
    QTest::addColumn<qint64>("extra");
    QTest::addColumn<QString>("expected");
    const QString from = QStringLiteral("SELECT * FROM ") + kQualified;
    const QStringList none;
    const QStringList id{"i`d"};
    // With no key and no sort there is no ORDER BY at all.
    QTest::newRow("defaults, no key known") << "*" << "" << "" << 0 << none << qint64(0) << qint64(0)
                                            << from + " LIMIT 0,100";
    // Start 200 with one extra row gives LIMIT 200,101.
    QTest::newRow("unsorted: the key's order")
        << "*" << "" << "" << 0 << id << qint64(200) << qint64(1) << from + " ORDER BY `i``d` ASC LIMIT 200,101";
    // The WHERE text is trimmed of surrounding whitespace.
    QTest::newRow("where added") << "*" << "  id > 5 " << "" << 0 << id << qint64(0) << qint64(0)
                                 << from + " WHERE id > 5 ORDER BY `i``d` ASC LIMIT 0,100";
    // A leading WHERE word, in any case and followed by a tab, is dropped so it is not doubled.
    QTest::newRow("where word not doubled") << "*" << "wHeRe\tid > 5" << "" << 0 << none << qint64(0) << qint64(0)
                                            << from + " WHERE id > 5 LIMIT 0,100";
    QTest::newRow("sorted: key breaks ties")
        << "*" << "" << "na`me" << 1 << id << qint64(0) << qint64(0)
        << from + " ORDER BY `na``me` ASC, `i``d` ASC LIMIT 0,100";
    // Key columns that break ties follow the sort's direction.
    QTest::newRow("descending: ties in the same direction")
        << "*" << "" << "n" << 2 << QStringList{"a", "b"} << qint64(0) << qint64(0)
        << from + " ORDER BY `n` DESC, `a` DESC, `b` DESC LIMIT 0,100";
    // B matches key column b regardless of case, so b is not repeated; the sort column keeps its
    // spelling.
    QTest::newRow("sorted by a key column") << "*" << "" << "B" << 2 << QStringList{"a", "b"} << qint64(0) << qint64(0)
                                            << from + " ORDER BY `B` DESC, `a` DESC LIMIT 0,100";
    QTest::newRow("no key: every column") << "*" << "" << "c" << 1 << QStringList{"c", "d", "e"} << qint64(0)
                                          << qint64(0) << from + " ORDER BY `c` ASC, `d` ASC, `e` ASC LIMIT 0,100";
    // An unknown order type counts as unsorted: the order column is ignored and the key's order
    // used.
    QTest::newRow("order type out of range") << "*" << "" << "n" << 3 << id << qint64(0) << qint64(0)
                                             << from + " ORDER BY `i``d` ASC LIMIT 0,100";
    // The visible list is split on commas, trimmed and quoted; the key column is not added to it.
    QTest::newRow("visible columns quoted, key not among them")
        << "a, b`c ,ü" << "" << "" << 0 << id << qint64(0) << qint64(0)
        << "SELECT `a`, `b``c`, `ü` FROM " + kQualified + " ORDER BY `i``d` ASC LIMIT 0,100";
    // Names already quoted are kept whole, commas inside them included.
    QTest::newRow("visible columns as a quoted list, commas in names")
        << "`a,b`,`c``d`" << "" << "" << 0 << none << qint64(0) << qint64(0)
        << "SELECT `a,b`, `c``d` FROM " + kQualified + " LIMIT 0,100";
  }
  void pageSelect() {
    QFETCH(QString, visible);
    QFETCH(QString, where);
    QFETCH(QString, orderColumn);
    QFETCH(int, orderType);
    QFETCH(QStringList, key);
    QFETCH(qint64, start);
    QFETCH(qint64, extra);
    QFETCH(QString, expected);
    // Fields not set here keep TPageQuery's defaults, which the expected strings show as a page
    // size of 100.
    TPageQuery q;
    q.database = kDb;
    q.table = kTable;
    q.visibleColumns = visible;
    q.whereClause = where;
    q.orderColumn = orderColumn;
    q.orderType = orderType;
    q.keyColumns = key;
    q.startRow = start;
    QCOMPARE(DataSql::BuildSelect(q, extra), expected);
  }

  // A page after (or before) a known row: the range over the order's columns replaces
  // the offset, the filter stays; going back turns the comparison and the order round.
  void keyRangePage_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderColumn");
    QTest::addColumn<int>("orderType");
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("expected");
    const QString from = "SELECT * FROM " + kQualified;
    const QStringList id{"i`d"};
    // The filter loses its WHERE word and is put in parentheses, so its OR binds before the AND
    // with the range.
    QTest::newRow("forward, filter kept") << "where a > 1 OR b = 2" << "" << 0 << id << QStringList{"'7'"} << false
                                          << from +
                                                 " WHERE (a > 1 OR b = 2) AND `i``d` > '7' ORDER BY `i``d` ASC"
                                                 " LIMIT 0,101";
    // A descending order continues forward with <.
    QTest::newRow("forward, descending") << "" << "i`d" << 2 << id << QStringList{"'7'"} << false
                                         << from + " WHERE `i``d` < '7' ORDER BY `i``d` DESC LIMIT 0,101";
    // Going back over an ascending key turns > into < and ASC into DESC.
    QTest::newRow("backward") << "" << "" << 0 << id << QStringList{"'7'"} << true
                              << from + " WHERE `i``d` < '7' ORDER BY `i``d` DESC LIMIT 0,101";
    QTest::newRow("backward, descending, filter kept")
        << "WHERE\tb = 2" << "i`d" << 2 << id << QStringList{"'7'"} << true
        << from + " WHERE (b = 2) AND `i``d` > '7' ORDER BY `i``d` ASC LIMIT 0,101";
    // For a composite key, a >= 1 bounds the first column, and the OR chain gives the exact order:
    // a above 1, or a equal and b above 'x'.
    QTest::newRow("composite key") << "" << "" << 0 << QStringList{"a", "b"} << QStringList{"1", "'x'"} << false
                                   << from +
                                          " WHERE `a` >= 1 AND (`a` > 1 OR `a` = 1 AND `b` > 'x')"
                                          " ORDER BY `a` ASC, `b` ASC LIMIT 0,101";
    // The sort column b leads, then the remaining key columns in key order; backward under DESC
    // means > with ASC, one OR term per column.
    QTest::newRow("composite key sorted by its second column, backward")
        << "" << "b" << 2 << QStringList{"a", "b", "c"} << QStringList{"2", "1", "3"} << true
        << from +
               " WHERE `b` >= 2 AND (`b` > 2 OR `b` = 2 AND `a` > 1 OR `b` = 2 AND `a` = 1 AND `c` > 3)"
               " ORDER BY `b` ASC, `a` ASC, `c` ASC LIMIT 0,101";
    // Only one literal for two order columns cannot form a range, so the offset (start 1999900) is
    // used instead.
    QTest::newRow("literals that do not fit the order: offset")
        << "" << "" << 0 << QStringList{"a", "b"} << QStringList{"1"} << false
        << from + " ORDER BY `a` ASC, `b` ASC LIMIT 1999900,101";
  }
  void keyRangePage() {
    QFETCH(QString, where);
    QFETCH(QString, orderColumn);
    QFETCH(int, orderType);
    QFETCH(QStringList, key);
    QFETCH(QStringList, after);
    QFETCH(bool, backward);
    QFETCH(QString, expected);
    TPageQuery q;
    q.database = kDb;
    q.table = kTable;
    q.whereClause = where;
    q.orderColumn = orderColumn;
    q.orderType = orderType;
    q.keyColumns = key;
    // A large start row shows up only when the builder falls back to the offset.
    q.startRow = 1999900;
    q.seekAfter = after;
    q.seekBackward = backward;
    QCOMPARE(DataSql::BuildSelect(q, 1), expected);
  }

  // Range paging only where the key's comparison is its ORDER BY order and the page
  // order is the key's own.
  void rangePagingOnlyWhereOrderAndComparisonAgree_data() {
    QTest::addColumn<QList<TDataColumn>>("columns");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("orderColumn");
    QTest::addColumn<int>("orderType");
    QTest::addColumn<bool>("allowed");
    // Key columns here are NOT NULL, with a length for the text types.
    auto col = [](const QString& name, int type, int length = 0) {
      TDataColumn c = Col(name, type, false);
      c.length = length;
      return c;
    };
    const int pk = int(TRowKeyKind::PrimaryKey);
    const TDataColumn other = col("o", TypeCodes::VarChar, 10);
    // An INT primary key pages by range unsorted or sorted by itself (K matching k regardless of
    // case), but not sorted by another column.
    QTest::newRow("int key, unsorted") << QList<TDataColumn>{col("k", TypeCodes::Int), other} << pk << "" << 0 << true;
    QTest::newRow("int key, sorted by it") << QList<TDataColumn>{col("k", TypeCodes::Int), other} << pk << "K" << 2
                                           << true;
    QTest::newRow("int key, sorted by another column")
        << QList<TDataColumn>{col("k", TypeCodes::Int), other} << pk << "x" << 1 << false;
    // A unique key over a DATE column qualifies like a primary key.
    QTest::newRow("unique key") << QList<TDataColumn>{col("k", TypeCodes::Date), other}
                                << int(TRowKeyKind::UniqueKey) << "" << 0 << true;
    // Without a key, range paging is never used.
    QTest::newRow("no key") << QList<TDataColumn>{col("k", TypeCodes::Int), other} << int(TRowKeyKind::AllColumns)
                            << "" << 0 << false;
    // A VARCHAR(255) key qualifies; a VARCHAR(700) key does not.
    QTest::newRow("short text key") << QList<TDataColumn>{col("k", TypeCodes::VarChar, 255), other} << pk << "" << 0
                                    << true;
    QTest::newRow("long text key") << QList<TDataColumn>{col("k", TypeCodes::VarChar, 700), other} << pk << "" << 0
                                   << false;
    // ENUM, SET, FLOAT, TIMESTAMP, unknown-type and TEXT keys all fall back to offset paging.
    QTest::newRow("enum key") << QList<TDataColumn>{col("k", TypeCodes::Enum), other} << pk << "" << 0 << false;
    QTest::newRow("set key") << QList<TDataColumn>{col("k", TypeCodes::Set), other} << pk << "" << 0 << false;
    QTest::newRow("float key") << QList<TDataColumn>{col("k", TypeCodes::Float), other} << pk << "" << 0 << false;
    QTest::newRow("timestamp key") << QList<TDataColumn>{col("k", TypeCodes::Timestamp), other} << pk << "" << 0
                                   << false;
    QTest::newRow("uuid key") << QList<TDataColumn>{col("k", TypeCodes::Unknown), other} << pk << "" << 0 << false;
    QTest::newRow("text key") << QList<TDataColumn>{col("k", TypeCodes::Text), other} << pk << "" << 0 << false;
  }
  void rangePagingOnlyWhereOrderAndComparisonAgree() {
    QFETCH(QList<TDataColumn>, columns);
    QFETCH(int, kind);
    QFETCH(QString, orderColumn);
    QFETCH(int, orderType);
    QFETCH(bool, allowed);
    TRowKey key;
    key.kind = TRowKeyKind(kind);
    // A single-column key on column 0.
    key.columns = {0};
    QCOMPARE(DataSql::RangePaging(columns, key, orderColumn, orderType), allowed);
    // A composite key is allowed only where every column is.
    key.columns = {0, 1};
    QCOMPARE(DataSql::RangePaging(columns, key, orderColumn, orderType),
             allowed && DataSql::OrdersAsItCompares(columns[1]));
  }

  // The exact count follows the filter; one row read again by its condition.
  void countAndReadBack() {
    TPageQuery q;
    q.database = kDb;
    q.table = kTable;
    q.visibleColumns = "a,b";
    q.orderColumn = "a";
    q.orderType = 1;
    q.startRow = 300;
    // The count ignores the visible columns, the sort and the start row.
    QCOMPARE(DataSql::BuildCountPage(q), "SELECT COUNT(*) FROM " + kQualified);
    // Only the leading WHERE word is removed; the word inside the string literal stays.
    q.whereClause = "where x = 'WHERE'";
    QCOMPARE(DataSql::BuildCountPage(q), "SELECT COUNT(*) FROM " + kQualified + " WHERE x = 'WHERE'");
    // Reading one row back selects the visible columns, quoted, with the given condition and LIMIT
    // 1.
    QCOMPARE(DataSql::BuildReadRow(q, "`a` = 1"), "SELECT `a`, `b` FROM " + kQualified + " WHERE `a` = 1 LIMIT 1");
  }

  void rowKeyForEveryKeyShape_data() {
    QTest::addColumn<QList<TDataColumn>>("columns");
    QTest::addColumn<QList<TDataIndex>>("indexes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("key");
    // a and b are NOT NULL; c and d are nullable.
    const QList<TDataColumn> cols{Col("a", TypeCodes::Int, false), Col("b", TypeCodes::VarChar, false),
                                  Col("c", TypeCodes::Int, true), Col("d", TypeCodes::Double, true)};
    // The key is returned as positions in the column list: b is 1.
    QTest::newRow("single primary key") << cols << QList<TDataIndex>{Index("PRIMARY", true, true, {"b"})}
                                        << int(TRowKeyKind::PrimaryKey) << QList<int>{1};
    // The index's column order is kept: b, a gives 1, 0.
    QTest::newRow("composite primary key: every column")
        << cols << QList<TDataIndex>{Index("PRIMARY", true, true, {"b", "a"})} << int(TRowKeyKind::PrimaryKey)
        << QList<int>{1, 0};
    // The primary key is preferred wherever it appears in the index list.
    QTest::newRow("primary key wins over an earlier unique key")
        << cols << QList<TDataIndex>{Index("u", false, true, {"a"}), Index("PRIMARY", true, true, {"b"})}
        << int(TRowKeyKind::PrimaryKey) << QList<int>{1};
    // The non-unique index i is ignored; the unique (a, b) has only NOT NULL columns.
    QTest::newRow("unique key of NOT NULL columns")
        << cols << QList<TDataIndex>{Index("i", false, false, {"a"}), Index("u", false, true, {"a", "b"})}
        << int(TRowKeyKind::UniqueKey) << QList<int>{0, 1};
    // u1 includes the nullable c and is passed over, so u2 is chosen.
    QTest::newRow("unique key with a nullable column is skipped")
        << cols << QList<TDataIndex>{Index("u1", false, true, {"a", "c"}), Index("u2", false, true, {"b"})}
        << int(TRowKeyKind::UniqueKey) << QList<int>{1};
    // A unique key on the nullable c does not count; of the columns, the unknown-typed g without a
    // known type word is left out.
    QTest::newRow("no key: every comparable column")
        << (cols + QList<TDataColumn>{Col("g", TypeCodes::Unknown)})
        << QList<TDataIndex>{Index("u", false, true, {"c"})} << int(TRowKeyKind::AllColumns) << QList<int>{0, 1, 2, 3};
    // A key of a type the program does not know is the key all the same; without a key,
    // UUID and INET6 values are matched by their text, generated columns not at all.
    TDataColumn uuid = Col("u", TypeCodes::Unknown, false);
    uuid.typeWord = "uuid";
    TDataColumn geometry = Col("g", TypeCodes::Unknown);
    geometry.typeWord = "point";
    TDataColumn generated = Col("v", TypeCodes::Int);
    generated.generated = true;
    // The index names U in upper case, and it still matches column u at position 4.
    QTest::newRow("uuid primary key") << (cols + QList<TDataColumn>{uuid})
                                      << QList<TDataIndex>{Index("PRIMARY", true, true, {"U"})}
                                      << int(TRowKeyKind::PrimaryKey) << QList<int>{4};
    // Key order kept: u (4) before a (0).
    QTest::newRow("unique key over an unknown type and another column")
        << (cols + QList<TDataColumn>{uuid}) << QList<TDataIndex>{Index("u", false, true, {"u", "a"})}
        << int(TRowKeyKind::UniqueKey) << QList<int>{4, 0};
    // The uuid column (4) is matched; point (5) and generated (6) are not.
    QTest::newRow("no key: uuid matched, point and generated columns not")
        << (cols + QList<TDataColumn>{uuid, geometry, generated}) << QList<TDataIndex>{}
        << int(TRowKeyKind::AllColumns) << QList<int>{0, 1, 2, 3, 4};
    // A generated column may still serve as the primary key.
    QTest::newRow("generated column in the primary key") << (cols + QList<TDataColumn>{generated})
                                                         << QList<TDataIndex>{Index("PRIMARY", true, true, {"v"})}
                                                         << int(TRowKeyKind::PrimaryKey) << QList<int>{4};
    // The index part matches none of the columns, so the index is passed over and every comparable
    // column is used.
    QTest::newRow("functional key part cannot identify") << cols << QList<TDataIndex>{Index("u", false, true, {"\x01"})}
                                                         << int(TRowKeyKind::AllColumns) << QList<int>{0, 1, 2, 3};
  }
  void rowKeyForEveryKeyShape() {
    QFETCH(QList<TDataColumn>, columns);
    QFETCH(QList<TDataIndex>, indexes);
    QFETCH(int, kind);
    QFETCH(QList<int>, key);
    const TRowKey chosen = DataSql::ChooseRowKey(columns, indexes);
    QCOMPARE(int(chosen.kind), kind);
    QCOMPARE(chosen.columns, key);
  }

  void literals_data() {
    QTest::addColumn<TDataColumn>("column");
    QTest::addColumn<TDataValue>("value");
    QTest::addColumn<QString>("expected");
    TDataColumn bit = Col("b", TypeCodes::Bit);
    // With length 5, a fetched byte of 5 becomes binary 101 padded to five digits: b'00101'.
    bit.length = 5;
    TDataColumn bin = Col("v", TypeCodes::VarBinary);
    bin.binary = true;
    QTest::newRow("null") << Col("a", TypeCodes::VarChar) << TDataValue::Null() << "NULL";
    QTest::newRow("text through the quote") << Col("a", TypeCodes::VarChar) << T("it's") << "<it's>";
    QTest::newRow("empty text is not NULL") << Col("a", TypeCodes::VarChar) << T("") << "<>";
    // An embedded zero character survives into the quoted value.
    QTest::newRow("zero byte kept") << Col("a", TypeCodes::VarChar) << T(QString::fromUtf8("a\0b", 3))
                                    << QString::fromUtf8("<a\0b>", 5);
    QTest::newRow("fetched bit") << bit << TDataValue::Fetched("", QByteArray("\x05", 1)) << "b'00101'";
    // Typed bit text goes into b'...' as written, without padding.
    QTest::newRow("typed bit") << bit << TDataValue::Text("101") << "b'101'";
    // Fetched bytes become a hex literal; the third byte is a quote, 27 in hex.
    QTest::newRow("fetched binary as hex") << bin << TDataValue::Fetched("", QByteArray("\x00\xFF'", 3)) << "X'00FF27'";
    // Empty bytes give an empty string literal rather than X''.
    QTest::newRow("empty binary") << bin << TDataValue::Fetched("", QByteArray("")) << "''";
    // Text typed into a binary column goes through the quote function.
    QTest::newRow("typed binary text") << bin << TDataValue::Text("ab") << "<ab>";
    // Fetched DECIMAL text is written bare, keeping every digit beyond double precision.
    QTest::newRow("fetched decimal is an exact number")
        << Col("d", TypeCodes::Decimal) << T("-12345678901234567890.1234567891") << "-12345678901234567890.1234567891";
    // The largest unsigned 64-bit value is written bare.
    QTest::newRow("fetched integer") << Col("i", TypeCodes::BigInt) << T("18446744073709551615")
                                     << "18446744073709551615";
    // Text in an integer column that is not a plain number goes through the quote function.
    QTest::newRow("odd integer text stays quoted") << Col("i", TypeCodes::Int) << T("1 OR 1=1") << "<1 OR 1=1>";
    // Typed values are quoted even when they are numbers; only fetched numbers are written bare.
    QTest::newRow("typed number stays quoted") << Col("i", TypeCodes::Int) << TDataValue::Text("5") << "<5>";
    // A UUID arrives as bytes of the binary set; the server matches it by its text only.
    TDataColumn uuid = Col("u", TypeCodes::Unknown);
    uuid.typeWord = "uuid";
    uuid.binary = true;
    // The fetched UUID goes by its text through the quote function, not as a hex literal.
    QTest::newRow("fetched uuid by its text") << uuid << T("a83c3b72-f716-11f1-8916-02fc00000001")
                                              << "<a83c3b72-f716-11f1-8916-02fc00000001>";
  }
  void literals() {
    QFETCH(TDataColumn, column);
    QFETCH(TDataValue, value);
    QFETCH(QString, expected);
    QCOMPARE(DataSql::Literal(column, value, Marked), expected);
  }

  // The UPDATE as bytes: byte values of binary columns go through the byte quote,
  // everything else is the text statement encoded; the journal shows sizes for bytes.
  void encodedUpdate() {
    TDataColumn blob = Col("b`l", TypeCodes::LongBlob, true);
    blob.binary = true;
    const QList<TDataColumn> cols{Col("id", TypeCodes::Int, false), blob, Col("t", TypeCodes::Text, true)};
    const QList<TDataValue> row{T("7"), TDataValue::Null(), T("x")};
    const TRowKey key{TRowKeyKind::PrimaryKey, {0}};
    // Four bytes that are not valid UTF-8, so they cannot travel inside the text statement.
    const QByteArray value("\0\xFF'\xC3", 4);
    const auto encode = [](const QString& text) { return text.toUtf8(); };
    // The byte quote writes hex in brackets, so the test can see where the bytes went.
    const auto quoteBytes = [](QByteArray* into, const QByteArray& bytes) { *into += "[" + bytes.toHex() + "]"; };
    // Columns 1 and 2 changed; the change list is indexed by column, and column 0's entry is
    // unused.
    const TEncodedStatement st = DataSql::BuildUpdateEncoded(
        kDb, kTable, cols, key, row, {1, 2},
        {TDataValue(), TDataValue::Bytes(value), TDataValue::Text(QString::fromUtf8("ü"))}, Marked, encode, quoteBytes);
    // Text parts are encoded as UTF-8, the blob value goes through the byte quote, and the WHERE
    // uses id 7 from the fetched row.
    QCOMPARE(st.bytes, ("UPDATE " + kQualified + " SET `b``l`=").toUtf8() + "[00ff27c3]" +
                           QString::fromUtf8(", `t`=<ü> WHERE `id` = 7 LIMIT 1").toUtf8());
    // The journal form replaces the bytes with their size and byte count.
    QCOMPARE(st.shown, "UPDATE " + kQualified + " SET `b``l`=<binary data: " + FormatSize(4) +
                           " (4 bytes)>, `t`=" + QString::fromUtf8("<ü>") + " WHERE `id` = 7 LIMIT 1");
    // Text changes only: the bytes are the text statement's.
    const TEncodedStatement text =
        DataSql::BuildUpdateEncoded(kDb, kTable, cols, key, row, {2},
                                    {TDataValue(), TDataValue(), TDataValue::Text("a")}, Marked, encode, quoteBytes);
    // With text changes only, the bytes are the UTF-8 of the plain text UPDATE, and the journal
    // form is the same text.
    QCOMPARE(QString::fromUtf8(text.bytes),
             DataSql::BuildUpdate(kDb, kTable, cols, key, row, {2}, {TDataValue(), TDataValue(), TDataValue::Text("a")},
                                  Marked));
    QCOMPARE(text.shown, QString::fromUtf8(text.bytes));
    // No key: nothing to send.
    QVERIFY(DataSql::BuildUpdateEncoded(kDb, kTable, cols, TRowKey{TRowKeyKind::PrimaryKey, {}}, row, {2},
                                        {TDataValue(), TDataValue(), TDataValue::Text("a")}, Marked, encode, quoteBytes)
                .IsEmpty());
  }

  void rowEdits_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const QList<TDataColumn> cols{Col("id", TypeCodes::Int, false), Col("k2", TypeCodes::VarChar, false),
                                  Col("n`m", TypeCodes::VarChar, true), Col("f", TypeCodes::Float, true)};
    // The fetched row: k2 holds a quote, n`m is NULL and f is 1.1.
    const QList<TDataValue> row{T("7"), T("x'y"), TDataValue::Null(), T("1.1")};
    const TRowKey composite{TRowKeyKind::PrimaryKey, {0, 1}};
    // Without a key, every column identifies the row.
    const TRowKey none{TRowKeyKind::AllColumns, {0, 1, 2, 3}};
    // Changes are indexed by column; only the positions in the changed list are used.
    QList<TDataValue> changes{TDataValue(), TDataValue(), TDataValue::Text("new"), TDataValue::Null()};
    using namespace DataSql;
    // A primary key is matched with = on every key column, limited to one row.
    QTest::newRow("update by the whole composite key")
        << BuildUpdate(kDb, kTable, cols, composite, row, {2}, changes, Marked)
        << "UPDATE " + kQualified + " SET `n``m`=<new> WHERE `id` = 7 AND `k2` = <x'y> LIMIT 1";
    // Typed NULL text and an explicit NULL both become NULL.
    QTest::newRow("update to NULL, by SetNull and by typing NULL")
        << BuildUpdate(kDb, kTable, cols, composite, row, {2, 3},
                       {TDataValue(), TDataValue(), TDataValue::Text("NULL"), TDataValue::Null()}, Marked)
        << "UPDATE " + kQualified + " SET `n``m`=NULL, `f`=NULL WHERE `id` = 7 AND `k2` = <x'y> LIMIT 1";
    // Without a key, <=> matches NULLs too, and the FLOAT is compared by its text, because the
    // stored single-precision 1.1 is not equal to the literal 1.1.
    QTest::newRow("update without key: every column with <=>, floats by their text")
        << BuildUpdate(kDb, kTable, cols, none, row, {2}, changes, Marked)
        << "UPDATE " + kQualified +
               " SET `n``m`=<new> WHERE `id` <=> 7 AND `k2` <=> <x'y> AND `n``m` <=> NULL AND "
               "CAST(`f` AS CHAR) <=> <1.1> LIMIT 1";
    // An empty changed list gives no statement at all.
    QTest::newRow("nothing changed: no statement")
        << BuildUpdate(kDb, kTable, cols, composite, row, {}, changes, Marked) << QString();
    // true limits the DELETE to one row.
    QTest::newRow("delete by key") << BuildDelete(kDb, kTable, cols, composite, row, true, Marked)
                                   << "DELETE FROM " + kQualified + " WHERE `id` = 7 AND `k2` = <x'y> LIMIT 1";
    // false drops the LIMIT, so every matching row is deleted.
    QTest::newRow("delete all matching rows")
        << BuildDelete(kDb, kTable, cols, none, row, false, Marked)
        << "DELETE FROM " + kQualified +
               " WHERE `id` <=> 7 AND `k2` <=> <x'y> AND `n``m` <=> NULL AND CAST(`f` AS CHAR) <=> <1.1>";
    // The count uses only the key columns it is given, here 0 and 2.
    QTest::newRow("count matching rows") << BuildCountRows(kDb, kTable, cols, TRowKey{TRowKeyKind::AllColumns, {0, 2}},
                                                           row, Marked)
                                         << "SELECT COUNT(*) FROM " + kQualified +
                                                " WHERE `id` <=> 7 AND `n``m` <=> NULL";
    // A key column at position -1 is not on the page, so the row cannot be identified and nothing
    // is built.
    QTest::newRow("key column missing from the page: no statement")
        << BuildDelete(kDb, kTable, cols, TRowKey{TRowKeyKind::PrimaryKey, {0, -1}}, row, true, Marked) << QString();
    // A generated column is never written, whatever the buffer says.
    QList<TDataColumn> withGenerated = cols;
    // f becomes generated, so it is left out of SET even though it is in the changed list.
    withGenerated[3].generated = true;
    QTest::newRow("generated column not set")
        << BuildUpdate(kDb, kTable, withGenerated, composite, row, {2, 3}, changes, Marked)
        << "UPDATE " + kQualified + " SET `n``m`=<new> WHERE `id` = 7 AND `k2` = <x'y> LIMIT 1";
    // The key column name is quoted inside MAX.
    QTest::newRow("max of the key") << BuildMaxOf(kDb, kTable, "i`d") << "SELECT MAX(`i``d`) FROM " + kQualified;
  }
  void rowEdits() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  // The new row's INSERT: what was given, in its column's literal (bytes through the
  // byte quote, typed NULL as NULL), and DEFAULT for every other column, auto-increment
  // ones too; generated columns are not named.
  void insertNewRow() {
    TDataColumn id = Col("id", TypeCodes::Int, false);
    // The auto-increment column gets no value and takes DEFAULT.
    id.autoIncrement = true;
    TDataColumn blob = Col("b`l", TypeCodes::Blob, true);
    blob.binary = true;
    TDataColumn bit = Col("bt", TypeCodes::Bit, true);
    bit.length = 3;
    const QList<TDataColumn> cols{id, Col("k", TypeCodes::VarChar, false), blob, bit, Col("n", TypeCodes::Int, true),
                                  Col("x", TypeCodes::Date, false)};
    const auto encode = [](const QString& text) { return text.toUtf8(); };
    const auto quoteBytes = [](QByteArray* into, const QByteArray& bytes) { *into += "[" + bytes.toHex() + "]"; };
    // Values are indexed by column; only columns 1 to 4 are given, so 0 and 5 take DEFAULT.
    const QList<TDataValue> values{TDataValue(),
                                   TDataValue::Text("k'1"),
                                   TDataValue::Bytes(QByteArray("\0\xFF", 2)),
                                   TDataValue::Text("101"),
                                   TDataValue::Text("NULL"),
                                   TDataValue()};
    const TEncodedStatement st =
        DataSql::BuildInsertEncoded(kDb, kTable, cols, {1, 2, 3, 4}, values, Marked, encode, quoteBytes);
    const QString head = "INSERT INTO " + kQualified + " (`id`, `k`, `b``l`, `bt`, `n`, `x`) VALUES (DEFAULT, <k'1>, ";
    // The blob goes through the byte quote, typed bit text becomes b'101', and typed NULL becomes
    // NULL.
    QCOMPARE(st.bytes, head.toUtf8() + "[00ff]" + ", b'101', NULL, DEFAULT)");
    QCOMPARE(st.shown, head + "<binary data: " + FormatSize(2) + " (2 bytes)>, b'101', NULL, DEFAULT)");
    // Nothing given: every column takes its default.
    QCOMPARE(DataSql::BuildInsertEncoded(kDb, kTable, cols, {}, values, Marked, encode, quoteBytes).shown,
             "INSERT INTO " + kQualified +
                 " (`id`, `k`, `b``l`, `bt`, `n`, `x`) VALUES (DEFAULT, DEFAULT, DEFAULT, DEFAULT, DEFAULT, DEFAULT)");
    // The server computes a generated column and refuses a value for it: never named.
    TDataColumn generated = Col("g", TypeCodes::Int, true);
    generated.generated = true;
    // The generated column is given a value but is not named.
    QCOMPARE(DataSql::BuildInsertEncoded(kDb, kTable, {Col("k", TypeCodes::VarChar, false), generated}, {0, 1},
                                         {TDataValue::Text("a"), TDataValue::Text("1")}, Marked, encode, quoteBytes)
                 .shown,
             "INSERT INTO " + kQualified + " (`k`) VALUES (<a>)");
    // With only a generated column nothing is named: an empty column list and an empty VALUES.
    QCOMPARE(DataSql::BuildInsertEncoded(kDb, kTable, {generated}, {}, {}, Marked, encode, quoteBytes).shown,
             "INSERT INTO " + kQualified + " () VALUES ()");
  }

  void keySuggestion_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("largest");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << int(TypeCodes::BigInt) << "41"
                             << "42";
    QTest::newRow("negative integer") << int(TypeCodes::Int) << "-5"
                                      << "-4";
    QTest::newRow("empty table") << int(TypeCodes::Int) << ""
                                 << "1";
    // A floating key also gets plus one: 2.5 gives 3.5.
    QTest::newRow("floating") << int(TypeCodes::Double) << "2.5"
                              << "3.5";
    // Date and datetime keys come from the given clock, not from the largest value.
    QTest::newRow("date") << int(TypeCodes::Date) << ""
                          << "2026-03-04";
    QTest::newRow("datetime") << int(TypeCodes::DateTime) << ""
                              << "2026-03-04 05:06:07";
    // Text keys get no suggestion.
    QTest::newRow("text: none") << int(TypeCodes::VarChar) << "abc"
                                << "";
  }
  void keySuggestion() {
    QFETCH(int, type);
    QFETCH(QString, largest);
    QFETCH(QString, expected);
    // A fixed clock keeps the date suggestions exact.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    QCOMPARE(DataSql::SuggestKey(Col("k", type), largest, now), expected);
  }
};

// No widgets are needed here, so a non-GUI application is enough.
QTEST_GUILESS_MAIN(TstDataStatements)
#include "tst_data_statements.moc"
