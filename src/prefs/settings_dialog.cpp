/*
 * Builds the eight-page Settings dialog and moves values between its widgets and a settings
 * object. The constructor takes a copy of the settings (m_work), creates every page, then Fill
 * copies the values into the widgets. The tools folders, the gutter font style and the highlighter
 * attributes are edited in m_work as the user works; everything else lives only in the widgets.
 * StoreInto, called by the owner after OK, writes both back into the caller's settings and leaves
 * any value whose combo box has no selection unchanged.
 */
#include "prefs/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <span>

#include "core/catalog.h"
#include "data/code_pages.h"
#include "platform/data_folders.h"
#include "prefs/color_combo.h"
#include "query/editor_settings.h"
#include "query/sql_editor.h"
#include "query/sql_lexer.h"
#include "ui/tool_defaults.h"
#include "ui/window_translation.h"

namespace {

// The pages in order, with their help topics.
struct TPageDef {
  // Object name given to the page widget.
  const char* name;
  // Tab text.
  const char* caption;
  // Path below the help folder, opened by the Help button for this page.
  const char* help;
};
// The order must match the pages array built in the constructor; HelpTopic finds an entry by tab
// index.
constexpr TPageDef kPages[] = {
    {"tsConnections", "Connections", "Options/Connections management.htm"},
    {"tsTools", "Tools", "Options/MySQL command line tools.htm"},
    {"tsEditor", "Editor", "Options/Editor settings.htm"},
    {"tsEditorOptions", "Editor options", "Options/Editor options.htm"},
    {"tsHighlighter", "Highlighter", "Options/Syntax highlighting.htm"},
    {"tsStartObjects", "Start objects", "Options/Start screen objects.htm"},
    {"tsDataEditing", "Data editing", "Options/Data editing options.htm"},
    {"tsMisc", "Miscelaneous", "Options/Settings Dialogs.htm"},
};

// The command line tools of the Tools page: file name and the catalog key of its text.
struct TToolRow {
  // File name looked up in the tools folder, and the text of the tree's first column.
  const char* tool;
  // Catalog key for the third column's text.
  const char* description;
};
// FillTools shows one row per entry, in this order.
constexpr TToolRow kTools[] = {
    {"mysql", "cptMySqlMain"},
    {"mysqlcheck", "cptCheckRepairLong"},
    {"mysqldump", "cptDumpTool"},
};

// One check box of "Editor options" per editor option; "No caret" and "No selection" are
// kept as they are stored (they have no box).
struct TOptionBox {
  // Member of TEditorOptions that Fill reads and StoreInto writes through, for the box with the
  // same index in m_options.
  bool TEditorOptions::*option;
  const char* name;
  const char* caption;
  const char* hint;
};
// The index of each entry is also the index of its box in m_options and decides its place in the
// page's grid.
constexpr TOptionBox kOptionBoxes[] = {
    {&TEditorOptions::autoIndent, "chkAutoIndent", "Auto indent",
     "A new line starts at the indentation of the line before it."},
    {&TEditorOptions::dragAndDropEditing, "chkDragDropEditing", "Drag and drop editing",
     "Selected text can be moved or copied by dragging it with the mouse."},
    {&TEditorOptions::dragAndDropFiles, "chkDragDropFiles", "Drag and drop files",
     "Files dropped on the editor are opened in it."},
    {&TEditorOptions::altSetsColumnMode, "chkAltSetsColumnMode", "Alt sets column mode",
     "Holding Alt while selecting selects a rectangular block."},
    {&TEditorOptions::keepCaretX, "chkKeepCaretX", "Maintain caret column",
     "Moving up and down keeps the caret in the column it started in."},
    {&TEditorOptions::wantTabs, "chkWantTabs", "Want tabs",
     "The Tab key inserts a tab in the editor instead of moving the focus."},
    {&TEditorOptions::smartTabs, "chkSmartTabs", "Smart tabs",
     "Tab moves to the start of the next word of the line above."},
    {&TEditorOptions::smartTabDelete, "chkSmartTabDelete", "Smart tab delete",
     "Backspace in the indentation removes one indentation step."},
    {&TEditorOptions::rightMouseMoves, "chkRightMouseMoves", "Right mouse moves cursor",
     "A right-click puts the caret where it was clicked before the menu opens."},
    {&TEditorOptions::enhanceHomeKey, "chkEnhanceHomeKey", "Enhance Home Key",
     "Home goes to the first character of the line that is not blank, then to its start."},
    {&TEditorOptions::hideShowScrollbars, "chkHideScrollbars", "Hide scrollbars as necessary",
     "Scroll bars are shown only when the text does not fit."},
    {&TEditorOptions::halfPageScroll, "chkHalfPageScroll", "Half page scroll",
     "Page Up and Page Down move by half a page."},
    {&TEditorOptions::scrollByOneLess, "chkScrollByOneLess", "Scroll by one less",
     "Page Up and Page Down move by one line less than a page."},
    {&TEditorOptions::scrollPastEOF, "chkScrollPastEOF", "Scroll past end of file",
     "The last line can be scrolled up to the top of the editor."},
    {&TEditorOptions::scrollPastEOL, "chkScrollPastEOL", "Scroll past end of line",
     "The caret can be put behind the end of a line."},
    {&TEditorOptions::showScrollHint, "chkShowScrollHint", "Show scroll hint",
     "Dragging the scroll bar shows the line at the top in a hint."},
    {&TEditorOptions::tabsToSpaces, "chkTabsToSpaces", "Tabs to spaces", "Tab inserts spaces instead of a tab."},
    {&TEditorOptions::trimTrailingSpaces, "chkTrimTrailingSpaces", "Trim trailing spaces",
     "Blanks at the end of a line are removed."},
    {&TEditorOptions::groupUndo, "chkGroupUndo", "Group undo",
     "Undo takes back a run of changes of the same kind at once."},
    {&TEditorOptions::disableScrollArrows, "chkDisableScrollArrows", "Disable scroll arrows",
     "The arrows of the scroll bars are switched off."},
    {&TEditorOptions::showSpecialChars, "chkShowSpecialChars", "Show special chars",
     "Blanks, tabs and line ends are shown as marks."},
};

// Windows font character sets and the writing system each stands for.
struct TCharsetDef {
  // Number stored in the settings as the chosen charset, and the combo box's item data.
  int number;
  const char* name;
  // OfferedCharsets lists the entry only when the font supports this writing system.
  QFontDatabase::WritingSystem system;
};
// Several charsets share the Latin writing system, so a Latin font offers all of them.
constexpr TCharsetDef kCharsets[] = {
    {0, "ANSI_CHARSET", QFontDatabase::Latin},
    {128, "SHIFTJIS_CHARSET", QFontDatabase::Japanese},
    {129, "HANGEUL_CHARSET", QFontDatabase::Korean},
    {130, "JOHAB_CHARSET", QFontDatabase::Korean},
    {134, "GB2312_CHARSET", QFontDatabase::SimplifiedChinese},
    {136, "CHINESEBIG5_CHARSET", QFontDatabase::TraditionalChinese},
    {161, "GREEK_CHARSET", QFontDatabase::Greek},
    {162, "TURKISH_CHARSET", QFontDatabase::Latin},
    {163, "VIETNAMESE_CHARSET", QFontDatabase::Vietnamese},
    {177, "HEBREW_CHARSET", QFontDatabase::Hebrew},
    {178, "ARABIC_CHARSET", QFontDatabase::Arabic},
    {186, "BALTIC_CHARSET", QFontDatabase::Latin},
    {204, "RUSSIAN_CHARSET", QFontDatabase::Cyrillic},
    {222, "THAI_CHARSET", QFontDatabase::Thai},
    {238, "EASTEUROPE_CHARSET", QFontDatabase::Latin},
};
// Always offered first, under the name DEFAULT_CHARSET, whatever the font supports.
constexpr int kDefaultCharset = 1;

// Item texts of the font size list; their numeric values become the item data.
const char* const kFontSizes[] = {"8", "9", "10", "11", "12", "14", "18"};

// The highlighter preview's text: something of every attribute.
const char* const kPreviewText =
    "-- Syntax highlighting\n/* a comment */\nselect `id`, name, count(*) as total, @counter\nfrom customers\n"
    "  where city = 'Zurich' and amount > 12.50 # one more comment\n  group by name;\n";

// Sets the object name, and the accessible name only when one is given, then hands the widget back
// so construction and naming fit in one expression.
template <typename T>
T* Named(T* widget, const char* name, const QString& accessibleName = QString()) {
  widget->setObjectName(QString::fromLatin1(name));
  if (!accessibleName.isEmpty()) widget->setAccessibleName(accessibleName);
  return widget;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption) {
  // The caption is read as UTF-8, as in the option table.
  return Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = Named(new QPushButton(caption, parent), name);
  // Without auto-default, a focused button does not take Enter for itself, which stays with OK as
  // the dialog's default button.
  button->setAutoDefault(false);
  return button;
}

// Selects the entry whose data (or text) is 'value'; none when it is not listed, with the
// value shown as the list's placeholder, so OK keeps it.
void SelectOrKeep(QComboBox* box, const QVariant& value, const QString& shown) {
  // Matches on item data: a font size of 13 finds no entry, so the index becomes -1, the list
  // shows "13" as its placeholder, and StoreInto leaves the stored 13 as it is.
  const int i = box->findData(value);
  box->setCurrentIndex(i);
  if (i < 0) box->setPlaceholderText(shown);
}

void OpenHelpTopic(const QString& topic) {
  // The topic is joined to the help folder with a slash, for example the folder followed by
  // "/Options/Editor settings.htm".
  QDesktopServices::openUrl(QUrl::fromLocalFile(TDataFolders::HelpFolder() + QLatin1Char('/') + topic));
}

}  // namespace

