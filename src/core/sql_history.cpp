#include "core/sql_history.h"

#include "platform/atomic_file.h"

#include <QFile>
#include <QRegularExpression>

#include "core/sql_text_file.h"

namespace {

const QString kLineBreakMark = QStringLiteral("~~");
constexpr int kDisplayLength = 400;  // a history line is not a place for a 10 MB text

}  // namespace

TSqlHistory::TSqlHistory(const QString& fileName) : m_fileName(fileName) {}

bool TSqlHistory::Load(QString* error) {
  m_entries.clear();
  m_position = 0;
  m_fileUnreadable = false;
  QFile file(m_fileName);
  if (!file.exists()) return true;
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    m_fileUnreadable = true;
    if (error) *error = QStringLiteral("Cannot read the SQL history %1: %2").arg(m_fileName, file.errorString());
    return false;
  }
  QStringList lines = DecodeSqlText(bytes, nullptr).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // after the last line break
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  m_entries = lines;
  m_position = std::max(0, Count() - 1);
  return true;
}

TSqlHistory::TAddResult TSqlHistory::Add(const QString& editorText, QString* saveError) {
  if (saveError) saveError->clear();
  if (IsPrivate(editorText)) return TAddResult::Private;
  const QString entry = Encode(editorText);
  for (const QString& e : m_entries)
    if (e.compare(entry, Qt::CaseInsensitive) == 0) return TAddResult::Duplicate;
  if (Count() >= kKeep) m_entries.erase(m_entries.begin(), m_entries.begin() + (Count() - kKeep));
  m_entries << entry;
  // The position index stays; it never points past the end because the list only grows
  // back to at least its old size.
  m_position = std::min(m_position, Count() - 1);
  Save(saveError);
  return TAddResult::Added;
}

bool TSqlHistory::Clear(QString* saveError) {
  m_entries.clear();
  m_position = 0;
  return Save(saveError);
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

QString TSqlHistory::CurrentText() const {
  return m_position < Count() ? Decode(m_entries.at(m_position)) : QString();
}

QString TSqlHistory::Encode(const QString& editorText) {
  QString entry = editorText;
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

bool TSqlHistory::IsPrivate(const QString& text) {
  return text.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive);
}

QString TSqlHistory::DisplayLine(int index, const QString& entry) {
  QString number = QString::number(index + 1) + QStringLiteral(". ");
  if (number.size() < 4) number += QLatin1Char(' ');
  QString text = entry.left(kDisplayLength);
  text.replace(kLineBreakMark, QStringLiteral(" \u00B6 "));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  text.replace(blanks, QStringLiteral(" "));
  return number + text;
}

bool TSqlHistory::Save(QString* error) const {
  if (m_fileUnreadable) {
    if (error)
      *error = QStringLiteral("The SQL history %1 could not be read at start; it is left as it is.").arg(m_fileName);
    return false;
  }
  QByteArray bytes;
  for (const QString& e : m_entries) bytes += e.toUtf8() + '\n';
  // The history holds the user's statements: only the user may read it. Set on the new
  // file before it replaces the old one, so it is never readable by others.
  TAtomicWriteOptions options;
  options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  QString why;
  if (WriteFileAtomically(m_fileName, bytes, &why, options)) return true;
  if (error) *error = QStringLiteral("Cannot write the SQL history %1: %2").arg(m_fileName, why);
  return false;
}
