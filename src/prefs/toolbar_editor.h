#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

#include "settings/user_toolbars.h"

class QComboBox;
class QListWidget;
class QPushButton;

// A command the toolbar editor offers: its action name, caption and image.
struct TToolbarCommand {
  QString name;
  QString caption;
  QIcon icon;
};

// The component name of a new user toolbar: "Toolbar" + the first number no toolbar
// of the list uses.
QString NewToolbarName(const QList<TUserToolbar>& toolbars);
// The item name of a new button: "tbi" + the action name without its "act" (a separator
// "tbiSeparator"), with the first number that makes it unique on the toolbar.
QString NewToolbarItemName(const TUserToolbar& toolbar, const QString& action);

// "Modify toolbars": creates, renames and deletes the user toolbars, fills them by
// dragging commands from "(All commands)" or a separator from "(Separator)" onto the
// toolbar's item list (or with "Add"), reorders their items by dragging or with Up and
// Down, and sets each toolbar's display state and font size. Works on a copy; the caller
// takes Toolbars() on OK.
class TfrmToolbars final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmToolbars)

 public:
  TfrmToolbars(const QList<TUserToolbar>& toolbars, const QList<TToolbarCommand>& commands, QWidget* parent = nullptr);

  QList<TUserToolbar> Toolbars() const { return m_toolbars; }

  // What the buttons do, without their questions (tests call them directly).
  void AddToolbar(const QString& caption);
  void RenameToolbar(const QString& caption);
  void DeleteToolbar();
  // Inserts the chosen command (or a separator) into the toolbar shown, before 'row'
  // (-1: after the selected item, or at the end).
  void InsertCommand(const QString& action, int row = -1);
  void MoveItem(int delta);
  void RemoveItem();

  QListWidget* ToolbarList() const { return m_bars; }
  QListWidget* ItemList() const { return m_items; }
  QListWidget* CommandList() const { return m_commands; }

 private:
  void ShowToolbar();
  void ShowCommands();
  void SyncItems();
  void UpdateButtons();
  TUserToolbar* Current();

  QList<TUserToolbar> m_toolbars;
  QList<TToolbarCommand> m_allCommands;
  QListWidget* m_bars = nullptr;
  QListWidget* m_items = nullptr;
  QListWidget* m_categories = nullptr;
  QListWidget* m_commands = nullptr;
  QComboBox* m_state = nullptr;
  QComboBox* m_font = nullptr;
  QPushButton* m_rename = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
  QPushButton* m_remove = nullptr;
  bool m_filling = false;
};