// Returns DEFAULT_CHARSET followed by every table entry whose writing system is in systems, in
// table order; with Latin and Greek that is DEFAULT, ANSI, GREEK, TURKISH, BALTIC and EASTEUROPE.
QList<TCharsetEntry> OfferedCharsets(const QList<QFontDatabase::WritingSystem>& systems) {
  QList<TCharsetEntry> list{{kDefaultCharset, QStringLiteral("DEFAULT_CHARSET")}};
  for (const TCharsetDef& def : kCharsets)
    if (systems.contains(def.system)) list.append({def.number, QString::fromLatin1(def.name)});
  return list;
}

// Blanks around the text are ignored, so " 4 " gives 4, while an empty or non-numeric text gives
// fallback; a negative number such as "-2" is returned as it is.
int SpacingValue(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// m_work is a copy, so the caller's settings stay untouched until StoreInto.
TfrmSettings::TfrmSettings(const TSettingsDialogParts& parts, const TAppSettings& settings, QWidget* parent)
    : QDialog(parent), m_work(settings), m_tileIcon(parts.tileIcon) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Settings"));
  resize(691, 482);

  m_pages = Named(new QTabWidget(this), "pcSettings", QStringLiteral("Settings pages"));
  // Built in the order of kPages; the loop below takes its count from kPages, so the two lists
  // must have the same length.
  QWidget* pages[] = {MakeConnectionsPage(parts), MakeToolsPage(),         MakeEditorPage(),
                      MakeEditorOptionsPage(),    MakeHighlighterPage(),   MakeStartObjectsPage(),
                      MakeDataEditingPage(),      MakeMiscPage()};
  for (int i = 0; i < int(std::size(kPages)); ++i) {
    pages[i]->setObjectName(QString::fromLatin1(kPages[i].name));
    m_pages->addTab(pages[i], QString::fromUtf8(kPages[i].caption));
  }

  auto* help = NewButton(this, "btnHelp", QStringLiteral("Help"));
  auto* ok = NewButton(this, "btnOK", QStringLiteral("OK"));
  auto* cancel = NewButton(this, "btnCancel", QStringLiteral("Cancel"));
  ok->setDefault(true);
  // The topic is chosen at click time from the page then shown.
  connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(HelpTopic()); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages, 1);
  layout->addLayout(buttons);

  TranslateDialog(this);
  // Runs after every page exists, since it fills widgets on all of them.
  Fill();
  // The dialog always opens on the Connections page.
  m_pages->setCurrentIndex(0);
}

