#include <QtTest>

#include "data/data_statements.h"
#include "schema/sql_text.h"
#include "schema/type_codes.h"

Q_DECLARE_METATYPE(TDataColumn)
Q_DECLARE_METATYPE(TDataIndex)
Q_DECLARE_METATYPE(TDataValue)

namespace {

// Marks where a value went, so a row shows it passed through the connection's quote
// function and through nothing else.
QString Marked(const QString& value) { return QLatin1Char('<') + value + QLatin1Char('>'); }

const QString kDb = QStringLiteral("d`b.x/y");
const QString kTable = QStringLiteral("t'a\\b@ü");
const QString kQualified = QStringLiteral("`d``b.x/y`.`t'a\\b@ü`");

TDataColumn Col(const QString& name, int type, bool nullable = true) {
  TDataColumn c;
  c.name = name;
  c.typeCode = type;
  c.typeWord = TypeName(type).toLower();
  c.nullable = nullable;
  return c;
}

TDataIndex Index(const QString& name, bool primary, bool unique, const QStringList& columns) {
  return {name, primary, unique, columns};
}

TDataValue T(const QString& text) { return TDataValue::Fetched(text, text.toUtf8()); }

}  // namespace

// The data sheet's statements: the page SELECT, the key that identifies a row for every
// key shape, the literals (NULL, BIT, binary bytes, floating point) and the row edits.
class TstDataStatements : public QObject {
  Q_OBJECT

 private slots:
  void pageSelect_data() {
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderColumn");
    QTest::addColumn<int>("orderType");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("extra");
    QTest::addColumn<QString>("expected");
    const QString from = QStringLiteral("SELECT * FROM ") + kQualified;
    QTest::newRow("defaults") << "*"
                              << ""
                              << "" << 0 << qint64(0) << qint64(0) << from + " LIMIT 0,100";
    QTest::newRow("look-ahead row") << "*"
                                    << ""
                                    << "" << 0 << qint64(200) << qint64(1) << from + " LIMIT 200,101";
    QTest::newRow("where added") << "*"
                                 << "  id > 5 "
                                 << "" << 0 << qint64(0) << qint64(0) << from + " WHERE id > 5 LIMIT 0,100";
    QTest::newRow("where kept") << "*"
                                << "wHeRe id > 5"
                                << "" << 0 << qint64(0) << qint64(0) << from + " wHeRe id > 5 LIMIT 0,100";
    QTest::newRow("ascending") << "*"
                               << ""
                               << "na`me" << 1 << qint64(0) << qint64(0) << from + " ORDER BY `na``me` ASC LIMIT 0,100";
    QTest::newRow("descending") << "*"
                                << ""
                                << "n" << 2 << qint64(0) << qint64(0) << from + " ORDER BY `n` DESC LIMIT 0,100";
    QTest::newRow("order type out of range") << "*"
                                             << ""
                                             << "n" << 3 << qint64(0) << qint64(0) << from + " LIMIT 0,100";
    QTest::newRow("visible columns quoted")
        << "a, b`c ,ü"
        << ""
        << "" << 0 << qint64(0) << qint64(0) << "SELECT `a`, `b``c`, `ü` FROM " + kQualified + " LIMIT 0,100";
    QTest::newRow("visible columns as a quoted list, commas in names")
        << "`a,b`,`c``d`"
        << ""
        << "" << 0 << qint64(0) << qint64(0) << "SELECT `a,b`, `c``d` FROM " + kQualified + " LIMIT 0,100";
  }
  void pageSelect() {
    QFETCH(QString, visible);
    QFETCH(QString, where);
    QFETCH(QString, orderColumn);
    QFETCH(int, orderType);
    QFETCH(qint64, start);
    QFETCH(qint64, extra);
    QFETCH(QString, expected);
    TPageQuery q;
    q.database = kDb;
    q.table = kTable;
    q.visibleColumns = visible;
    q.whereClause = where;
    q.orderColumn = orderColumn;
    q.orderType = orderType;
    q.startRow = start;
    QCOMPARE(DataSql::BuildSelect(q, extra), expected);
  }

