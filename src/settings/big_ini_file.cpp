/*
 * Keeps an ini document as its list of lines, each holding its raw bytes plus the kind, name and
 * value Parse read from them, so Text writes back every unchanged line exactly as it came in.
 * Reads go through Index, a lazily built map from case-folded section name to the line numbers of
 * its headers and entries. Writes edit the line list directly. When lines are only appended, or
 * only change in place, a write updates the index itself. Otherwise it calls Invalidate, and the
 * next read rebuilds the index from the lines. Load and Parse reset both the lines and the index.
 */
#include "settings/big_ini_file.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <QSet>
#include <QStringDecoder>
#include <limits>

namespace {

// The index key of a name: names that match without regard to letter case fold alike.
QString Folded(const QString& name) { return name.toCaseFolded(); }

// A name or value must stay on its line, and a section name must not end its brackets.
QString OneLine(QString text) {
  // A CR or LF left in the text would split the line when Parse reads it back; a value "a\nb" is
  // stored as "a b".
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// Each line decodes on its own, so one line of Latin-1 bytes does not spoil its neighbours; a line
// that fails as UTF-8 is taken byte for byte as Latin-1.
QString DecodeLine(const QByteArray& raw) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(raw);
  return utf8.hasError() ? QString::fromLatin1(raw) : text;
}

// Headers are always written as UTF-8, whatever encoding the rest of the file was read in.
QByteArray HeaderLine(const QString& name) { return (QLatin1Char('[') + name + QLatin1Char(']')).toUtf8(); }

}  // namespace

// The lines are cleared before reading, so a failed load leaves an empty document; "No such file"
// is reported only for a missing file, otherwise the reader's own reason.
bool TBigIniFile::Load(const QString& file, QString* error, bool* missing) {
  m_lines.clear();
  Invalidate();
  if (missing) *missing = false;
  QByteArray text;
  QString why;
  const TFileOpen read = ReadRegularFile(file, &text, &why);
  if (read != TFileOpen::Opened) {
    if (missing) *missing = read == TFileOpen::Missing;
    if (error) *error = read == TFileOpen::Missing ? QStringLiteral("No such file") : why;
    return false;
  }
  Parse(text);
  return true;
}