QString TfrmSettings::HelpTopic() const {
  const int i = m_pages->currentIndex();
  // Empty when no tab is current.
  return i >= 0 && i < int(std::size(kPages)) ? QString::fromLatin1(kPages[i].help) : QString();
}

// ---- Pages ----------------------------------------------------------------------------

QWidget* TfrmSettings::MakeConnectionsPage(const TSettingsDialogParts& parts) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // Without a panel factory the page stays empty.
  if (parts.profilesPanel) layout->addWidget(parts.profilesPanel(page), 1);
  return page;
}

QWidget* TfrmSettings::MakeToolsPage() {
  auto* page = new QWidget;
  m_binDir = Named(new QLineEdit(page), "edtBinDir");
  m_charsetsDir = Named(new QLineEdit(page), "edtCharsetsDir");
  // Read-only, so a folder changes only through the browse buttons, which also update m_work.
  for (QLineEdit* edit : {m_binDir, m_charsetsDir}) edit->setReadOnly(true);
  auto* binBrowse = NewButton(page, "btnBinDir", QStringLiteral("..."));
  binBrowse->setAccessibleName(QStringLiteral("Choose the MySQL binaries directory"));
  auto* charsetsBrowse = NewButton(page, "btnCharsetsDir", QStringLiteral("..."));
  charsetsBrowse->setAccessibleName(QStringLiteral("Choose the MySQL charsets directory"));
  connect(binBrowse, &QPushButton::clicked, this, [this] {
    // A cancelled folder dialog returns an empty string, which leaves everything as it was.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("MySQL binaries"), m_binDir->text());
    if (!folder.isEmpty()) ChooseToolsFolder(folder);
  });
  connect(charsetsBrowse, &QPushButton::clicked, this, [this] {
    const QString folder =
        QFileDialog::getExistingDirectory(this, Catalog::Text("cptCharsetsDir"), m_charsetsDir->text());
    if (!folder.isEmpty()) ChooseCharsetsFolder(folder);
  });
  auto* folders = new QGridLayout;
  folders->addWidget(Named(new QLabel(QStringLiteral("MySQL binaries directory"), page), "lblBinDir"), 0, 0);
  folders->addWidget(m_binDir, 0, 1);
  folders->addWidget(binBrowse, 0, 2);
  folders->addWidget(Named(new QLabel(QStringLiteral("MySQL charsets directory"), page), "lblCharsetsDir"), 1, 0);
  folders->addWidget(m_charsetsDir, 1, 1);
  folders->addWidget(charsetsBrowse, 1, 2);
  // The labels sit at column 0 of the grid just filled; as buddies they pass the focus to their
  // fields.
  qobject_cast<QLabel*>(folders->itemAtPosition(0, 0)->widget())->setBuddy(m_binDir);
  qobject_cast<QLabel*>(folders->itemAtPosition(1, 0)->widget())->setBuddy(m_charsetsDir);

  auto* group = Named(new QGroupBox(QStringLiteral("Command line tools"), page), "grpTools");
  // Filled by FillTools, with each row's found flag in the first column's user data.
  m_tools = Named(new QTreeWidget(group), "lvTools", QStringLiteral("Command line tools"));
  m_tools->setRootIsDecorated(false);
  m_tools->setColumnCount(3);
  m_tools->setHeaderLabels({Catalog::Text("cptApplicationColumn"), Catalog::Text("cptAppStateColumn"),
                            Catalog::Text("cptAppDescriptionColumn")});
  m_tools->setColumnWidth(0, 120);
  m_tools->setColumnWidth(1, 100);
  m_tools->setColumnWidth(2, 350);
  m_toolDefaults = NewButton(group, "btnDefaultSettings", Catalog::Text("cptDefaultSettings"));
  // The defaults button follows the selected tool.
  connect(m_tools, &QTreeWidget::currentItemChanged, this, &TfrmSettings::UpdateDefaultsButton);
  connect(m_toolDefaults, &QPushButton::clicked, this, &TfrmSettings::RunToolDefaults);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(m_tools, 1);
  auto* below = new QHBoxLayout;
  below->addWidget(m_toolDefaults);
  below->addStretch(1);
  groupLayout->addLayout(below);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(folders);
  layout->addWidget(group, 1);
  return page;
}

