/*
 * A dialog that edits a working copy of the user toolbars and of their buttons. The toolbar list
 * mirrors m_toolbars row for row, so Current() turns the selected row into the toolbar being
 * edited. Edits from buttons and drops change that toolbar's button list first and then rebuild
 * the item list through ShowToolbar. A reorder made by dragging inside the item list goes the
 * other way: SyncItems copies the list's order back into the toolbar. m_filling is set while
 * ShowToolbar refills, so signals fired by the refill are not written back into the toolbar.
 */
#include "prefs/toolbar_editor.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <functional>

#include "core/catalog.h"
#include "ui/window_translation.h"

namespace {

// What a command carries while it is dragged from the command list: its action name.
const QString kCommandMime = QStringLiteral("application/x-wendle-toolbar-command");
// The action name stored for a separator button: the "(Separator)" category offers it, and
// NewToolbarItemName gives it its own base name.
const QString kSeparator = QStringLiteral("-");
// Each list entry keeps its action name under this role, so the shown text can be a caption while
// inserting and syncing still work with the name.
constexpr int kActionRole = Qt::UserRole;
// Item-list entries also keep the button's item name, so SyncItems can rebuild the buttons without
// making new names.
constexpr int kItemNameRole = Qt::UserRole + 1;

// The command list: its entries drag out as action names.
class TCommandList final : public QListWidget {
 public:
  // A drag source only: dragging copies a command out, and the command list never loses or
  // receives entries.
  explicit TCommandList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
  }

 protected:
  // Only the first dragged entry is packed, as its action name in UTF-8; with no entries there is
  // no drag data.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    if (items.isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    mime->setData(kCommandMime, items.first()->data(kActionRole).toString().toUtf8());
    return mime;
  }
};

// The toolbar's items: a dropped command is inserted where it falls, the items
// themselves move by dragging.
class TItemList final : public QListWidget {
 public:
  // The dialog passes InsertCommand as 'insert', so a dropped command takes the same path as the
  // Add button.
  TItemList(QWidget* parent, std::function<void(const QString&, int)> insert)
      : QListWidget(parent), m_insert(std::move(insert)) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
  }

 protected:
  // Command drags are accepted as copies before the base class sees them; every other drag gets
  // the base class's handling.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(kCommandMime)) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
      return;
    }
    QListWidget::dragEnterEvent(event);
  }
  // Repeats the acceptance on every move, so a command drag stays droppable anywhere over the
  // list.
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasFormat(kCommandMime)) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
      return;
    }
    QListWidget::dragMoveEvent(event);
  }
  // A command drop inserts before the entry under the cursor, or at the end over empty space. For
  // example, dropping on the third entry passes row 2. Accepting with CopyAction leaves the
  // command list unchanged.
  void dropEvent(QDropEvent* event) override {
    if (event->mimeData()->hasFormat(kCommandMime)) {
      const QListWidgetItem* under = itemAt(event->position().toPoint());
      m_insert(QString::fromUtf8(event->mimeData()->data(kCommandMime)), under ? row(under) : count());
      event->setDropAction(Qt::CopyAction);
      event->accept();
      return;
    }
    // Drags from other widgets without the command format are refused. Moves that reach the base
    // class are reported through the model's rowsMoved signal, which the dialog connects to
    // SyncItems.
    if (event->source() != this) {
      event->ignore();
      return;
    }
    QListWidget::dropEvent(event);
  }
  // Both actions are needed: copies for commands from the command list, and moves for reordering
  // the list's own entries.
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }

 private:
  std::function<void(const QString&, int)> m_insert;
};

// autoDefault is off so that Enter goes to the OK button, which the dialog makes the default, and
// not to whichever button has focus.
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

// Names are compared case-insensitively. For example, existing "toolbar1" and "Toolbar2" give
// "Toolbar3". The loop ends because the set of used names is finite.
QString NewToolbarName(const QList<TUserToolbar>& toolbars) {
  QSet<QString> used;
  for (const TUserToolbar& bar : toolbars) used.insert(bar.name.toLower());
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("Toolbar") + QString::number(n);
    if (!used.contains(name.toLower())) return name;
  }
}

// Unlike toolbar names, item names are compared exactly. For example, "actSave" on a toolbar that
// already has "tbiSave1" gives "tbiSave2", and a first separator gives "tbiSeparator1".
QString NewToolbarItemName(const TUserToolbar& toolbar, const QString& action) {
  QString base = QStringLiteral("tbi");
  if (action == kSeparator)
    base += QStringLiteral("Separator");
  else
    base += action.startsWith(QLatin1String("act")) ? action.mid(3) : action;
  QSet<QString> used;
  for (const TUserToolbarButton& button : toolbar.buttons) used.insert(button.item);
  for (int n = 1;; ++n) {
    const QString name = base + QString::number(n);
    if (!used.contains(name)) return name;
  }
}

