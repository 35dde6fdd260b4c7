/*
 * Keeps a capped history of editor texts in a file with one entry per line. Entries are held as
 * the file's raw bytes, with a decoded copy beside them for showing. Load reads the newest entries
 * and puts the position on the last one. Add encodes line breaks, refuses private, overlong and
 * duplicate texts, appends the entry and records it as unsaved. Save takes a lock file, reads the
 * file again, merges in the unsaved entries, replaces the file in one step and adopts the merged
 * list. Every list change goes through SetRaw, which keeps m_raw and m_entries index for index.
 */
#include "core/sql_history.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <QLockFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

#include "core/password_mask.h"

namespace {

// Stands in for each line break, so one entry fits on one file line; Decode turns it back into
// "\n".
const QString kLineBreakMark = QStringLiteral("~~");
constexpr int kDisplayLength = 400;  // a history line is not a place for a 10 MB text
constexpr int kLockWaitMs = 5000;
constexpr qint64 kReadChunk = 64 * 1024;

// A missing file is an empty history that may be written; an unreadable one must never be
// overwritten, so the two outcomes are kept apart.
enum class TRead { Read, Missing, Unreadable };

// The file's entries, newest kKeep + 1 at most (all a file written here holds); lines
// longer than kMaxEntryBytes are passed over as they stream by.
TRead ReadEntries(const QString& fileName, QList<QByteArray>* entries, QString* error) {
  entries->clear();
  QFile file;
  QString why;
  const TFileOpen opened = OpenRegularFile(fileName, &file, &why);
  if (opened == TFileOpen::Missing) return TRead::Missing;
  if (opened == TFileOpen::Failed) {
    if (error) *error = QStringLiteral("Cannot read the SQL history %1: %2").arg(fileName, why);
    return TRead::Unreadable;
  }
  QByteArray line;
  bool overlong = false;
  // Strips a CR and appends the line unless it is being skipped, then drops the oldest once more
  // than kKeep + 1 are held: a 200-line file leaves its last 51 lines, whatever its size.
  auto endLine = [&] {
    if (line.endsWith('\r')) line.chop(1);
    if (!overlong) {
      entries->append(line);
      if (entries->size() > TSqlHistory::kKeep + 1) entries->removeFirst();
    }
    line.clear();
    overlong = false;
  };
  for (;;) {
    const QByteArray chunk = file.read(kReadChunk);
    if (chunk.isEmpty()) break;
    qsizetype start = 0;
    while (start < chunk.size()) {
      const qsizetype end = chunk.indexOf('\n', start);
      const qsizetype stop = end < 0 ? chunk.size() : end;
      if (!overlong) {
        line.append(chunk.constData() + start, stop - start);
        // One byte of slack for the CR of a CR LF line.
        if (line.size() > TSqlHistory::kMaxEntryBytes + 1) {
          // From here on, the bytes up to the next LF are dropped. endLine then resets the flag
          // without appending, so a 70,000-byte line vanishes and the lines around it stay.
          overlong = true;
          line.clear();
        }
      }
      if (end < 0) break;
      endLine();
      start = end + 1;
    }
  }
  // A read error partway through clears what was gathered, so the file counts as unreadable rather
  // than as a shorter history.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("Cannot read the SQL history %1: %2").arg(fileName, file.errorString());
    entries->clear();
    return TRead::Unreadable;
  }
  if (!line.isEmpty() || overlong) endLine();  // a last line without its line break
  return TRead::Read;
}

// Each line is decoded on its own: any invalid UTF-8 sequence makes that line fall back to
// Latin-1, which never fails.
QString DecodeEntry(const QByteArray& raw) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(raw);
  return utf8.hasError() ? QString::fromLatin1(raw) : text;
}

