/*
 * Reads and writes the user toolbars as a tree of text lines, indented one tab per level.
 * ParseUserToolbars walks the lines, tracking the toolbar being filled and whether the last
 * level-one node was the buttons list, and skips what does not fit. FormatUserToolbars writes that
 * same shape. LoadUserToolbars decodes the file as UTF-8. SaveUserToolbars refuses to replace a
 * file that exists but cannot be read, then writes atomically.
 */
#include "settings/user_toolbars.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QSet>

#include "platform/data_folders.h"

namespace {

const QString kPrefix = QStringLiteral("Toolbar");
const QString kState = QStringLiteral("STATE:");
const QString kFont = QStringLiteral("FONT:");
const QString kCaption = QStringLiteral("CAPTION:");
const QString kButtons = QStringLiteral("BUTTONS");

// A value must stay on its line, or its rest would read back as another node.
QString NodeText(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// On failure *value is left alone, so the default stays: "STATE:3" with max 2 leaves state at 0.
bool ReadSmall(const QString& text, int max, int* value) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < 0 || n > max) return false;
  *value = n;
  return true;
}

}  // namespace

QString UserToolbarsFile() { return TDataFolders::DataFolder() + QStringLiteral("/wendle.Toolbars"); }

QList<TUserToolbar> ParseUserToolbars(const QString& text) {
  QList<TUserToolbar> toolbars;
  QSet<QString> names;  // thousands of toolbars: no search of the list per name
  TUserToolbar* current = nullptr;
  bool inButtons = false;
  // Splitting on '\n' and chopping a trailing '\r' reads LF and CRLF files alike.
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    // Only leading tabs count as depth; a line indented with spaces stays at depth 0.
    int depth = 0;
    while (depth < line.size() && line[depth] == QLatin1Char('\t')) ++depth;
    const QString node = line.mid(depth);

    if (depth == 0) {
      // Any top-level line ends the previous toolbar; for a skipped name, current stays null, so
      // its child lines are ignored.
      current = nullptr;
      inButtons = false;
      const QString name = node.trimmed();
      if (!name.startsWith(kPrefix)) continue;
      if (names.contains(name)) continue;
      names.insert(name);
      toolbars.append(TUserToolbar{name, 0, 1, QString(), {}});
      // The pointer is used only until the next top-level line, which resets it before the next
      // append can move the list.
      current = &toolbars.last();
    } else if (depth == 1 && current) {
      // Any level-one node ends the buttons list, so items after a later CAPTION line are skipped.
      inButtons = false;
      if (node.startsWith(kState)) {
        ReadSmall(node.mid(kState.size()), 2, &current->state);
      } else if (node.startsWith(kFont)) {
        ReadSmall(node.mid(kFont.size()), 2, &current->font);
      } else if (node.startsWith(kCaption)) {
        // The caption is not trimmed, so leading spaces survive.
        current->caption = node.mid(kCaption.size());
      } else if (node.trimmed() == kButtons) {
        inButtons = true;
      }
    } else if (depth == 2 && current && inButtons) {
      const int colon = node.indexOf(QLatin1Char(':'));
      // No colon, or an empty action, skips the line; the split is at the first colon, so
      // "actA:tbi:x" gives action "actA" and item "tbi:x".
      if (colon <= 0) continue;
      current->buttons.append({node.left(colon), node.mid(colon + 1)});
    }
  }
  return toolbars;
}

QString FormatUserToolbars(const QList<TUserToolbar>& toolbars) {
  QString out;
  for (const TUserToolbar& t : toolbars) {
    // Every toolbar is written with all four level-one nodes, an empty caption included.
    out += NodeText(t.name) + QLatin1Char('\n');
    out += QLatin1Char('\t') + kState + QString::number(t.state) + QLatin1Char('\n');
    out += QLatin1Char('\t') + kFont + QString::number(t.font) + QLatin1Char('\n');
    out += QLatin1Char('\t') + kCaption + NodeText(t.caption) + QLatin1Char('\n');
    out += QLatin1Char('\t') + kButtons + QLatin1Char('\n');
    for (const TUserToolbarButton& b : t.buttons)
      out += QStringLiteral("\t\t") + NodeText(b.action) + QLatin1Char(':') + NodeText(b.item) + QLatin1Char('\n');
  }
  return out;
}

QList<TUserToolbar> LoadUserToolbars(const QString& file) {
  QByteArray bytes;
  // The reader's error text is discarded: an unreadable file reads as no toolbars.
  if (ReadRegularFile(file, &bytes, nullptr) != TFileOpen::Opened) return {};
  return ParseUserToolbars(QString::fromUtf8(bytes));
}

bool SaveUserToolbars(const QString& file, const QList<TUserToolbar>& toolbars, QString* error) {
  // Toolbars that could not be read came back as none: writing would lose them.
  QString why;
  if (!FileReadableOrMissing(file, &why)) {
    if (error)
      *error = QStringLiteral("The toolbars file %1 could not be read; it is left as it is (%2)").arg(file, why);
    return false;
  }
  // Encoded as UTF-8 to match how LoadUserToolbars decodes it.
  return WriteFileAtomically(file, FormatUserToolbars(toolbars).toUtf8(), error);
}