TfrmToolbars::TfrmToolbars(const QList<TUserToolbar>& toolbars, const QList<TToolbarCommand>& commands,
                           QWidget* parent)
    : QDialog(parent), m_toolbars(toolbars), m_allCommands(commands) {
  setObjectName(QStringLiteral("frmToolbars"));
  setWindowTitle(Catalog::Text("cptToolbars"));
  resize(720, 440);

  m_bars = new QListWidget(this);
  m_bars->setObjectName(QStringLiteral("lbToolbars"));
  m_bars->setAccessibleName(QStringLiteral("Toolbars"));
  auto* add = NewButton(this, "btnNewToolbar", "New...");
  m_rename = NewButton(this, "btnRenameToolbar", "Rename...");
  m_delete = NewButton(this, "btnDeleteToolbar", "Delete");
  m_state = new QComboBox(this);
  m_state->setObjectName(QStringLiteral("cbDisplayState"));
  m_state->addItems({QStringLiteral("Images only"), QStringLiteral("Image above caption"),
                     QStringLiteral("Image and text")});
  m_font = new QComboBox(this);
  m_font->setObjectName(QStringLiteral("cbFontSize"));
  m_font->addItems({QStringLiteral("Small"), QStringLiteral("Normal"), QStringLiteral("Large")});

  // Drops on the item list are routed to InsertCommand with the row the drop computed.
  m_items = new TItemList(this, [this](const QString& action, int row) { InsertCommand(action, row); });
  m_items->setObjectName(QStringLiteral("lbToolbarItems"));
  m_items->setAccessibleName(QStringLiteral("Toolbar items"));
  m_up = NewButton(this, "btnItemUp", "Up");
  m_down = NewButton(this, "btnItemDown", "Down");
  m_remove = NewButton(this, "btnItemRemove", "Remove");

  m_categories = new QListWidget(this);
  m_categories->setObjectName(QStringLiteral("lbCategories"));
  m_categories->setAccessibleName(QStringLiteral("Categories"));
  // The order of these two entries matters: ShowCommands treats row 1 as the separator category
  // and every other row as all commands.
  m_categories->addItems({QStringLiteral("(All commands)"), QStringLiteral("(Separator)")});
  m_commands = new TCommandList(this);
  m_commands->setObjectName(QStringLiteral("lbCommands"));
  m_commands->setAccessibleName(QStringLiteral("Commands"));
  m_add = NewButton(this, "btnAddItem", "Add");

  auto* okButton = NewButton(this, "btnOK", "OK");
  auto* cancel = NewButton(this, "btnCancel", "Cancel");
  okButton->setDefault(true);

  auto* barsColumn = new QVBoxLayout;
  barsColumn->addWidget(NewLabel(this, "lblToolbars", "Toolbars"));
  barsColumn->addWidget(m_bars, 1);
  auto* barButtons = new QHBoxLayout;
  barButtons->addWidget(add);
  barButtons->addWidget(m_rename);
  barButtons->addWidget(m_delete);
  barsColumn->addLayout(barButtons);
  auto* look = new QFormLayout;
  look->addRow(NewLabel(this, "lblDisplayState", "Display"), m_state);
  look->addRow(NewLabel(this, "lblFontSize", "Font size"), m_font);
  barsColumn->addLayout(look);

  auto* itemsColumn = new QVBoxLayout;
  itemsColumn->addWidget(NewLabel(this, "lblToolbarItems", "Toolbar items"));
  itemsColumn->addWidget(m_items, 1);
  auto* itemButtons = new QHBoxLayout;
  itemButtons->addWidget(m_up);
  itemButtons->addWidget(m_down);
  itemButtons->addWidget(m_remove);
  itemsColumn->addLayout(itemButtons);

  auto* commandsColumn = new QVBoxLayout;
  commandsColumn->addWidget(NewLabel(this, "lblCategories", "Categories"));
  commandsColumn->addWidget(m_categories);
  commandsColumn->addWidget(NewLabel(this, "lblCommands", "Commands"));
  commandsColumn->addWidget(m_commands, 2);
  commandsColumn->addWidget(m_add);

  auto* columns = new QHBoxLayout;
  columns->addLayout(barsColumn, 1);
  columns->addLayout(itemsColumn, 1);
  columns->addLayout(commandsColumn, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(okButton);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(bottom);

  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString caption = QInputDialog::getText(this, QStringLiteral("New toolbar"), QStringLiteral("Caption"),
                                                  QLineEdit::Normal, QString(), &ok);
    // A cancelled prompt, or a caption that is blank after trimming, adds nothing.
    if (ok && !caption.trimmed().isEmpty()) AddToolbar(caption.trimmed());
  });
  connect(m_rename, &QPushButton::clicked, this, [this] {
    const TUserToolbar* bar = Current();
    if (!bar) return;
    bool ok = false;
    const QString caption = QInputDialog::getText(this, QStringLiteral("Rename toolbar"), QStringLiteral("Caption"),
                                                  QLineEdit::Normal, bar->caption, &ok);
    if (ok && !caption.trimmed().isEmpty()) RenameToolbar(caption.trimmed());
  });
  connect(m_delete, &QPushButton::clicked, this, [this] {
    const TUserToolbar* bar = Current();
    if (!bar) return;
    // The confirmation defaults to No, so pressing Enter does not delete.
    QMessageBox box(QMessageBox::Question, Catalog::DialogTexts().captions[Catalog::dcConfirmation],
                    QStringLiteral("Delete the toolbar \"%1\"?").arg(bar->caption), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setDefaultButton(QMessageBox::No);
    ApplyDialogTexts(&box);
    if (box.exec() == QMessageBox::Yes) DeleteToolbar();
  });
  connect(m_add, &QPushButton::clicked, this, [this] {
    if (const QListWidgetItem* item = m_commands->currentItem()) InsertCommand(item->data(kActionRole).toString());
  });
  connect(m_up, &QPushButton::clicked, this, [this] { MoveItem(-1); });
  connect(m_down, &QPushButton::clicked, this, [this] { MoveItem(1); });
  connect(m_remove, &QPushButton::clicked, this, &TfrmToolbars::RemoveItem);
  // Selecting a toolbar refills its items, and selecting a category refills the commands. Changing
  // either current row also re-enables the controls.
  connect(m_bars, &QListWidget::currentRowChanged, this, &TfrmToolbars::ShowToolbar);
  connect(m_categories, &QListWidget::currentRowChanged, this, &TfrmToolbars::ShowCommands);
  connect(m_items, &QListWidget::currentRowChanged, this, &TfrmToolbars::UpdateButtons);
  connect(m_commands, &QListWidget::currentRowChanged, this, &TfrmToolbars::UpdateButtons);
  // Drag reorders inside the item list only change the widget, so this copies the new order into
  // the toolbar.
  connect(m_items->model(), &QAbstractItemModel::rowsMoved, this, &TfrmToolbars::SyncItems);
  // The index is written only outside a refill. An index of -1, from a cleared combo, is ignored.
  connect(m_state, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (TUserToolbar* bar = Current(); bar && !m_filling && index >= 0) bar->state = index;
  });
  connect(m_font, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (TUserToolbar* bar = Current(); bar && !m_filling && index >= 0) bar->font = index;
  });

  TranslateDialog(this);
  setWindowTitle(Catalog::Text("cptToolbars"));
  // Rows are added in m_toolbars order, which keeps row i on toolbar i as Current() needs.
  for (const TUserToolbar& bar : std::as_const(m_toolbars)) m_bars->addItem(bar.caption);
  // Choosing row 0 fills the command list through the currentRowChanged connection.
  m_categories->setCurrentRow(0);
  // Selecting the first toolbar runs ShowToolbar through its signal. With no toolbars, it is
  // called directly so that UpdateButtons disables the per-toolbar controls.
  if (m_bars->count() > 0)
    m_bars->setCurrentRow(0);
  else
    ShowToolbar();
}