QWidget* TfrmSettings::MakeEditorPage() {
  auto* page = new QWidget;
  auto* gutter = Named(new QGroupBox(QStringLiteral("Gutter"), page), "grpGutter");
  m_gutterVisible = NewCheck(gutter, "chkGutterVisible", "Visible");
  m_gutterAutosize = NewCheck(gutter, "chkGutterAutosize", "Autosize");
  m_gutterLineNumbers = NewCheck(gutter, "chkGutterLineNumbers", "Show line numbers");
  m_gutterStartAtZero = NewCheck(gutter, "chkGutterStartAtZero", "Start at zero");
  m_gutterLeadingZeros = NewCheck(gutter, "chkGutterLeadingZeros", "Show leading zeros");
  // Its colour is set by Fill and read back by StoreInto; it updates nothing else while the dialog
  // is open.
  m_gutterColor = Named(new TColorCombo(QStringLiteral("Gutter color"), gutter), "cbGutterColor");
  auto* fontButton = NewButton(gutter, "btnGutterFont", QStringLiteral("Font..."));
  fontButton->setAccessibleName(QStringLiteral("Gutter font"));
  // Text and font come from ShowGutterFont.
  m_gutterFontLabel = new QLabel(gutter);
  connect(fontButton, &QPushButton::clicked, this, &TfrmSettings::ChooseGutterFont);
  auto* gutterLayout = new QGridLayout(gutter);
  gutterLayout->addWidget(m_gutterVisible, 0, 0);
  gutterLayout->addWidget(m_gutterAutosize, 1, 0);
  gutterLayout->addWidget(m_gutterLineNumbers, 2, 0);
  gutterLayout->addWidget(m_gutterStartAtZero, 0, 1);
  gutterLayout->addWidget(m_gutterLeadingZeros, 1, 1);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(Named(new QLabel(QStringLiteral("Gutter color"), gutter), "lblGutterColor"));
  colorRow->addWidget(m_gutterColor);
  colorRow->addStretch(1);
  gutterLayout->addLayout(colorRow, 2, 1);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(fontButton);
  fontRow->addWidget(m_gutterFontLabel, 1);
  gutterLayout->addLayout(fontRow, 3, 0, 1, 2);

  auto* spacing = Named(new QGroupBox(QStringLiteral("Line spacing / Tab spacing"), page), "grpSpacing");
  // Free text, turned into a number by SpacingValue only when the settings are stored.
  m_extraLines = Named(new QLineEdit(spacing), "edtExtraLines");
  m_tabWidth = Named(new QLineEdit(spacing), "edtTabWidth");
  auto* spacingLayout = new QFormLayout(spacing);
  spacingLayout->addRow(Named(new QLabel(QStringLiteral("Extra Lines"), spacing), "lblExtraLines"), m_extraLines);
  spacingLayout->addRow(Named(new QLabel(QStringLiteral("Tab Width"), spacing), "lblTabWidth"), m_tabWidth);

  auto* fonts = Named(new QGroupBox(QStringLiteral("Editor Font"), page), "grpEditorFont");
  m_fontName = Named(new QComboBox(fonts), "cbFontName", QStringLiteral("Editor font"));
  m_fontSize = Named(new QComboBox(fonts), "cbFontSize", QStringLiteral("Editor font size"));
  // Each fixed-pitch family once, drawn in its own face.
  QStringList families;
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family) && !families.contains(family)) families << family;
  for (const QString& family : std::as_const(families)) {
    m_fontName->addItem(family, family);
    // Each family is drawn in its own face at 10 points through the font role.
    m_fontName->setItemData(m_fontName->count() - 1, QFont(family, 10), Qt::FontRole);
  }
  // Integer item data lets SelectOrKeep match the stored integer font size.
  for (const char* size : kFontSizes) m_fontSize->addItem(QString::fromLatin1(size), QString::fromLatin1(size).toInt());
  auto* fontsLayout = new QHBoxLayout(fonts);
  fontsLayout->addWidget(m_fontName, 1);
  fontsLayout->addWidget(m_fontSize);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(gutter);
  auto* row = new QHBoxLayout;
  row->addWidget(spacing);
  row->addWidget(fonts, 1);
  layout->addLayout(row);
  layout->addStretch(1);
  return page;
}

QWidget* TfrmSettings::MakeEditorOptionsPage() {
  auto* page = new QWidget;
  auto* group = Named(new QGroupBox(QStringLiteral("Behaviour"), page), "grpBehaviour");
  auto* grid = new QGridLayout(group);
  // Column-major layout: 21 boxes give 11 rows, so boxes 0 to 10 fill the first column and 11 to
  // 20 the second.
  const int rows = (int(std::size(kOptionBoxes)) + 1) / 2;
  for (int i = 0; i < int(std::size(kOptionBoxes)); ++i) {
    QCheckBox* box = NewCheck(group, kOptionBoxes[i].name, kOptionBoxes[i].caption);
    box->setToolTip(QString::fromUtf8(kOptionBoxes[i].hint));
    grid->addWidget(box, i % rows, i / rows);
    // Appended in table order, which Fill and StoreInto rely on.
    m_options << box;
  }
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

QWidget* TfrmSettings::MakeHighlighterPage() {
  auto* page = new QWidget;
  m_attributes = Named(new QListWidget(page), "lbAttributes", QStringLiteral("Attributes"));
  m_foreground = Named(new TColorCombo(QStringLiteral("Foreground color"), page), "cbForeground");
  m_background = Named(new TColorCombo(QStringLiteral("Background color"), page), "cbBackground");
  const struct {
    const char* name;
    const char* caption;
    const char* accessible;
  } kStyles[] = {{"btnBold", "B", "Bold"},
                 {"btnItalic", "I", "Italic"},
                 {"btnUnderline", "U", "Underline"},
                 {"btnStrikeOut", "S", "Strike out"}};
  auto* styles = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    auto* button = Named(new QToolButton(page), kStyles[i].name, QString::fromLatin1(kStyles[i].accessible));
    button->setText(QString::fromLatin1(kStyles[i].caption));
    button->setToolTip(button->accessibleName());
    button->setCheckable(true);
    button->setFocusPolicy(Qt::StrongFocus);
    QFont f = button->font();
    // Each button's font shows its own style, so "B" is bold and "S" struck out.
    f.setBold(i == 0);
    f.setItalic(i == 1);
    f.setUnderline(i == 2);
    f.setStrikeOut(i == 3);
    button->setFont(f);
    // Every toggle rebuilds the current attribute; ShowAttribute guards against this while it sets
    // the buttons.
    connect(button, &QToolButton::toggled, this, &TfrmSettings::ChangeAttribute);
    styles->addWidget(button);
    m_styleButtons[i] = button;
  }
  styles->addStretch(1);
  // A colour chosen in either combo edits the current attribute at once.
  connect(m_foreground, &TColorCombo::ColorChanged, this, &TfrmSettings::ChangeAttribute);
  connect(m_background, &TColorCombo::ColorChanged, this, &TfrmSettings::ChangeAttribute);

  m_preview = Named(new TSqlEditor(page), "edtPreview", QStringLiteral("Preview"));
  m_preview->setText(QString::fromLatin1(kPreviewText));
  // Read-only, so only highlighter changes alter what it shows.
  m_preview->setReadOnly(true);
  QsciLexer* lexer = m_preview->SqlLexer();
  // Every lexer style number from 0 to 127 is asked for a name; styles without one get no list
  // entry.
  for (int style = 0; style <= 127; ++style) {
    const QString name = HighlighterAttrName(lexer, style);
    if (name.isEmpty()) continue;
    auto* item = new QListWidgetItem(name, m_attributes);
    // The style number is kept on the item, but ShowAttribute and ChangeAttribute look attributes
    // up by the item's text.
    item->setData(Qt::UserRole, style);
  }
  // Changing the selected attribute loads its colours and styles into the controls.
  connect(m_attributes, &QListWidget::currentRowChanged, this, &TfrmSettings::ShowAttribute);

  auto* colors = new QFormLayout;
  colors->addRow(Named(new QLabel(QStringLiteral("Foreground color"), page), "lblForeground"), m_foreground);
  colors->addRow(Named(new QLabel(QStringLiteral("Background color"), page), "lblBackground"), m_background);
  auto* side = new QVBoxLayout;
  side->addLayout(colors);
  side->addLayout(styles);
  side->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(m_attributes, 1);
  top->addLayout(side, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top, 1);
  layout->addWidget(m_preview, 1);
  return page;
}

