/*
 * A dialog that either gathers a whole new table (name, database, options, columns and indexes) or
 * shows an existing table's options, statistics, space use and maintenance commands. In Create
 * mode the Fields and Indexes pages edit m_columns and m_indexes, lists kept row for row with
 * their tree widgets, and nothing reaches the server from here. In Properties mode LoadTable must
 * run after construction to fill the Statistic, Data space and Extras pages, which only that mode
 * builds. m_loading silences MarkChanged while code fills widgets, so m_changed reflects only the
 * user's own edits.
 */
#include "ddl/table_designer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

#include "core/catalog.h"
#include "ddl/dialog_parts.h"
#include "ddl/field_editor.h"
#include "ddl/index_dialog.h"
#include "ddl/structure_flow.h"
#include "schema/mysql_table.h"
#include "schema/type_codes.h"
#include "ui/window_translation.h"

namespace {

// Used space against the total, as a pie.
class TSpacePie final : public QWidget {
 public:
  // The two figures are set only here; the pie never changes after construction.
  TSpacePie(quint64 used, quint64 total) : m_used(used), m_total(total) {
    setMinimumSize(120, 120);
    setAccessibleName(QStringLiteral("Space used"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The largest square that fits, inset 2 pixels, so the pie stays round when the widget is not
    // square.
    const int side = qMin(width(), height()) - 4;
    const QRect box(2, 2, side, side);
    p.setBrush(QColor(0x4a, 0x90, 0xd9));
    p.drawEllipse(box);
    // Share of the circle used; a total of 0 gives 0, so no red slice is drawn.
    const double share = m_total > 0 ? double(m_used) / double(m_total) : 0.0;
    p.setBrush(QColor(0xd9, 0x53, 0x4f));
    // Qt angles are sixteenths of a degree: the slice starts at 12 o'clock (90 * 16) and a
    // negative span runs clockwise; used 250 of total 1000 gives share 0.25 and span -1440, a
    // quarter circle.
    p.drawPie(box, 90 * 16, -int(share * 360 * 16));
  }

 private:
  quint64 m_used;
  quint64 m_total;
};

// One tool button whose object name comes from object and whose text, tooltip and accessible name
// all read hint.
QToolButton* ListButton(const char* object, const char* hint) {
  auto* button = new QToolButton;
  button->setObjectName(QLatin1String(object));
  button->setText(QString::fromLatin1(hint));
  button->setToolTip(QString::fromLatin1(hint));
  button->setAccessibleName(QString::fromLatin1(hint));
  return button;
}

// Status figures arrive as text; blank or non-numeric text gives 0, as QString::toULongLong
// returns on failure, and for Max_data_length that 0 means Unlimited in LoadTable.
quint64 Size(const QString& text) { return text.trimmed().toULongLong(); }

}  // namespace

// Each flag after the first carries a leading space; simplified() drops the one left at the front
// when AutoIncrement is off, e.g. Unsigned and Zerofill give "unsigned zerofill".
QString FlagsText(const TMyField& field) {
  QString text;
  if (field.AutoIncrement) text += QStringLiteral("autoinc");
  if (field.Unsigned) text += QStringLiteral(" unsigned");
  if (field.Zerofill) text += QStringLiteral(" zerofill");
  if (!field.OnUpdate.trimmed().isEmpty()) text += QStringLiteral(" on update ") + field.OnUpdate.trimmed();
  return text.simplified();
}

// Picks the unit in binary steps of 1024: 500 gives "500 bytes", 1536 gives "1.50 Kb", 3145728
// gives "3.00 Mb", and anything larger stays in Mb. Separators follow the default locale.
QString SpaceText(quint64 bytes) {
  const QLocale locale;
  if (bytes < 1024) return locale.toString(bytes) + QStringLiteral(" bytes");
  if (bytes < 1048576) return locale.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" Kb");
  return locale.toString(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" Mb");
}

// Pages are built first because the filling below uses the widgets they create; Create mode gets
// Fields, Indexes and Additional, Properties mode gets Statistic plus the empty Data space and
// Extras pages that LoadTable fills.
TfrmNewTab::TfrmNewTab(TMode mode, const TDesignerContext& context, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_context(context) {
  setObjectName(QStringLiteral("frmNewTab"));
  const bool create = mode == TMode::Create;
  setWindowTitle(Catalog::Text(create ? "cptCreateTable" : "cptTableProperties"));
  m_pages = new QTabWidget;
  m_pages->setObjectName(QStringLiteral("pcPages"));
  m_pages->setAccessibleName(QStringLiteral("Pages"));
  m_pages->addTab(BuildTablePage(), QStringLiteral("Table"));
  if (create) {
    m_pages->addTab(BuildFieldsPage(), QStringLiteral("Fields"));
    m_pages->addTab(BuildIndexesPage(), QStringLiteral("Indexes"));
    m_pages->addTab(BuildAdditionalPage(), QStringLiteral("Additional"));
  } else {
    m_pages->addTab(BuildStatisticPage(), QStringLiteral("Statistic"));
    m_dataSpace = new QWidget;
    m_dataSpace->setObjectName(QStringLiteral("tsDataSpace"));
    m_pages->addTab(m_dataSpace, QStringLiteral("Data space"));
    m_extras = new QWidget;
    m_extras->setObjectName(QStringLiteral("tsExtras"));
    m_pages->addTab(m_extras, QStringLiteral("Extras"));
  }
  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Work with Tables.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addWidget(buttons);

  // Fills run with m_loading set, so the currentIndexChanged signals they raise don't mark the
  // dialog changed.
  m_loading = true;
  m_engine->addItems(context.engines);
  // The engine most tables want rather than whatever the server lists first (CSV takes no
  // index and no NULL).
  const int innoDb = context.engines.indexOf(
      QRegularExpression(QStringLiteral("^innodb$"), QRegularExpression::CaseInsensitiveOption));
  // Create mode picks InnoDB when it is listed, else the first engine (indexOf gives -1, qMax
  // makes it 0): {MyISAM, InnoDB} selects 1. Properties mode starts with none and LoadTable
  // chooses.
  m_engine->setCurrentIndex(!create || context.engines.isEmpty() ? -1 : qMax(0, innoDb));
  m_charset->addItems(context.charsets);
  // Reset to none after addItems made the first charset current; that change runs FillCollations,
  // which empties the collation list.
  m_charset->setCurrentIndex(-1);
  m_database->addItems(context.databases);
  // A database not in the list gives -1, no selection, which keeps OK disabled in Create mode
  // until the user picks one.
  m_database->setCurrentIndex(m_database->findText(context.database));
  m_rowFormat->setCurrentIndex(-1);
  if (create) {
    // A new table starts with one column from SetDefaults, so OK waits only for a name and a
    // database.
    TMyField id;
    id.SetDefaults();
    AppendColumn(id);
  } else {
    // An existing table's database is shown but can't be changed here.
    m_database->setEnabled(false);
  }
  m_loading = false;
  TranslateDialog(this);
  // Runs last: it reads m_ok and, in Create mode, the list buttons of every page.
  UpdateButtons();
  resize(640, 460);
}

// Creates the controls both modes share; the constructor fills their item lists afterwards.
QWidget* TfrmNewTab::BuildTablePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto named = [](QWidget* w, const char* object, const QString& accessible) {
    w->setObjectName(QLatin1String(object));
    w->setAccessibleName(accessible);
  };
  m_name = new QLineEdit;
  named(m_name, "edTableName", QStringLiteral("Table name"));
  // 64 characters, the length MySQL allows for a table name.
  m_name->setMaxLength(64);
  m_database = new QComboBox;
  named(m_database, "cbDatabase", QStringLiteral("Database"));
  m_engine = new QComboBox;
  named(m_engine, "cbEngine", QStringLiteral("Engine"));
  m_charset = new QComboBox;
  named(m_charset, "cbCharset", QStringLiteral("Charset"));
  m_collation = new QComboBox;
  named(m_collation, "cbCollation", QStringLiteral("Collation"));
  m_comment = new QLineEdit;
  named(m_comment, "edComment", QStringLiteral("Comment"));
  m_comment->setMaxLength(2048);
  m_rowFormat = new QComboBox;
  named(m_rowFormat, "cbRowFormat", QStringLiteral("Row format"));
  m_rowFormat->addItems({QStringLiteral("DEFAULT"), QStringLiteral("DYNAMIC"), QStringLiteral("FIXED"),
                         QStringLiteral("COMPRESSED"), QStringLiteral("REDUNDANT"), QStringLiteral("COMPACT")});
  m_nextAutoIncrement = new QLineEdit(QStringLiteral("1"));
  named(m_nextAutoIncrement, "edNextAutoinc", QStringLiteral("Next autoinc"));
  // Display only: LoadTable writes the table's Auto_increment into it, and Options() doesn't read
  // it.
  m_nextAutoIncrement->setEnabled(false);

  auto* main = new QGroupBox(QStringLiteral("Main"));
  auto* mainForm = new QFormLayout(main);
  mainForm->addRow(QStringLiteral("Table name"), m_name);
  mainForm->addRow(QStringLiteral("Database"), m_database);
  auto* additional = new QGroupBox(QStringLiteral("Additional"));
  auto* additionalForm = new QFormLayout(additional);
  additionalForm->addRow(QStringLiteral("Engine"), m_engine);
  additionalForm->addRow(QStringLiteral("Charset"), m_charset);
  additionalForm->addRow(QStringLiteral("Collation"), m_collation);
  additionalForm->addRow(QStringLiteral("Comment"), m_comment);
  auto* properties = new QGroupBox(QStringLiteral("Properties"));
  auto* propertiesForm = new QFormLayout(properties);
  propertiesForm->addRow(QStringLiteral("Row format"), m_rowFormat);
  propertiesForm->addRow(QStringLiteral("Next autoinc"), m_nextAutoIncrement);
  layout->addWidget(main);
  layout->addWidget(additional);
  layout->addWidget(properties);
  layout->addStretch();

  // Name and database also recheck OK, as UpdateButtons requires both.
  connect(m_name, &QLineEdit::textChanged, this, [this] {
    MarkChanged();
    UpdateButtons();
  });
  connect(m_database, &QComboBox::currentIndexChanged, this, [this] {
    MarkChanged();
    UpdateButtons();
  });
  // Collations are refilled for the new charset before marking, so the list never offers another
  // charset's collations.
  connect(m_charset, &QComboBox::currentIndexChanged, this, [this] {
    FillCollations();
    MarkChanged();
  });
  for (QComboBox* box : {m_engine, m_collation, m_rowFormat})
    connect(box, &QComboBox::currentIndexChanged, this, &TfrmNewTab::MarkChanged);
  connect(m_comment, &QLineEdit::textChanged, this, &TfrmNewTab::MarkChanged);
  return page;
}

// The column list and its buttons exist only in Create mode.
QWidget* TfrmNewTab::BuildFieldsPage() {
  auto* page = new QWidget;
  m_columnList = new QTreeWidget;
  m_columnList->setObjectName(QStringLiteral("lvFields"));
  m_columnList->setAccessibleName(QStringLiteral("Fields"));
  m_columnList->setRootIsDecorated(false);
  m_columnList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Length"),
                                 QStringLiteral("NULL"), QStringLiteral("Default"), QStringLiteral("Flags")});
  m_addColumn = ListButton("btnAddField", "Add field");
  m_editColumn = ListButton("btnEditField", "Edit field");
  m_removeColumn = ListButton("btnRemoveField", "Remove field");
  m_downColumn = ListButton("btnMoveDown", "Move down");
  m_upColumn = ListButton("btnMoveUp", "Move up");
  m_primary = ListButton("btnPrimary", "Primary index");
  // Checkable: clicked(bool) hands its new state to SetPrimary, and UpdateButtons sets the check
  // from the current column.
  m_primary->setCheckable(true);
  auto* buttons = new QHBoxLayout;
  for (QToolButton* b : {m_addColumn, m_editColumn, m_removeColumn, m_downColumn, m_upColumn, m_primary})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addWidget(m_columnList);
  connect(m_addColumn, &QToolButton::clicked, this, &TfrmNewTab::AddColumn);
  connect(m_editColumn, &QToolButton::clicked, this, &TfrmNewTab::EditColumn);
  connect(m_removeColumn, &QToolButton::clicked, this, &TfrmNewTab::RemoveColumn);
  // Down is +1 row and up -1; MoveColumn ignores a step past either end.
  connect(m_downColumn, &QToolButton::clicked, this, [this] { MoveColumn(1); });
  connect(m_upColumn, &QToolButton::clicked, this, [this] { MoveColumn(-1); });
  connect(m_primary, &QToolButton::clicked, this, &TfrmNewTab::SetPrimary);
  connect(m_columnList, &QTreeWidget::currentItemChanged, this, &TfrmNewTab::UpdateButtons);
  connect(m_columnList, &QTreeWidget::itemDoubleClicked, this, &TfrmNewTab::EditColumn);
  return page;
}