// The result points into m_toolbars and must not be kept across adding or removing toolbars. It is
// null when no row is selected.
TUserToolbar* TfrmToolbars::Current() {
  const int row = m_bars->currentRow();
  return row >= 0 && row < m_toolbars.size() ? &m_toolbars[row] : nullptr;
}

// The new toolbar gets a unique component name. Selecting its new row shows it through
// currentRowChanged.
void TfrmToolbars::AddToolbar(const QString& caption) {
  TUserToolbar bar;
  bar.name = NewToolbarName(m_toolbars);
  bar.caption = caption;
  m_toolbars << bar;
  m_bars->addItem(caption);
  m_bars->setCurrentRow(m_bars->count() - 1);
}

// The list row shows the caption, so it is updated together with the toolbar.
void TfrmToolbars::RenameToolbar(const QString& caption) {
  TUserToolbar* bar = Current();
  if (!bar) return;
  bar->caption = caption;
  m_bars->currentItem()->setText(caption);
}

// The toolbar is removed before the row. Taking the row can move the current row and fire
// ShowToolbar, and Current() must by then see the shifted list. ShowToolbar is still called
// afterwards in case no signal fired.
void TfrmToolbars::DeleteToolbar() {
  const int row = m_bars->currentRow();
  if (row < 0 || row >= m_toolbars.size()) return;
  m_toolbars.removeAt(row);
  delete m_bars->takeItem(row);
  ShowToolbar();
}

