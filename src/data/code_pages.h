#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

// The data sheet's code-page conversion: text stored in one of nine single-byte code
// pages, shown as if it were in another. Bytes below 128 stay; a byte b of 128 and up
// becomes ToPage[to][ToCommon[from][b]], where ToCommon takes a page's byte to the byte
// of the same character in the common page of its script (Windows-1251 for the Cyrillic
// pages, Windows-1250 for the Central European, Windows-1253 for the Greek) and ToPage
// takes it back into a page; positions without a counterpart keep their value. Pages of
// different scripts may be chosen together.
//
// On text the connection decoded, a character counts as the stored byte it was read
// from (the server's latin1, which is Windows-1252: U+00A0..U+00FF, the Windows-1252
// signs of 0x80..0x9F); the converted byte is shown as the character it is in the page
// shown. Characters that cannot have come from one byte are real text and stay.
namespace CodePages {

constexpr int kPageCount = 9;

// "Windows 1251", "KOI8-R", "ISO-8859-2", "ISO-8859-5", "ISO-8859-7", "DOS 866",
// "Mac Central European", "Mac Cyrillic", "Mac Greek": the numbers of the settings.
const QStringList& Names();

// The byte rule (pages outside 0..8 leave the bytes as they are).
QByteArray Convert(const QByteArray& bytes, int from, int to);
// The character a byte is in a page (U+FFFD where the page has none).
QChar CharOf(int page, unsigned char byte);

// Stored text (page from) as shown in page to; and the way back, for what the user
// typed. The way back of a character the page shown does not hold leaves it as it is.
QString ToShown(const QString& stored, int from, int to);
QString ToStored(const QString& shown, int from, int to);

// The conversion of the settings "DefaultEncodingFrom" (0 none, else page + 1) and
// "DefaultEncodingTo" (a page): false when there is none.
struct TConversion {
  int from = -1;
  int to = 0;
  bool On() const { return from >= 0 && from < kPageCount && to >= 0 && to < kPageCount; }
  static TConversion FromSettings(int encodingFrom, int encodingTo) { return {encodingFrom - 1, encodingTo}; }
};

// The font of the data window's grid, record form and text view for the setting
// "PresentationCharSet" (a Windows font character-set number, 204 Cyrillic, 161 Greek
// ...): the base font when its family draws that script, else the same font in the
// first family that does. 0, 1, numbers of no script and scripts no installed family
// draws leave the base font.
QFont PresentationFont(const QFont& base, int charSet);

}  // namespace CodePages
