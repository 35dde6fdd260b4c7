/*
 * Loads and saves the process-wide preferences held in an ini document, and reads and writes the
 * tools folders held in a registry file. VisitKeys lists every plain key once, and the two
 * visitors TReader and TWriter run that same list in opposite directions, so a key added there is
 * both read and written. Highlighter sections, the toolbar layout and the column widths have
 * shapes of their own, so Load and Save handle them directly. Load builds a fresh object and
 * assigns it only at the end. Save starts from the document Load kept, so entries this code does
 * not know about are written back.
 */
#include "settings/app_settings.h"

#include "platform/regular_file.h"

#include <QFileInfo>
#include <limits>

#include "platform/client_tools.h"
#include "platform/install_paths.h"
#include "platform/registry.h"

namespace {

TRegistryKey PathsKey() { return TRegistryKey::FromPath(QStringLiteral("\\Software\\Brambleway\\SQL\\Paths")); }
// Sections named "SQL_" plus a name hold highlighter attributes; IsHighlighterSection needs at
// least one character after the prefix.
const QString kHighlighterPrefix = QStringLiteral("SQL_");
const QString kToolbarSection = QStringLiteral("ToolBars_Layout");
const QString kToolbarKey = QStringLiteral("State");
const QString kShownToolbarsKey = QStringLiteral("Shown");
const QString kColumnWidthsSection = QStringLiteral("ColumnWidths");
// These are the bounds for Left and Top, so any int value is taken, negative ones included.
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

// Every key of the file with its field, in the order the file is written. Visitors:
// TReader (file into fields) and TWriter (fields into file).
template <class V>
void VisitKeys(TAppSettings& s, V& v) {
  const char* g = "Gutter";
  v.Bool(g, "GutterVisible", s.gutterVisible);
  v.Bool(g, "GutterAutosize", s.gutterAutosize);
  v.Bool(g, "GutterShowLineNumbers", s.gutterShowLineNumbers);
  v.Bool(g, "GutterStartAtZero", s.gutterStartAtZero);
  v.Bool(g, "GutterShowLeadingZeros", s.gutterShowLeadingZeros);
  v.Color(g, "GutterColor", s.gutterColor);
  v.Text(g, "GutterFontName", s.gutterFontName);
  v.Int(g, "GutterFontSize", s.gutterFontSize, 1, 500);
  v.Color(g, "GutterFontColor", s.gutterFontColor);
  v.Int(g, "GutterFontStyle", s.gutterFontStyle, 0, 15);

  const char* e = "EditorCommon";
  v.Int(e, "EdgeColumn", s.edgeColumn, 0, 10000);
  v.Color(e, "EdgeColor", s.edgeColor);
  v.Int(e, "ExtraLines", s.extraLines, 0, 100);
  v.Int(e, "TabWidth", s.tabWidth, 1, 256);
  v.Bool(e, "BookmarkKeys", s.bookmarkKeys);
  v.Bool(e, "BookmarkVisible", s.bookmarkVisible);
  v.Text(e, "EditorFontName", s.editorFontName);
  v.Int(e, "EditorFontSize", s.editorFontSize, 1, 500);
  v.Int(e, "EditorInsertCaret", s.editorInsertCaret, 0, 3);
  v.Int(e, "EditorOverwriteCaret", s.editorOverwriteCaret, 0, 3);
  v.Color(e, "EditorBackgroundColor", s.editorBackgroundColor);
  v.Color(e, "EditorSelectionBG", s.editorSelectionBG);
  v.Color(e, "EditorSelectionFG", s.editorSelectionFG);
  v.Bool(e, "EditorWordWrap", s.editorWordWrap);

  const char* o = "EditorOptions";
  TEditorOptions& eo = s.editorOptions;
  v.Bool(o, "oAutoIndent", eo.autoIndent);
  v.Bool(o, "oDragAndDropEditing", eo.dragAndDropEditing);
  v.Bool(o, "oDragAndDropFiles", eo.dragAndDropFiles);
  v.Bool(o, "oNoSelection", eo.noSelection);
  v.Bool(o, "oNoCaret", eo.noCaret);
  v.Bool(o, "oWantTabs", eo.wantTabs);
  v.Bool(o, "oSmartTabs", eo.smartTabs);
  v.Bool(o, "oAltSetsColumnMode", eo.altSetsColumnMode);
  v.Bool(o, "oHalfPageScroll", eo.halfPageScroll);
  v.Bool(o, "oScrollByOneLess", eo.scrollByOneLess);
  v.Bool(o, "oScrollPastEOF", eo.scrollPastEOF);
  v.Bool(o, "oScrollPastEOL", eo.scrollPastEOL);
  v.Bool(o, "oShowScrollHint", eo.showScrollHint);
  v.Bool(o, "oTabsToSpaces", eo.tabsToSpaces);
  v.Bool(o, "oTrimTrailingSpaces", eo.trimTrailingSpaces);
  v.Bool(o, "oKeepCaretX", eo.keepCaretX);
  v.Bool(o, "oSmartTabDelete", eo.smartTabDelete);
  v.Bool(o, "oRightMouseMoves", eo.rightMouseMoves);
  v.Bool(o, "oEnhanceHomeKey", eo.enhanceHomeKey);
  v.Bool(o, "oGroupUndo", eo.groupUndo);
  v.Bool(o, "oDisableScrollArrows", eo.disableScrollArrows);
  v.Bool(o, "oHideShowScrollbars", eo.hideShowScrollbars);
  v.Bool(o, "oShowSpecialChars", eo.showSpecialChars);

  const char* a = "AppSettings";
  v.Text(a, "Lang", s.lang);
  v.Bool(a, "DisplayCommonTasks", s.displayCommonTasks);
  v.Bool(a, "DisplayMyConnections", s.displayMyConnections);
  v.Bool(a, "DisplayMySQLServices", s.displayMySQLServices);
  v.Bool(a, "DoShowWarnings", s.doShowWarnings);
  v.Bool(a, "HideSysDB", s.hideSysDB);
  v.Bool(a, "DisplayErrorDialogs", s.displayErrorDialogs);
  v.Bool(a, "LogErrors", s.logErrors);
  v.Int(a, "PresentationCharSet", s.presentationCharSet, 0, 255);
  v.Int(a, "DefaultEncodingFrom", s.defaultEncodingFrom, 0, 9);  // "None" and nine pages
  v.Int(a, "DefaultEncodingTo", s.defaultEncodingTo, 0, 8);
  v.Bool(a, "RowConfirmDeletion", s.rowConfirmDeletion);
  v.Int(a, "RowDeletionMethod", s.rowDeletionMethod, 0, 2);
  v.Bool(a, "RowInsertionDetectPrimary", s.rowInsertionDetectPrimary);
  v.Bool(a, "UnknownBlobAsText", s.unknownBlobAsText);
  v.Bool(a, "AllowMultilineInput", s.allowMultilineInput);
  v.Color(a, "AutioncBg", s.autoincBg);  // spelled so in every settings file
  v.Color(a, "AutoincFg", s.autoincFg);
  v.Color(a, "PrimaryBg", s.primaryBg);
  v.Color(a, "PrimaryFG", s.primaryFg);
  v.Bool(a, "OwnColorBlob", s.ownColorBlob);
  v.Bool(a, "OwnColorText", s.ownColorText);
  // The limit is 30 days in seconds: 30 × 24 × 3600 = 2592000.
  v.Int(a, "StatementReadTimeout", s.statementReadTimeout, 0, 30 * 24 * 3600);
  v.Int(a, "StopTimeout", s.stopTimeout, 1, 60);
  // The limit is 1024 × 1024 = 1048576 MB.
  v.Int(a, "ResultMemoryBudgetMB", s.resultMemoryBudgetMb, 0, 1024 * 1024);

  v.Bool("QueryBuilder", "DoUseGroupBy", s.doUseGroupBy);
  v.Bool("QueryBuilder", "DoBuilderEnabled", s.doBuilderEnabled);

  // -1 is allowed so that the state before the first export can be stored.
  v.Int("Export", "LastExportFormat", s.lastExportFormat, -1, 255);
  v.Text("Export", "LastExportFolder", s.lastExportFolder);

  const char* st = "Style";
  v.Text(st, "Theme", s.theme);
  v.Bool(st, "Maximized", s.maximized);
  // The visitors take int&, so the rectangle goes through four locals and is rebuilt afterwards:
  // with the values read for the reader, and unchanged for the writer.
  int left = s.placement.x(), top = s.placement.y(), width = s.placement.width(), height = s.placement.height();
  v.Int(st, "Left", left, kMinInt, kMaxInt);
  v.Int(st, "Top", top, kMinInt, kMaxInt);
  // Width and height are at least 100.
  v.Int(st, "Width", width, 100, 100000);
  v.Int(st, "Heigth", height, 100, 100000);  // the key is spelled so
  s.placement = QRect(left, top, width, height);
}

// A value is taken only when present and usable; otherwise the field keeps its default.
struct TReader {
  const TBigIniFile& ini;
  // The current value is the fallback, so a missing key keeps the default from the constructor.
  void Bool(const char* section, const char* key, bool& field) {
    field = ini.ReadBool(QLatin1String(section), QLatin1String(key), field);
  }
  void Int(const char* section, const char* key, int& field, int min, int max) {
    // The field changes only when ReadNumber returns a value for these bounds.
    if (const auto n = ini.ReadNumber(QLatin1String(section), QLatin1String(key), min, max)) field = int(*n);
  }
  void Color(const char* section, const char* key, TWinColor& field) {
    // Colours take the whole qint64 range here; whether the number becomes a colour is left to
    // WinColorFromNumber.
    const auto n = ini.ReadNumber(QLatin1String(section), QLatin1String(key), std::numeric_limits<qint64>::min(),
                                  std::numeric_limits<qint64>::max());
    if (n) WinColorFromNumber(*n, &field);
  }
  void Text(const char* section, const char* key, QString& field) {
    field = ini.ReadString(QLatin1String(section), QLatin1String(key), field);
  }
};

struct TWriter {
  TBigIniFile& ini;
  void Bool(const char* section, const char* key, bool& field) {
    ini.WriteBool(QLatin1String(section), QLatin1String(key), field);
  }
  // The bounds matter only when reading; every field is written whatever its value.
  void Int(const char* section, const char* key, int& field, int, int) {
    ini.WriteInteger(QLatin1String(section), QLatin1String(key), field);
  }
  void Color(const char* section, const char* key, TWinColor& field) {
    ini.WriteInteger(QLatin1String(section), QLatin1String(key), field);
  }
  void Text(const char* section, const char* key, QString& field) {
    ini.WriteString(QLatin1String(section), QLatin1String(key), field);
  }
};

bool IsHighlighterSection(const QString& section) {
  // Letter case is ignored: "sql_Keyword" counts, while "SQL_" alone does not.
  return section.startsWith(kHighlighterPrefix, Qt::CaseInsensitive) && section.size() > kHighlighterPrefix.size();
}

}  // namespace