QWidget* TfrmNewTab::BuildIndexesPage() {
  auto* page = new QWidget;
  m_indexList = new QTreeWidget;
  m_indexList->setObjectName(QStringLiteral("lvIndexes"));
  m_indexList->setAccessibleName(QStringLiteral("Indexes"));
  m_indexList->setRootIsDecorated(false);
  m_indexList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Column"), QStringLiteral("Type"),
                                QStringLiteral("Non unique"), QStringLiteral("Sort")});
  m_addIndex = ListButton("btnAddIndex", "Add index");
  m_editIndex = ListButton("btnEditIndex", "Edit index");
  m_removeIndex = ListButton("btnRemoveIndex", "Remove index");
  auto* buttons = new QHBoxLayout;
  for (QToolButton* b : {m_addIndex, m_editIndex, m_removeIndex}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addWidget(m_indexList);
  connect(m_addIndex, &QToolButton::clicked, this, &TfrmNewTab::AddIndex);
  connect(m_editIndex, &QToolButton::clicked, this, &TfrmNewTab::EditIndex);
  connect(m_removeIndex, &QToolButton::clicked, this, &TfrmNewTab::RemoveIndex);
  connect(m_indexList, &QTreeWidget::currentItemChanged, this, &TfrmNewTab::UpdateButtons);
  connect(m_indexList, &QTreeWidget::itemDoubleClicked, this, &TfrmNewTab::EditIndex);
  return page;
}

