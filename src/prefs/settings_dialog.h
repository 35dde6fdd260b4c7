#pragma once

#include <QDialog>
#include <QFontDatabase>
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

#include "settings/app_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TColorCombo;
class TSqlEditor;

// What the Settings dialog takes from the window: the Session manager's profile list as
// a panel for the "Connections" page (it stores its changes at once) and the start page's
// tile icons for the "Start objects" preview. Either may be empty (tests).
struct TSettingsDialogParts {
  std::function<QWidget*(QWidget* parent)> profilesPanel;
  std::function<QIcon(int icon)> tileIcon;
};

// A font character set the "Charset" list offers: its Windows number and name.
struct TCharsetEntry {
  int number = 0;
  QString name;
  bool operator==(const TCharsetEntry&) const = default;
};
// "DEFAULT_CHARSET" and then the character sets of the writing systems given (those the
// user interface font draws), in the order of their numbers.
QList<TCharsetEntry> OfferedCharsets(const QList<QFontDatabase::WritingSystem>& systems);

// The "Extra Lines" and "Tab Width" boxes: a text that is not a whole number gives the
// fallback (0 and 8).
int SpacingValue(const QString& text, int fallback);

// The "Settings" dialog: eight pages over the settings, filled from them when made.
// StoreInto copies every control into the settings (a list with nothing selected keeps
// the stored value); the caller does so on OK and puts the settings on the window. The
// highlighter page works on its own copy of the highlighter, shown in its preview.
// Made for one command and freed when it ends.
class TfrmSettings final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmSettings)

 public:
  explicit TfrmSettings(const TSettingsDialogParts& parts, const TAppSettings& settings = Settings(),
                        QWidget* parent = nullptr);

  void StoreInto(TAppSettings& settings) const;

  // The help topic of the page shown.
  QString HelpTopic() const;

  // The Tools page's folder choice, as its browse button makes it.
  void ChooseToolsFolder(const QString& folder);
  void ChooseCharsetsFolder(const QString& folder);

 private:
  QWidget* MakeConnectionsPage(const TSettingsDialogParts& parts);
  QWidget* MakeToolsPage();
  QWidget* MakeEditorPage();
  QWidget* MakeEditorOptionsPage();
  QWidget* MakeHighlighterPage();
  QWidget* MakeStartObjectsPage();
  QWidget* MakeDataEditingPage();
  QWidget* MakeMiscPage();

  void Fill();
  void FillTools();
  void UpdateDefaultsButton();
  void RunToolDefaults();
  void ShowGutterFont();
  void ChooseGutterFont();
  void ShowAttribute();
  void ChangeAttribute();
  void FillStartPreview();
  void UpdateLogLink();
  void UpdateConversionTo();

  TAppSettings m_work;  // the settings as the dialog edits them (tools folders, highlighter)
  std::function<QIcon(int)> m_tileIcon;
  QTabWidget* m_pages = nullptr;

  QLineEdit* m_binDir = nullptr;
  QLineEdit* m_charsetsDir = nullptr;
  QTreeWidget* m_tools = nullptr;
  QPushButton* m_toolDefaults = nullptr;

  QCheckBox* m_gutterVisible = nullptr;
  QCheckBox* m_gutterAutosize = nullptr;
  QCheckBox* m_gutterLineNumbers = nullptr;
  QCheckBox* m_gutterStartAtZero = nullptr;
  QCheckBox* m_gutterLeadingZeros = nullptr;
  TColorCombo* m_gutterColor = nullptr;
  QLabel* m_gutterFontLabel = nullptr;
  QString m_gutterFontName;
  int m_gutterFontSize = 8;
  QLineEdit* m_extraLines = nullptr;
  QLineEdit* m_tabWidth = nullptr;
  QComboBox* m_fontName = nullptr;
  QComboBox* m_fontSize = nullptr;

  QList<QCheckBox*> m_options;  // in the order of EditorOptionBoxes()

  QListWidget* m_attributes = nullptr;
  TColorCombo* m_foreground = nullptr;
  TColorCombo* m_background = nullptr;
  QToolButton* m_styleButtons[4] = {};
  TSqlEditor* m_preview = nullptr;
  bool m_showingAttribute = false;

  QCheckBox* m_tasks = nullptr;
  QCheckBox* m_connections = nullptr;
  QCheckBox* m_services = nullptr;
  QListWidget* m_startPreview = nullptr;

  QCheckBox* m_confirmDeletion = nullptr;
  QRadioButton* m_deletion[3] = {};
  QCheckBox* m_detectPrimary = nullptr;
  TColorCombo* m_autoincBg = nullptr;
  TColorCombo* m_autoincFg = nullptr;
  TColorCombo* m_primaryBg = nullptr;
  TColorCombo* m_primaryFg = nullptr;
  QCheckBox* m_ownColorBlob = nullptr;
  QCheckBox* m_ownColorText = nullptr;

  QCheckBox* m_errorDialogs = nullptr;
  QCheckBox* m_logErrors = nullptr;
  QLabel* m_logLink = nullptr;
  QComboBox* m_charset = nullptr;
  QComboBox* m_conversionFrom = nullptr;
  QComboBox* m_conversionTo = nullptr;
  QCheckBox* m_blobAsText = nullptr;
  QCheckBox* m_multiline = nullptr;
};