QWidget* TfrmSettings::MakeStartObjectsPage() {
  auto* page = new QWidget;
  auto* group = Named(new QGroupBox(QStringLiteral("Display groups"), page), "grpDisplayGroups");
  m_tasks = NewCheck(group, "chkTasks", "Tasks");
  m_connections = NewCheck(group, "chkMyConnections", "My connections");
  m_services = NewCheck(group, "chkServices", "MySQL services");
  auto* groupLayout = new QHBoxLayout(group);
  for (QCheckBox* box : {m_tasks, m_connections, m_services}) {
    groupLayout->addWidget(box);
    // Every toggle rebuilds the preview from all three boxes.
    connect(box, &QCheckBox::toggled, this, &TfrmSettings::FillStartPreview);
  }
  groupLayout->addStretch(1);
  m_startPreview = Named(new QListWidget(page), "lvStartPreview", QStringLiteral("Start page preview"));
  m_startPreview->setViewMode(QListView::IconMode);
  m_startPreview->setIconSize(QSize(48, 48));
  m_startPreview->setMovement(QListView::Static);
  m_startPreview->setResizeMode(QListView::Adjust);
  m_startPreview->setWordWrap(true);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addWidget(m_startPreview, 1);
  return page;
}

QWidget* TfrmSettings::MakeDataEditingPage() {
  auto* page = new QWidget;
  auto* deletion = Named(new QGroupBox(QStringLiteral("Row deletion"), page), "grpRowDeletion");
  m_confirmDeletion = NewCheck(deletion, "chkConfirmDeletion", "Confirm deletion");
  auto* method = Named(new QGroupBox(QStringLiteral("If more then one row can be deleted"), deletion), "rgDeletion");
  const char* const kMethods[][2] = {{"rbDisplayDialog", "Display dialog"},
                                     {"rbDeleteOne", "Limit deletion to one row"},
                                     {"rbDeleteAll", "Delete all matched rows"}};
  auto* methodLayout = new QVBoxLayout(method);
  // The button index is the stored deletion method: 0 shows a dialog, 1 limits deletion to one
  // row, 2 deletes all matched rows.
  for (int i = 0; i < 3; ++i) {
    m_deletion[i] = Named(new QRadioButton(QString::fromLatin1(kMethods[i][1]), method), kMethods[i][0]);
    methodLayout->addWidget(m_deletion[i]);
  }
  auto* deletionLayout = new QVBoxLayout(deletion);
  deletionLayout->addWidget(m_confirmDeletion);
  deletionLayout->addWidget(method);

  auto* insertion = Named(new QGroupBox(QStringLiteral("Row insertion"), page), "grpRowInsertion");
  m_detectPrimary = NewCheck(insertion, "chkDetectPrimary", "Detect next primary key");
  (new QVBoxLayout(insertion))->addWidget(m_detectPrimary);

  auto* colors = Named(new QGroupBox(QStringLiteral("Data table colors"), page), "grpDataColors");
  m_autoincBg = Named(new TColorCombo(QStringLiteral("Autoinc field background color"), colors), "cbAutoincBg");
  m_autoincFg = Named(new TColorCombo(QStringLiteral("Autoinc field text color"), colors), "cbAutoincFg");
  m_primaryBg = Named(new TColorCombo(QStringLiteral("Primary index field background color"), colors), "cbPrimaryBg");
  m_primaryFg = Named(new TColorCombo(QStringLiteral("Primary index field text color"), colors), "cbPrimaryFg");
  m_ownColorBlob = NewCheck(colors, "chkOwnColorBlob", "Color highlighting for blob fields ");
  m_ownColorText = NewCheck(colors, "chkOwnColorText", "Color highlighting for text fields");
  auto* colorGrid = new QGridLayout(colors);
  colorGrid->addWidget(
      Named(new QLabel(QStringLiteral("Autoinc field colors (Background / Text)"), colors), "lblAutoincColors"), 0, 0);
  colorGrid->addWidget(m_autoincBg, 0, 1);
  colorGrid->addWidget(m_autoincFg, 0, 2);
  colorGrid->addWidget(
      Named(new QLabel(QStringLiteral("Primary index field colors (Background / Text)"), colors), "lblPrimaryColors"), 1,
      0);
  colorGrid->addWidget(m_primaryBg, 1, 1);
  colorGrid->addWidget(m_primaryFg, 1, 2);
  colorGrid->addWidget(m_ownColorBlob, 2, 0, 1, 3);
  colorGrid->addWidget(m_ownColorText, 3, 0, 1, 3);

  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(deletion, 1);
  top->addWidget(insertion, 1, Qt::AlignTop);
  layout->addLayout(top);
  layout->addWidget(colors);
  layout->addStretch(1);
  return page;
}