QWidget* TfrmNewTab::BuildAdditionalPage() {
  auto* page = new QWidget;
  auto* group = new QGroupBox(QStringLiteral("Creation options"));
  auto* groupLayout = new QVBoxLayout(group);
  // The only DoNotExecute box; Properties mode never makes one, so DoNotExecute() is false there.
  m_doNotExecute = NewDoNotExecuteBox();
  auto* text =
      new QLabel(QStringLiteral("This option allows you to generate SQL  for editing instead of execution directly"));
  text->setWordWrap(true);
  groupLayout->addWidget(m_doNotExecute);
  groupLayout->addWidget(text);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch();
  return page;
}

// The tree is the page itself; LoadTable fills its rows.
QWidget* TfrmNewTab::BuildStatisticPage() {
  m_statistics = new QTreeWidget;
  m_statistics->setObjectName(QStringLiteral("lvStatistic"));
  m_statistics->setAccessibleName(QStringLiteral("Statistic"));
  m_statistics->setRootIsDecorated(false);
  m_statistics->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  return m_statistics;
}

// Offers the collations of the chosen charset: names equal to it or starting with it plus "_", so
// utf8 keeps utf8_general_ci but not utf8mb4_general_ci. "(default)" goes first and is chosen
// whenever any matched; no charset leaves the list empty.
void TfrmNewTab::FillCollations() {
  const QString charset = m_charset->currentText();
  // Blocked so clearing and refilling don't each call MarkChanged; the charset handler marks once.
  const QSignalBlocker block(m_collation);
  m_collation->clear();
  if (!charset.isEmpty())
    for (const QString& collation : m_context.collations)
      if (collation.startsWith(charset + QLatin1Char('_')) || collation == charset) m_collation->addItem(collation);
  if (m_collation->count() > 0) {
    m_collation->insertItem(0, QStringLiteral("(default)"));
    m_collation->setCurrentIndex(0);
  }
}

