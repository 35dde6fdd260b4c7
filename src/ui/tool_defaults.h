#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The Settings dialog's "Default settings for %s" on its Tools page: each area whose tool
// dialog has a settings mode (maintenance, backup, restore) registers the editor that opens
// that dialog in it, under the tool's name as the Tools page lists it. The editor returns
// true when the defaults were stored.
using TToolDefaultsEditor = std::function<bool(QWidget* parent)>;

void RegisterToolDefaultsEditor(const QString& tool, TToolDefaultsEditor editor);
// Nothing for a tool no area registered (the button stays off).
TToolDefaultsEditor ToolDefaultsEditor(const QString& tool);
QStringList ToolsWithDefaults();
