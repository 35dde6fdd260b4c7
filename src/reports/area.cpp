/*
 * Wires the Report menu and the code generator into the main window as an area. The constructor
 * connects each command's action, when the host has one, to a handler guarded by Connected, so
 * nothing runs without a connected session that has a schema. Report handlers build a
 * TReportWriter over the session's statement flow and schema, write under the reports folder and
 * open the written file with the desktop; failures go to the workbench. GenerateCode builds a
 * context from the current selection, lets the dialog pick a template, and sends the filled text
 * to a chosen file, the clipboard or a temporary file opened with the desktop.
 */
#include "reports/area.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>

#include "core/catalog.h"
#include "core/session.h"
#include "core/workbench.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "platform/install_paths.h"
#include "reports/code_generator_dialog.h"
#include "reports/desktop_open.h"
#include "reports/report_commands.h"
#include "reports/report_options_dialog.h"
#include "reports/report_writer.h"
#include "reports/sql_markup.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "ui/task_dialog.h"

namespace {

using C = TCommand;

// The Report commands and the code generator: each handler writes its pages or fills
// its template and opens the result.
class TReportsArea final : public TArea {
 public:
  // The five single-page reports share one handler; this table pairs each command with the
  // TSimpleReport it writes.
  explicit TReportsArea(TAreaHost& host) : TArea(host) {
    const struct {
      C command;
      TSimpleReport report;
    } simple[] = {{C::actVarReport, TSimpleReport::Variables},
                  {C::actStatusReport, TSimpleReport::Status},
                  {C::actEnginesReport, TSimpleReport::Engines},
                  {C::actPrivilegesReport, TSimpleReport::Privileges},
                  {C::actCharsetsReport, TSimpleReport::Charsets}};
    for (const auto& s : simple)
      On(s.command, [this, report = s.report] {
        TReportWriter writer = Writer();
        QString error;
        Open(writer.WriteSimple(report, ReportsFolder(), &error), error);
      });
    On(C::actDatabaseReport, [this] { DatabaseReport(); });
    On(C::actTableReport, [this] { TableReport(); });
    On(C::actDetailedReport, [this] { DetailedReport(); });
    On(C::actGenerateCode, [this] { GenerateCode(); });
  }

 private:
  template <typename F>
  void On(C command, F handler) {
    // A command the host has no action for gets no handler.
    if (QAction* action = Host().Action(command))
      connect(action, &QAction::triggered, this, [this, handler] {
        // The connection is checked when the action fires, not when it is wired, so a handler
        // never runs without a connected session and schema.
        if (Connected()) handler();
      });
  }

  bool Connected() const {
    const TSession* session = Host().Session();
    // All three are needed: a session, a live connection and a loaded schema, because every
    // handler reads the schema or the flow.
    return session && session->IsConnected() && session->Schema();
  }

  TReportWriter Writer() {
    TSession* session = Host().Session();
    TReportWriter writer(session->Flow(), session->Schema());
    // The markup object is made on first use and reused; the lambda captures this, and each writer
    // is a local of one handler call.
    writer.sqlMarkup = [this](const QString& sql) {
      if (!m_markup) m_markup = std::make_unique<TSqlMarkup>();
      return m_markup->Markup(sql);
    };
    return writer;
  }

  // Made on the first CREATE statement a report shows, kept for the next ones.
  std::unique_ptr<TSqlMarkup> m_markup;

  static QString ReportsFolder() {
    const QString folder = TDataFolders::ReportsFolder();
    // The folder is created on each call so the writer always has somewhere to write.
    QDir().mkpath(folder);
    return folder;
  }

  void Open(const QString& path, const QString& writeError) {
    // An empty path means nothing was written; a failure with no message is not reported.
    if (path.isEmpty()) {
      if (!writeError.isEmpty()) Host().Workbench().ReportFailure(writeError);
      return;
    }
    QString error;
    if (!OpenWithDesktop(path, &error)) Host().Workbench().ReportFailure(error);
  }

  bool Ask(const char* key) {
    return Host().Workbench().AskConfirmation(Catalog::Text("msgConfirmCpt"), Catalog::Text(key));
  }

  void DatabaseReport() {
    QList<TMySQLDatabase*> databases;
    // The selected database alone; with no selection, the user confirms and then every database in
    // the schema is reported.
    if (TMySQLDatabase* database = Host().CurrentDatabase()) {
      databases << database;
    } else {
      if (!Ask("msgReportAllDatabases")) return;
      TMySQLDatabases* schema = Host().Session()->Schema();
      for (int i = 0; i < schema->Count(); ++i) databases << schema->Items(i);
    }
    TReportWriter writer = Writer();
    QString error;
    Open(writer.WriteDatabases(databases, ReportsFolder(), &error), error);
  }

  void TableReport() {
    QList<TMySQLTable*> tables;
    // single tells WriteTables whether this is the one selected table or every table of the
    // current database.
    const bool single = Host().CurrentTable() != nullptr;
    if (single) {
      tables << Host().CurrentTable();
    } else {
      if (!Ask("msgReportAllTables")) return;
      TMySQLDatabase* database = Host().CurrentDatabase();
      if (!database) {
        ShowMessage(Host().DialogParent(), QMessageBox::Information, Catalog::Text("msgReportNoObject"));
        return;
      }
      // The database is loaded before it is counted, so the list holds its tables.
      database->Load(true);
      for (int i = 0; i < database->Count(); ++i) tables << database->Items(i);
    }
    TReportWriter writer = Writer();
    QString error;
    Open(writer.WriteTables(tables, single, ReportsFolder(), &error), error);
  }