QWidget* TfrmSettings::MakeMiscPage() {
  auto* page = new QWidget;
  auto* errors = Named(new QGroupBox(QStringLiteral("Error handling"), page), "grpErrorHandling");
  m_errorDialogs = NewCheck(errors, "chkDisplayErrorDialogs", "Always display MySQL errors as dialogs");
  m_logErrors = NewCheck(errors, "chkLogErrors", "Log errors");
  // Unnamed, like the gutter font's sample: their texts are made from this machine's
  // values, not fixed texts a language file could hold.
  m_logLink = new QLabel(errors);
  m_logLink->setAccessibleName(QStringLiteral("Open the error log"));
  m_logLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  const QString log = TDataFolders::ErrorLogFile();
  // Elided in the middle to 450 pixels so both the start of the path and the file name stay
  // visible; the tooltip holds the full path.
  const QString shown = m_logLink->fontMetrics().elidedText(log, Qt::ElideMiddle, 450);
  // Escaped because the path is placed inside rich text; the link target itself is ignored by the
  // handler below.
  m_logLink->setText(QStringLiteral("<a href=\"log\">%1</a>").arg((QStringLiteral("Log file: ") + shown).toHtmlEscaped()));
  m_logLink->setToolTip(log);
  // The desktop's editor for the file stands in for Notepad.
  connect(m_logLink, &QLabel::linkActivated, this,
          [log] { QDesktopServices::openUrl(QUrl::fromLocalFile(log)); });
  // The link is usable only while logging is switched on.
  connect(m_logErrors, &QCheckBox::toggled, this, &TfrmSettings::UpdateLogLink);
  auto* errorsLayout = new QVBoxLayout(errors);
  errorsLayout->addWidget(m_errorDialogs);
  errorsLayout->addWidget(m_logErrors);
  errorsLayout->addWidget(m_logLink);

  auto* representation = Named(new QGroupBox(QStringLiteral("Representation"), page), "grpRepresentation");
  m_charset = Named(new QComboBox(representation), "cbCharset");
  const QFont ui = QApplication::font();
  // Only charsets the application font's family can draw are offered.
  for (const TCharsetEntry& entry : OfferedCharsets(QFontDatabase::writingSystems(ui.family())))
    m_charset->addItem(entry.name, entry.number);
  m_conversionFrom = Named(new QComboBox(representation), "cbConversionFrom");
  m_conversionTo = Named(new QComboBox(representation), "cbConversionTo");
  // The From list starts with None (data 0) and gives code page i the data i + 1, while the To
  // list gives it i; the first code page is thus 1 in From and 0 in To.
  m_conversionFrom->addItem(QStringLiteral("None"), 0);
  for (int i = 0; i < CodePages::kPageCount; ++i) {
    m_conversionFrom->addItem(CodePages::Names().value(i), i + 1);
    m_conversionTo->addItem(CodePages::Names().value(i), i);
  }
  // The To list is enabled only while From names a code page.
  connect(m_conversionFrom, &QComboBox::currentIndexChanged, this, &TfrmSettings::UpdateConversionTo);
  m_blobAsText = NewCheck(representation, "chkUnknownBlobAsText", "Display unrecognized blob data as text");
  m_multiline = NewCheck(representation, "chkAllowMultilineInput", "Allow multiline input for CHAR and VARCHAR fields");
  auto* form = new QFormLayout(representation);
  form->addRow(Named(new QLabel(QStringLiteral("Charset"), representation), "lblCharset"), m_charset);
  // A label row without a field, standing as a heading for the two lists below.
  form->addRow(Named(new QLabel(QStringLiteral("Perform real-time codepage conversion"), representation), "lblConversion"));
  form->addRow(Named(new QLabel(QStringLiteral("Conversion from"), representation), "lblConversionFrom"),
               m_conversionFrom);
  form->addRow(Named(new QLabel(QStringLiteral("Conversion to"), representation), "lblConversionTo"), m_conversionTo);
  form->addRow(m_blobAsText);
  form->addRow(m_multiline);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(errors);
  layout->addWidget(representation);
  layout->addStretch(1);
  return page;
}

// ---- Filling and storing --------------------------------------------------------------

void TfrmSettings::Fill() {
  const TAppSettings& s = m_work;
  m_binDir->setText(s.toolsFolder);
  m_charsetsDir->setText(s.charsetsFolder);
  FillTools();

  m_gutterVisible->setChecked(s.gutterVisible);
  m_gutterAutosize->setChecked(s.gutterAutosize);
  m_gutterLineNumbers->setChecked(s.gutterShowLineNumbers);
  m_gutterStartAtZero->setChecked(s.gutterStartAtZero);
  m_gutterLeadingZeros->setChecked(s.gutterShowLeadingZeros);
  m_gutterColor->SetColor(s.gutterColor);
  m_gutterFontName = s.gutterFontName;
  m_gutterFontSize = s.gutterFontSize;
  ShowGutterFont();
  m_extraLines->setText(QString::number(s.extraLines));
  m_tabWidth->setText(QString::number(s.tabWidth));
  // The font list's item data is the family name, so the stored name is looked up directly.
  SelectOrKeep(m_fontName, s.editorFontName, s.editorFontName);
  SelectOrKeep(m_fontSize, s.editorFontSize, QString::number(s.editorFontSize));

  // Box i is tied to the option in entry i of kOptionBoxes.
  for (int i = 0; i < m_options.size(); ++i) m_options[i]->setChecked(s.editorOptions.*(kOptionBoxes[i].option));

  // The preview shows the highlighter as the main editor has it; the page then edits a
  // full copy of every attribute.
  ApplyEditorSettings(m_preview, s);
  ApplyHighlighterColors(m_preview->SqlLexer(), s);
  // After this copy back from the lexer, StoreInto writes every attribute, not only those the user
  // changed.
  StoreHighlighterColors(m_preview->SqlLexer(), m_work);
  // Selecting the first row fires currentRowChanged, which loads that attribute into the controls.
  if (m_attributes->count() > 0) m_attributes->setCurrentRow(0);

  m_tasks->setChecked(s.displayCommonTasks);
  m_connections->setChecked(s.displayMyConnections);
  m_services->setChecked(s.displayMySQLServices);
  // Called directly because setChecked emits toggled only when the state changes, and a box left
  // unchecked would leave the preview empty.
  FillStartPreview();

  m_confirmDeletion->setChecked(s.rowConfirmDeletion);
  // A stored method outside 0 to 2 leaves every button unchecked, and StoreInto then keeps the
  // stored value.
  if (s.rowDeletionMethod >= 0 && s.rowDeletionMethod < 3) m_deletion[s.rowDeletionMethod]->setChecked(true);
  m_detectPrimary->setChecked(s.rowInsertionDetectPrimary);
  m_autoincBg->SetColor(s.autoincBg);
  m_autoincFg->SetColor(s.autoincFg);
  m_primaryBg->SetColor(s.primaryBg);
  m_primaryFg->SetColor(s.primaryFg);
  m_ownColorBlob->setChecked(s.ownColorBlob);
  m_ownColorText->setChecked(s.ownColorText);

  m_errorDialogs->setChecked(s.displayErrorDialogs);
  m_logErrors->setChecked(s.logErrors);
  // Called directly for the same reason: setChecked does not signal when the box keeps its state.
  UpdateLogLink();
  SelectOrKeep(m_charset, s.presentationCharSet, QString::number(s.presentationCharSet));
  SelectOrKeep(m_conversionFrom, s.defaultEncodingFrom, QString::number(s.defaultEncodingFrom));
  SelectOrKeep(m_conversionTo, s.defaultEncodingTo, QString::number(s.defaultEncodingTo));
  // Called directly because setCurrentIndex does not signal when the index stays the same.
  UpdateConversionTo();
  m_blobAsText->setChecked(s.unknownBlobAsText);
  m_multiline->setChecked(s.allowMultilineInput);
}

