/*
 * Builds the template picker for code generation: a tree of template folders and files beside a
 * read-only preview and a warning line, plus an options page choosing where the filled text goes.
 * Each tree item keeps its file path in a data role on column 0, empty for folders. Changing the
 * current item reads that file, previews it, keeps its text for TemplateText and shows what
 * CodeTemplates::MissingContext reports for the context. OK is enabled only while a readable file
 * is current. Target and SetTarget map the three radio buttons to TCodeTarget, with the clipboard
 * as the default.
 */
#include "reports/code_generator_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ui/window_translation.h"

namespace {

// File items show their path in this column; the path used for loading is kept under kFileRole on
// column 0.
constexpr int kPathColumn = 1;
constexpr int kFileRole = Qt::UserRole;

}  // namespace

TCodeGeneratorDialog::TCodeGeneratorDialog(const TTemplateNode& templates, const TTemplateContext& context,
                                           QWidget* parent)
    : QDialog(parent), m_context(context) {
  setObjectName(QStringLiteral("frmCodeGenerator"));
  setWindowTitle(QStringLiteral("Create code"));
  resize(760, 480);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pcCodeGenerator"));
  pages->setAccessibleName(QStringLiteral("Create code"));

  auto* templatesPage = new QWidget(pages);
  templatesPage->setObjectName(QStringLiteral("tsTemplates"));
  auto* templatesLayout = new QVBoxLayout(templatesPage);
  auto* split = new QHBoxLayout;
  m_tree = new QTreeWidget(templatesPage);
  m_tree->setObjectName(QStringLiteral("tvTemplates"));
  m_tree->setAccessibleName(QStringLiteral("Templates"));
  m_tree->setHeaderLabels({Catalog::Text("genColumnName"), Catalog::Text("genColumnComment")});
  m_preview = new QPlainTextEdit(templatesPage);
  m_preview->setObjectName(QStringLiteral("memPreview"));
  m_preview->setAccessibleName(QStringLiteral("Preview"));
  m_preview->setReadOnly(true);
  m_preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  split->addWidget(m_tree, 1);
  split->addWidget(m_preview, 1);
  templatesLayout->addLayout(split);
  m_warning = new QLabel(templatesPage);
  m_warning->setObjectName(QStringLiteral("lblWarning"));
  m_warning->setAccessibleName(QStringLiteral("Warning"));
  m_warning->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
  templatesLayout->addWidget(m_warning);
  pages->addTab(templatesPage, QStringLiteral("Templates"));

  auto* optionsPage = new QWidget(pages);
  optionsPage->setObjectName(QStringLiteral("tsOptions"));
  auto* optionsLayout = new QVBoxLayout(optionsPage);
  auto* target = new QGroupBox(QStringLiteral("Target"), optionsPage);
  target->setObjectName(QStringLiteral("gbTarget"));
  auto* targetLayout = new QVBoxLayout(target);
  // Each radio button goes into the Target box with its object name and, as its accessible name,
  // its caption.
  const auto radio = [target, targetLayout](const char* name, const QString& caption) {
    auto* button = new QRadioButton(caption, target);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    targetLayout->addWidget(button);
    return button;
  };
  m_newFile = radio("rbNewFile", QStringLiteral("Create new file"));
  m_clipboard = radio("rbClipboard", QStringLiteral("Copy to clipboard"));
  m_editor = radio("rbNotepad", QStringLiteral("Open with Notepad"));
  // The clipboard is checked at start, matching Target's fallback when no other button is checked.
  m_clipboard->setChecked(true);
  optionsLayout->addWidget(target);
  optionsLayout->addStretch();
  pages->addTab(optionsPage, QStringLiteral("Options"));
  layout->addWidget(pages);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The root node itself becomes the single top-level item, with its children below it.
  AddNode(nullptr, templates);
  m_tree->expandAll();
  m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(m_tree, &QTreeWidget::currentItemChanged, this, &TCodeGeneratorDialog::ShowCurrent);
  // Called once by hand so the preview, warning and OK button match the start state: with no
  // current item, OK is disabled.
  ShowCurrent();
  // Runs last, once every widget exists.
  TranslateDialog(this);
}

void TCodeGeneratorDialog::AddNode(QTreeWidgetItem* parent, const TTemplateNode& node) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
  item->setText(0, node.name);
  // Folders leave the path column blank.
  if (!node.folder) item->setText(kPathColumn, node.path);
  // An empty path is what ShowCurrent treats as nothing to preview.
  item->setData(0, kFileRole, node.folder ? QString() : node.path);
  for (const TTemplateNode& child : node.children) AddNode(item, child);
}

void TCodeGeneratorDialog::ShowCurrent() {
  const QTreeWidgetItem* item = m_tree->currentItem();
  const QString path = item ? item->data(0, kFileRole).toString() : QString();
  QString text;
  bool readable = false;
  if (!path.isEmpty()) {
    QFile file(path);
    // An unreadable file leaves the text empty, shows a warning naming the path and disables OK; a
    // folder shows no warning at all.
    readable = file.open(QIODevice::ReadOnly);
    if (readable) text = QString::fromUtf8(file.readAll());
  }
  m_text = text;
  m_preview->setPlainText(text);
  m_warning->setText(readable ? CodeTemplates::MissingContext(text, m_context)
                              : (path.isEmpty() ? QString() : QStringLiteral(" %1 cannot be read").arg(path)));
  m_ok->setEnabled(readable);
}

QString TCodeGeneratorDialog::TemplateText() const { return m_text; }
QString TCodeGeneratorDialog::Warning() const { return m_warning->text(); }

TCodeTarget TCodeGeneratorDialog::Target() const {
  if (m_newFile->isChecked()) return TCodeTarget::NewFile;
  if (m_editor->isChecked()) return TCodeTarget::Editor;
  return TCodeTarget::Clipboard;
}

void TCodeGeneratorDialog::SetTarget(TCodeTarget target) {
  (target == TCodeTarget::NewFile ? m_newFile : target == TCodeTarget::Editor ? m_editor : m_clipboard)
      ->setChecked(true);
}

bool TCodeGeneratorDialog::SelectTemplate(const QString& path) {
  // Visits every item depth-first; the first item with a matching path becomes current, which runs
  // ShowCurrent through currentItemChanged. With no match the selection is unchanged and false
  // comes back.
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if ((*it)->data(0, kFileRole).toString() == path) {
      m_tree->setCurrentItem(*it);
      return true;
    }
  return false;
}
