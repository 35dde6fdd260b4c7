#include "prefs/area.h"

#include <QAction>

#include "core/workbench.h"
#include "platform/data_folders.h"
#include "prefs/settings_dialog.h"
#include "settings/app_settings.h"
#include "ui/area.h"

namespace {

using C = TCommand;

// Needs no connection, so it stays on while a statement runs: the dialog sends nothing.
constexpr TCommandDef kCommands[] = {
    {C::actSettings, "Tools", "Settings", "", true, true, false, false, true},
};

void PrefsRule(const TCommandState& /*state*/, TCommandSet& on) { on.set(static_cast<size_t>(C::actSettings)); }

const TAreaCommands kPrefsCommands{"prefs", kCommands, &PrefsRule};

// The window half: runs the Settings dialog and, on OK, stores and applies what it holds.
class TPrefsArea final : public TArea {
 public:
  explicit TPrefsArea(TAreaHost& host) : TArea(host) {
    QObject::connect(host.Action(C::actSettings), &QAction::triggered, this, [this] { RunSettings(); });
  }

 private:
  void RunSettings() {
    TAreaHost& host = Host();
    TSettingsDialogParts parts;
    parts.profilesPanel = [&host](QWidget* parent) { return host.CreateProfilesPanel(parent); };
    parts.tileIcon = [&host](int icon) { return host.StartPageIcon(icon); };
    TfrmSettings dialog(parts, Settings(), host.DialogParent());
    if (dialog.exec() != QDialog::Accepted) return;
    TAppSettings& s = Settings();
    dialog.StoreInto(s);
    // The tools folders are kept at once; reading them back recomputes the tool flags.
    const QString registry = TDataFolders::RegistryFile();
    QString error;
    if (!s.SaveToolPaths(registry, &error)) host.Workbench().ReportFailure(error);
    s.LoadToolPaths(registry);
    host.ApplySettings();
  }
};

std::unique_ptr<TArea> CreatePrefsArea(TAreaHost& host) { return std::make_unique<TPrefsArea>(host); }

const TAreaDef kPrefsArea{kPrefsCommands, &CreatePrefsArea};

}  // namespace

const TAreaCommands& PrefsCommands() { return kPrefsCommands; }
const TAreaDef& PrefsArea() { return kPrefsArea; }
