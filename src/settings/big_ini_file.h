#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// An ini document held in memory: sections of "key=value" lines. Section and key names
// match without regard to letter case (QSettings matches them exactly on Linux, which
// would lose values a user or an older version wrote in another case). The document is
// the file's lines: comments, blank lines, lines before the first section, repeated
// keys and bytes that are not UTF-8 come back exactly as read unless a write changes
// that very line. Reading takes the first of equal keys; writing a key gives it the
// spelling given, its value on its first line, and drops its repeats. Saving goes
// through a temporary file that replaces the old one only when complete. Owned by
// whoever reads or writes a file; the settings store keeps the one it loaded.
class TBigIniFile {
 public:
  // Reads the file. A missing or unreadable file (or no regular file) gives an empty
  // document and false; *missing tells the two apart.
  bool Load(const QString& file, QString* error = nullptr, bool* missing = nullptr);
  // Replaces the content with the parsed text (each line UTF-8, else Latin-1; optional
  // byte order mark).
  void Parse(const QByteArray& text);
  QByteArray Text() const;
  // Writes the document atomically: on any failure the old file stays as it was.
  bool Save(const QString& file, QString* error = nullptr) const;

  QStringList Sections() const;
  bool SectionExists(const QString& section) const;
  QStringList Keys(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  // The value, or nothing when the key is missing.
  std::optional<QString> Value(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& fallback = QString()) const;
  // A decimal integer in [min, max]; anything else (missing, not a number, out of range)
  // gives nothing.
  std::optional<qint64> ReadNumber(const QString& section, const QString& key, qint64 min, qint64 max) const;
  int ReadInteger(const QString& section, const QString& key, int fallback) const;
  // Stored as an integer; any integer other than 0 is true.
  bool ReadBool(const QString& section, const QString& key, bool fallback) const;

  // Line breaks in a value would end it early; they are written as blanks.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, qint64 value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void DeleteKey(const QString& section, const QString& key);
  void EraseSection(const QString& section);
  // Erases every named section in one pass (erasing them one by one reads the whole
  // document once per section).
  void EraseSections(const QStringList& sections);
  void Clear() {
    m_lines.clear();
    m_indexed = false;
  }

 private:
  enum class TKind { Other, Header, BrokenHeader, Entry };
  struct TLine {
    QByteArray raw;  // as in the file, without its line break
    TKind kind = TKind::Other;
    QString name;  // the section of a header, the key of an entry
    QString value;
  };
  static TLine EntryLine(const QString& key, const QString& value);
  int FindEntry(const QString& section, const QString& key) const;

  // Where each section's lines are, so that a read does not walk the document: files
  // with tens of thousands of sections are read value by value at start-up. Keys are
  // case-folded names. A line before any section or after a broken header belongs to no
  // section. Rebuilt on the next read after a change that moves lines.
  struct TSection {
    QList<int> headers;
    QHash<QString, QList<int>> entries;  // the lines of each key, in document order
    QStringList keyOrder;                // case-folded keys in order of first appearance
    int lastLine = -1;                   // the last header or entry: where a new key goes
  };
  const QHash<QString, TSection>& Index() const;
  void Invalidate() { m_indexed = false; }

  QList<TLine> m_lines;
  mutable QHash<QString, TSection> m_index;
  mutable QStringList m_sectionOrder;  // case-folded section names in order of first header
  mutable bool m_indexed = false;
};
