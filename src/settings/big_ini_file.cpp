#include "settings/big_ini_file.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <QSet>
#include <QStringDecoder>
#include <limits>

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A name or value must stay on its line, and a section name must not end its brackets.
QString OneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

QString DecodeLine(const QByteArray& raw) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(raw);
  return utf8.hasError() ? QString::fromLatin1(raw) : text;
}

QByteArray HeaderLine(const QString& name) { return (QLatin1Char('[') + name + QLatin1Char(']')).toUtf8(); }

}  // namespace

bool TBigIniFile::Load(const QString& file, QString* error, bool* missing) {
  m_lines.clear();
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
  QList<QByteArray> raws = text.split('\n');
  if (!raws.isEmpty() && raws.last().isEmpty()) raws.removeLast();  // after the last line break
  bool first = true;
  for (const QByteArray& raw : raws) {
    TLine line;
    line.raw = raw;
    QString content = DecodeLine(raw);
    if (first && content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
    first = false;
    content = content.trimmed();
    if (content.isEmpty() || content.startsWith(QLatin1Char(';')) || content.startsWith(QLatin1Char('#'))) {
      line.kind = TKind::Other;
    } else if (content.startsWith(QLatin1Char('['))) {
      const qsizetype close = content.indexOf(QLatin1Char(']'));
      // A broken header: its lines must not land in the section above.
      line.kind = close < 0 ? TKind::BrokenHeader : TKind::Header;
      if (close >= 0) line.name = content.mid(1, close - 1).trimmed();
    } else {
      const qsizetype eq = content.indexOf(QLatin1Char('='));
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
  for (const TLine& line : m_lines) out += line.raw + '\n';
  return out;
}

bool TBigIniFile::Save(const QString& file, QString* error) const {
  return WriteFileAtomically(file, Text(), error);
}

template <typename Visit>
void TBigIniFile::ForEachEntry(Visit visit) const {
  const QString* section = nullptr;
  for (int i = 0; i < m_lines.size(); ++i) {
    const TLine& line = m_lines[i];
    if (line.kind == TKind::Header) section = &line.name;
    else if (line.kind == TKind::BrokenHeader) section = nullptr;
    else if (line.kind == TKind::Entry && section && !visit(i, *section)) return;
  }
}

int TBigIniFile::FindEntry(const QString& section, const QString& key) const {
  int found = -1;
  ForEachEntry([&](int i, const QString& name) {
    if (SameName(name, section) && SameName(m_lines[i].name, key)) {
      found = i;
      return false;
    }
    return true;
  });
  return found;
}

QStringList TBigIniFile::Sections() const {
  QStringList names;
  QSet<QString> seen;
  for (const TLine& line : m_lines)
    if (line.kind == TKind::Header && !seen.contains(line.name.toLower())) {
      seen.insert(line.name.toLower());
      names.append(line.name);
    }
  return names;
}

bool TBigIniFile::SectionExists(const QString& section) const {
  for (const TLine& line : m_lines)
    if (line.kind == TKind::Header && SameName(line.name, section)) return true;
  return false;
}

QStringList TBigIniFile::Keys(const QString& section) const {
  QStringList keys;
  QSet<QString> seen;
  ForEachEntry([&](int i, const QString& name) {
    const QString& key = m_lines[i].name;
    if (SameName(name, section) && !seen.contains(key.toLower())) {
      seen.insert(key.toLower());
      keys.append(key);
    }
    return true;
  });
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
  const qint64 n = text->toLongLong(&ok);
  if (!ok || n < min || n > max) return std::nullopt;
  return n;
}

int TBigIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
  return int(ReadNumber(section, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                 .value_or(fallback));
}

bool TBigIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
  const std::optional<qint64> n =
      ReadNumber(section, key, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
  return n ? *n != 0 : fallback;
}

void TBigIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString sectionName = OneLine(section).replace(QLatin1Char(']'), QLatin1Char(')')).trimmed();
  const QString keyName = OneLine(key).replace(QLatin1Char('='), QLatin1Char('_')).trimmed();
  const QString text = OneLine(value).trimmed();
  // The section takes the spelling given on every header of its name.
  int lastOfSection = -1;  // where a new key goes: after the section's last entry or header
  for (int i = 0; i < m_lines.size(); ++i) {
    TLine& line = m_lines[i];
    if (line.kind == TKind::Header && SameName(line.name, sectionName)) {
      if (line.name != sectionName) {
        line.name = sectionName;
        line.raw = HeaderLine(sectionName);
      }
      lastOfSection = i;
    }
  }
  QList<int> matches;
  ForEachEntry([&](int i, const QString& name) {
    if (SameName(name, sectionName)) {
      lastOfSection = i;
      if (SameName(m_lines[i].name, keyName)) matches.append(i);
    }
    return true;
  });
  if (!matches.isEmpty()) {
    TLine& line = m_lines[matches.first()];
    // An unchanged line stays byte for byte as it was.
    if (line.name != keyName || line.value != text) {
      line.name = keyName;
      line.value = text;
      line.raw = (keyName + QLatin1Char('=') + text).toUtf8();
    }
    for (qsizetype k = matches.size() - 1; k >= 1; --k) m_lines.removeAt(matches[k]);
    return;
  }
  TLine entry;
  entry.kind = TKind::Entry;
  entry.name = keyName;
  entry.value = text;
  entry.raw = (keyName + QLatin1Char('=') + text).toUtf8();
  if (lastOfSection >= 0) {
    m_lines.insert(lastOfSection + 1, entry);
    return;
  }
  if (!m_lines.isEmpty()) m_lines.append(TLine{});  // a blank line between sections
  TLine header;
  header.kind = TKind::Header;
  header.name = sectionName;
  header.raw = HeaderLine(sectionName);
  m_lines.append(header);
  m_lines.append(entry);
}

void TBigIniFile::WriteInteger(const QString& section, const QString& key, qint64 value) {
  WriteString(section, key, QString::number(value));
}

void TBigIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TBigIniFile::DeleteKey(const QString& section, const QString& key) {
  QList<int> matches;
  ForEachEntry([&](int i, const QString& name) {
    if (SameName(name, section) && SameName(m_lines[i].name, key)) matches.append(i);
    return true;
  });
  for (qsizetype k = matches.size() - 1; k >= 0; --k) m_lines.removeAt(matches[k]);
}

void TBigIniFile::EraseSection(const QString& section) {
  // Every block headed by the name goes, with the comments inside it.
  QList<TLine> kept;
  bool erasing = false;
  for (const TLine& line : m_lines) {
    if (line.kind == TKind::Header || line.kind == TKind::BrokenHeader)
      erasing = line.kind == TKind::Header && SameName(line.name, section);
    if (!erasing) kept.append(line);
  }
  m_lines = kept;
}
