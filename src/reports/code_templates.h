#pragma once

#include <QList>
#include <QString>

// What a template is filled with, taken when the code generator opens.
struct TTemplateContext {
  QString host;
  QString user;
  QString password;
  QString database;  // selected in the connection tree, or empty
  QString table;
  QString field;
};

// A folder of the template tree (a group) or a template file (a leaf).
struct TTemplateNode {
  QString name;
  QString path;  // full path of the file or folder
  bool folder = false;
  QList<TTemplateNode> children;
};

namespace CodeTemplates {

// A template's file: the extension ".tmpl" in any letter case.
bool IsTemplateFile(const QString& fileName);
// The folder as a tree: one node per sub-folder, one leaf per template file, each folder's
// sub-folders and files in name order. A missing folder gives the root node alone.
TTemplateNode Scan(const QString& folder);
// The text with the six placeholders replaced, in order, everywhere (letter case counts).
QString Fill(const QString& text, const TTemplateContext& context);
// The warning line: for each of DATABASE, TABLE and FIELD whose placeholder the text uses
// and whose value is empty, " DATABASE not available;" ..., the last ";" removed.
QString MissingContext(const QString& text, const TTemplateContext& context);
// The text uses the password placeholder.
bool UsesPassword(const QString& text);
// Copies the shipped templates (sub-folders too) into target when target is missing or
// holds nothing; existing files are never touched. False with *error when a copy fails.
bool SeedFolder(const QString& target, const QString& shipped, QString* error);
// Writes text to path unchanged (bytes as UTF-8); a text holding the password makes a
// private file (mode 0600, also when it replaces an existing one). False with *error.
bool WriteText(const QString& path, const QString& text, bool holdsPassword, QString* error);

}  // namespace CodeTemplates