void TBigIniFile::Parse(const QByteArray& text) {
  m_lines.clear();
  Invalidate();
  // Splitting on '\n' only keeps a CRLF line's '\r' in its raw bytes, so unchanged lines keep it
  // on save, while trimmed() below strips it from the parsed content.
  QList<QByteArray> raws = text.split('\n');
  // "a=1\n" splits into "a=1" and ""; dropping that empty tail stops Text from adding a blank
  // line, though a text without a final break gains one on output.
  if (!raws.isEmpty() && raws.last().isEmpty()) raws.removeLast();  // after the last line break
  bool first = true;
  for (const QByteArray& raw : raws) {
    TLine line;
    line.raw = raw;
    QString content = DecodeLine(raw);
    // Only the parsed content loses the byte order mark; the raw bytes keep it, so it is written
    // back.
    if (first && content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
    first = false;
    content = content.trimmed();
    if (content.isEmpty() || content.startsWith(QLatin1Char(';')) || content.startsWith(QLatin1Char('#'))) {
      line.kind = TKind::Other;
    } else if (content.startsWith(QLatin1Char('['))) {
      const qsizetype close = content.indexOf(QLatin1Char(']'));
      // A broken header: its lines must not land in the section above.
      line.kind = close < 0 ? TKind::BrokenHeader : TKind::Header;
      // The name is what lies between '[' and the first ']', trimmed, and anything after ']' is
      // ignored: "[ Main ] x" names section "Main".
      if (close >= 0) line.name = content.mid(1, close - 1).trimmed();
    } else {
      const qsizetype eq = content.indexOf(QLatin1Char('='));
      // A line starting with '=', one with no '=', or one whose key trims to nothing stays Other;
      // the split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
      const QString key = eq > 0 ? content.left(eq).trimmed() : QString();
      if (!key.isEmpty()) {
        line.kind = TKind::Entry;
        line.name = key;
        line.value = content.mid(eq + 1).trimmed();
      }
    }
    m_lines.append(line);
  }
}

QByteArray TBigIniFile::Text() const {
  QByteArray out;
  // Every line, the last included, ends with '\n'.
  for (const TLine& line : m_lines) out += line.raw + '\n';
  return out;
}

bool TBigIniFile::Save(const QString& file, QString* error) const { return WriteFileAtomically(file, Text(), error); }

TBigIniFile::TLine TBigIniFile::EntryLine(const QString& key, const QString& value) {
  TLine line;
  line.kind = TKind::Entry;
  line.name = key;
  line.value = value;
  // A new or rewritten entry gets no CR and no spaces around '=', whatever the file used.
  line.raw = (key + QLatin1Char('=') + value).toUtf8();
  return line;
}

// Example: lines "[A]", "x=1", "[a]", "X=2" give one section "a" with headers {0, 2}, entries "x"
// -> {1, 3} and lastLine 3.
const QHash<QString, TBigIniFile::TSection>& TBigIniFile::Index() const {
  if (m_indexed) return m_index;
  m_index.clear();
  m_sectionOrder.clear();
  QString current;  // folded name of the section the lines belong to
  bool inSection = false;
  for (int i = 0; i < m_lines.size(); ++i) {
    const TLine& line = m_lines[i];
    if (line.kind == TKind::Header) {
      current = Folded(line.name);
      inSection = true;
      // A repeated header adds its lines to the section already found rather than starting a new
      // one.
      if (!m_index.contains(current)) m_sectionOrder.append(current);
      TSection& section = m_index[current];
      section.headers.append(i);
      section.lastLine = i;
    } else if (line.kind == TKind::BrokenHeader) {
      // Entries after a broken header, like those before the first header, are left out of the
      // index until the next good header.
      inSection = false;
    } else if (line.kind == TKind::Entry && inSection) {
      TSection& section = m_index[current];
      const QString key = Folded(line.name);
      QList<int>& lines = section.entries[key];
      if (lines.isEmpty()) section.keyOrder.append(key);
      lines.append(i);
      section.lastLine = i;
    }
  }
  m_indexed = true;
  return m_index;
}

int TBigIniFile::FindEntry(const QString& section, const QString& key) const {
  const auto s = Index().constFind(Folded(section));
  // Index() runs before m_index is touched, so the comparison is against the built hash.
  if (s == m_index.cend()) return -1;
  const auto lines = s->entries.constFind(Folded(key));
  // Of repeated keys the first in the document wins.
  return lines == s->entries.cend() ? -1 : lines->first();
}

QStringList TBigIniFile::Sections() const {
  const QHash<QString, TSection>& index = Index();
  QStringList names;
  names.reserve(m_sectionOrder.size());
  for (const QString& folded : std::as_const(m_sectionOrder))
    names.append(m_lines[index.constFind(folded)->headers.first()].name);
  return names;
}

bool TBigIniFile::SectionExists(const QString& section) const { return Index().contains(Folded(section)); }

QStringList TBigIniFile::Keys(const QString& section) const {
  const auto s = Index().constFind(Folded(section));
  if (s == m_index.cend()) return {};
  QStringList keys;
  for (const QString& folded : s->keyOrder) keys.append(m_lines[s->entries.constFind(folded)->first()].name);
  return keys;
}

bool TBigIniFile::ValueExists(const QString& section, const QString& key) const {
  return Value(section, key).has_value();
}

std::optional<QString> TBigIniFile::Value(const QString& section, const QString& key) const {
  const int i = FindEntry(section, key);
  if (i < 0) return std::nullopt;
  return m_lines[i].value;
}

QString TBigIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
  return Value(section, key).value_or(fallback);
}

std::optional<qint64> TBigIniFile::ReadNumber(const QString& section, const QString& key, qint64 min,
                                              qint64 max) const {
  const std::optional<QString> text = Value(section, key);
  if (!text) return std::nullopt;
  bool ok = false;
  // Base 10 only: "0x10" or "1.5" fail and give nothing.
  const qint64 n = text->toLongLong(&ok);
  if (!ok || n < min || n > max) return std::nullopt;
  return n;
}

int TBigIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
  // The cast cannot truncate, since ReadNumber already held the value to the int range.
  return int(
      ReadNumber(section, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value_or(fallback));
}

bool TBigIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
  const std::optional<qint64> n =
      ReadNumber(section, key, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
  // "2" or "-1" read as true; "yes" gives the fallback.
  return n ? *n != 0 : fallback;
}

void TBigIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // A ']' would close the header early on reading back, so "a]b" is written as "a)b".
  const QString sectionName = OneLine(section).replace(QLatin1Char(']'), QLatin1Char(')')).trimmed();
  // Parse splits at the first '=', so a key "a=b" is written as "a_b".
  const QString keyName = OneLine(key).replace(QLatin1Char('='), QLatin1Char('_')).trimmed();
  const QString text = OneLine(value).trimmed();
  const QString sectionKey = Folded(sectionName);
  const QString entryKey = Folded(keyName);
  // The index must be current before the lookups and the in-place updates below.
  Index();
  const auto found = m_index.find(sectionKey);
  if (found == m_index.end()) {
    // A new section goes at the end: no line moves, so the index only grows.
    if (!m_lines.isEmpty()) m_lines.append(TLine{});  // a blank line between sections
    TLine header;
    header.kind = TKind::Header;
    header.name = sectionName;
    header.raw = HeaderLine(sectionName);
    m_lines.append(header);
    m_lines.append(EntryLine(keyName, text));
    TSection& added = m_index[sectionKey];
    m_sectionOrder.append(sectionKey);
    added.headers.append(int(m_lines.size()) - 2);
    added.entries[entryKey].append(int(m_lines.size()) - 1);
    added.keyOrder.append(entryKey);
    added.lastLine = int(m_lines.size()) - 1;
    return;
  }
  TSection& sec = found.value();
  // The section takes the spelling given on every header of its name.
  for (int i : std::as_const(sec.headers)) {
    TLine& line = m_lines[i];
    if (line.name != sectionName) {
      line.name = sectionName;
      line.raw = HeaderLine(sectionName);
    }
  }
  const auto lines = sec.entries.find(entryKey);
  if (lines != sec.entries.end()) {
    // A copy, since removing lines and invalidating may discard the index it came from.
    const QList<int> matches = lines.value();
    TLine& line = m_lines[matches.first()];
    // An unchanged line stays byte for byte as it was.
    if (line.name != keyName || line.value != text) line = EntryLine(keyName, text);
    if (matches.size() > 1) {
      for (qsizetype k = matches.size() - 1; k >= 1; --k) m_lines.removeAt(matches[k]);
      Invalidate();
    }
    return;
  }
  // A new key goes after the section's last entry or header.
  const int at = sec.lastLine + 1;
  m_lines.insert(at, EntryLine(keyName, text));
  // Only when the key lands at the very end has no other line moved; an insert further up shifts
  // later lines, so the index must be rebuilt.
  if (at == m_lines.size() - 1) {
    sec.entries[entryKey].append(at);
    sec.keyOrder.append(entryKey);
    sec.lastLine = at;
  } else {
    Invalidate();
  }
}

void TBigIniFile::WriteInteger(const QString& section, const QString& key, qint64 value) {
  WriteString(section, key, QString::number(value));
}

void TBigIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TBigIniFile::DeleteKey(const QString& section, const QString& key) {
  const auto s = Index().constFind(Folded(section));
  if (s == m_index.cend()) return;
  const auto lines = s->entries.constFind(Folded(key));
  if (lines == s->entries.cend()) return;
  const QList<int> matches = *lines;
  // Every occurrence of the key goes, back to front for the same reason as above; comment lines
  // around it stay.
  for (qsizetype k = matches.size() - 1; k >= 0; --k) m_lines.removeAt(matches[k]);
  Invalidate();
}

void TBigIniFile::EraseSection(const QString& section) { EraseSections({section}); }

void TBigIniFile::EraseSections(const QStringList& sections) {
  QSet<QString> names;
  for (const QString& section : sections) names.insert(Folded(section));
  // Every block headed by one of the names goes, with the comments inside it.
  QList<TLine> kept;
  kept.reserve(m_lines.size());
  bool erasing = false;
  for (const TLine& line : std::as_const(m_lines)) {
    // The erasing state changes only at a header; a broken header ends it, so it and the lines
    // after it are kept, as are lines before the first header.
    if (line.kind == TKind::Header || line.kind == TKind::BrokenHeader)
      erasing = line.kind == TKind::Header && names.contains(Folded(line.name));
    if (!erasing) kept.append(line);
  }
  m_lines = kept;
  Invalidate();
}