  // A page after (or before) a known key: the range replaces the offset, the filter
  // stays; going back turns the comparison and the order round.
  void keyRangePage_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("expected");
    const QString from = "SELECT * FROM " + kQualified;
    QTest::newRow("forward, filter kept") << "where a > 1 OR b = 2" << false << false
                                          << from +
                                                 " WHERE (a > 1 OR b = 2) AND `i``d` > '7' ORDER BY `i``d` ASC"
                                                 " LIMIT 0,101";
    QTest::newRow("forward, descending") << "" << true << false
                                         << from + " WHERE `i``d` < '7' ORDER BY `i``d` DESC LIMIT 0,101";
    QTest::newRow("backward") << "" << false << true << from + " WHERE `i``d` < '7' ORDER BY `i``d` DESC LIMIT 0,101";
    QTest::newRow("backward, descending, filter kept")
        << "WHERE\tb = 2" << true << true << from + " WHERE (b = 2) AND `i``d` > '7' ORDER BY `i``d` ASC LIMIT 0,101";
  }
  void keyRangePage() {
    QFETCH(QString, where);
    QFETCH(bool, descending);
    QFETCH(bool, backward);
    QFETCH(QString, expected);
    TPageQuery q;
    q.database = kDb;
    q.table = kTable;
    q.whereClause = where;
    q.startRow = 1999900;
    q.seekColumn = QStringLiteral("i`d");
    q.seekAfter = QStringLiteral("'7'");
    q.seekDescending = descending;
    q.seekBackward = backward;
    QCOMPARE(DataSql::BuildSelect(q, 1), expected);
  }

  void rowKeyForEveryKeyShape_data() {
    QTest::addColumn<QList<TDataColumn>>("columns");
    QTest::addColumn<QList<TDataIndex>>("indexes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("key");
    const QList<TDataColumn> cols{Col("a", TypeCodes::Int, false), Col("b", TypeCodes::VarChar, false),
                                  Col("c", TypeCodes::Int, true), Col("d", TypeCodes::Double, true)};
    QTest::newRow("single primary key") << cols << QList<TDataIndex>{Index("PRIMARY", true, true, {"b"})}
                                        << int(TRowKeyKind::PrimaryKey) << QList<int>{1};
    QTest::newRow("composite primary key: every column")
        << cols << QList<TDataIndex>{Index("PRIMARY", true, true, {"b", "a"})} << int(TRowKeyKind::PrimaryKey)
        << QList<int>{1, 0};
    QTest::newRow("primary key wins over an earlier unique key")
        << cols << QList<TDataIndex>{Index("u", false, true, {"a"}), Index("PRIMARY", true, true, {"b"})}
        << int(TRowKeyKind::PrimaryKey) << QList<int>{1};
    QTest::newRow("unique key of NOT NULL columns")
        << cols << QList<TDataIndex>{Index("i", false, false, {"a"}), Index("u", false, true, {"a", "b"})}
        << int(TRowKeyKind::UniqueKey) << QList<int>{0, 1};
    QTest::newRow("unique key with a nullable column is skipped")
        << cols << QList<TDataIndex>{Index("u1", false, true, {"a", "c"}), Index("u2", false, true, {"b"})}
        << int(TRowKeyKind::UniqueKey) << QList<int>{1};
    QTest::newRow("no key: every comparable column")
        << (cols + QList<TDataColumn>{Col("g", TypeCodes::Unknown)})
        << QList<TDataIndex>{Index("u", false, true, {"c"})} << int(TRowKeyKind::AllColumns) << QList<int>{0, 1, 2, 3};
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
    bit.length = 5;
    TDataColumn bin = Col("v", TypeCodes::VarBinary);
    bin.binary = true;
    QTest::newRow("null") << Col("a", TypeCodes::VarChar) << TDataValue::Null() << "NULL";
    QTest::newRow("text through the quote") << Col("a", TypeCodes::VarChar) << T("it's") << "<it's>";
    QTest::newRow("empty text is not NULL") << Col("a", TypeCodes::VarChar) << T("") << "<>";
    QTest::newRow("zero byte kept") << Col("a", TypeCodes::VarChar) << T(QString::fromUtf8("a\0b", 3))
                                    << QString::fromUtf8("<a\0b>", 5);
    QTest::newRow("fetched bit") << bit << TDataValue::Fetched("", QByteArray("\x05", 1)) << "b'00101'";
    QTest::newRow("typed bit") << bit << TDataValue::Text("101") << "b'101'";
    QTest::newRow("fetched binary as hex") << bin << TDataValue::Fetched("", QByteArray("\x00\xFF'", 3)) << "X'00FF27'";
    QTest::newRow("empty binary") << bin << TDataValue::Fetched("", QByteArray("")) << "''";
    QTest::newRow("typed binary text") << bin << TDataValue::Text("ab") << "<ab>";
    QTest::newRow("fetched decimal is an exact number")
        << Col("d", TypeCodes::Decimal) << T("-12345678901234567890.1234567891") << "-12345678901234567890.1234567891";
    QTest::newRow("fetched integer") << Col("i", TypeCodes::BigInt) << T("18446744073709551615")
                                     << "18446744073709551615";
    QTest::newRow("odd integer text stays quoted") << Col("i", TypeCodes::Int) << T("1 OR 1=1") << "<1 OR 1=1>";
    QTest::newRow("typed number stays quoted") << Col("i", TypeCodes::Int) << TDataValue::Text("5") << "<5>";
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
    const QByteArray value("\0\xFF'\xC3", 4);
    const auto encode = [](const QString& text) { return text.toUtf8(); };
    const auto quoteBytes = [](QByteArray* into, const QByteArray& bytes) { *into += "[" + bytes.toHex() + "]"; };
    const TEncodedStatement st = DataSql::BuildUpdateEncoded(
        kDb, kTable, cols, key, row, {1, 2},
        {TDataValue(), TDataValue::Bytes(value), TDataValue::Text(QString::fromUtf8("ü"))}, Marked, encode, quoteBytes);
    QCOMPARE(st.bytes, ("UPDATE " + kQualified + " SET `b``l`=").toUtf8() + "[00ff27c3]" +
                           QString::fromUtf8(", `t`=<ü> WHERE `id` = 7 LIMIT 1").toUtf8());
    QCOMPARE(st.shown, "UPDATE " + kQualified + " SET `b``l`=<binary data: " + FormatSize(4) +
                           " (4 bytes)>, `t`=" + QString::fromUtf8("<ü>") + " WHERE `id` = 7 LIMIT 1");
    // Text changes only: the bytes are the text statement's.
    const TEncodedStatement text =
        DataSql::BuildUpdateEncoded(kDb, kTable, cols, key, row, {2},
                                    {TDataValue(), TDataValue(), TDataValue::Text("a")}, Marked, encode, quoteBytes);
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
    const QList<TDataValue> row{T("7"), T("x'y"), TDataValue::Null(), T("1.1")};
    const TRowKey composite{TRowKeyKind::PrimaryKey, {0, 1}};
    const TRowKey none{TRowKeyKind::AllColumns, {0, 1, 2, 3}};
    QList<TDataValue> changes{TDataValue(), TDataValue(), TDataValue::Text("new"), TDataValue::Null()};
    using namespace DataSql;
    QTest::newRow("update by the whole composite key")
        << BuildUpdate(kDb, kTable, cols, composite, row, {2}, changes, Marked)
        << "UPDATE " + kQualified + " SET `n``m`=<new> WHERE `id` = 7 AND `k2` = <x'y> LIMIT 1";
    QTest::newRow("update to NULL, by SetNull and by typing NULL")
        << BuildUpdate(kDb, kTable, cols, composite, row, {2, 3},
                       {TDataValue(), TDataValue(), TDataValue::Text("NULL"), TDataValue::Null()}, Marked)
        << "UPDATE " + kQualified + " SET `n``m`=NULL, `f`=NULL WHERE `id` = 7 AND `k2` = <x'y> LIMIT 1";
    QTest::newRow("update without key: every column with <=>, floats by their text")
        << BuildUpdate(kDb, kTable, cols, none, row, {2}, changes, Marked)
        << "UPDATE " + kQualified +
               " SET `n``m`=<new> WHERE `id` <=> 7 AND `k2` <=> <x'y> AND `n``m` <=> NULL AND "
               "CAST(`f` AS CHAR) <=> <1.1> LIMIT 1";
    QTest::newRow("nothing changed: no statement")
        << BuildUpdate(kDb, kTable, cols, composite, row, {}, changes, Marked) << QString();
    QTest::newRow("delete by key") << BuildDelete(kDb, kTable, cols, composite, row, true, Marked)
                                   << "DELETE FROM " + kQualified + " WHERE `id` = 7 AND `k2` = <x'y> LIMIT 1";
    QTest::newRow("delete all matching rows")
        << BuildDelete(kDb, kTable, cols, none, row, false, Marked)
        << "DELETE FROM " + kQualified +
               " WHERE `id` <=> 7 AND `k2` <=> <x'y> AND `n``m` <=> NULL AND CAST(`f` AS CHAR) <=> <1.1>";
    QTest::newRow("count matching rows") << BuildCountRows(kDb, kTable, cols, TRowKey{TRowKeyKind::AllColumns, {0, 2}},
                                                           row, Marked)
                                         << "SELECT COUNT(*) FROM " + kQualified +
                                                " WHERE `id` <=> 7 AND `n``m` <=> NULL";
    QTest::newRow("key column missing from the page: no statement")
        << BuildDelete(kDb, kTable, cols, TRowKey{TRowKeyKind::PrimaryKey, {0, -1}}, row, true, Marked) << QString();
    QTest::newRow("max of the key") << BuildMaxOf(kDb, kTable, "i`d") << "SELECT MAX(`i``d`) FROM " + kQualified;
  }
  void rowEdits() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  // The new row's INSERT: what was given, in its column's literal (bytes through the
  // byte quote, typed NULL as NULL), and DEFAULT for every other column, generated and
  // auto-increment ones too.
  void insertNewRow() {
    TDataColumn id = Col("id", TypeCodes::Int, false);
    id.autoIncrement = true;
    TDataColumn blob = Col("b`l", TypeCodes::Blob, true);
    blob.binary = true;
    TDataColumn bit = Col("bt", TypeCodes::Bit, true);
    bit.length = 3;
    const QList<TDataColumn> cols{id, Col("k", TypeCodes::VarChar, false), blob, bit, Col("n", TypeCodes::Int, true),
                                  Col("x", TypeCodes::Date, false)};
    const auto encode = [](const QString& text) { return text.toUtf8(); };
    const auto quoteBytes = [](QByteArray* into, const QByteArray& bytes) { *into += "[" + bytes.toHex() + "]"; };
    const QList<TDataValue> values{TDataValue(),
                                   TDataValue::Text("k'1"),
                                   TDataValue::Bytes(QByteArray("\0\xFF", 2)),
                                   TDataValue::Text("101"),
                                   TDataValue::Text("NULL"),
                                   TDataValue()};
    const TEncodedStatement st =
        DataSql::BuildInsertEncoded(kDb, kTable, cols, {1, 2, 3, 4}, values, Marked, encode, quoteBytes);
    const QString head = "INSERT INTO " + kQualified + " (`id`, `k`, `b``l`, `bt`, `n`, `x`) VALUES (DEFAULT, <k'1>, ";
    QCOMPARE(st.bytes, head.toUtf8() + "[00ff]" + ", b'101', NULL, DEFAULT)");
    QCOMPARE(st.shown, head + "<binary data: " + FormatSize(2) + " (2 bytes)>, b'101', NULL, DEFAULT)");
    // Nothing given: every column takes its default.
    QCOMPARE(DataSql::BuildInsertEncoded(kDb, kTable, cols, {}, values, Marked, encode, quoteBytes).shown,
             "INSERT INTO " + kQualified +
                 " (`id`, `k`, `b``l`, `bt`, `n`, `x`) VALUES (DEFAULT, DEFAULT, DEFAULT, DEFAULT, DEFAULT, DEFAULT)");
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
    QTest::newRow("floating") << int(TypeCodes::Double) << "2.5"
                              << "3.5";
    QTest::newRow("date") << int(TypeCodes::Date) << ""
                          << "2026-03-04";
    QTest::newRow("datetime") << int(TypeCodes::DateTime) << ""
                              << "2026-03-04 05:06:07";
    QTest::newRow("text: none") << int(TypeCodes::VarChar) << "abc"
                                << "";
  }
  void keySuggestion() {
    QFETCH(int, type);
    QFETCH(QString, largest);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    QCOMPARE(DataSql::SuggestKey(Col("k", type), largest, now), expected);
  }
};

QTEST_GUILESS_MAIN(TstDataStatements)
#include "tst_data_statements.moc"
