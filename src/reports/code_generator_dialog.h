#pragma once

#include <QDialog>

#include "reports/code_templates.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// Where the filled template goes.
enum class TCodeTarget { NewFile, Clipboard, Editor };

// "Create code": the template tree of the generators folder, the chosen template's
// preview and the warning line for placeholders the context cannot fill, and the
// target. The caller fills the previewed text and delivers it.
class TCodeGeneratorDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TCodeGeneratorDialog)

 public:
  TCodeGeneratorDialog(const TTemplateNode& templates, const TTemplateContext& context, QWidget* parent = nullptr);

  // The template's text as previewed (empty while a folder is chosen).
  QString TemplateText() const;
  QString Warning() const;
  TCodeTarget Target() const;
  // Chooses the template at path (tests and the last choice); false when the tree has none.
  bool SelectTemplate(const QString& path);
  void SetTarget(TCodeTarget target);

 private:
  void AddNode(QTreeWidgetItem* parent, const TTemplateNode& node);
  void ShowCurrent();

  TTemplateContext m_context;
  QString m_text;  // the file as read (the preview may change its line ends)
  QTreeWidget* m_tree;
  QPlainTextEdit* m_preview;
  QLabel* m_warning;
  QRadioButton* m_newFile;
  QRadioButton* m_clipboard;
  QRadioButton* m_editor;
  QPushButton* m_ok;
};