// Needs the Properties pages: it writes into m_statistics, m_dataSpace and m_extras, which only
// that mode builds.
void TfrmNewTab::LoadTable(const TMySQLTable& table) {
  m_loading = true;
  const TMyStatus& s = table.Status;
  m_name->setText(table.TableName);
  m_database->setCurrentIndex(m_database->findText(table.DatabaseName));
  m_engine->setCurrentIndex(m_engine->findText(s.Engine, Qt::MatchFixedString));
  // The status collation wins and the table's own is the fallback; the charset is derived from
  // whichever is used.
  const QString collation = s.Collation.isEmpty() ? table.Collation : s.Collation;
  const QString charset = CharsetOfCollation(collation, m_context.charsets);
  m_charset->setCurrentIndex(charset.isEmpty() ? -1 : m_charset->findText(charset));
  // Refilled explicitly so the list matches the charset even when its index didn't change and no
  // signal ran; only then can the collation be found in it.
  FillCollations();
  if (!charset.isEmpty()) m_collation->setCurrentIndex(m_collation->findText(collation));
  m_comment->setText(s.Comment);
  m_rowFormat->setCurrentIndex(m_rowFormat->findText(s.Row_format, Qt::MatchFixedString));
  m_nextAutoIncrement->setText(s.Auto_increment);
  // The options as loaded, a snapshot of Options() taken before any user edit.
  m_loaded = Options();

  const quint64 dataLength = Size(s.Data_length);
  const quint64 maxLength = Size(s.Max_data_length);
  // A Max_data_length of 0 reads as Unlimited; the other figures are shown as the server gave
  // them.
  const QList<QPair<const char*, QString>> rows{
      {"Rows count", s.Rows},
      {"Average row length", s.Avg_row_length},
      {"Data length", s.Data_length},
      {"Max. data length", maxLength == 0 ? QStringLiteral("Unlimited") : s.Max_data_length},
      {"Index length", s.Index_length},
      {"Data free", s.Data_free},
      {"Create time", s.Create_time},
      {"Update time", s.Update_time},
      {"Check time", s.Check_time}};
  m_statistics->clear();
  for (const auto& [name, value] : rows) new QTreeWidgetItem(m_statistics, {QString::fromLatin1(name), value});

  // Sizes as 64-bit numbers: tables beyond 4 GB are common.
  const quint64 total = maxLength == 0 ? dataLength : maxLength;
  // Unlimited tables count their data as the total, so available is 0 and the pie is full.
  // Example: data 3 GB with a maximum of 4 GB gives 1 GB available; data beyond the total also
  // gives 0 instead of wrapping.
  const quint64 available = total > dataLength ? total - dataLength : 0;
  auto* form = new QFormLayout;
  const QLocale locale;
  auto row = [&](const char* label, quint64 value) {
    auto* text = new QLabel(locale.toString(value) + QStringLiteral(" bytes    ") + SpaceText(value));
    text->setAccessibleName(QString::fromLatin1(label));
    form->addRow(QString::fromLatin1(label), text);
  };
  form->addRow(QStringLiteral("Table type: "), new QLabel(s.Engine));
  row("Space used:", dataLength);
  if (maxLength != 0) {
    row("Space available:", available);
    row("Space total:", total);
  }
  row("Index length:", Size(s.Index_length));
  row("Unused size:", Size(s.Data_free));
  auto* layout = new QHBoxLayout(m_dataSpace);
  auto* figures = new QVBoxLayout;
  figures->addLayout(form);
  auto* optimize = NewExtraButton("btnOptimize", QStringLiteral("Optimize"), m_context.canOptimize, TExtra::Optimize);
  figures->addWidget(optimize, 0, Qt::AlignLeft);
  figures->addStretch();
  layout->addLayout(figures, 1);
  layout->addWidget(new TSpacePie(dataLength, total));

  // Extras: when the table was last checked, and the maintenance commands for it.
  auto* extras = new QVBoxLayout(m_extras);
  // A table never checked has no check time: the line says nothing then.
  auto* title = new QLabel(s.Check_time.trimmed().isEmpty()
                               ? QString()
                               : Catalog::Format("cptTableWasChecked", {table.TableName, s.Check_time}));
  title->setObjectName(QStringLiteral("lblTableChecked"));
  title->setWordWrap(true);
  extras->addWidget(title);
  // Caption, catalog key for the label, object name, button text, whether the context allows the
  // command, and the extra the button reports.
  const QList<std::tuple<const char*, const char*, const char*, QString, bool, TExtra>> groups{
      {"Check table", "cptCheckTableFor", "btnCheckNow", QStringLiteral("Check now"), m_context.canCheck,
       TExtra::Check},
      {"Repair table", "cptRepairTable", "btnRepairNow", QStringLiteral("Repair now"), m_context.canRepair,
       TExtra::Repair},
      {"Backup table", "cptBackupTable", "btnBackupNow", QStringLiteral("Backup now"), m_context.canBackup,
       TExtra::Backup}};
  for (const auto& [caption, key, object, buttonText, enabled, extra] : groups) {
    auto* group = new QGroupBox(QString::fromLatin1(caption));
    group->setAccessibleName(QString::fromLatin1(caption));
    auto* line = new QHBoxLayout(group);
    auto* label = new QLabel(Catalog::Format(key, {table.TableName}));
    label->setWordWrap(true);
    // The label is greyed together with its button when the command isn't available.
    label->setEnabled(enabled);
    line->addWidget(label, 1);
    line->addWidget(NewExtraButton(object, buttonText, enabled, extra));
    extras->addWidget(group);
  }
  extras->addStretch();
  // Loading counts as no change, even though the filling may have raised change signals.
  m_changed = false;
  m_loading = false;
  UpdateButtons();
}

