#include "settings/big_ini_file.h"

#include "platform/atomic_file.h"

#include <QFile>
#include <limits>

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A name or value must stay on its line, and a section name must not end its brackets.
QString OneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace

bool TBigIniFile::Load(const QString& file, QString* error) {
  m_sections.clear();
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  const QByteArray text = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    return false;
  }
  Parse(text);
  return true;
}

void TBigIniFile::Parse(const QByteArray& text) {
  m_sections.clear();
  QString content = QString::fromUtf8(text);
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
  int current = -1;  // lines before the first section header belong to nothing
  const QStringList lines = content.split(QLatin1Char('\n'));
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      const int close = line.indexOf(QLatin1Char(']'));
      if (close < 0) {
        current = -1;  // a broken header: its lines must not land in the section above
        continue;
      }
      const QString name = line.mid(1, close - 1).trimmed();
      current = FindSection(name);
      if (current < 0) {
        m_sections.append({name, {}});
        current = int(m_sections.size()) - 1;
      }
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    if (current < 0 || eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty()) continue;
    TSection& section = m_sections[current];
    // Like the desktop's ini reader, the first of two equal keys wins.
    if (FindEntry(section, key) < 0) section.entries.append({key, line.mid(eq + 1).trimmed()});
  }
}

QByteArray TBigIniFile::Text() const {
  QString out;
  for (const TSection& section : m_sections) {
    if (!out.isEmpty()) out += QLatin1Char('\n');
    out += QLatin1Char('[') + section.name + QStringLiteral("]\n");
    for (const TEntry& e : section.entries) out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
  }
  return out.toUtf8();
}

bool TBigIniFile::Save(const QString& file, QString* error) const {
  return WriteFileAtomically(file, Text(), error);
}

QStringList TBigIniFile::Sections() const {
  QStringList names;
  for (const TSection& s : m_sections) names.append(s.name);
  return names;
}

bool TBigIniFile::SectionExists(const QString& section) const { return FindSection(section) >= 0; }

QStringList TBigIniFile::Keys(const QString& section) const {
  QStringList keys;
  const int i = FindSection(section);
  if (i >= 0)
    for (const TEntry& e : m_sections[i].entries) keys.append(e.key);
  return keys;
}

bool TBigIniFile::ValueExists(const QString& section, const QString& key) const {
  return Value(section, key).has_value();
}

std::optional<QString> TBigIniFile::Value(const QString& section, const QString& key) const {
  const int i = FindSection(section);
  if (i < 0) return std::nullopt;
  const int k = FindEntry(m_sections[i], key);
  if (k < 0) return std::nullopt;
  return m_sections[i].entries[k].value;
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
  int i = FindSection(sectionName);
  if (i < 0) {
    m_sections.append({sectionName, {}});
    i = int(m_sections.size()) - 1;
  }
  TSection& s = m_sections[i];
  s.name = sectionName;
  const int k = FindEntry(s, keyName);
  if (k < 0)
    s.entries.append({keyName, text});
  else
    s.entries[k] = {keyName, text};
}

void TBigIniFile::WriteInteger(const QString& section, const QString& key, qint64 value) {
  WriteString(section, key, QString::number(value));
}

void TBigIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TBigIniFile::DeleteKey(const QString& section, const QString& key) {
  const int i = FindSection(section);
  if (i < 0) return;
  const int k = FindEntry(m_sections[i], key);
  if (k >= 0) m_sections[i].entries.removeAt(k);
}

void TBigIniFile::EraseSection(const QString& section) {
  const int i = FindSection(section);
  if (i >= 0) m_sections.removeAt(i);
}

int TBigIniFile::FindSection(const QString& section) const {
  for (int i = 0; i < m_sections.size(); ++i)
    if (SameName(m_sections[i].name, section)) return i;
  return -1;
}

int TBigIniFile::FindEntry(const TSection& section, const QString& key) {
  for (int i = 0; i < section.entries.size(); ++i)
    if (SameName(section.entries[i].key, key)) return i;
  return -1;
}
