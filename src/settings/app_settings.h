#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <optional>

#include "settings/big_ini_file.h"
#include "settings/win_color.h"

// The switches of the SQL editors (section "EditorOptions"), one per behaviour.
struct TEditorOptions {
  bool autoIndent = true;
  bool dragAndDropEditing = true;
  bool dragAndDropFiles = false;
  bool noSelection = false;
  bool noCaret = false;
  bool wantTabs = false;
  bool smartTabs = true;
  bool altSetsColumnMode = false;
  bool halfPageScroll = false;
  bool scrollByOneLess = false;
  bool scrollPastEOF = false;
  bool scrollPastEOL = true;
  bool showScrollHint = true;
  bool tabsToSpaces = true;
  bool trimTrailingSpaces = true;
  bool keepCaretX = false;
  bool smartTabDelete = true;
  bool rightMouseMoves = false;
  bool enhanceHomeKey = false;
  bool groupUndo = true;
  bool disableScrollArrows = false;
  bool hideShowScrollbars = false;
  bool showSpecialChars = false;
};

// Font style bits of the gutter and the highlighter attributes.
enum TFontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// One attribute of the SQL highlighter as the file holds it (section "SQL_" + name);
// a value the file did not hold stays unset and leaves the built-in one.
struct THighlighterAttr {
  QString name;
  std::optional<TWinColor> background;  // clNone: the editor's background
  std::optional<TWinColor> foreground;
  std::optional<int> style;  // TFontStyleBit set
};

// Process-wide preferences: the settings file tarnwick.cfg, read once at start and
// written once at exit, and the tools folders of the registry layer with the flags of
// the client tools found there. One instance, reached through Settings(); the main
// window reads and fills the placement, highlighter and toolbar parts, every other
// area reads its own values.
struct TAppSettings {
  // Gutter: the SQL editors' margin
  bool gutterVisible = true;
  bool gutterAutosize = true;
  bool gutterShowLineNumbers = true;
  bool gutterStartAtZero = false;
  bool gutterShowLeadingZeros = false;
  TWinColor gutterColor = clBtnFace;
  QString gutterFontName = QStringLiteral("Courier New");
  int gutterFontSize = 8;
  TWinColor gutterFontColor = 0;
  int gutterFontStyle = 0;

  // EditorCommon
  int edgeColumn = 80;
  TWinColor edgeColor = 12632256;  // silver
  int extraLines = 0;
  int tabWidth = 8;
  bool bookmarkKeys = true;
  bool bookmarkVisible = true;
  QString editorFontName = QStringLiteral("Courier New");
  int editorFontSize = 10;
  int editorInsertCaret = 0;     // 0 vertical line, 1 horizontal line, 2 half block, 3 block
  int editorOverwriteCaret = 3;  // as above
  TWinColor editorBackgroundColor = clWindow;
  TWinColor editorSelectionBG = clHighlight;
  TWinColor editorSelectionFG = clHighlightText;
  bool editorWordWrap = false;

  TEditorOptions editorOptions;

  // AppSettings
  QString lang;  // default: the program folder's English.lng
  bool displayCommonTasks = true;
  bool displayMyConnections = true;
  bool displayMySQLServices = true;
  bool doShowWarnings = true;
  bool hideSysDB = false;
  bool displayErrorDialogs = true;
  bool logErrors = true;
  int presentationCharSet = 0;  // font character-set number; 0 the default set
  int defaultEncodingFrom = 0;  // 0 none, else code page entry - 1
  int defaultEncodingTo = 0;
  bool rowConfirmDeletion = true;
  int rowDeletionMethod = 0;  // 0 ask, 1 delete one row, 2 delete all matched rows
  bool rowInsertionDetectPrimary = true;
  bool unknownBlobAsText = false;
  bool allowMultilineInput = false;
  TWinColor autoincBg = 14413311;  // key "AutioncBg"
  TWinColor autoincFg = clWindowText;
  TWinColor primaryBg = 15134950;
  TWinColor primaryFg = clWindowText;
  bool ownColorBlob = true;
  bool ownColorText = true;
  // Statements: the longest wait for the server's next bytes (seconds, 0 = no limit),
  // how long Stop tries to reach the server before the connection is given up, and
  // the memory a result may take (MB, 0 = a share of the machine's available memory).
  int statementReadTimeout = 8 * 3600;
  int stopTimeout = 3;
  int resultMemoryBudgetMb = 0;

  // QueryBuilder
  bool doUseGroupBy = false;
  bool doBuilderEnabled = true;

  // Export: the export dialog's last format (its number; -1 before the first export)
  // and the folder it last wrote to.
  int lastExportFormat = -1;
  QString lastExportFolder;

  // Style: theme and the last normal placement of the main window
  QString theme = QStringLiteral("Default");
  bool maximized = false;
  QRect placement{10, 10, 780, 580};

  // Highlighter sections, in file order; names match without regard to case.
  QList<THighlighterAttr> highlighter;
  // The main window's toolbar and dock layout (QMainWindow::saveState), kept in the
  // section "ToolBars_Layout"; empty until the window stores one.
  QByteArray toolbarLayout;
  // The user toolbars shown when the window closed (key "Shown" of that section, names
  // joined by ","); only these are built at the next start. Unknown until first stored.
  QStringList shownUserToolbars;
  bool shownUserToolbarsKnown = false;
  // Column widths the user gave the lists, by list and column set (section
  // "ColumnWidths", one key per list: "120,80,200").
  QMap<QString, QList<int>> columnWidths;

  // Tools folder (registry layer) and what it holds.
  QString toolsFolder = QStringLiteral("/usr/bin");
  QString charsetsFolder = QStringLiteral("/usr/share/mysql/charsets");
  bool hasCheckTool = false;
  bool hasDumpTool = false;
  bool hasImportTool = false;
  bool hasClientTool = false;

  TAppSettings();

  // Reads the settings file; every missing or unusable value gets its default. The
  // tools fields are left alone. False when the file could not be read (all defaults).
  bool Load(const QString& settingsFile);
  // Writes every key in one atomic replacement of the file; everything else the file
  // holds (other sections and keys, comments, repeated keys, bytes that are not UTF-8)
  // is kept as it was. A file that exists but could not be read when loading, or cannot
  // be read now, is never replaced: its contents would be lost for defaults. On failure
  // the old file stays and *error says why.
  bool Save(const QString& settingsFile, QString* error = nullptr) const;

  // The values MySQLBinDir and MySQLCharsetsDir of the registry key
  // \Software\Brambleway\SQL\Paths (TRegistry on that file); missing or empty values
  // keep the current folders. Loading recomputes the tool flags.
  void LoadToolPaths(const QString& registryFile);
  bool SaveToolPaths(const QString& registryFile, QString* error = nullptr) const;
  void RecomputeToolFlags();
  // toolsFolder + "/" + tool, or its MariaDB name where only that exists there.
  QString ToolPath(const QString& tool) const;

  const THighlighterAttr* HighlighterAttr(const QString& name) const;
  // Replaces the attribute of that name (any letter case) or appends it.
  void SetHighlighterAttr(const THighlighterAttr& attr);

 private:
  TBigIniFile m_document;    // the file as last loaded, so unknown entries survive a save
  QString m_unreadableFile;  // the file Load found but could not read
};

TAppSettings& Settings();