// Two entries are the same when their bytes match or their decoded texts differ only in case, so
// "select 1" and "SELECT 1" are one entry.
bool Contains(const QList<QByteArray>& raw, const QByteArray& entry) {
  const QString text = DecodeEntry(entry);
  for (const QByteArray& e : raw)
    if (e == entry || DecodeEntry(e).compare(text, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Trims from the front down to kKeep, then appends, so the list holds at most kKeep + 1. Example:
// 51 entries lose their oldest, and the new one makes 51 again.
void AppendKeeping(QList<QByteArray>* raw, const QByteArray& entry) {
  if (raw->size() >= TSqlHistory::kKeep) raw->erase(raw->begin(), raw->begin() + (raw->size() - TSqlHistory::kKeep));
  raw->append(entry);
}

}  // namespace

TSqlHistory::TSqlHistory(const QString& fileName) : m_fileName(fileName) {}

bool TSqlHistory::Load(QString* error) {
  m_position = 0;
  m_fileUnreadable = false;
  m_unsaved.clear();
  QList<QByteArray> raw;
  // An unreadable file still yields an empty list, but the flag makes every later Save refuse to
  // write.
  if (ReadEntries(m_fileName, &raw, error) == TRead::Unreadable) m_fileUnreadable = true;
  SetRaw(raw);
  m_position = std::max(0, Count() - 1);
  return !m_fileUnreadable;
}

bool TSqlHistory::FileReadable(const QString& fileName, QString* error) {
  QList<QByteArray> raw;
  return ReadEntries(fileName, &raw, error) != TRead::Unreadable;
}

void TSqlHistory::SetRaw(const QList<QByteArray>& raw) {
  m_raw = raw;
  m_entries.clear();
  m_entries.reserve(raw.size());
  for (const QByteArray& e : raw) m_entries << DecodeEntry(e);
}

TSqlHistory::TAddResult TSqlHistory::Add(const QString& editorText, QString* saveError) {
  if (saveError) saveError->clear();
  if (IsPrivate(editorText)) return TAddResult::Private;
  // Each UTF-16 unit takes at least one UTF-8 byte, and Encode never shortens a text, so a text
  // with more characters than the byte limit is surely too long.
  if (editorText.size() > kMaxEntryBytes) return TAddResult::TooLong;  // cheap before encoding
  const QByteArray entry = Encode(editorText).toUtf8();
  if (entry.size() > kMaxEntryBytes) return TAddResult::TooLong;
  if (Contains(m_raw, entry)) return TAddResult::Duplicate;
  QList<QByteArray> raw = m_raw;
  AppendKeeping(&raw, entry);
  SetRaw(raw);
  // The entry stays in m_unsaved until a save succeeds, so a failed write is tried again on the
  // next Add.
  m_unsaved << entry;
  // The position index stays; it never points past the end because the list only grows
  // back to at least its old size.
  m_position = std::min(m_position, Count() - 1);
  Save(false, saveError);
  return TAddResult::Added;
}

bool TSqlHistory::Clear(QString* saveError) {
  // Saving with clear writes an empty file without reading it first, so entries written by other
  // running instances go as well.
  SetRaw({});
  m_unsaved.clear();
  m_position = 0;
  return Save(true, saveError);
}

bool TSqlHistory::Previous() {
  if (!CanPrevious()) return false;
  --m_position;
  return true;
}

bool TSqlHistory::Next() {
  if (!CanNext()) return false;
  ++m_position;
  return true;
}

bool TSqlHistory::SetPosition(int index) {
  if (index < 0 || index >= Count()) return false;
  m_position = index;
  return true;
}

QString TSqlHistory::CurrentText() const { return m_position < Count() ? Decode(m_entries.at(m_position)) : QString(); }

QString TSqlHistory::Encode(const QString& editorText) {
  QString entry = editorText;
  // CR LF is replaced first, so "a\r\nb" becomes "a~~b" and not "a~~~~b".
  entry.replace(QStringLiteral("\r\n"), kLineBreakMark);
  entry.replace(QLatin1Char('\r'), kLineBreakMark);
  entry.replace(QLatin1Char('\n'), kLineBreakMark);
  return entry;
}

QString TSqlHistory::Decode(const QString& entry) {
  QString text = entry;
  text.replace(kLineBreakMark, QStringLiteral("\n"));
  return text;
}

bool TSqlHistory::IsPrivate(const QString& text) { return MayHoldPassword(text); }

QString TSqlHistory::DisplayLine(int index, const QString& entry) {
  QString number = QString::number(index + 1) + QStringLiteral(". ");
  // Pads short numbers to four characters: "1. " gains a space, while "10. " is already four long.
  if (number.size() < 4) number += QLatin1Char(' ');
  QString text = entry.left(kDisplayLength);
  text.replace(kLineBreakMark, QStringLiteral(" \u00B6 "));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  text.replace(blanks, QStringLiteral(" "));
  return number + text;
}

bool TSqlHistory::Save(bool clear, QString* error) {
  if (m_fileUnreadable) {
    if (error)
      *error = QStringLiteral("The SQL history %1 could not be read at start; it is left as it is.").arg(m_fileName);
    return false;
  }
  // Another running instance may have written since this one read: the lock keeps the
  // read and the replacement together, so neither run's entries are lost.
  QLockFile lock(m_fileName + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) {
    if (error)
      *error = lock.error() == QLockFile::LockFailedError
                   ? QStringLiteral("Cannot write the SQL history %1: another program holds its lock").arg(m_fileName)
                   : QStringLiteral("Cannot write the SQL history %1: its lock file cannot be made").arg(m_fileName);
    return false;
  }
  QList<QByteArray> merged;
  if (!clear) {
    QString why;
    // Reading again under the lock picks up entries other instances wrote. If the file turns
    // unreadable, nothing is written and m_unsaved is kept.
    if (ReadEntries(m_fileName, &merged, &why) == TRead::Unreadable) {
      if (error) *error = why + QStringLiteral("; it is left as it is.");
      return false;
    }
    for (const QByteArray& entry : m_unsaved)
      if (!Contains(merged, entry)) AppendKeeping(&merged, entry);
  }
  QByteArray bytes;
  for (const QByteArray& e : merged) bytes += e + '\n';
  // The history holds the user's statements: only the user may read it. Set on the new
  // file before it replaces the old one, so it is never readable by others.
  TAtomicWriteOptions options;
  options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  QString why;
  if (!WriteFileAtomically(m_fileName, bytes, &why, options)) {
    if (error) *error = QStringLiteral("Cannot write the SQL history %1: %2").arg(m_fileName, why);
    return false;
  }
  // The merged file becomes this run's list, so entries from other runs show up here. The position
  // is clamped because the list may have changed size.
  m_unsaved.clear();
  SetRaw(merged);
  m_position = std::clamp(m_position, 0, std::max(0, Count() - 1));
  return true;
}
