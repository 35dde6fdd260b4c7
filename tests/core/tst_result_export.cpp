/*
 * Writes a fixed result and results read from a server into the export formats through
 * ExportResult and ExportRows. Each file is then parsed back with a small reader written here, and
 * its cells are compared with what Shown expects. Fixture supplies the awkward values. Shown turns
 * a TResultData into the expected cells: header first, binary strings as 0x hex, NULL kept apart
 * from empty. The readers are ParseDelimited, QXmlStreamReader, unzip with a sheet scan, and
 * hand-written RTF, DIF and SYLK scanners. Every test writes into the one folder m_dir, and the
 * tests behind REQUIRE_TEST_SERVER also query a live server through TMysqlClient.
 */
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <optional>

#include "core/result_data.h"
#include "core/result_export.h"
#include "mysql/mysql_client.h"
#include "support/test_server.h"

namespace {

using OptBytes = std::optional<QByteArray>;
using Rows = QList<QList<OptBytes>>;

constexpr int kTypeLong = 3;
constexpr int kTypeNewDecimal = 246;
constexpr int kTypeVarString = 253;
constexpr int kTypeBlob = 252;

// A small result with what trips writers up: separators, quotes, line breaks, NULL
// against empty, non-ASCII, a zero byte, invalid UTF-8, a number too long for a double
// and a binary blob column.
std::shared_ptr<TResultData> Fixture() {
  auto data = std::make_shared<TResultData>();
  // The id column carries TColumnFlag::Numeric, which the HTML, RTF and xlsx checks expect to see
  // as numeric cells; the next column's name holds a comma and quotes, so the header row needs
  // quoting too.
  data->AddColumn({QStringLiteral("id"), kTypeNewDecimal, TColumnFlag::Numeric, 63});
  data->AddColumn({QStringLiteral("name, \"quoted\""), kTypeVarString, 0, 45});
  data->AddColumn({QStringLiteral("note"), kTypeVarString, 0, 45});
  // Blob and Binary flags together make this a binary string column, which Shown, and so every
  // format, expects as 0x hex.
  data->AddColumn({QStringLiteral("data"), kTypeBlob, TColumnFlag::Blob | TColumnFlag::Binary, 63});
  // Row 1: a two-byte blob expected as 0x0102 and a NULL note.
  data->AddRow({QByteArray("1"), QByteArray("plain"), std::nullopt, QByteArray("\x01\x02", 2)});
  // Row 2 sets an empty note against row 1's NULL in the same column, and has a NULL blob.
  data->AddRow({QByteArray("-3.5"), QByteArray("with, comma and \"quotes\""), QByteArray(""), std::nullopt});
  data->AddRow({QByteArray("2"), QByteArray("line\nbreak\r\nand\ttab"), QString::fromUtf8("ünïcødé ✓ 😀").toUtf8(),
                QByteArray("x")});
  // The zero byte sits inside the note, so a writer that stops at it loses the rest; the
  // twenty-digit id is beyond what a double holds exactly.
  data->AddRow(
      {QByteArray("12345678901234567890"), QByteArray("a;b <tag> & 'x'"), QByteArray("z\0ero", 5), QByteArray("y")});
  // Invalid UTF-8 in the name, and blanks that must survive at both ends of the note.
  data->AddRow({QByteArray("7"), QByteArray("bad \xFF utf8"), QByteArray(" spaced "), QByteArray()});
  return data;
}

// The cells as the exports write them: header row first, the blob column's bytes as hex.
Rows Shown(const TResultData& data) {
  Rows rows;
  QList<OptBytes> header;
  // Header cells are the column names as UTF-8 bytes, so they compare like data cells.
  for (int c = 0; c < data.ColumnCount(); ++c) header << data.Column(c).name.toUtf8();
  rows << header;
  for (qint64 r = 0; r < data.RowCount(); ++r) {
    QList<OptBytes> row;
    for (int c = 0; c < data.ColumnCount(); ++c) {
      // NULL stays nullopt so it can differ from an empty value; binary string cells become
      // upper-case hex after 0x, e.g. bytes 01 02 give 0x0102.
      if (data.At(r, c).IsNull())
        row << std::nullopt;
      else if (data.Column(c).IsBinaryString())
        row << "0x" + data.At(r, c).Bytes().toHex().toUpper();
      else
        row << data.At(r, c).Bytes();
    }
    rows << row;
  }
  return rows;
}

// RFC 4180 reader; an unquoted empty field is NULL.
Rows ParseDelimited(const QByteArray& text, char separator) {
  Rows rows;
  QList<OptBytes> row;
  QByteArray field;
  bool quoted = false, wasQuoted = false;
  qsizetype i = 0;
  // Closes a field: an unquoted empty field is NULL, while a quoted one, even a bare pair of
  // quotes, keeps an empty value; wasQuoted is then reset for the next field.
  const auto endField = [&] {
    row << ((field.isEmpty() && !wasQuoted) ? OptBytes() : OptBytes(field));
    field.clear();
    wasQuoted = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one quote and does not close the field; the i + 1
      // check keeps a quote at the very end of the text from reading past it.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i += 2;
        continue;
      }
      // A single quote ends the quoted part; separators and line breaks met before it were added
      // as data.
      if (c == '"')
        quoted = false;
      else
        field += c;
      ++i;
      continue;
    }
    // A quote opens quoting only at the start of a field; anywhere else it is kept as data.
    if (c == '"' && field.isEmpty()) {
      quoted = wasQuoted = true;
    } else if (c == separator) {
      endField();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      endField();
      rows << row;
      row.clear();
      // Steps over the CR here and over the LF with the ++i below.
      ++i;
    } else {
      field += c;
    }
    ++i;
  }
  // A last row without a closing CR LF is not returned; the round trip test asserts the text ends
  // with CR LF.
  return rows;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // An unreadable file yields empty bytes, so the failure shows in the comparison that follows.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a text-only format can carry of a value: UTF-8 text, XML-safe.
