// The Output panel: the journal, the Messages list filled from the server's warnings,
// and the reporting of failed statements (dialog, error log).
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/catalog.h"
#include "core/password_mask.h"
#include "core/server_statements.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "settings/app_settings.h"
#include "shell/main_window.h"
#include "shell/sql_error_dialog.h"
#include "ui/task_dialog.h"

namespace {

// Pictures of the Messages list and page: 0 error, 1 warning, 2 note.
QIcon MessageIcon(int image) {
  switch (image) {
    case 0: return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case 1: return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case 2: return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    default: return QIcon();
  }
}

}  // namespace

void TForm1::AddJournal(const QString& line) { m_journal->appendPlainText(JournalText(line)); }

QStringList TForm1::JournalLines() const {
  QStringList lines = m_journal->toPlainText().split(QLatin1Char('\n'));
  if (lines.size() == 1 && lines[0].isEmpty()) lines.clear();
  return lines;
}

void TForm1::SetMessagesImage(int image) {
  m_outputPages->setTabIcon(m_outputPages->indexOf(m_messages), MessageIcon(image));
  m_messages->setProperty("pageImage", image);
}

bool TForm1::LoadWarnings() {
  if (!m_client->Connected()) return false;
  SetMessagesImage(-1);
  if (!Settings().doShowWarnings) return false;
  m_messages->setUpdatesEnabled(false);
  m_messages->clear();
  int errors = 0, warnings = 0, notes = 0;
  // The server keeps the diagnostics of an earlier statement across statements that use
  // no table ("SELECT 1" after a failed one would show the old error again): read them
  // only when the last statement failed or the server counted warnings for it.
  const bool hasDiagnostics = m_client->Error().IsSet() || m_client->WarningCount() > 0;
  m_client->ClearError();
  if (hasDiagnostics && (VersionClass() == 2 || VersionClass() == 3)) {
    const TStatementResult outcome = m_session->Flow()->Read(ServerSql::ShowWarnings());
    if (TMysqlResult* r = outcome.rows.get()) {
      for (; !r->Eof(); r->Next()) {
        const QString level = r->Value(0).trimmed().toLower();
        const int image = level == QLatin1String("error") ? 0 : level == QLatin1String("warning") ? 1 : 2;
        (image == 0 ? errors : image == 1 ? warnings : notes)++;
        auto* item = new QTreeWidgetItem(m_messages, {r->Value(0), r->Value(1), r->Value(2)});
        item->setIcon(0, MessageIcon(image));
      }
    }
  }
  m_messages->setUpdatesEnabled(true);
  if (errors > 0) {
    SetMessagesImage(0);
    m_outputPages->setCurrentWidget(m_messages);
  } else if (warnings > 0) {
    SetMessagesImage(1);
  } else if (notes > 0) {
    SetMessagesImage(2);
  }
  return m_messages->topLevelItemCount() > 0;
}

void TForm1::ReportSqlError(const QString& statement, const TSqlError& sqlError) {
  // Areas may report an error that did not come through the flow's filter.
  const QString error = MaskPasswordsIn(sqlError.text, statement);
  const unsigned int number = sqlError.number;
  AddJournal(error);
  if (m_outputDock->isVisible()) {
    TAppSettings& s = Settings();
    if (s.displayErrorDialogs) {
      TfrmSqlError dialog(error, this);
      if (dialog.exec() == QDialog::Accepted) s.displayErrorDialogs = !dialog.NeverShowAgain();
    }
  } else {
    ShowTaskDialog(this, Catalog::Text("cptErrorHeader"), Catalog::Text("cptMySQLErrorHeader"), error,
                   QMessageBox::Critical);
  }
  WriteErrorLog(statement, number, error);
}

void TForm1::WriteErrorLog(const QString& statement, unsigned int errorNumber, const QString& errorText) {
  if (!Settings().logErrors) return;
  // One entry keeps the start of a statement: a huge one (a whole dump sent at once)
  // would otherwise go into the log whole, again at each retry.
  constexpr qsizetype kMaxStatement = 64 * 1024;
  // Past this size the log starts afresh, keeping the former one as ".old", so the two
  // together stay bounded however many errors are logged.
  constexpr qint64 kMaxLogSize = 4 * 1024 * 1024;
  const QString path = TDataFolders::ErrorLogFile();
  if (QFileInfo(path).size() > kMaxLogSize) {
    QFile::remove(path + QStringLiteral(".old"));
    QFile::rename(path, path + QStringLiteral(".old"));
  }
  // The log is a convenience: when it cannot be written the command goes on regardless.
  QFile log(path);
  if (!log.open(QIODevice::Append | QIODevice::Text)) return;
  log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const bool cut = statement.size() > kMaxStatement;
  // Masked after the cut (the masker takes an unterminated password literal as one).
  QString flat = MaskPasswords(cut ? statement.left(kMaxStatement) : statement);
  if (flat.size() > kMaxStatement) flat.truncate(kMaxStatement);
  if (!flat.isEmpty() && flat.back().isHighSurrogate()) flat.chop(1);
  flat.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (cut)
    flat += QStringLiteral(" [cut: the statement has %1 characters, the first %2 are kept]")
                .arg(statement.size())
                .arg(kMaxStatement);
  const QString entry = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                        QStringLiteral("\nSQL: ") + flat + QStringLiteral("\n(") + QString::number(errorNumber) +
                        QStringLiteral(") ") + MaskPasswords(errorText) + QStringLiteral("\n \n");
  log.write(entry.toUtf8());
}

void TForm1::ReportUnhandledError(const QString& what) {
  QApplication::restoreOverrideCursor();
  AddJournal(QStringLiteral("Unexpected error: ") + what);
  WriteErrorLog(QString(), 0, what);
}