// A click records which extra was chosen and closes the dialog as Rejected, so a
// RunStructureDialog loop ends without building a statement, and m_extra tells which command the
// user asked for.
QPushButton* TfrmNewTab::NewExtraButton(const char* object, const QString& caption, bool enabled, TExtra extra) {
  auto* button = new QPushButton(caption);
  button->setObjectName(QLatin1String(object));
  button->setAccessibleName(caption);
  button->setEnabled(enabled);
  connect(button, &QPushButton::clicked, this, [this, extra] {
    m_extra = extra;
    reject();
  });
  // Kept so ExtraButton can find the button; it returns nullptr when LoadTable never built one.
  m_extraButtons.append({extra, button});
  return button;
}

QPushButton* TfrmNewTab::ExtraButton(TExtra extra) const {
  for (const auto& [which, button] : m_extraButtons)
    if (which == extra) return button;
  return nullptr;
}

QString TfrmNewTab::TableName() const { return m_name->text(); }
QString TfrmNewTab::Database() const { return m_database->currentText(); }
bool TfrmNewTab::DoNotExecute() const { return m_doNotExecute && m_doNotExecute->isChecked(); }

// Texts exactly as the combos show them: empty for no selection, and the literal "(default)" when
// that collation entry is chosen.
DdlSql::TTableOptions TfrmNewTab::Options() const {
  DdlSql::TTableOptions options;
  options.engine = m_engine->currentText();
  options.charset = m_charset->currentText();
  options.collation = m_collation->currentText();
  options.comment = m_comment->text();
  options.rowFormat = m_rowFormat->currentText();
  return options;
}