QString XmlSafe(const QByteArray& bytes) {
  // Invalid UTF-8 becomes replacement characters, which is what the writers must have produced for
  // the comparison to hold.
  QString s = QString::fromUtf8(bytes);
  // Control characters other than tab, LF and CR are moved to the U+2400 block, e.g. the zero byte
  // becomes U+2400, since XML 1.0 cannot hold them.
  for (QChar& ch : s)
    if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r'))
      ch = QChar(0x2400 + ch.unicode());
  return s;
}

}  // namespace

// The writers of "Save result": every format is read back and compared with the cells.
class TestResultExport : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test; m_dir is made once with the object, so every test writes into the same
  // folder.
  void init() { QVERIFY(m_dir.isValid()); }

  void delimitedFormatsReadBackToTheSameCells_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<char>("separator");
    // Each row gives the format and the separator the reader splits on.
    QTest::newRow("csv") << int(TExportFormat::Csv) << ',';
    QTest::newRow("tsv") << int(TExportFormat::Tsv) << '\t';
  }
  void delimitedFormatsReadBackToTheSameCells() {
    QFETCH(int, format);
    QFETCH(char, separator);
    const auto data = Fixture();
    const QString path = m_dir.filePath(QStringLiteral("out.txt"));
    const TExportOutcome outcome = ExportResult(*data, TExportFormat(format), path);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    const QByteArray text = ReadAll(path);
    // Every row, the last included, must end with CR LF, which ParseDelimited needs to return the
    // last row.
    QVERIFY(text.endsWith("\r\n"));
    // Comparing all cells checks quoting, NULL against empty and byte-exact values, the zero byte
    // and invalid UTF-8 included.
    QCOMPARE(ParseDelimited(text, separator), Shown(*data));
  }

  void htmlAndWordAreWellFormedWithEveryCell_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("html") << int(TExportFormat::Html);
    QTest::newRow("word") << int(TExportFormat::Word);
  }
  void htmlAndWordAreWellFormedWithEveryCell() {
    QFETCH(int, format);
    const auto data = Fixture();
    const QString path = m_dir.filePath(QStringLiteral("out.html"));
    QVERIFY(ExportResult(*data, TExportFormat(format), path).ok);
    // Reading as XML makes any unescaped <, & or stray markup a parse error, caught by hasError
    // below.
    QXmlStreamReader xml(ReadAll(path));
    QList<QStringList> rows;
    QStringList numericCells;
    while (!xml.atEnd()) {
      xml.readNext();
      // Cells go to the row of the latest tr, so every td and th must sit inside one.
      if (xml.isStartElement() && xml.name() == QLatin1String("tr")) rows << QStringList();
      if (xml.isStartElement() && (xml.name() == QLatin1String("td") || xml.name() == QLatin1String("th"))) {
        // Cells with class num are collected to check which cells the writer marks numeric.
        const bool numeric = xml.attributes().value(QLatin1String("class")) == QLatin1String("num");
        const QString text = xml.readElementText();
        rows.last() << text;
        if (numeric) numericCells << text;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // One tr per data row plus one for the header.
    QCOMPARE(rows.size(), 1 + data->RowCount());
    const Rows expected = Shown(*data);
    for (int r = 0; r < expected.size(); ++r)
      for (int c = 0; c < data->ColumnCount(); ++c)
        QCOMPARE(rows[r][c], XmlSafe(expected[r][c].value_or(QByteArray())));
    // The header id and every id value are marked numeric, the twenty-digit one too, while xlsx
    // keeps that value as text.
    QCOMPARE(numericCells, (QStringList{"id", "1", "-3.5", "2", "12345678901234567890", "7"}));
    // The document must carry an "Exported " line, and the Word flavour must also carry a
    // Word.Document marker.
    QVERIFY(ReadAll(path).contains("Exported "));
    if (format == int(TExportFormat::Word)) QVERIFY(ReadAll(path).contains("Word.Document"));
  }

  void xlsxSheetHoldsNumbersAndTexts() {
    // QFAIL, not a skip, so a missing unzip shows up as a failure.
    if (!QFile::exists(QStringLiteral("/usr/bin/unzip"))) QFAIL("unzip is missing: scripts/install-deps installs it");
    const auto data = Fixture();
    const QString path = m_dir.filePath(QStringLiteral("out.xlsx"));
    const TExportOutcome outcome = ExportResult(*data, TExportFormat::Excel, path);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QProcess unzip;
    // -p sends the single sheet's XML to standard output instead of extracting it to disk.
    unzip.start(QStringLiteral("/usr/bin/unzip"),
                {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished());
    QCOMPARE(unzip.exitCode(), 0);
    // Cells by reference: numbers from <v>, inline texts from <is><t>.
    QMap<QString, QString> cells;
    QMap<QString, QString> types;
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    QString ref;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1String("c")) {
        // Remembers the reference of the current c, so the v or t that follows is filed under it;
        // a missing t attribute gives an empty type, which marks a number.
        ref = xml.attributes().value(QLatin1String("r")).toString();
        types[ref] = xml.attributes().value(QLatin1String("t")).toString();
      } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
        // Control characters travel as Excel's _xHHHH_ escapes.
        QString text = xml.readElementText();
        static const QRegularExpression escape(QStringLiteral("_x([0-9A-F]{4})_"));
        // Each match is replaced and the search restarts from the beginning, e.g. _x0009_ becomes
        // a tab; only upper-case hex digits match.
        for (auto m = escape.match(text); m.hasMatch(); m = escape.match(text))
          text.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(m.captured(1).toUShort(nullptr, 16))));
        cells[ref] = text;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // References count rows from 1 with the header in row 1, so A2 is the first data row and A5
    // the fourth.
    QCOMPARE(cells.value("A1"), QStringLiteral("id"));
    QCOMPARE(cells.value("B1"), QStringLiteral("name, \"quoted\""));
    QCOMPARE(cells.value("A2"), QStringLiteral("1"));
    QCOMPARE(types.value("A2"), QString());  // a number
    QCOMPARE(cells.value("A3"), QStringLiteral("-3.5"));
    // Twenty digits do not fit a double: kept as text, not rounded.
    QCOMPARE(cells.value("A5"), QStringLiteral("12345678901234567890"));
    QCOMPARE(types.value("A5"), QStringLiteral("inlineStr"));
    // B4 is the third data row; its CR LF and tab must come back unchanged.
    QCOMPARE(cells.value("B4"), QStringLiteral("line\nbreak\r\nand\ttab"));
    QCOMPARE(cells.value("C4"), QString::fromUtf8("ünïcødé ✓ 😀"));
    QCOMPARE(cells.value("D2"), QStringLiteral("0x0102"));
    QVERIFY(!cells.contains("D3"));  // a NULL blob: no cell
    QVERIFY(!cells.contains("C2"));  // NULL: no cell
    // The invalid byte comes back as the Unicode replacement character.
    QCOMPARE(cells.value("B6"), QString::fromUtf8("bad \xEF\xBF\xBD utf8"));
  }

  void textLinesArePaddedAndNumbersRightAligned() {
    auto data = std::make_shared<TResultData>();
    data->AddColumn({QStringLiteral("n"), kTypeLong, TColumnFlag::Numeric, 63});
    data->AddColumn({QStringLiteral("word"), kTypeVarString, 0, 45});
    data->AddRow({QByteArray("5"), QByteArray("ab")});
    data->AddRow({QByteArray("123"), QByteArray("tab\there")});
    const QString path = m_dir.filePath(QStringLiteral("out.txt"));
    TExportOptions options;
    // No title and no date, so the file starts with the header line.
    options.title.clear();
    options.exportDate = false;
    QVERIFY(ExportResult(*data, TExportFormat::Text, path, options).ok);
    // Column n is 3 wide for "123" and right-aligned, word is 8 wide for "tab here"; two blanks
    // part the columns, the dash row matches each width, the tab is shown as a blank, and the
    // final CR LF leaves an empty last piece.
    QCOMPARE(QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n")),
             (QStringList{"  n  word    ", "---  --------", "  5  ab      ", "123  tab here", ""}));
  }

  void textColumnsStayAlignedAfterALongValue() {
    auto data = std::make_shared<TResultData>();
    data->AddColumn({QStringLiteral("a"), kTypeVarString, 0, 45});
    data->AddColumn({QStringLiteral("b"), kTypeVarString, 0, 45});
    const QByteArray longA = QString(300, QChar(0xE9)).toUtf8();  // two bytes a character
    const QByteArray longB(400, 'y');
    data->AddRow({longA, QByteArray("after")});
    data->AddRow({QByteArray("short"), longB});
    const QString path = m_dir.filePath(QStringLiteral("out.txt"));
    TExportOptions options;
    options.title.clear();
    options.exportDate = false;
    QVERIFY(ExportResult(*data, TExportFormat::Text, path, options).ok);
    const QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
    // Header, dash row, two data rows and the empty piece after the last CR LF.
    QCOMPARE(lines.size(), 5);
    // Each column starts where its header does; the last column keeps its whole value.
    QCOMPARE(lines[0].indexOf(QLatin1Char('b')), 257);
    // "after" is padded to the same 255 width: 5 characters plus 250 blanks.
    QCOMPARE(lines[2], QString(255, QChar(0xE9)) + "  after" + QString(250, QLatin1Char(' ')));
    // "short" plus 250 blanks of padding plus the two separator blanks gives 252 blanks, then all
    // 400 bytes of the last column.
    QCOMPARE(lines[3], "short" + QString(252, QLatin1Char(' ')) + QString::fromLatin1(longB));
  }

  // Read from the server, the columns whose flags mislead: JSON and TEXT with a _bin
  // collation carry BLOB+BINARY but are text; a BIT value is bytes, shown as its digits;
  // numbers and dates carry the binary character set but are text. Binary strings (the
  // grid's "[BLOB]", VARBINARY) go out as hex in every format, never as "[BLOB]".
  // Fields are scanned a word at a time: a byte that needs quotes is found wherever it
  // sits (first, inside, last word, tail), and a field without one stays unquoted.
  void quotedWhereverTheSpecialByteSits_data() { delimitedFormatsReadBackToTheSameCells_data(); }
  // One text column with a row per length from 1 to 19, per position and per special byte, so each
  // place a special byte can take is written once.
  void quotedWhereverTheSpecialByteSits() {
    QFETCH(int, format);
    QFETCH(char, separator);
    TResultData data;
    data.AddColumn({QStringLiteral("v"), kTypeVarString, 0, 45});
    QList<QByteArray> plain;
    for (int length = 1; length <= 19; ++length) {
      for (int at = 0; at < length; ++at)
        for (const char special : {separator, '"', '\n', '\r'}) {
          QByteArray value(length, 'a');
          value[at] = special;
          data.AddRow({value});
        }
      // Bytes next to the special ones need no quotes.
      const QByteArray value = QByteArray("\x0e!#\x0c\x0b;|\x7f", 8).repeated(3).left(length);
      plain << value;
      data.AddRow({value});
    }
    const QString path = m_dir.filePath(QStringLiteral("scan.txt"));
    QVERIFY(ExportResult(data, TExportFormat(format), path).ok);
    const QByteArray text = ReadAll(path);
    QCOMPARE(ParseDelimited(text, separator), Shown(data));
    // A plain value found between two CR LFs was written on its own line without quotes.
    for (const QByteArray& value : std::as_const(plain)) QVERIFY(text.contains("\r\n" + value + "\r\n"));
  }

  // Rows written as they come from the server make the same file as the rows held in
  // memory; a read cut short (Stop) writes nothing and keeps the file that was there.
  void streamedRowsGiveTheSameFileAsHeldRows_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << int(TExportFormat::Csv);
    QTest::newRow("tsv") << int(TExportFormat::Tsv);
  }
  void streamedRowsGiveTheSameFileAsHeldRows() {
    QFETCH(int, format);
    REQUIRE_TEST_SERVER();
    std::unique_ptr<TMysqlClient> client = TestServer::NewClient();
    QVERIFY2(client->Connect(), qPrintable(client->LastError()));
    // The SQL escapes put quotes, a line break and a tab into the strings; the third part adds
    // rows 3 to 5000 from the server's sequence table, enough for the export to stream.
    const QString sql = QStringLiteral(
        "SELECT 1 AS id, 'with, comma and \\\"quotes\\\"' AS s, NULL AS n, '' AS e, x'0102' AS b, b'101' AS bt "
        "UNION ALL SELECT 2, 'line\\nbreak\\tand tab', 'x', '\u00fcn\u00efc\u00f8d\u00e9', NULL, b'1' "
        "UNION ALL SELECT seq, CONCAT('row ', seq), seq, seq, NULL, NULL FROM mysql.seq_3_to_5000");
    std::unique_ptr<TMysqlResult> result;
    // StoreResult fetches every row before TResultData::Read copies them; the result is then reset
    // so the next query can run on this connection.
    QVERIFY2(client->Query(sql, TQueryMode::StoreResult, &result) && result, qPrintable(client->LastError()));
    const std::unique_ptr<TResultData> data = TResultData::Read(*result);
    result.reset();
    const QString held = m_dir.filePath(QStringLiteral("held.txt"));
    QVERIFY(ExportResult(*data, TExportFormat(format), held).ok);

    // UseResult hands rows over as they arrive, so ExportRows writes while it reads.
    QVERIFY(client->Query(sql, TQueryMode::UseResult, &result) && result);
    const QString streamed = m_dir.filePath(QStringLiteral("streamed.txt"));
    const TExportOutcome outcome = ExportRows(*result, TExportFormat(format), streamed);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    // The export must have read the result to its end.
    QVERIFY(result->Eof());
    QCOMPARE(ReadAll(streamed), ReadAll(held));
    // The header, two rows and 4998 rows for 3 to 5000 make 5001 lines.
    QCOMPARE(ReadAll(streamed).count("\r\n"), 5001);

    // Stopped after the first row: the old file stays.
    QVERIFY(client->Query(sql, TQueryMode::UseResult, &result) && result);
    // Requesting the stop before ExportRows starts is how the read gets cut short.
    client->RequestStop();
    const TExportOutcome stopped = ExportRows(*result, TExportFormat(format), streamed);
    QVERIFY(!stopped.ok);
    QVERIFY2(stopped.error.contains("Not every row"), qPrintable(stopped.error));
    QCOMPARE(ReadAll(streamed), ReadAll(held));
    // The unfinished result is dropped before the next statement runs on this connection.
    result.reset();
    QVERIFY(client->Execute("SELECT 1"));  // the connection is usable again
  }

  void serverColumnsShowTheSameTextInEveryFormat_data() {
    QTest::addColumn<int>("format");
    // Every format except Excel, one data row each, named after the format.
    for (const TExportFormatInfo& info : ExportFormats())
      if (info.format != TExportFormat::Excel) QTest::newRow(qPrintable(info.name)) << int(info.format);
  }
  void serverColumnsShowTheSameTextInEveryFormat() {
    QFETCH(int, format);
    REQUIRE_TEST_SERVER();
    std::unique_ptr<TMysqlClient> client = TestServer::NewClient();
    QVERIFY2(client->Connect(), qPrintable(client->LastError()));
    const QString db = QStringLiteral("tst_result_export_") + TestServer::Suffix();
    // Dropping first clears what an earlier failed run may have left; the scope guard drops it
    // again on every exit, a failed QVERIFY included.
    QVERIFY(client->Execute("DROP DATABASE IF EXISTS `" + db + "`"));
    QVERIFY(client->Execute("CREATE DATABASE `" + db + "`"));
    const auto dropDatabase = qScopeGuard([&] { client->Execute("DROP DATABASE IF EXISTS `" + db + "`"); });
    QVERIFY2(client->Execute("CREATE TABLE `" + db +
                             "`.t (j JSON, tb TEXT COLLATE utf8mb4_bin, bt BIT(5), "
                             "bl BLOB, n BIT(12), vb VARBINARY(8), e BLOB, d DATE, i INT)"),
             qPrintable(client->LastError()));
    QVERIFY(client->Execute("INSERT INTO `" + db +
                            "`.t VALUES ('[1, 2]', 'plain bin', b'101', x'0102', NULL, x'FF00', '', '2024-01-02', 42)"));
    std::unique_ptr<TMysqlResult> result;
    QVERIFY(client->Query("SELECT * FROM `" + db + "`.t", TQueryMode::StoreResult, &result) && result);
    const std::unique_ptr<TResultData> data = TResultData::Read(*result);

    // What the grid shows: JSON and _bin TEXT as text, the BIT(5) value as its five digits 00101,
    // blobs as [BLOB], NULL as empty; column 5 is left out of the loop below because its grid text
    // is bytes.
    const QStringList grid{"[1, 2]", "plain bin", "00101", "[BLOB]", "", QString() /* bytes */, "[BLOB]", "2024-01-02", "42"};
    for (int c : {0, 1, 2, 3, 4, 6, 7, 8}) QCOMPARE(data->Shown(0, c), grid[c]);
    // What every format must write: the blob and VARBINARY as hex, the empty blob as a bare 0x,
    // NULL as nothing.
    const QList<OptBytes> exported{"[1, 2]", "plain bin", "00101", "0x0102", std::nullopt,
                                   "0xFF00", "0x",        "2024-01-02", "42"};

    const QString path = m_dir.filePath(QStringLiteral("out.") + ExportFormatInfo(TExportFormat(format)).suffix);
    QVERIFY(ExportResult(*data, TExportFormat(format), path).ok);
    const QByteArray text = ReadAll(path);
    // NULL entries are skipped, as they have no text to look for.
    for (const OptBytes& value : exported)
      if (value) QVERIFY2(text.contains(*value), value->constData());
    QVERIFY(!text.contains("[BLOB]"));
    QVERIFY(!text.contains(QByteArray("\x05")));  // the BIT value's byte
    QVERIFY(!text.contains(QByteArray("\xFF")));  // the VARBINARY's byte
    if (format == int(TExportFormat::Csv) || format == int(TExportFormat::Tsv))
      QCOMPARE(ParseDelimited(text, format == int(TExportFormat::Csv) ? ',' : '\t').value(1), exported);
  }

  void rtfHoldsEveryCellEscaped() {
    const auto data = Fixture();
    const QString path = m_dir.filePath(QStringLiteral("out.rtf"));
    QVERIFY(ExportResult(*data, TExportFormat::Rtf, path).ok);
    const QByteArray rtf = ReadAll(path);
    // The file must open an RTF group of version 1.
    QVERIFY(rtf.startsWith("{\\rtf1"));
    // A small reader: control words out, \uN in, cells split at \cell and rows at \row.
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // Brace depth, which must end at 0 to show every group is closed.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
      const char c = rtf[i];
      if (c == '{')
        ++depth;
      else if (c == '}')
        --depth;
      else if (c == '\\') {
        const char n = rtf[i + 1];
        // An escaped backslash or brace is a literal character.
        if (n == '\\' || n == '{' || n == '}') {
          cell += QLatin1Char(n);
          ++i;
          continue;
        }
        qsizetype j = i + 1;
        while (j < rtf.size() && QChar(rtf[j]).isLetter()) ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        while (k < rtf.size() && (rtf[k] == '-' || QChar(rtf[k]).isDigit())) ++k;
        const int number = rtf.mid(j, k - j).toInt();
        if (k < rtf.size() && rtf[k] == ' ') ++k;
        if (word == "u") {
          cell += QChar(char16_t(qint16(number)));
          if (rtf[k] == '?') ++k;
        } else if (word == "cell") {
          row << cell;
          cell.clear();
        } else if (word == "row") {
          rows << row;
          row.clear();
        } else if (word == "line") {
          cell += QLatin1Char('\n');
        } else if (word == "tab") {
          cell += QLatin1Char('\t');
        } else if (word == "pard") {
          // \pard starts a paragraph, so text gathered before it, such as table setup, is dropped.
          cell.clear();
        }
        // The loop's ++i then resumes right after the control word and its delimiter.
        i = k - 1;
      } else if (c != '\r' && c != '\n') {
        cell += QLatin1Char(c);
      }
    }
    QCOMPARE(depth, 0);
    QCOMPARE(rows.size(), 1 + data->RowCount());
    QCOMPARE(rows[0][1], QStringLiteral("name, \"quoted\""));
    // The third data row's CR LF is expected as a blank followed by \line.
    QCOMPARE(rows[3][1], QStringLiteral("line\nbreak \nand\ttab"));
    QCOMPARE(rows[3][2], QString::fromUtf8("ünïcødé ✓ 😀"));
    QCOMPARE(rows[4][1], QStringLiteral("a;b <tag> & 'x'"));
    // Row 1, column 3 is the blob, written as hex as in every format.
    QCOMPARE(rows[1][3], QStringLiteral("0x0102"));
    QVERIFY(rtf.contains("\\qr "));  // the numeric column is right-aligned
  }

  void difAndSylkHoldNumbersAndTexts() {
    const auto data = Fixture();
    // DIF: tuples of (type, number) and value lines.
    const QString dif = m_dir.filePath(QStringLiteral("out.dif"));
    QVERIFY(ExportResult(*data, TExportFormat::Dif, dif).ok);
    // Split on LF only, so each line still ends in CR; hence "DATA\r" below and trimmed() after.
    const QList<QByteArray> lines = ReadAll(dif).split('\n');
    QList<QStringList> tuples;
    // Skips the DATA line and the two lines of its tuple, then reads pairs of a head line and a
    // value line.
    for (int i = lines.indexOf("DATA\r") + 3; i + 1 < lines.size(); i += 2) {
      const QByteArray head = lines[i].trimmed(), value = lines[i + 1].trimmed();
      // -1,0 is a special tuple: BOT starts a row and EOD ends the data.
      if (head == "-1,0") {
        if (value == "EOD") break;
        tuples << QStringList();
      } else if (head.startsWith("0,")) {
        tuples.last() << "n:" + QString::fromUtf8(head.mid(2));
      } else {
        // Anything else is a string: the outer quotes are stripped and doubled quotes undone.
        tuples.last() << QString::fromUtf8(value.mid(1, value.size() - 2)).replace("\"\"", "\"");
      }
    }
    QCOMPARE(tuples.size(), 1 + data->RowCount());
    QCOMPARE(tuples[0], (QStringList{"id", "name, \"quoted\"", "note", "data"}));
    // The NULL note is written here as an empty string.
    QCOMPARE(tuples[1], (QStringList{"n:1", "plain", "", "0x0102"}));
    // Line breaks and the tab become blanks, one per character, so CR LF gives two.
    QCOMPARE(tuples[3][1], QStringLiteral("line break  and tab"));
    QCOMPARE(tuples[4][0], QStringLiteral("12345678901234567890"));  // too long for a number

    // SYLK: C records by position.
    const QString slk = m_dir.filePath(QStringLiteral("out.slk"));
    QVERIFY(ExportResult(*data, TExportFormat::Sylk, slk).ok);
    QMap<QString, QString> cells;
    // Only C records hold cells; the reader takes the second and third fields as Y row and X
    // column and the value after ;K.
    for (QByteArray line : ReadAll(slk).split('\n')) {
      line = line.trimmed();
      if (!line.startsWith("C;")) continue;
      const qsizetype k = line.indexOf(";K");
      const QList<QByteArray> pos = line.left(k).split(';');
      QByteArray value = line.mid(k + 2);
      // Text values are quoted: the quotes are stripped, doubled quotes and doubled semicolons
      // undone, and s: is put in front; numbers stay bare.
      if (value.startsWith('"')) value = "s:" + value.mid(1, value.size() - 2).replace("\"\"", "\"").replace(";;", ";");
      cells[QString::fromUtf8(pos[1] + pos[2])] = QString::fromUtf8(value);
    }
    QCOMPARE(cells.value("Y1X1"), QStringLiteral("s:id"));
    QCOMPARE(cells.value("Y2X1"), QStringLiteral("1"));
    QCOMPARE(cells.value("Y3X1"), QStringLiteral("-3.5"));
    QCOMPARE(cells.value("Y5X2"), QStringLiteral("s:a;b <tag> & 'x'"));
    QCOMPARE(cells.value("Y4X3"), QString::fromUtf8("s:ünïcødé ✓ 😀"));
    QVERIFY(!cells.contains("Y2X3"));  // NULL
    // The empty string is a quoted empty text, while the NULL in Y2X3 has no record at all.
    QCOMPARE(cells.value("Y3X3"), QStringLiteral("s:"));
  }

  void unwritableTargetGivesAClearErrorAndKeepsNothing_data() {
    QTest::addColumn<int>("format");
    for (const TExportFormatInfo& info : ExportFormats()) QTest::newRow(qPrintable(info.suffix)) << int(info.format);
  }
  void unwritableTargetGivesAClearErrorAndKeepsNothing() {
    QFETCH(int, format);
    // A folder that is a file: not writable whoever runs the test.
    const QString blocker = m_dir.filePath(QStringLiteral("plain-file"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The path goes through a regular file as if it were a folder, so the file cannot be created.
    const QString path = blocker + QStringLiteral("/out.") + ExportFormatInfo(TExportFormat(format)).suffix;
    const TExportOutcome outcome = ExportResult(*Fixture(), TExportFormat(format), path);
    QVERIFY(!outcome.ok);
    // The error must name the full target path.
    QVERIFY2(outcome.error.contains(path), qPrintable(outcome.error));
  }

  // The Excel writer is a module loaded from the program's folder on first use. Without
  // it the export fails with a clear error: checked in a copy of this test run from a
  // folder that lacks the module.
  void excelWithoutItsModuleGivesAClearError() {
    const QString here = QCoreApplication::applicationDirPath();
    // With the module beside this binary, the check runs in a copy placed in m_dir/alone, given
    // this function's name so only it runs there; the copy has no module beside it and takes the
    // branch below.
    if (QFile::exists(here + QStringLiteral("/libwendle-xlsx.so"))) {
      const QString copy = m_dir.filePath(QStringLiteral("alone/tst_result_export"));
      QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
      QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
      QProcess child;
      child.setProcessChannelMode(QProcess::MergedChannels);
      child.start(copy, {QString::fromLatin1(QTest::currentTestFunction())});
      // Waits up to 60 seconds; on failure the child's merged output is shown.
      QVERIFY(child.waitForFinished(60000));
      QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
      return;
    }
    const QString path = m_dir.filePath(QStringLiteral("out.xlsx"));
    const TExportOutcome outcome = ExportResult(*Fixture(), TExportFormat::Excel, path);
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.cancelled);
    QVERIFY2(outcome.error.startsWith(QStringLiteral("Excel export is not available: ")), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(QStringLiteral("libwendle-xlsx.so")), qPrintable(outcome.error));
    // A failed export must not leave a file at the target.
    QVERIFY(!QFile::exists(path));
  }

  void cancelledExportLeavesTheOldFile() {
    const QString path = m_dir.filePath(QStringLiteral("keep.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    for (TExportFormat format : {TExportFormat::Csv, TExportFormat::Excel}) {
      // The progress callback always returns false, which cancels; both the CSV and the xlsx
      // writers must leave "old" in place at the same path.
      const TExportOutcome outcome =
          ExportResult(*Fixture(), format, path, TExportOptions(), [](qint64, qint64) { return false; });
      QVERIFY(outcome.cancelled);
      QVERIFY(!outcome.ok);
      QCOMPARE(ReadAll(path), QByteArray("old"));
    }
  }

 private:
  // One temporary folder for all tests; file names are reused, so a test overwrites what an
  // earlier one wrote.
  QTemporaryDir m_dir;
};

QTEST_MAIN(TestResultExport)
#include "tst_result_export.moc"
