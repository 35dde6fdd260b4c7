/*
 * Builds the restore dialog: a target panel with the database list, a New button and a file field,
 * then a group of option boxes generated from kBoxes. Each box is bound to a TRestoreOptions field
 * by pointer to member. Settings mode hides the target panel and keeps OK enabled. Restore mode
 * enables OK only when Check finds an existing file and a current database. The New button runs
 * the caller's create callback, then refills the list from the lister and selects the new name.
 */
#include "transfer/restore_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

namespace {

// Each box is tied to its TRestoreOptions field through a pointer to member; Options walks m_boxes
// by the same index.
struct TBox {
  const char* name;
  const char* caption;
  bool TRestoreOptions::*field;
};
// The order sets the layout and the OptionBox index. The error box maps to force, which RestoreJob
// also uses to decide whether error lines are counted.
const TBox kBoxes[] = {
    {"cbSafeUpdates", "Safe updates", &TRestoreOptions::safeUpdates},
    {"cbQuickMode", "Quick mode", &TRestoreOptions::quick},
    {"cbNoAutoRehash", "No automatic rehashing", &TRestoreOptions::noAutoRehash},
    {"cbIgnoreErrors", "Continue even if we get an sql error", &TRestoreOptions::force},
    {"cbWaitRetry", "Wait and retry if connection is down", &TRestoreOptions::wait},
};

}  // namespace

TRestoreDialog::TRestoreDialog(TMode mode, const TRestoreOptions& options, TDatabaseLister databases,
                               const QString& currentDatabase, TCreateDatabase createDatabase, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_lister(std::move(databases)), m_create(std::move(createDatabase)) {
  setObjectName(QStringLiteral("frmRestore"));
  auto* layout = new QVBoxLayout(this);

  auto* target = new QWidget;
  target->setObjectName(QStringLiteral("pnlRestoreTarget"));
  auto* grid = new QGridLayout(target);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* inLabel = new QLabel(QStringLiteral("Restore in"));
  inLabel->setObjectName(QStringLiteral("lblRestoreIn"));
  m_databases = new QListWidget;
  m_databases->setObjectName(QStringLiteral("lbDatabases"));
  m_databases->setAccessibleName(QStringLiteral("Restore in"));
  inLabel->setBuddy(m_databases);
  m_new = new QPushButton(QStringLiteral("New"));
  m_new->setObjectName(QStringLiteral("btnNewDatabase"));
  m_new->setAccessibleName(QStringLiteral("New database"));
  auto* fileLabel = new QLabel(QStringLiteral("Restore from file"));
  fileLabel->setObjectName(QStringLiteral("lblRestoreFrom"));
  m_file = new QLineEdit;
  m_file->setObjectName(QStringLiteral("edFile"));
  m_file->setAccessibleName(QStringLiteral("Restore from file"));
  fileLabel->setBuddy(m_file);
  auto* select = new QPushButton(QStringLiteral("Select"));
  select->setObjectName(QStringLiteral("btnSelectFile"));
  select->setAccessibleName(QStringLiteral("Select the file"));
  grid->addWidget(inLabel, 0, 0);
  grid->addWidget(m_databases, 1, 0);
  grid->addWidget(m_new, 1, 1, Qt::AlignTop);
  grid->addWidget(fileLabel, 2, 0);
  grid->addWidget(m_file, 3, 0);
  grid->addWidget(select, 3, 1);
  layout->addWidget(target);

  auto* group = new QGroupBox(QStringLiteral("Options"));
  group->setObjectName(QStringLiteral("gbOptions"));
  auto* boxes = new QVBoxLayout(group);
  for (const TBox& b : kBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(b.caption));
    box->setObjectName(QString::fromLatin1(b.name));
    box->setAccessibleName(QString::fromLatin1(b.caption));
    box->setChecked(options.*b.field);
    boxes->addWidget(box);
    m_boxes << box;
  }
  layout->addWidget(group);

  QDialogButtonBox* buttons = NewOkCancelButtons(this, QStringLiteral("Work With Backup.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);

  if (mode == TMode::Settings) {
    setWindowTitle(QStringLiteral("Restore settings"));
    // Hidden rather than removed, so its widgets still exist. Check returns before reading them in
    // this mode.
    target->hide();
  } else {
    setWindowTitle(QStringLiteral("Restore database"));
  }
  TranslateDialog(this);

  // The chooser opens at the typed path. A cancel returns an empty string and keeps the text as it
  // is.
  connect(select, &QPushButton::clicked, this, [this] {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Restore from file"), m_file->text(),
                                     QStringLiteral("SQL files (*.sql);;Text files (*.txt);;All files (*)"));
    if (!file.isEmpty()) m_file->setText(file);
  });
  // Without a callback, or when nothing was made, the list stays as it is. Otherwise it is
  // reloaded so the new database appears and is selected.
  connect(m_new, &QPushButton::clicked, this, [this] {
    const QString created = m_create ? m_create() : QString();
    if (!created.isEmpty()) FillDatabases(created);
  });
  // textChanged fires on every edit, so OK also follows a typed path.
  connect(m_file, &QLineEdit::textChanged, this, &TRestoreDialog::Check);
  connect(m_databases, &QListWidget::currentItemChanged, this, &TRestoreDialog::Check);
  // Filled after the connections, so its closing Check sets OK's first state.
  FillDatabases(currentDatabase);
}

// Reloads from the lister rather than appending. If the select name is absent from the new list,
// no row is current and OK stays disabled.
void TRestoreDialog::FillDatabases(const QString& select) {
  m_databases->clear();
  if (m_lister) m_databases->addItems(m_lister());
  const QList<QListWidgetItem*> found = m_databases->findItems(select, Qt::MatchExactly);
  if (!found.isEmpty()) m_databases->setCurrentItem(found.first());
  Check();
}

void TRestoreDialog::Check() {
  if (m_mode == TMode::Settings) {
    m_ok->setEnabled(true);
    return;
  }
  const QFileInfo file(m_file->text());
  // A path such as "/tmp/a.sql" that names an existing regular file, together with a current
  // database, enables OK. A folder or a missing file does not.
  m_ok->setEnabled(!m_file->text().isEmpty() && file.isFile() && m_databases->currentItem());
}

TRestoreOptions TRestoreDialog::Options() const {
  TRestoreOptions options;
  for (int i = 0; i < m_boxes.size(); ++i) options.*kBoxes[i].field = m_boxes[i]->isChecked();
  return options;
}

// Empty when no row is current.
QString TRestoreDialog::Database() const {
  const QListWidgetItem* item = m_databases->currentItem();
  return item ? item->text() : QString();
}

// Returned as typed, untrimmed; SourceJob resolves it to an absolute path.
QString TRestoreDialog::File() const { return m_file->text(); }
