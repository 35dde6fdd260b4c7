/*
 * Builds the round-trip corpus as SQL text and runs it in a server session. Literal quotes each
 * value for a given sql_mode, and the table and view builders use it for every literal. Create
 * reads the session's sql_mode and switches to the requested one. It then runs the tables, the
 * optional table and the views, in that order, and finally puts the former mode back. Create also
 * fills g_tables, so Tables reports whether the latest Create managed the optional table; Views is
 * a fixed list.
 */
#include "support/awkward_corpus.h"

#include <memory>

#include "mysql/mysql_client.h"
#include "schema/sql_text.h"

namespace AwkwardCorpus {

namespace {

// Text that needs care: a backslash before n (not a line break), a quote, a comma, a
// real line break, non-ASCII.
const QString kPath = QStringLiteral("C:\\dir\\new 'q', x");
const QString kComment = QStringLiteral("back\\slash, 'quote'\nsecond line \u00f6");

}  // namespace

QString Literal(const QString& value, const QString& sqlMode) {
  QString text = value;
  if (!sqlMode.contains(QLatin1String("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive))
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QStringList TableStatements(const QString& db, const QString& sqlMode) {
  // Every default, enum member and comment goes through this lambda, so the stored text is the
  // same under either mode.
  const auto lit = [&sqlMode](const QString& v) { return Literal(v, sqlMode); };
  return {
      // Every column kind the editor offers, with its usual attributes.
      QStringLiteral("CREATE TABLE ") + QuoteName(db, QStringLiteral("kinds")) +
          QStringLiteral(" (id int(10) unsigned NOT NULL AUTO_INCREMENT,"
                         " ti tinyint(4) DEFAULT -1, si smallint(5) unsigned zerofill DEFAULT NULL,"
                         " mi mediumint(9) NOT NULL DEFAULT 0, bi bigint(20) DEFAULT NULL,"
                         " fl float(7,3) DEFAULT 1.500, db double(10,2) DEFAULT NULL, dc decimal(12,4) DEFAULT 0.0001,"
                         " dt date DEFAULT '2001-02-03', tm time(2) DEFAULT NULL,"
                         " dtt datetime(6) DEFAULT current_timestamp(6),"
                         " ts timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),"
                         " yr year(4) DEFAULT NULL, bo tinyint(1) DEFAULT 1,"
                         " ch char(3) CHARACTER SET latin1 COLLATE latin1_bin DEFAULT '',"
                         " vc varchar(40) COLLATE utf8mb4_bin DEFAULT NULL,"
                         " tt tinytext DEFAULT NULL, tx text DEFAULT ") +
          lit(kPath) +
          QStringLiteral(", mt mediumtext, lt longtext,"
                         " bn binary(4) DEFAULT NULL, vb varbinary(8) DEFAULT 'A',"
                         " tb tinyblob, bl blob, mb mediumblob, lb longblob,"
                         " bt bit(5) DEFAULT b'101', ip inet6 DEFAULT '::1', uu uuid DEFAULT NULL,"
                         " pt point DEFAULT NULL,"
                         " PRIMARY KEY (id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
      // Text that must come back as it went in.
      QStringLiteral("CREATE TABLE ") + QuoteName(db, QStringLiteral("texts")) + QStringLiteral(" (id int NOT NULL,") +
          QStringLiteral(" e enum(") + lit("a,b") + ',' + lit("c'd") + ',' + lit("e\\f") + ',' + lit("plain") +
          QStringLiteral(") DEFAULT ") + lit("a,b") + QStringLiteral(" COMMENT ") + lit(kComment) +
          QStringLiteral(", s set(") + lit("x y") + ',' + lit("z\\") + ',' + lit("w'v") + QStringLiteral(") DEFAULT ") +
          lit("x y,w'v") + QStringLiteral(", c1 varchar(60) DEFAULT ") + lit(kPath) + QStringLiteral(" COMMENT ") +
          lit(kComment) + QStringLiteral(", c2 text COMMENT ") + lit(kComment) +
          QStringLiteral(", g varchar(80) GENERATED ALWAYS AS (concat(c1,") + lit("\\n, ") +
          QStringLiteral(")) VIRTUAL COMMENT ") + lit(kPath) +
          QStringLiteral(", inv int DEFAULT 7 INVISIBLE COMMENT ") + lit("hidden\\") +
          QStringLiteral(", upd datetime NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),") +
          QStringLiteral(" `Last, First` varchar(20) COLLATE utf8mb4_bin DEFAULT ") + lit("") +
          QStringLiteral(", PRIMARY KEY (id), KEY k_comment (c1(10)) USING BTREE COMMENT ") + lit(kComment) +
          QStringLiteral(", KEY k_ignored (inv) IGNORED, UNIQUE KEY `k, u` (`Last, First`,e) COMMENT ") +
          lit("u\\") + QStringLiteral(", FULLTEXT KEY ft (c2)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COMMENT=") +
          lit(kComment),
  };
}

// The statement holds no literal, so the mode plays no part here.
QStringList OptionalTableStatements(const QString& db, const QString& sqlMode) {
  (void)sqlMode;
  // MariaDB has no ngram parser: the server refuses, and the table is left out.
  return {QStringLiteral("CREATE TABLE ") + QuoteName(db, QStringLiteral("parsed")) +
          QStringLiteral(" (id int NOT NULL PRIMARY KEY, body text, FULLTEXT KEY fp (body) WITH PARSER ngram)"
                         " ENGINE=InnoDB")};
}

// The views select from the texts table, so they can be made only after the tables.
QStringList ViewStatements(const QString& db, const QString& sqlMode) {
  const auto lit = [&sqlMode](const QString& v) { return Literal(v, sqlMode); };
  const QString texts = QuoteName(db, QStringLiteral("texts"));
  return {
      QStringLiteral("CREATE VIEW ") + QuoteName(db, QStringLiteral("v_names")) + QStringLiteral(" AS SELECT c1 AS ") +
          QuoteName(QStringLiteral("Last, First")) + QStringLiteral(", ") + lit(QStringLiteral("C:\\dir\\file")) +
          QStringLiteral(" AS p, ") + lit(kComment) + QStringLiteral(" AS `x, y` FROM ") + texts,
      // Long enough to be wrapped, with commas inside names and literals.
      QStringLiteral("CREATE ALGORITHM=MERGE VIEW ") + QuoteName(db, QStringLiteral("v_long")) +
          QStringLiteral(" AS SELECT id AS `first, second, third, fourth`, concat(c1, ") + lit(", and, more, ") +
          QStringLiteral(") AS `long, name, with, commas`, ") + lit("a, b, c, d, e, f, g, h, i, j, k") +
          QStringLiteral(" AS `x`, `Last, First` AS `Last, First`, ") + lit("\\, \\n, ''") + QStringLiteral(" AS `b` FROM ") +
          texts + QStringLiteral(" WHERE c1 <> ") + lit("it's, \\") + QStringLiteral(" WITH CASCADED CHECK OPTION"),
  };
}

namespace {

// Stops at the first failing statement and leaves the rest unrun. *error gets that statement
// followed by the server's text.
bool ExecAll(TMysqlClient& client, const QStringList& statements, QString* error) {
  for (const QString& sql : statements)
    if (!client.Execute(sql)) {
      if (error) *error = sql + QStringLiteral(": ") + client.LastError();
      return false;
    }
  return true;
}

// Empty until the first Create; Create then lists the tables it made.
QStringList g_tables;

}  // namespace

bool Create(TMysqlClient& client, const QString& db, const QString& sqlMode, QString* error) {
  std::unique_ptr<TMysqlResult> rows;
  // A query that succeeds but returns no result is treated as a failure too.
  if (!client.Query(QStringLiteral("SELECT @@SESSION.sql_mode"), TQueryMode::StoreResult, &rows) || !rows) {
    if (error) *error = client.LastError();
    return false;
  }
  const QString former = rows->Value(0);
  // The result is released before the client runs further statements.
  rows.reset();
  // The mode's own quoting, so the former mode is put back whatever it holds.
  if (!ExecAll(client, {QStringLiteral("SET SESSION sql_mode=") + Literal(sqlMode, QString())}, error)) return false;
  bool ok = ExecAll(client, TableStatements(db, sqlMode), error);
  // Reset before the optional table is tried. It is set even when a table statement failed.
  g_tables = QStringList{QStringLiteral("kinds"), QStringLiteral("texts")};
  if (ok)
    for (const QString& sql : OptionalTableStatements(db, sqlMode))
      if (client.Execute(sql)) g_tables << QStringLiteral("parsed");
  // The views are made only if every table statement succeeded.
  ok = ok && ExecAll(client, ViewStatements(db, sqlMode), error);
  QString restoreError;
  const bool restored =
      ExecAll(client, {QStringLiteral("SET SESSION sql_mode=") + Literal(former, sqlMode)}, &restoreError);
  // A restore error is reported only when everything else succeeded, so it never overwrites the
  // first failure's message.
  if (ok && !restored && error) *error = restoreError;
  return ok && restored;
}

// Before any Create, the two tables that are always made.
QStringList Tables() { return g_tables.isEmpty() ? QStringList{QStringLiteral("kinds"), QStringLiteral("texts")} : g_tables; }

QStringList Views() { return {QStringLiteral("v_names"), QStringLiteral("v_long")}; }

}  // namespace AwkwardCorpus