void TfrmSettings::StoreInto(TAppSettings& s) const {
  s.toolsFolder = m_work.toolsFolder;
  s.charsetsFolder = m_work.charsetsFolder;
  // The tool flags depend on the folder just copied, so they are recomputed here as
  // ChooseToolsFolder does for m_work.
  s.RecomputeToolFlags();

  s.gutterVisible = m_gutterVisible->isChecked();
  s.gutterAutosize = m_gutterAutosize->isChecked();
  s.gutterShowLineNumbers = m_gutterLineNumbers->isChecked();
  s.gutterStartAtZero = m_gutterStartAtZero->isChecked();
  s.gutterShowLeadingZeros = m_gutterLeadingZeros->isChecked();
  s.gutterColor = m_gutterColor->Color();
  s.gutterFontName = m_gutterFontName;
  s.gutterFontSize = m_gutterFontSize;
  // Taken from m_work, where ChooseGutterFont records the style.
  s.gutterFontStyle = m_work.gutterFontStyle;
  // An unreadable entry stores 0 extra lines, and one for the tab width stores 8.
  s.extraLines = SpacingValue(m_extraLines->text(), 0);
  s.tabWidth = SpacingValue(m_tabWidth->text(), 8);
  // With no entry selected the stored value stays as Fill found it.
  if (m_fontName->currentIndex() >= 0) s.editorFontName = m_fontName->currentData().toString();
  if (m_fontSize->currentIndex() >= 0) s.editorFontSize = m_fontSize->currentData().toInt();

  for (int i = 0; i < m_options.size(); ++i) s.editorOptions.*(kOptionBoxes[i].option) = m_options[i]->isChecked();

  // Each attribute is set by name, replacing the one of the same name in s.
  for (const THighlighterAttr& attr : m_work.highlighter) s.SetHighlighterAttr(attr);

  s.displayCommonTasks = m_tasks->isChecked();
  s.displayMyConnections = m_connections->isChecked();
  s.displayMySQLServices = m_services->isChecked();

  s.rowConfirmDeletion = m_confirmDeletion->isChecked();
  // When no button is checked the stored method is kept.
  for (int i = 0; i < 3; ++i)
    if (m_deletion[i]->isChecked()) s.rowDeletionMethod = i;
  s.rowInsertionDetectPrimary = m_detectPrimary->isChecked();
  s.autoincBg = m_autoincBg->Color();
  s.autoincFg = m_autoincFg->Color();
  s.primaryBg = m_primaryBg->Color();
  s.primaryFg = m_primaryFg->Color();
  s.ownColorBlob = m_ownColorBlob->isChecked();
  s.ownColorText = m_ownColorText->isChecked();

  s.displayErrorDialogs = m_errorDialogs->isChecked();
  s.logErrors = m_logErrors->isChecked();
  // Each of these three writes only when its list has an entry selected.
  if (m_charset->currentIndex() >= 0) s.presentationCharSet = m_charset->currentData().toInt();
  if (m_conversionFrom->currentIndex() >= 0) s.defaultEncodingFrom = m_conversionFrom->currentData().toInt();
  if (m_conversionTo->currentIndex() >= 0) s.defaultEncodingTo = m_conversionTo->currentData().toInt();
  s.unknownBlobAsText = m_blobAsText->isChecked();
  s.allowMultilineInput = m_multiline->isChecked();
}

// ---- Tools page -----------------------------------------------------------------------

void TfrmSettings::ChooseToolsFolder(const QString& folder) {
  m_work.toolsFolder = folder;
  // Recomputed before FillTools so the rows show the tools of the new folder.
  m_work.RecomputeToolFlags();
  m_binDir->setText(folder);
  FillTools();
}

void TfrmSettings::ChooseCharsetsFolder(const QString& folder) {
  m_work.charsetsFolder = folder;
  // Only the folder is recorded; the tool list does not depend on it.
  m_charsetsDir->setText(folder);
}

void TfrmSettings::FillTools() {
  // The selection is remembered by tool name, since clearing the tree deletes its items.
  const QString selected = m_tools->currentItem() ? m_tools->currentItem()->text(0) : QString();
  m_tools->clear();
  const QIcon found = style()->standardIcon(QStyle::SP_DialogApplyButton);
  for (const TToolRow& row : kTools) {
    const QString path = m_work.ToolPath(QString::fromLatin1(row.tool));
    const QFileInfo file(path);
    // A tool counts as found only when the path is an executable file.
    const bool present = file.isFile() && file.isExecutable();  // as the tool flags count it
    auto* item = new QTreeWidgetItem(m_tools, {QString::fromLatin1(row.tool),
                                               present ? path : Catalog::Text("cptNotFound"),
                                               Catalog::Text(row.description)});
    // UpdateDefaultsButton reads this flag.
    item->setData(0, Qt::UserRole, present);
    if (present) item->setIcon(1, found);
    if (item->text(0) == selected) m_tools->setCurrentItem(item);
  }
  // When the previous selection is gone the current item is null and the button ends up disabled.
  UpdateDefaultsButton();
}

