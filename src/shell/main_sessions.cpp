// Stored connection profiles in the main window: the start page's profile tiles and
// their menu, the Session manager, and connecting with a profile.
#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

#include "core/catalog.h"
#include "core/session_store.h"
#include "settings/app_settings.h"
#include "shell/main_window.h"
#include "shell/session_manager.h"
#include "shell/start_page.h"

namespace {

// Asks for a password the secret store could not give; false when cancelled.
bool AskPassword(QWidget* parent, const QString& prompt, QString* password) {
  // Stays false on cancel, and then the password argument is left untouched.
  bool ok = false;
  const QString typed =
      QInputDialog::getText(parent, Catalog::Text("cptConnect"), prompt, QLineEdit::Password, QString(), &ok);
  if (ok) *password = typed;
  return ok;
}

}  // namespace

void TForm1::AddProfileTiles() {
  const QString userLabel = Catalog::Text("cptListUsername");
  // One tile is made per summary, in the order of the summaries.
  const QList<TSessionSummary> summaries = SessionSummaries();
  QList<TStartTile> tiles;
  tiles.reserve(summaries.size());
  for (const TSessionSummary& p : summaries) {
    TStartTile tile;
    tile.caption = p.name;
    tile.group = tgMyConnections;
    // A profile without a host shows "Unknown", and so it counts as remote below.
    const QString host = p.hasHost ? p.host : QStringLiteral("Unknown");
    // A positive version always gives the SSL tile; otherwise only "localhost", compared without
    // case, gives the local tile. For example, host "LocalHost" with version 0 gives
    // tiLocalProfile, and any version above 0 gives tiSslProfile whatever the host.
    tile.icon = p.version > 0                                                        ? tiSslProfile
                : host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ? tiLocalProfile
                                                                                     : tiRemoteProfile;
    tile.line1 = host + QLatin1Char(':') + (p.hasPort ? QString::number(p.port) : QStringLiteral("??"));
    tile.line2 = userLabel + (p.hasUsername ? QLatin1Char(' ') + p.username : QStringLiteral(" N/A"));
    tiles << tile;
  }
  m_startPage->AddTiles(tiles);
}

// Returns false when the profile is missing (after reporting it) or a password prompt is
// cancelled; otherwise it returns what ConnectWith gives.
bool TForm1::OpenSession(const QString& name, TConnectEntry entry) {
  TSessionRead read = ReadSessionProfile(name);
  if (!read.exists) {
    ReportConnectFailure(entry, QStringLiteral("The connection \"%1\" does not exist.").arg(name));
    return false;
  }
  if (!read.passwordsKnown) {
    // No secret store answered: the password was not kept, so ask for it now.
    if (!AskPassword(this, QStringLiteral("Password of %1 for %2:").arg(read.profile.username, name),
                     &read.profile.password))
      return false;
    // The SSH password is asked only for an enabled tunnel that does not use a key file.
    const TSshSettings ssh = ParseTunnelArguments(read.profile.tunnel);
    if (ssh.enabled && !ssh.keyFileMethod &&
        !AskPassword(this, QStringLiteral("SSH password of %1 on %2:").arg(ssh.user, ssh.host),
                     &read.profile.sshPassword))
      return false;
  }
  return ConnectWith(read.profile, name, entry);
}

void TForm1::AddConnection() {
  // The start page is reloaded only when the dialog gives back a name.
  if (!RunAddSessionDialog(this, TAddSessionOrigin::MenuOrStartPage).isEmpty()) LoadStartPage();
}

void TForm1::ShowSessionManager() {
  TfrmSessions dialog(this);
  // Changes made while the dialog is open reload the start page at once, and not only after it
  // closes.
  connect(&dialog, &TfrmSessions::SessionsChanged, this, &TForm1::LoadStartPage);
  if (dialog.exec() == QDialog::Accepted && !dialog.SelectedSession().isEmpty())
    OpenSession(dialog.SelectedSession(), TConnectEntry::SessionManager);
}

void TForm1::ShowTileMenu(int index, const QPoint& globalPos) {
  const QList<TStartTile> tiles = m_startPage->Tiles();
  // An index outside the tiles gives no tile, and the menu then offers to add a connection.
  const TStartTile* tile = index >= 0 && index < tiles.size() ? &tiles[index] : nullptr;
  // Only the three profile pictures count as a profile; service tiles and others keep the session
  // items disabled.
  const bool profile =
      tile && (tile->icon == tiLocalProfile || tile->icon == tiRemoteProfile || tile->icon == tiSslProfile);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("StartPageMenu"));
  QString first = Catalog::Text("cptAddConnection");
  if (profile)
    first = Catalog::Format("cptConnectTo", {tile->caption});
  else if (tile && tile->icon == tiServiceRunning)
    first = Catalog::Text("cptStopService");
  else if (tile && tile->icon == tiServiceStopped)
    first = Catalog::Text("cptStartService");
  else if (tile)
    first = tile->caption;
  QAction* open = menu.addAction(first);
  QFont bold = open->font();
  bold.setBold(true);
  open->setFont(bold);
  menu.addSeparator();
  QAction* edit = menu.addAction(QStringLiteral("Edit sesson"));
  QAction* rename = menu.addAction(QStringLiteral("Rename session"));
  QAction* remove = menu.addAction(QStringLiteral("Remove session"));
  QAction* shortcut = menu.addAction(QStringLiteral("Put shortcut on desktop"));
  // Session items are enabled only for profile tiles.
  for (QAction* a : {edit, rename, remove, shortcut}) a->setEnabled(profile);

  QAction* chosen = menu.exec(globalPos);
  if (!chosen) return;
  // With no tile, the bold first item adds a connection.
  if (chosen == open) {
    if (tile)
      m_startPage->ActivateTile(index);
    else
      AddConnection();
    return;
  }
  // Here tile is not null: every action other than the first is disabled unless a profile tile was
  // found.
  const QString name = tile->caption;
  if (chosen == edit) {
    if (!RunEditSessionDialog(this, name).isEmpty()) LoadStartPage();
  } else if (chosen == rename) {
    bool ok = false;
    const QString newName =
        QInputDialog::getText(this, QStringLiteral("Rename session"), QString(), QLineEdit::Normal, name, &ok);
    // The start page reloads only when the rename is confirmed, the name differs and
    // ApplySessionRename succeeds.
    if (ok && newName != name && ApplySessionRename(this, name, newName)) LoadStartPage();
  } else if (chosen == remove) {
    if (AskDeleteSession(this, name, "msgConfirmDeleteConnection")) LoadStartPage();
  } else if (chosen == shortcut) {
    PutSessionShortcut(this, name);
  }
}
