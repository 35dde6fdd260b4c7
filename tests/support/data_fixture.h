#pragma once

#include <QTemporaryDir>
#include <QtTest>

#include "core/session.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

// What the data sheet's server tests share: a private home, a session on the test server
// recording into a workbench, one database of the test's own and its schema read back.
// A test class derives from it next to QObject and calls Open() in initTestCase.
class TDataFixture {
 protected:
  // Connects and makes the database 'name' (plus the run's suffix) afresh.
  void Open(const QString& name) {
    QVERIFY(m_home.isValid());
    TestServer::UsePrivateHome(m_home);
    QString error;
    QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
    m_session.Flow()->SetSink(&m_bench);
    m_db = name + TestServer::Suffix();
    Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
    Exec("CREATE DATABASE " + QuoteName(m_db) + " CHARACTER SET utf8mb4");
  }

  void Close() {
    m_session.Flow()->Read("DROP DATABASE IF EXISTS " + QuoteName(m_db));
    m_session.Client()->Close();
  }

  // Before each test: default settings, an empty record, questions answered Yes.
  void Reset() {
    Settings() = TAppSettings();
    m_bench.Clear();
    m_bench.confirmAnswer = true;
  }

  QString T(const QString& table) const { return QuoteName(m_db, table); }

  void Exec(const QString& sql) {
    const TStatementResult r = m_session.Flow()->Read(sql);
    QVERIFY2(r.ok(), qPrintable(sql + ": " + r.error.text));
  }

  // Every value of every row, row by row; one "error: ..." entry when the read fails.
  QStringList Values(const QString& sql) {
    QStringList out;
    const TStatementResult r = m_session.Flow()->Read(sql);
    if (!r.ok() || !r.rows) return {QStringLiteral("error: ") + r.error.text};
    for (; !r.rows->Eof(); r.rows->Next())
      for (int c = 0; c < r.rows->ColumnCount(); ++c) out << r.rows->Value(c);
    return out;
  }

  void LoadSchema() {
    TMySQLDatabases* schema = m_session.ResetSchema();
    schema->DatabaseFilter = m_db;
    schema->VersionClass = 3;
    QVERIFY(schema->Load());
  }

  TMySQLTable* Table(const QString& name) {
    TMySQLDatabase* database = m_session.Schema()->DatabaseByName(m_db);
    return database ? database->TableByName(name) : nullptr;
  }

  QTemporaryDir m_home;
  TSession m_session;
  TRecordingWorkbench m_bench;
  QString m_db;
};
