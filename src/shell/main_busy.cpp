// The busy state of the window while a statement (or connect) runs: every command that
// needs the connection off (EnabledCommands with TCommandState::busy, applied by
// UpdateCommands), clicks and keys kept off the tree and its lists, the status bar's
// progress with its Stop button, Stop itself, closing or disconnecting only after the
// statement ended, and the offer to reconnect when the connection was lost.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "settings/app_settings.h"
#include "shell/main_window.h"
#include "ui/task_dialog.h"

namespace {

// Progress shows after the statement ran this long.
constexpr qint64 kProgressAfterMs = 300;

// Keeps clicks, keys and context menus off the views whose selection starts statements
// (the connection tree and its object lists) while the connection is busy; their
// scroll bars, the wheel and copying still work.
class TBusyInputGuard final : public QObject {
 public:
  TBusyInputGuard(std::function<bool(QWidget*)> guarded, std::function<bool(QWidget*)> escapeStops, QObject* parent)
      : QObject(parent), m_guarded(std::move(guarded)), m_escapeStops(std::move(escapeStops)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::ContextMenu:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: break;
      default: return false;
    }
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Copy)) return false;
      // Esc in a control that takes the key itself (the SQL editor) stops all the same.
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
          m_escapeStops(qobject_cast<QWidget*>(watched)))
        return true;
    }
    for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
      if (qobject_cast<QScrollBar*>(w)) return false;
      if (m_guarded(w)) return true;
      if (w->isWindow()) break;
    }
    return false;
  }

 private:
  std::function<bool(QWidget*)> m_guarded;
  std::function<bool(QWidget*)> m_escapeStops;
};

QString FormatElapsed(qint64 ms) { return QStringLiteral("%1.%2 s").arg(ms / 1000).arg((ms % 1000) / 100); }

}  // namespace

bool TForm1::ConnectionBusy() const { return m_session->Flow()->Busy() || m_client->ConnectInProgress(); }

void TForm1::BuildBusyParts() {
  m_stopAction = Action(TCommand::actStopQuery);
  // Its tool tip says more than its caption; no hint of its own in the language files.
  m_stopAction->setStatusTip(QString());
  m_stopAction->setToolTip(QStringLiteral("Stop the running statement (Esc)"));
  m_stopAction->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  connect(m_stopAction, &QAction::triggered, this, &TForm1::StopStatement);
  // Esc stops the statement wherever the focus is in the window (its docks too, also
  // floating); while nothing runs the key goes to the focused control as always.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setObjectName(QStringLiteral("StopByEscape"));
  escape->setContext(Qt::WindowShortcut);
  escape->setEnabled(false);
  connect(m_stopAction, &QAction::changed, escape, [this, escape] { escape->setEnabled(m_stopAction->isEnabled()); });
  connect(escape, &QShortcut::activated, this, &TForm1::StopStatement);

  m_progressLabel = new QLabel(this);
  m_progressLabel->setObjectName(QStringLiteral("StatementProgress"));
  m_progressLabel->setAccessibleName(QStringLiteral("Statement progress"));
  m_progressLabel->hide();
  m_progressStop = new QToolButton(this);
  m_progressStop->setObjectName(QStringLiteral("StatementStopButton"));
  m_progressStop->setAccessibleName(QStringLiteral("Stop the running statement"));
  m_progressStop->setAutoRaise(true);
  m_progressStop->setDefaultAction(m_stopAction);
  m_progressStop->hide();
  statusBar()->addPermanentWidget(m_progressLabel);
  statusBar()->addPermanentWidget(m_progressStop);
  m_progressTimer = new QTimer(this);
  m_progressTimer->setInterval(100);
  connect(m_progressTimer, &QTimer::timeout, this, &TForm1::UpdateProgress);

  m_inputGuard = new TBusyInputGuard(
      [this](QWidget* w) {
        if (w == m_tree) return true;
        static const QStringList kLists = {QStringLiteral("ObjectList"), QStringLiteral("IndexList"),
                                           QStringLiteral("ForeignKeyList"), QStringLiteral("TriggerList")};
        return qobject_cast<QTreeView*>(w) && kLists.contains(w->objectName()) && w->window() == this;
      },
      [this](QWidget* w) {
        // Controls that take Esc themselves (the SQL editors) get it as a key press.
        bool here = false;
        for (; w && !here; w = w->parentWidget()) here = w == this;
        if (!here) return false;
        StopStatement();
        return true;
      },
      this);

  TStatementFlow* flow = m_session->Flow();
  connect(flow, &TStatementFlow::BusyChanged, this, [this](bool busy) {
    if (busy) {
      m_busyClock.start();
      // A statement starts: the journal, where its lines go, comes back in front of the
      // Messages an earlier failure brought forward (their page keeps its mark).
      if (m_outputPages->currentWidget() == m_messages) ShowJournal();
      return;
    }
    OnBusyChanged();
  });
  // The window turns busy only when a statement lets it be served: short statements
  // never touch the commands.
  connect(m_client, &TMysqlClient::Waiting, this, &TForm1::OnBusyChanged);
  connect(m_client, &TMysqlClient::StateChanged, this, [this](int state) {
    if (state == csConnecting) m_busyClock.start();
    OnBusyChanged();
  });
  connect(flow, &TStatementFlow::ConnectionLost, this, [this](const TSqlError& error) {
    m_lossPending = true;
    m_lossText = error.text;
    QTimer::singleShot(0, this, &TForm1::OnConnectionLost);
  });
}