// The item list is rebuilt from the toolbar's buttons, with commands looked up by name. An action
// that no command matches shows its raw name and gets no icon.
void TfrmToolbars::ShowToolbar() {
  m_filling = true;
  m_items->clear();
  const TUserToolbar* bar = Current();
  if (bar) {
    QHash<QString, const TToolbarCommand*> byName;
    for (const TToolbarCommand& command : std::as_const(m_allCommands)) byName.insert(command.name, &command);
    for (const TUserToolbarButton& button : bar->buttons) {
      const TToolbarCommand* command = byName.value(button.action);
      auto* item = new QListWidgetItem(button.IsSeparator() ? QStringLiteral("(Separator)")
                                       : command            ? command->caption
                                                            : button.action,
                                       m_items);
      if (command) item->setIcon(command->icon);
      item->setData(kActionRole, button.action);
      item->setData(kItemNameRole, button.item);
    }
    // The combos are set while m_filling is true, so their change handlers do not write the same
    // values back.
    m_state->setCurrentIndex(bar->state);
    m_font->setCurrentIndex(bar->font);
  }
  m_filling = false;
  UpdateButtons();
}

// Row 1 lists only the separator; any other row, row 0 included, lists every command in the order
// given. The first entry is selected so that Add is usable at once.
void TfrmToolbars::ShowCommands() {
  m_commands->clear();
  if (m_categories->currentRow() == 1) {
    auto* item = new QListWidgetItem(QStringLiteral("(Separator)"), m_commands);
    item->setData(kActionRole, kSeparator);
  } else {
    for (const TToolbarCommand& command : std::as_const(m_allCommands)) {
      auto* item = new QListWidgetItem(command.icon, command.caption, m_commands);
      item->setData(kActionRole, command.name);
      item->setToolTip(command.name);
    }
  }
  if (m_commands->count() > 0) m_commands->setCurrentRow(0);
  UpdateButtons();
}

// With row -1, the command goes after the selected item: for example, selected row 2 gives row 3.
// With nothing selected on a 4-button toolbar, it gives row 4. A given row is clamped to 0 through
// the button count. The new item is selected after the rebuild.
void TfrmToolbars::InsertCommand(const QString& action, int row) {
  TUserToolbar* bar = Current();
  if (!bar || action.isEmpty()) return;
  if (row < 0) row = m_items->currentRow() >= 0 ? m_items->currentRow() + 1 : bar->buttons.size();
  row = qBound(0, row, int(bar->buttons.size()));
  bar->buttons.insert(row, TUserToolbarButton{action, NewToolbarItemName(*bar, action)});
  ShowToolbar();
  m_items->setCurrentRow(row);
}

// delta is -1 for Up and 1 for Down. A move past either end does nothing, and the selection
// follows the moved item.
void TfrmToolbars::MoveItem(int delta) {
  TUserToolbar* bar = Current();
  const int row = m_items->currentRow();
  if (!bar || row < 0 || row + delta < 0 || row + delta >= bar->buttons.size()) return;
  bar->buttons.move(row, row + delta);
  ShowToolbar();
  m_items->setCurrentRow(row + delta);
}

// The same row stays selected, or the new last row when the last item was removed. When the list
// becomes empty, the row is -1 and nothing is selected.
void TfrmToolbars::RemoveItem() {
  TUserToolbar* bar = Current();
  const int row = m_items->currentRow();
  if (!bar || row < 0 || row >= bar->buttons.size()) return;
  bar->buttons.removeAt(row);
  ShowToolbar();
  m_items->setCurrentRow(qMin(row, m_items->count() - 1));
}

// After the items were reordered by dragging: the toolbar takes the list's order.
void TfrmToolbars::SyncItems() {
  // Refills from ShowToolbar are skipped, because the toolbar is already their source.
  TUserToolbar* bar = Current();
  if (!bar || m_filling) return;
  // The buttons are rebuilt from the entries' stored roles, so each keeps its action and item
  // name.
  bar->buttons.clear();
  for (int i = 0; i < m_items->count(); ++i)
    bar->buttons << TUserToolbarButton{m_items->item(i)->data(kActionRole).toString(),
                                       m_items->item(i)->data(kItemNameRole).toString()};
}

// For example, with 3 items and row 2 selected, Up is on and Down is off. Without a toolbar, every
// per-toolbar control is disabled.
void TfrmToolbars::UpdateButtons() {
  const bool chosen = Current() != nullptr;
  const int row = m_items->currentRow();
  m_rename->setEnabled(chosen);
  m_delete->setEnabled(chosen);
  m_state->setEnabled(chosen);
  m_font->setEnabled(chosen);
  m_add->setEnabled(chosen && m_commands->currentRow() >= 0);
  m_up->setEnabled(chosen && row > 0);
  m_down->setEnabled(chosen && row >= 0 && row + 1 < m_items->count());
  m_remove->setEnabled(chosen && row >= 0);
}
