/*
 * Checks the BlobContent functions on byte arrays alone, with no server and no application object,
 * and each check compares exact codes, texts or lines. PeFile fills in a few DOS and PE header
 * fields around a characteristics word that each test chooses.
 */
#include <QtTest>

#include <QtEndian>

#include "data/blob_content.h"

using namespace BlobContent;

namespace {

// With a size, the bytes are copied as given, embedded zero bytes included; without one, the text
// ends at its first zero byte.
QByteArray B(const char* text, int size = -1) { return size < 0 ? QByteArray(text) : QByteArray(text, size); }

// A minimal PE file: DOS header pointing at a PE header with an optional header.
QByteArray PeFile(quint16 characteristics) {
  // There are 128 bytes up to the PE header, then the 4-byte signature, the 20-byte file header
  // and a 224-byte PE32 optional header: 376 zero bytes in all.
  QByteArray f(0x80 + 4 + 20 + 224, '\0');
  f[0] = 'M';
  f[1] = 'Z';
  qToLittleEndian<quint16>(3, f.data() + 4);  // pages in file
  // Offset 60 holds the address of the PE header, and the dump reports it as 128.
  qToLittleEndian<quint32>(0x80, f.data() + 60);
  memcpy(f.data() + 0x80, "PE\0\0", 4);
  qToLittleEndian<quint16>(0x14C, f.data() + 0x84);  // machine
  qToLittleEndian<quint16>(2, f.data() + 0x86);      // sections
  qToLittleEndian<quint16>(224, f.data() + 0x94);    // optional header size
  // Bit 0x0002 marks an executable image and 0x2000 a DLL, as the dump test shows.
  qToLittleEndian<quint16>(characteristics, f.data() + 0x96);
  qToLittleEndian<quint16>(0x10B, f.data() + 0x98);  // PE32 magic
  return f;
}

}  // namespace

// Content detection over the signature table, the texts of each code, the executable
// header listing, rich text as plain text, and the column limits.
class TstBlobContent : public QObject {
  Q_OBJECT