  void DetailedReport() {
    TMySQLDatabases* schema = Host().Session()->Schema();
    QStringList names;
    for (int i = 0; i < schema->Count(); ++i) names << schema->Items(i)->DatabaseName;
    TReportOptionsDialog options(names, Host().DialogParent());
    if (options.exec() != QDialog::Accepted) return;

    // The detailed report goes into a "default" subfolder of the reports folder.
    const QString folder = ReportsFolder() + QStringLiteral("/default");
    QDir().mkpath(folder);
    TSession* session = Host().Session();
    // The range is 0..1 until the writer's first progress call sets the real maximum.
    QProgressDialog progress(Catalog::Format("msgReportProgress", {QString()}), Catalog::Text("cptReportStop"), 0, 1,
                             Host().DialogParent());
    progress.setObjectName(QStringLiteral("frmReportProgress"));
    progress.setAccessibleName(Catalog::Text("msgReportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog only appears when the report takes longer than 500 ms.
    progress.setMinimumDuration(500);
    // Stop also cuts a statement short that the server takes long over.
    QObject::connect(&progress, &QProgressDialog::canceled, session->Flow(), [session] { session->Flow()->Stop(); });
    TReportWriter writer = Writer();
    // The maximum is at least 1, so a zero total never yields a zero-length range, and done is
    // clamped to it: done 3 with total 0 shows 1 of 1. Returning false after Stop tells the writer
    // to stop.
    writer.progress = [&progress](int done, int total, const QString& what) {
      progress.setMaximum(qMax(total, 1));
      progress.setLabelText(Catalog::Format("msgReportProgress", {what}));
      progress.setValue(qMin(done, qMax(total, 1)));
      return !progress.wasCanceled();
    };
    const TNameValueRows summary =
        ConnectionSummary(*session->Client(), session->Profile(), session->CurrentDatabase());
    QString error;
    bool stopped = false;
    const QString index = writer.WriteDetailed(options.Options(), summary, session->VersionClass(), folder, &error,
                                               &stopped);
    // reset hides the dialog before the index page is opened.
    progress.reset();
    // A stopped report is neither opened nor reported as a failure.
    if (!stopped) Open(index, error);
  }

  TTemplateContext Context() const {
    const TSession* session = Host().Session();
    TTemplateContext context;
    context.host = session->Client()->Host();
    context.user = session->Client()->User();
    // The profile's password is passed for templates that use it.
    context.password = session->Profile().password;
    // The selected table's database, else the selected database's.
    if (const TMySQLTable* table = Host().CurrentTable()) {
      context.database = table->DatabaseName;
      context.table = table->TableName;
    } else if (const TMySQLDatabase* database = Host().CurrentDatabase()) {
      context.database = database->DatabaseName;
    } else {
      // With neither a table nor a database object selected, the selected tree node's database
      // name is used.
      context.database = Host().SelectedNode().database;
    }
    // A field name only makes sense inside a table.
    if (!context.table.isEmpty()) context.field = Host().SelectedFieldName();
    return context;
  }

  void GenerateCode() {
    const TTemplateContext context = Context();
    const QString folder = TDataFolders::DataFolder() + QStringLiteral("/generators");
    QString error;
    // Seeding failure is only journaled; the dialog still opens with whatever templates Scan finds
    // in the folder.
    if (!CodeTemplates::SeedFolder(folder, InstallPaths::GeneratorsFolder(), &error))
      Host().Workbench().Journal(error);
    TCodeGeneratorDialog dialog(CodeTemplates::Scan(folder), context, Host().DialogParent());
    if (dialog.exec() != QDialog::Accepted) return;
    const QString text = CodeTemplates::Fill(dialog.TemplateText(), context);
    // Set only when the template uses the password and there is one; it makes the written file
    // private and triggers the clipboard notice.
    const bool password = CodeTemplates::UsesPassword(dialog.TemplateText()) && !context.password.isEmpty();
    switch (dialog.Target()) {
      case TCodeTarget::NewFile: {
        // Cancelling the save dialog ends the command silently.
        const QString path = QFileDialog::getSaveFileName(Host().DialogParent(), dialog.windowTitle());
        if (path.isEmpty()) return;
        if (!CodeTemplates::WriteText(path, text, password, &error)) Host().Workbench().ReportFailure(error);
        break;
      }
      case TCodeTarget::Clipboard:
        QApplication::clipboard()->setText(text);
        if (password) Host().Workbench().ShowStatus(1, Catalog::Text("msgPasswordOnClipboard"));
        break;
      case TCodeTarget::Editor: {
        QDir().mkpath(TDataFolders::TempFolder());
        // The same temporary file name is written each time, replacing the previous output.
        const QString path = TDataFolders::TempFolder() + QStringLiteral("/default.txt");
        // The editor's copy is private whatever it holds.
        if (!CodeTemplates::WriteText(path, text, true, &error))
          Host().Workbench().ReportFailure(error);
        else
          Open(path, QString());
        break;
      }
    }
  }
};

// Factory handed to the area definition; each call makes a new area bound to the host.
std::unique_ptr<TArea> CreateReportsArea(TAreaHost& host) { return std::make_unique<TReportsArea>(host); }

}  // namespace

const TAreaDef& ReportsArea() {
  // Built once on first call and shared by every later caller.
  static const TAreaDef area{ReportCommands(), &CreateReportsArea};
  return area;
}