// Programmatic fills run under m_loading and leave m_changed alone.
void TfrmNewTab::MarkChanged() {
  if (!m_loading) m_changed = true;
}

// -1 when there is no list or no current row.
int TfrmNewTab::ColumnRow() const {
  return m_columnList && m_columnList->currentItem() ? m_columnList->indexOfTopLevelItem(m_columnList->currentItem())
                                                     : -1;
}

int TfrmNewTab::IndexRow() const {
  return m_indexList && m_indexList->currentItem() ? m_indexList->indexOfTopLevelItem(m_indexList->currentItem()) : -1;
}

// Properties mode only enables OK, since its lists and list buttons were never built. Create mode
// needs a name, a chosen database and at least one column both for OK and for adding an index; the
// row buttons follow the current column: down on every row but the last, up on every row but the
// first.
void TfrmNewTab::UpdateButtons() {
  if (m_mode == TMode::Properties) {
    m_ok->setEnabled(true);
    return;
  }
  const bool ready = !m_name->text().isEmpty() && m_database->currentIndex() >= 0 && !m_columns.isEmpty();
  m_ok->setEnabled(ready);
  m_addIndex->setEnabled(ready);
  const int row = ColumnRow();
  m_editColumn->setEnabled(row >= 0);
  m_removeColumn->setEnabled(row >= 0);
  m_downColumn->setEnabled(row >= 0 && row < m_columns.size() - 1);
  m_upColumn->setEnabled(row > 0);
  m_primary->setEnabled(row >= 0);
  m_primary->setChecked(row >= 0 && m_columns.at(row).PrimaryKey);
  m_editIndex->setEnabled(IndexRow() >= 0);
  m_removeIndex->setEnabled(IndexRow() >= 0);
}

