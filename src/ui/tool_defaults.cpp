/*
 * Holds one process-wide map from tool name to defaults editor. Registering a name again replaces
 * its editor, and unknown names yield an empty function.
 */
#include "ui/tool_defaults.h"

#include <QMap>

namespace {

QMap<QString, TToolDefaultsEditor>& Editors() {
  static QMap<QString, TToolDefaultsEditor> editors;
  return editors;
}

}  // namespace

void RegisterToolDefaultsEditor(const QString& tool, TToolDefaultsEditor editor) {
  Editors().insert(tool, std::move(editor));
}

TToolDefaultsEditor ToolDefaultsEditor(const QString& tool) { return Editors().value(tool); }

QStringList ToolsWithDefaults() { return Editors().keys(); }