 private slots:
  void detectsEachSignature_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("category");
    const QByteArray pad(20, 'x');
    QTest::newRow("empty") << QByteArray() << int(kEmpty) << int(Empty);
    QTest::newRow("plain text") << B("hello world, nothing here") << int(kUnsupported) << int(Unrecognised);
    QTest::newRow("ace") << B("1234567**ACE**xx") << int(kAce) << int(Archive);
    QTest::newRow("zip") << B("PK\x03\x04rest") << int(kZip) << int(Archive);
    // A value that starts with MZ counts as an executable even when a ZIP signature follows.
    QTest::newRow("zip sfx") << B("MZ") + pad + B("PK\x03\x04rest") << int(kExe) << int(Executable);
    // ZIP, RAR and squeeze signatures found after the start mark a self-extracting archive.
    QTest::newRow("zip after a stub") << pad + B("PK\x03\x04rest") << int(kZipSfx) << int(Archive);
    QTest::newRow("arj") << B("\x60\xEA"
                              "abc")
                         << int(kArj) << int(Archive);
    // ARJ, ZOO, BM and MZ are recognised only at the start, so the same bytes further in go
    // unrecognised.
    QTest::newRow("arj signature later") << pad + B("\x60\xEA"
                                                    "abc")
                                         << int(kUnsupported) << int(Unrecognised);
    QTest::newRow("zoo") << B("ZOO 2.10 Archive") << int(kZoo) << int(Archive);
    QTest::newRow("zoo later") << B("a ZOO animal") << int(kUnsupported) << int(Unrecognised);
    QTest::newRow("pak") << B("\x1A\x0Bxx") << int(kPak) << int(Archive);
    QTest::newRow("hyper") << B("ab\x1AHPxx") << int(kHyper) << int(Archive);
    QTest::newRow("hyper st") << B("\x1ASTxx") << int(kHyper) << int(Archive);
    QTest::newRow("arc") << B("\x1A\x08xx") << int(kArc) << int(Archive);
    QTest::newRow("cab") << B("MSCF\0\0", 6) << int(kCab) << int(Archive);
    QTest::newRow("squeeze") << B("HLSQZxx") << int(kSqueeze) << int(Archive);
    QTest::newRow("squeeze sfx") << pad + B("HLSQZxx") << int(kSqueezeSfx) << int(Archive);
    QTest::newRow("gzip") << B("\x1F\x8B\x08\0", 4) << int(kGzip) << int(Archive);
    QTest::newRow("rar") << B("Rar!\x1A\x07\0", 7) << int(kRar) << int(Archive);
    QTest::newRow("rar sfx") << pad + B("Rar!\x1A\x07\0", 7) << int(kRarSfx) << int(Archive);
    QTest::newRow("text starting with Ra") << B("Random words") << int(kUnsupported) << int(Unrecognised);
    QTest::newRow("bmp") << B("BM6\0\0\0", 6) << int(kBmp) << int(Image);
    // A text that begins with BM is a bitmap as far as its bytes go.
    QTest::newRow("bmp text") << B("BMW drivers") << int(kBmp) << int(Image);
    QTest::newRow("BM inside text") << B("the BMW and the MZ") << int(kUnsupported) << int(Unrecognised);
    QTest::newRow("jpeg jfif") << B("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) << int(kJpeg) << int(Image);
    QTest::newRow("jpeg exif") << B("\xFF\xD8\xFF\xE1\0\x10"
                                    "Exif",
                                    10)
                               << int(kJpeg) << int(Image);
    QTest::newRow("gif") << B("GIF89a....") << int(kGif) << int(Image);
    QTest::newRow("png") << B("\x89PNG\r\n\x1A\n\0\0") << int(kPng) << int(Image);
    QTest::newRow("exe") << B("MZ\x90\0", 4) << int(kExe) << int(Executable);
    QTest::newRow("rtf") << B("{\\rtf1\\ansi hi}") << int(kRtf) << int(RichText);
    QTest::newRow("pdf") << B("%PDF-1.7\n") << int(kPdf) << int(Document);
    // The last byte of a short value is not looked at alone; a signature needs its bytes.
    QTest::newRow("cut signature") << B("xx%PD") << int(kUnsupported) << int(Unrecognised);
  }
  void detectsEachSignature() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(int, category);
    const TDetected d = Detect(bytes);
    QCOMPARE(d.code, code);
    QCOMPARE(int(d.category), category);
  }

  // Only the first 128 KB are looked at.
  void looksNoFurtherThanTheWindow() {
    QByteArray big(131072, 'a');
    // 131072 is 128 KB. The appended signature starts right at the window's end and is not seen,
    // while one starting at 131062 lies wholly inside.
    QCOMPARE(Detect(big + B("%PDF")).code, int(kUnsupported));
    big[131072 - 10] = '%';
    big.replace(131072 - 10, 4, "%PDF");
    QCOMPARE(Detect(big).code, int(kPdf));
  }

  void textsOfTheCodes() {
    QCOMPARE(Extension(kPng), QString(".png"));
    QCOMPARE(Description(kPng), QString("PNG Portable Network Graphic"));
    QCOMPARE(Extension(kZipSfx), QString(".exe"));
    QCOMPARE(Description(kZipSfx), QString("ZIP, SFX by PkWare Int."));
    QCOMPARE(Description(kArc), QString("ARC  by System Enhancement Associates, Inc."));
    // Codes 2 and 31 give no extension, code 0 gives the unsupported text, and -1 gives no
    // description.
    QCOMPARE(Extension(2), QString());
    QCOMPARE(Description(0), QString("Unsupported binary type"));
    QCOMPARE(Extension(31), QString());
    QCOMPARE(Description(-1), QString());
  }

  void headerDumpOfAnExecutable() {
    const QStringList lines = HeaderDump(PeFile(0x0002));
    QCOMPARE(lines.value(0), QString("# Dump of DOS file header"));
    QCOMPARE(lines.value(2), QString(43, '-'));
    // The magic number is the little-endian word of 'M' (0x4D) and 'Z' (0x5A), so 0x5A4D = 23117,
    // and labels are padded to 37 columns.
    QCOMPARE(lines.value(3), QString("Magic number:").leftJustified(37) + "23117");
    QCOMPARE(lines.value(5), QString("Pages in file:").leftJustified(37) + "3");
    QVERIFY(lines.contains(QString("File address of new exe header:").leftJustified(37) + "128"));
    QVERIFY(lines.contains("# Dump of PE file header"));
    QVERIFY(lines.contains("File is a executable program"));
    QVERIFY(lines.contains(QString("Machine:").leftJustified(37) + "Intel 386"));
    QVERIFY(lines.contains("# Dump of PE optional header"));
    QVERIFY(HeaderDump(PeFile(0x2002)).contains("File is a DLL"));
    // Bytes that do not start with MZ give a single line and nothing more.
    QCOMPARE(HeaderDump(B("not an exe")), QStringList{"Invalid DOS file header"});
    QByteArray noPe = PeFile(2);
    noPe[0x80] = 'X';
    QCOMPARE(HeaderDump(noPe).last(), QString("Invalid PE header"));
    // A header address beyond the value does not read past it.
    QByteArray cut = PeFile(2).left(100);
    QCOMPARE(HeaderDump(cut).last(), QString("Invalid PE header"));
  }

  void richTextAsPlainText() {
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}\\f0 Gr\\'fc\\'dfe\\par "
        "second \\u8364?line\\{b\\}}";
    QCOMPARE(RichTextToPlain(rtf), QString::fromUtf8("Grüße\nsecond €line{b}"));
  }

  void imageEnds() {
    // A JPEG counts as complete when it ends in FF D9, the same start without that does not, and
    // neither does a PNG with only its signature.
    QVERIFY(ImageComplete(kJpeg, B("\xFF\xD8\xFF\xE0....\xFF\xD9")));
    QVERIFY(!ImageComplete(kJpeg, B("\xFF\xD8\xFF\xE0......")));
    QVERIFY(!ImageComplete(kPng, B("\x89PNG\r\n\x1A\n....")));
  }

  void hexDumpLines() {
    const QString dump = HexDump(B("0123456789ABCDEF\x01\xFF", 18), 1024);
    QCOMPARE(dump.section('\n', 0, 0),
             QString("00000000  30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 46  0123456789ABCDEF"));
    // The two bytes past 16 start the second line at offset 0x10, and both unprintable bytes show
    // as dots.
    QVERIFY(dump.section('\n', 1, 1).startsWith("00000010  01 FF "));
    QVERIFY(dump.section('\n', 1, 1).endsWith(" .."));
    // The second argument caps the bytes shown: 40 bytes with a cap of 16 leave 24 unlisted.
    QVERIFY(HexDump(QByteArray(40, 'a'), 16).contains("24 more bytes not shown"));
  }
};

QTEST_APPLESS_MAIN(TstBlobContent)
#include "tst_blob_content.moc"