// Rewrites the list row from m_columns[row]; callers keep both in step.
void TfrmNewTab::RefreshColumnRow(int row) {
  const TMyField& f = m_columns.at(row);
  QTreeWidgetItem* item = m_columnList->topLevelItem(row);
  // A length shows for types that take one when it is nonzero or was given, so an explicitly given
  // 0 still shows "0".
  const bool length = TypeTakesLength(f.TypeCode) && (f.Length != 0 || f.LengthGiven);
  item->setText(0, f.Name);
  // Types without a known code show their typed text, trimmed and upper-cased.
  item->setText(1, f.TypeCode >= 0 ? TypeName(f.TypeCode) : f.TypeText.trimmed().toUpper());
  item->setText(2, length ? QString::number(f.Length) : QString());
  item->setText(3, f.AllowNull ? QStringLiteral("Yes") : QStringLiteral("No"));
  item->setText(4, f.Default);
  item->setText(5, FlagsText(f));
  item->setIcon(0, f.PrimaryKey ? style()->standardIcon(QStyle::SP_DialogYesButton) : QIcon());
}

void TfrmNewTab::RefreshIndexRow(int row) {
  const TMyIndex& i = m_indexes.at(row);
  QTreeWidgetItem* item = m_indexList->topLevelItem(row);
  item->setText(0, i.Name);
  item->setText(1, i.Columns.join(QLatin1Char(',')));
  item->setText(2, i.Method == itNone ? QStringLiteral("(default)") : MethodName(i.Method));
  // Any kind but citUnique shows 1 (non unique); the sort column always reads "A".
  item->setText(3, i.Kind == citUnique ? QStringLiteral("0") : QStringLiteral("1"));
  item->setText(4, QStringLiteral("A"));
}

// Adds the record and its list row together, keeping m_columns and the tree aligned index for
// index, and makes the new row current.
void TfrmNewTab::AppendColumn(const TMyField& field) {
  m_columns << field;
  new QTreeWidgetItem(m_columnList);
  RefreshColumnRow(m_columns.size() - 1);
  m_columnList->setCurrentItem(m_columnList->topLevelItem(m_columns.size() - 1));
  UpdateButtons();
}

// The same pairing for m_indexes and the index list.
void TfrmNewTab::AppendIndex(const TMyIndex& index) {
  m_indexes << index;
  new QTreeWidgetItem(m_indexList);
  RefreshIndexRow(m_indexes.size() - 1);
  m_indexList->setCurrentItem(m_indexList->topLevelItem(m_indexes.size() - 1));
  UpdateButtons();
}

// except skips the column under edit so its own flag doesn't count; -1 checks every column. The
// editor is told whether another column already has auto-increment.
bool TfrmNewTab::AnyAutoIncrement(int except) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (i != except && m_columns.at(i).AutoIncrement) return true;
  return false;
}

// The proposed name avoids every current column name in any letter case, e.g. NewField_1 when that
// is free; the new column starts as TINYINT.
void TfrmNewTab::AddColumn() {
  TfrmFieldEditor editor(m_context.version, {}, m_context.collations, this);
  editor.setWindowTitle(Catalog::Text("cptAddField"));
  QStringList names;
  for (const TMyField& f : m_columns) names << f.Name;
  editor.SetFieldName(ProposeName(QStringLiteral("NewField_"), names));
  editor.SetHasAutoIncrement(AnyAutoIncrement(-1));
  editor.SetPrimary(false, true);
  editor.SelectType(TypeCodes::TinyInt);
  editor.SetCreationOptionsEnabled(false);
  if (m_context.datatypes) editor.SetDatatypeReader(m_context.datatypes);
  if (editor.exec() != QDialog::Accepted) return;
  TMyField field;
  editor.StoreToRecord(&field);
  AppendColumn(field);
}