// Three cases: no found tool selected disables the button; a found tool without a defaults editor
// disables it with a note; otherwise the button is enabled and names the tool.
void TfrmSettings::UpdateDefaultsButton() {
  const QTreeWidgetItem* item = m_tools->currentItem();
  const bool found = item && item->data(0, Qt::UserRole).toBool();
  const QString tool = item ? item->text(0) : QString();
  if (!found) {
    m_toolDefaults->setEnabled(false);
    m_toolDefaults->setText(Catalog::Text("cptDefaultSettings"));
    m_toolDefaults->setToolTip(QString());
  } else if (!ToolDefaultsEditor(tool)) {
    m_toolDefaults->setEnabled(false);
    m_toolDefaults->setText(Catalog::Text("cptNotAvailable"));
    m_toolDefaults->setToolTip(QStringLiteral("This tool has no default settings to edit."));
  } else {
    m_toolDefaults->setEnabled(true);
    m_toolDefaults->setText(Catalog::Format("cptDefaultSettingsFor", {tool}));
    m_toolDefaults->setToolTip(QString());
  }
}

void TfrmSettings::RunToolDefaults() {
  const QTreeWidgetItem* item = m_tools->currentItem();
  if (!item) return;
  // Looked up again at click time; nothing happens for a tool without an editor.
  if (const TToolDefaultsEditor editor = ToolDefaultsEditor(item->text(0))) editor(this);
}

// ---- Editor page ----------------------------------------------------------------------

void TfrmSettings::ShowGutterFont() {
  // Shows the family and size, for example "Mono 10pt", drawn in the font itself.
  m_gutterFontLabel->setText(m_gutterFontName + QLatin1Char(' ') + QString::number(m_gutterFontSize) +
                             QStringLiteral("pt"));
  m_gutterFontLabel->setFont(EditorFont(m_gutterFontName, m_gutterFontSize, m_work.gutterFontStyle));
}

void TfrmSettings::ChooseGutterFont() {
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, EditorFont(m_gutterFontName, m_gutterFontSize, m_work.gutterFontStyle), this,
                           QStringLiteral("Gutter font"), QFontDialog::MonospacedFonts);
  if (!ok) return;
  m_gutterFontName = chosen.family();
  // A font sized in pixels reports a point size of -1, so the old size is kept then.
  m_gutterFontSize = chosen.pointSize() > 0 ? chosen.pointSize() : m_gutterFontSize;
  // The chosen font's flags become style bits; a bold italic font gives fsBold | fsItalic.
  m_work.gutterFontStyle = (chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                           (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
  ShowGutterFont();
}

// ---- Highlighter page -----------------------------------------------------------------

void TfrmSettings::ShowAttribute() {
  const QListWidgetItem* item = m_attributes->currentItem();
  // Looked up in m_work by the item's name; nothing happens when it is not there.
  const THighlighterAttr* attr = item ? m_work.HighlighterAttr(item->text()) : nullptr;
  if (!attr) return;
  // setChecked on the style buttons emits toggled, which would call ChangeAttribute and store a
  // half-shown attribute; the flag makes ChangeAttribute return at once.
  m_showingAttribute = true;
  // An attribute without a foreground shows the window text colour, without a background none, and
  // without a style no style buttons.
  m_foreground->SetColor(attr->foreground.value_or(clWindowText));
  m_background->SetColor(attr->background.value_or(clNone));
  const int style = attr->style.value_or(0);
  const int bits[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  for (int i = 0; i < 4; ++i) m_styleButtons[i]->setChecked(style & bits[i]);
  m_showingAttribute = false;
}

void TfrmSettings::ChangeAttribute() {
  const QListWidgetItem* item = m_attributes->currentItem();
  // Ignored while ShowAttribute fills the controls or when no attribute is selected.
  if (m_showingAttribute || !item) return;
  // Built entirely from the controls, so the stored attribute always has a foreground, a
  // background and a style, even if it had none before.
  THighlighterAttr attr;
  attr.name = item->text();
  attr.foreground = m_foreground->Color();
  attr.background = m_background->Color();
  const int bits[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  int style = 0;
  for (int i = 0; i < 4; ++i)
    if (m_styleButtons[i]->isChecked()) style |= bits[i];
  attr.style = style;
  m_work.SetHighlighterAttr(attr);
  // The whole working set is reapplied to the preview's lexer, then the preview is recoloured and
  // repainted to show the change.
  ApplyHighlighterColors(m_preview->SqlLexer(), m_work);
  m_preview->recolor();
  m_preview->viewport()->update();
}

// ---- Start objects page ---------------------------------------------------------------

void TfrmSettings::FillStartPreview() {
  struct TPreviewTile {
    const char* key;
    // Icon number handed to the tile icon callback.
    int icon;
  };
  static const TPreviewTile kTasks[] = {
      {"ditemAddSession", 0}, {"ditemConnect", 4}, {"ditemSettings", 9}, {"ditemExit", 10}};
  static const TPreviewTile kConnections[] = {{"ditemLocalSession", 1}, {"ditemRemoteSession", 2}, {"ditemSSLSession", 3}};
  static const TPreviewTile kServices[] = {{"ditemMySQLRunning", 5}, {"ditemMySQLStopped", 6}};
  m_startPreview->clear();
  // Without a tile icon callback the tiles are added without icons.
  const auto add = [this](std::span<const TPreviewTile> tiles) {
    for (const TPreviewTile& tile : tiles)
      new QListWidgetItem(m_tileIcon ? m_tileIcon(tile.icon) : QIcon(), Catalog::Text(tile.key), m_startPreview);
  };
  // Groups appear in the fixed order tasks, connections, services, whatever order they were
  // checked in.
  if (m_tasks->isChecked()) add(kTasks);
  if (m_connections->isChecked()) add(kConnections);
  if (m_services->isChecked()) add(kServices);
}

// ---- Miscelaneous page ----------------------------------------------------------------

void TfrmSettings::UpdateLogLink() { m_logLink->setEnabled(m_logErrors->isChecked()); }

void TfrmSettings::UpdateConversionTo() {
  // Index 0 of the From list is None, so no target code page applies then.
  m_conversionTo->setEnabled(m_conversionFrom->currentIndex() > 0);
}
