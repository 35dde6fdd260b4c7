#pragma once

#include <QList>
#include <QString>

// One item of a user toolbar: a command (by action name) or a separator (action "-").
struct TUserToolbarButton {
  QString action;
  QString item;
  bool IsSeparator() const { return action == QLatin1String("-"); }
  bool operator==(const TUserToolbarButton&) const = default;
};

// A toolbar the user made: component name (starting with "Toolbar"), display state
// (0 images only, 1 image above caption, 2 image and text), font size (0 small, 1 normal,
// 2 large), caption and items in order. The main window builds its toolbars from these
// when first shown and hands them back when destroyed.
struct TUserToolbar {
  QString name;
  int state = 0;
  int font = 1;
  QString caption;
  QList<TUserToolbarButton> buttons;
  bool operator==(const TUserToolbar&) const = default;
};

// The user toolbars file: data folder + "/wendle.Toolbars".
QString UserToolbarsFile();

// The file is a tree with one node per line, each level indented by one tab:
//   Toolbar1
//   <tab>STATE:0
//   <tab>FONT:1
//   <tab>CAPTION:My commands
//   <tab>BUTTONS
//   <tab><tab>actConnect:tbiConnect
//   <tab><tab>-:tbiSeparator1
// Lines that fit nowhere (a top-level name not starting with "Toolbar" or repeating
// one, an unknown or misplaced node, a number out of range, an item without ":") are
// skipped with what hangs below them; the rest is kept.
QList<TUserToolbar> ParseUserToolbars(const QString& text);
QString FormatUserToolbars(const QList<TUserToolbar>& toolbars);

// A missing or unreadable file gives no toolbars.
QList<TUserToolbar> LoadUserToolbars(const QString& file);
// Atomic: on failure the old file stays and *error says why. An existing file that
// cannot be read is never replaced.
bool SaveUserToolbars(const QString& file, const QList<TUserToolbar>& toolbars, QString* error = nullptr);