// Stores back into m_columns[row] in place, and only on OK; Cancel leaves the record untouched.
void TfrmNewTab::EditColumn() {
  const int row = ColumnRow();
  if (row < 0) return;
  TfrmFieldEditor editor(m_context.version, {}, m_context.collations, this);
  editor.setWindowTitle(Catalog::Text("cptEditField"));
  editor.SetHasAutoIncrement(AnyAutoIncrement(row));
  editor.LoadFromRecord(m_columns.at(row));
  editor.SetPrimary(m_columns.at(row).PrimaryKey, true);
  editor.SetCreationOptionsEnabled(false);
  if (m_context.datatypes) editor.SetDatatypeReader(m_context.datatypes);
  if (editor.exec() != QDialog::Accepted) return;
  editor.StoreToRecord(&m_columns[row]);
  RefreshColumnRow(row);
  UpdateButtons();
}

// Removes the record and its row together, then selects the row above, or row 0 when the first was
// removed: removing row 0 of 3 selects the new row 0.
void TfrmNewTab::RemoveColumn() {
  const int row = ColumnRow();
  if (row < 0) return;
  m_columns.removeAt(row);
  delete m_columnList->takeTopLevelItem(row);
  if (!m_columns.isEmpty()) m_columnList->setCurrentItem(m_columnList->topLevelItem(qMax(0, row - 1)));
  UpdateButtons();
}

// Swaps the two records and redraws both rows, while the tree items stay where they are. Example:
// Up on row 0 gives to = -1, and nothing moves.
void TfrmNewTab::MoveColumn(int by) {
  const int row = ColumnRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= m_columns.size()) return;
  m_columns.swapItemsAt(row, to);
  RefreshColumnRow(row);
  RefreshColumnRow(to);
  m_columnList->setCurrentItem(m_columnList->topLevelItem(to));
  UpdateButtons();
}

// on comes from the checkable button; any number of columns can be marked primary.
void TfrmNewTab::SetPrimary(bool on) {
  const int row = ColumnRow();
  if (row < 0) return;
  m_columns[row].PrimaryKey = on;
  RefreshColumnRow(row);
  UpdateButtons();
}

// The index dialog is fixed to this table's own database and name and offered the current columns;
// its SQL-only choice is off, since the index only lands in m_indexes.
void TfrmNewTab::AddIndex() {
  TfrmIndex dialog(this);
  dialog.setWindowTitle(Catalog::Text("cptCreateIndex"));
  QStringList names;
  for (const TMyIndex& i : m_indexes) names << i.Name;
  QStringList columns;
  for (const TMyField& f : m_columns) columns << f.Name;
  dialog.SetPlace({Database()}, Database(), {TableName()}, TableName());
  dialog.SetColumns(columns, {});
  dialog.SetIndexName(ProposeName(QStringLiteral("NewIndex_"), names));
  dialog.SetDoNotExecuteEnabled(false);
  if (dialog.exec() != QDialog::Accepted) return;
  AppendIndex(dialog.Index());
}

// Preloads the dialog from the stored index and replaces it in place on OK; old refers into
// m_indexes and is read only before that assignment.
void TfrmNewTab::EditIndex() {
  const int row = IndexRow();
  if (row < 0) return;
  const TMyIndex& old = m_indexes.at(row);
  TfrmIndex dialog(this);
  dialog.setWindowTitle(Catalog::Text("cptEditIndex"));
  QStringList columns;
  for (const TMyField& f : m_columns) columns << f.Name;
  dialog.SetPlace({Database()}, Database(), {TableName()}, TableName());
  dialog.SetColumns(columns, {});
  dialog.SetIndexName(old.Name);
  dialog.SetKind(old.Kind);
  dialog.SetMethod(old.Method);
  dialog.TickColumns(old.Columns);
  dialog.SetSubPart(old.SubPart);
  dialog.SetDoNotExecuteEnabled(false);
  if (dialog.exec() != QDialog::Accepted) return;
  m_indexes[row] = dialog.Index();
  RefreshIndexRow(row);
}

// Mirrors RemoveColumn for m_indexes and the index list.
void TfrmNewTab::RemoveIndex() {
  const int row = IndexRow();
  if (row < 0) return;
  m_indexes.removeAt(row);
  delete m_indexList->takeTopLevelItem(row);
  if (!m_indexes.isEmpty()) m_indexList->setCurrentItem(m_indexList->topLevelItem(qMax(0, row - 1)));
  UpdateButtons();
}