TAppSettings& Settings() {
  // Constructed on the first call; every caller shares this one instance.
  static TAppSettings settings;
  return settings;
}

// The default for lang depends on the install folder, so it is set at construction.
TAppSettings::TAppSettings() : lang(InstallPaths::LanguageFolder() + QStringLiteral("/English.lng")) {}

bool TAppSettings::Load(const QString& settingsFile) {
  TBigIniFile ini;
  // missing tells an absent file apart from one that exists but failed to load; only the second is
  // guarded against being overwritten.
  bool missing = false;
  const bool read = ini.Load(settingsFile, nullptr, &missing);

  // fresh starts with every default. The tools fields are copied over because the final assignment
  // replaces the whole object, and Load leaves those fields alone.
  TAppSettings fresh;
  fresh.toolsFolder = toolsFolder;
  fresh.charsetsFolder = charsetsFolder;
  fresh.hasCheckTool = hasCheckTool;
  fresh.hasDumpTool = hasDumpTool;
  fresh.hasImportTool = hasImportTool;
  fresh.hasClientTool = hasClientTool;

  TReader reader{ini};
  // Fills fresh from the document, keeping the defaults wherever the reader takes nothing.
  VisitKeys(fresh, reader);

  for (const QString& section : ini.Sections()) {
    if (!IsHighlighterSection(section)) continue;
    THighlighterAttr attr;
    attr.name = section.mid(kHighlighterPrefix.size());
    // One colour variable serves both keys; a value is set only when WinColorFromNumber reports
    // success, so an unusable value stays unset.
    TWinColor color = 0;
    const qint64 any = std::numeric_limits<qint64>::max();
    if (const auto n = ini.ReadNumber(section, QStringLiteral("Background"), -any, any);
        n && WinColorFromNumber(*n, &color))
      attr.background = color;
    if (const auto n = ini.ReadNumber(section, QStringLiteral("Foreground"), -any, any);
        n && WinColorFromNumber(*n, &color))
      attr.foreground = color;
    // 0 to 15 covers any mix of the four TFontStyleBit values: 1 + 2 + 4 + 8 = 15.
    if (const auto n = ini.ReadNumber(section, QStringLiteral("Style"), 0, 15)) attr.style = int(*n);
    // Sections() names each section once, so no two names here match: appended
    // without the search SetHighlighterAttr makes, which thousands of sections would feel.
    fresh.highlighter.append(attr);
  }

  const QByteArray layout = ini.ReadString(kToolbarSection, kToolbarKey).toLatin1();
  // A damaged layout aborts the decoding and leaves toolbarLayout empty; a missing key decodes to
  // empty as well.
  const auto decoded = QByteArray::fromBase64Encoding(layout, QByteArray::AbortOnBase64DecodingErrors);
  if (decoded) fresh.toolbarLayout = *decoded;
  // A key that is present, even with an empty value, makes the list known: "" gives known with no
  // toolbars, whereas no key leaves known false.
  if (const std::optional<QString> shown = ini.Value(kToolbarSection, kShownToolbarsKey)) {
    fresh.shownUserToolbarsKnown = true;
    fresh.shownUserToolbars = shown->split(QLatin1Char(','), Qt::SkipEmptyParts);
  }

  for (const QString& key : ini.Keys(kColumnWidthsSection)) {
    QList<int> widths;
    // " 120, 80,200" gives [120, 80, 200]: each part is trimmed and empty parts are skipped.
    for (const QString& part : ini.ReadString(kColumnWidthsSection, key).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      bool ok = false;
      const int width = part.trimmed().toInt(&ok);
      // One unparsable or out-of-range part, as in "120,x,200", drops the whole list.
      if (!ok || width < 0 || width > 100000) {
        widths.clear();  // a damaged entry is dropped, not half used
        break;
      }
      widths << width;
    }
    // A key whose value has no parts is left out of the map.
    if (!widths.isEmpty()) fresh.columnWidths.insert(key, widths);
  }

  // The document is kept so that Save can write into it.
  fresh.m_document = std::move(ini);
  // Set only for a file that exists but could not be read; otherwise fresh has it empty, so a
  // later successful load clears it.
  if (!read && !missing) fresh.m_unreadableFile = settingsFile;
  *this = std::move(fresh);
  return read;
}