void TForm1::OnBusyChanged() {
  const bool busy = ConnectionBusy();
  if (busy == m_shownBusy) return;
  m_shownBusy = busy;
  if (busy) {
    UpdateCommands();
    qApp->installEventFilter(m_inputGuard);
    m_progressTimer->start();
    UpdateProgress();
    return;
  }
  qApp->removeEventFilter(m_inputGuard);
  m_progressTimer->stop();
  m_progressLabel->hide();
  m_progressStop->hide();
  UpdateCommands();
  // What waited for the statement's end, once the caller of the statement is done.
  if (m_closeAfterStop || m_disconnectAfterStop || m_lossPending) {
    QTimer::singleShot(0, this, [this] {
      if (ConnectionBusy()) return;
      if (m_lossPending) OnConnectionLost();
      if (std::exchange(m_disconnectAfterStop, false)) CloseConnection();
      if (m_closeAfterStop) close();
    });
  }
}

void TForm1::UpdateProgress() {
  if (!ConnectionBusy()) return;
  const qint64 ms = m_busyClock.isValid() ? m_busyClock.elapsed() : 0;
  if (ms < kProgressAfterMs) return;
  QString text = m_client->ConnectInProgress() ? QStringLiteral("Connecting: %1").arg(FormatElapsed(ms))
                                               : QStringLiteral("Running: %1").arg(FormatElapsed(ms));
  if (const quint64 rows = m_client->RowsRead(); rows > 0)
    text += QStringLiteral(", %1 rows read").arg(QLocale().toString(rows));
  if (m_session->Flow()->Stopping()) text += QStringLiteral(" (stopping)");
  m_progressLabel->setText(text);
  m_progressLabel->show();
  m_progressStop->show();
}

void TForm1::StopStatement() {
  if (m_client->ConnectInProgress()) {
    m_client->Close();  // gives the connect up
    return;
  }
  m_session->Flow()->Stop(Settings().stopTimeout);
  UpdateProgress();
}

void TForm1::OnConnectionLost() {
  if (!m_lossPending) return;
  if (ConnectionBusy()) {
    // Asked once the command that found the loss has ended.
    QTimer::singleShot(50, this, &TForm1::OnConnectionLost);
    return;
  }
  m_lossPending = false;
  if (m_client->Connected()) return;
  const TSessionProfile profile = m_session->Profile();
  if (profile.host.isEmpty()) {
    CloseConnection();
    return;
  }
  const QString name = CurrentSessionName();
  const QString database = m_client->DatabaseAtLoss();
  const QString where = profile.host + QLatin1Char(':') + QString::number(profile.port);
  // The tunnel's own watch would ask the same question.
  if (m_tunnelWatch) m_tunnelWatch->stop();
  AddJournal(QStringLiteral(">The connection to %1 was lost: %2").arg(where, m_lossText));
  const QString question =
      QStringLiteral("The connection to %1 was lost:\n%2\n\nReconnect with the same connection profile?")
          .arg(where, m_lossText);
  if (ShowMessage(this, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    CloseConnection();
    return;
  }
  AddJournal(QStringLiteral(">Reconnecting to %1").arg(where));
  if (!ConnectWith(profile, name, TConnectEntry::Direct)) return;  // the window is disconnected and says why
  if (!database.isEmpty()) {
    const TSqlError error = m_session->Flow()->SelectDatabase(database);
    AddJournal(error.IsSet() ? error.text : QStringLiteral(">Database %1 selected again").arg(database));
  }
}
