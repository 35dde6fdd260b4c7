/*
 * Adds the services area: the File > MySQL service(s) command, which ServicesRule always enables,
 * and a data-directory check after each connection. ServicesArea's factory builds a TServicesArea
 * for a host, and its constructor wires the command's action to the services dialog. The check is
 * queued with a zero-delay timer so it runs once connecting has finished. It goes on only for a
 * local, untunnelled server whose data folder was captured.
 */
#include "admin/services_area.h"

#include <QAction>
#include <QTimer>

#include "admin/access_dialogs.h"
#include "admin/service_dialogs.h"
#include "admin/service_watcher.h"
#include "core/session.h"

namespace {

const TCommandDef kCommands[] = {
    {TCommand::actServices, "File", "MySQL service(s)", "", true, true, false, false, true},
};

class TServicesArea final : public TArea {
 public:
  explicit TServicesArea(TAreaHost& host) : TArea(host) {
    InstallFileAccessFix();
    connect(Host().Action(TCommand::actServices), &QAction::triggered, this, [this] { ShowServices(); });
  }

  // The tree read the server's variables while connecting: the data directory is known.
  // The check may ask the user, so it waits until connecting has finished.
  void ConnectionChanged(bool connected) override {
    if (connected) QTimer::singleShot(0, this, [this] { CheckDataFolder(); });
  }

 private:
  void ShowServices() {
    TfrmServices dialog(Host().DialogParent());
    if (dialog.Fill()) dialog.exec();
  }

  void CheckDataFolder() {
    TSession* session = Host().Session();
    // The connection may have closed between queuing the timer and its firing, so it is tested
    // again here.
    if (!session || !session->IsConnected()) return;
    const TSessionProfile& profile = session->Profile();
    if (!IsLocalServerHost(profile.host, !profile.tunnel.isEmpty())) return;
    if (session->Captures().dataFolder.isEmpty()) return;
    CheckDataDirectory(Host().DialogParent(), session->Captures().dataFolder);
  }
};

}  // namespace

void ServicesRule(const TCommandState& /*state*/, TCommandSet& on) { on.set(static_cast<size_t>(TCommand::actServices)); }

const TAreaCommands& ServicesAreaCommands() {
  static const TAreaCommands commands{"services", kCommands, &ServicesRule};
  return commands;
}

const TAreaDef& ServicesArea() {
  static const TAreaDef area{ServicesAreaCommands(),
                             [](TAreaHost& host) -> std::unique_ptr<TArea> { return std::make_unique<TServicesArea>(host); }};
  return area;
}