bool TAppSettings::Save(const QString& settingsFile, QString* error) const {
  QString why;
  // Refuses when the file was unreadable at load time or is unreadable now; why holds the reason
  // from FileReadableOrMissing for the error text.
  if (settingsFile == m_unreadableFile || !FileReadableOrMissing(settingsFile, &why)) {
    if (error)
      *error = QStringLiteral("The settings file %1 could not be read; it is left as it is%2")
                   .arg(settingsFile, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
    return false;
  }
  // Works on a copy, so a save leaves the kept document unchanged and Save can stay const.
  TBigIniFile ini = m_document;
  TAppSettings copy = *this;  // the visitor takes fields by reference
  TWriter writer{ini};
  VisitKeys(copy, writer);

  QStringList oldHighlighter;
  for (const QString& section : ini.Sections())
    if (IsHighlighterSection(section)) oldHighlighter.append(section);
  // All existing highlighter sections are erased and rewritten from highlighter, so an attribute
  // removed from the list leaves the file; unset values write no key.
  ini.EraseSections(oldHighlighter);
  for (const THighlighterAttr& attr : highlighter) {
    const QString section = kHighlighterPrefix + attr.name;
    if (attr.background) ini.WriteInteger(section, QStringLiteral("Background"), *attr.background);
    if (attr.foreground) ini.WriteInteger(section, QStringLiteral("Foreground"), *attr.foreground);
    if (attr.style) ini.WriteInteger(section, QStringLiteral("Style"), *attr.style);
  }

  // The section is rebuilt from the map with one key per list, in the map's key order; [120, 80,
  // 200] is written as "120,80,200".
  ini.EraseSection(kColumnWidthsSection);
  for (auto it = columnWidths.cbegin(); it != columnWidths.cend(); ++it) {
    QStringList widths;
    for (int width : it.value()) widths << QString::number(width);
    ini.WriteString(kColumnWidthsSection, it.key(), widths.join(QLatin1Char(',')));
  }

  // When the list is unknown the key is deleted, so the next Load keeps shownUserToolbarsKnown
  // false.
  if (shownUserToolbarsKnown)
    ini.WriteString(kToolbarSection, kShownToolbarsKey, shownUserToolbars.join(QLatin1Char(',')));
  else
    ini.DeleteKey(kToolbarSection, kShownToolbarsKey);
  // An empty layout deletes the key rather than writing an empty value.
  if (toolbarLayout.isEmpty())
    ini.DeleteKey(kToolbarSection, kToolbarKey);
  else
    ini.WriteString(kToolbarSection, kToolbarKey, QString::fromLatin1(toolbarLayout.toBase64()));
  // Only this call touches the file; every step before it works on the copy.
  return ini.Save(settingsFile, error);
}

const THighlighterAttr* TAppSettings::HighlighterAttr(const QString& name) const {
  // Returns the first match, letter case ignored; the pointer points into highlighter and stays
  // valid only until the list is changed.
  for (const THighlighterAttr& attr : highlighter)
    if (attr.name.compare(name, Qt::CaseInsensitive) == 0) return &attr;
  return nullptr;
}

void TAppSettings::SetHighlighterAttr(const THighlighterAttr& attr) {
  for (THighlighterAttr& existing : highlighter) {
    // Only the first case-insensitive match is replaced, and the stored name takes the spelling of
    // attr.
    if (existing.name.compare(attr.name, Qt::CaseInsensitive) == 0) {
      existing = attr;
      return;
    }
  }
  highlighter.append(attr);
}

void TAppSettings::LoadToolPaths(const QString& registryFile) {
  const TRegistry registry(registryFile);
  const TRegistryKey key = PathsKey();
  const QString bin = registry.ReadString(key, QStringLiteral("MySQLBinDir"));
  const QString charsets = registry.ReadString(key, QStringLiteral("MySQLCharsetsDir"));
  // Empty values keep the current folders, the built-in defaults included.
  if (!bin.isEmpty()) toolsFolder = bin;
  if (!charsets.isEmpty()) charsetsFolder = charsets;
  // The flags follow toolsFolder, so they are recomputed even when nothing changed.
  RecomputeToolFlags();
}

bool TAppSettings::SaveToolPaths(const QString& registryFile, QString* error) const {
  TRegistry registry(registryFile);
  const TRegistryStatus status =
      registry.WriteValues(PathsKey(), {TRegistryValue::String(QStringLiteral("MySQLBinDir"), toolsFolder),
                                        TRegistryValue::String(QStringLiteral("MySQLCharsetsDir"), charsetsFolder)});
  // status converts to false on failure; error is filled only when the caller passed one.
  if (!status && error) *error = status.error;
  return status.ok;
}

QString TAppSettings::ToolPath(const QString& tool) const { return ClientToolPath(toolsFolder, tool); }

void TAppSettings::RecomputeToolFlags() {
  // Each flag checks the path that ToolPath gives, so the flags must be recomputed after
  // toolsFolder changes, as LoadToolPaths does.
  auto present = [this](const char* tool) { return ClientToolPresent(ToolPath(QString::fromLatin1(tool))); };
  hasCheckTool = present("mysqlcheck");
  hasDumpTool = present("mysqldump");
  hasImportTool = present("mysqlimport");
  hasClientTool = present("mysql");
}
