#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The SQL history: the editor texts that ran successfully, oldest first, kept in
// history_sql.dat (one entry per line, every line break written as "~~"; the file is
// private to the user and replaced in one step on every change). The position is the
// entry the history box shows. Texts that may hold a password are never kept, as the
// mysql client does, so account passwords stay out of the file.
//
// Entries are kept as the bytes the file holds: each line is decoded on its own (UTF-8,
// else Latin-1) for showing, and written back unchanged, so one odd line never costs
// the others. Several running programs share the file: every write re-reads it under a
// lock beside it and adds this run's new entries to what is there. Owned by
// TSqlHistoryCommands; Qt Core only.
class TSqlHistory final {
 public:
  enum class TAddResult { Added, Duplicate, Private, TooLong };
  // An addition keeps the newest kKeep entries and appends the new one.
  static constexpr int kKeep = 50;
  // The longest entry kept, in bytes of the file. A longer text is not added (a cut
  // statement run again from the history would do something else); a longer line in
  // the file is passed over without being held in memory.
  static constexpr qsizetype kMaxEntryBytes = 64 * 1024;

  explicit TSqlHistory(const QString& fileName);

  // Reads the file. A missing file is an empty history. A file that exists but cannot
  // be read (or is no regular file) also gives an empty history, and is then never
  // overwritten in this run (saving reports it instead), so its entries are not lost.
  // Position: the last entry.
  bool Load(QString* error);
  // False (with *error) when the file exists but cannot be read: a check at start, so
  // the user hears of it before a statement would add to the history.
  static bool FileReadable(const QString& fileName, QString* error);

  // Adds an editor text. *saveError is set when the file could not be written; the entry
  // stays in the list for the run and is written with the next successful save.
  TAddResult Add(const QString& editorText, QString* saveError);
  // Empties the list and the file.
  bool Clear(QString* saveError);

  const QStringList& Entries() const { return m_entries; }
  int Count() const { return int(m_entries.size()); }
  int Position() const { return m_position; }
  bool CanPrevious() const { return m_position > 0; }
  bool CanNext() const { return m_position < Count() - 1; }
  // Moves the position; false (and no move) when there is nowhere to go.
  bool Previous();
  bool Next();
  bool SetPosition(int index);
  // The entry at the position, as editor text; empty for an empty history.
  QString CurrentText() const;

  // "~~" for every line break (CR LF, CR or LF) and back; a "~~" the user typed comes
  // back as a line break too.
  static QString Encode(const QString& editorText);
  static QString Decode(const QString& entry);
  static bool IsPrivate(const QString& text);
  // The history box's line for an entry: "n. " (at least four characters), the text on
  // one line with " ¶ " for line breaks and runs of blanks made one.
  static QString DisplayLine(int index, const QString& entry);

 private:
  // Writes the file: what it holds now plus this run's entries not yet written, or
  // nothing at all (clear).
  bool Save(bool clear, QString* error);
  void SetRaw(const QList<QByteArray>& raw);

  QString m_fileName;
  QList<QByteArray> m_raw;      // the entries as the file holds them
  QStringList m_entries;        // the same, decoded
  QList<QByteArray> m_unsaved;  // added in this run, not yet in the file
  int m_position = 0;
  bool m_fileUnreadable = false;
};
