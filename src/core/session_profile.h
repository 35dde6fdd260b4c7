#pragma once

#include <QString>

// The parameters of one connection: a stored profile or the values typed into the
// connection dialog. Secrets (password, sshPassword) live only in memory here.
struct TSessionProfile {
  QString host = QStringLiteral("localhost");
  int port = 3306;
  QString username = QStringLiteral("root");
  QString password;
  int timeout = 30;
  bool compression = false;
  bool noDebug = true;
  bool noShutdown = true;
  int version = 0;  // > 0: use SSL
  QString defaultCharset;
  QString clientKey;
  QString clientCert;
  QString caCert;
  QString cipher;
  QString databases;    // comma-separated filter; empty = all
  QString tunnel;       // tunnel argument string; empty = no tunnel
  QString sshPassword;  // for a tunnel whose method is "Password"

  bool UseSSL() const { return version > 0; }
};

// The SSH page of the connection dialog, as values.
struct TSshSettings {
  bool enabled = false;
  QString host;
  QString port = QStringLiteral("0");
  QString protocol = QStringLiteral("SSH 2");  // "SSH 1" or "SSH 2"
  QString mysqlPort = QStringLiteral("3306");
  QString user;
  bool keyFileMethod = false;  // false: "Password"
  QString passwordOrKeyFile;
};

// Tunnel argument string: "-2 -L <local>:127.0.0.1:<mysql> -l "<user>" [-p <port>]
// (-pw "" | -i "<key file>") <host>^". The password itself is never part of it; a
// password tunnel carries an empty -pw so the method survives a round trip.
QString BuildTunnelArguments(const TSshSettings& ssh, const QString& localPort);
// Fills an SSH page from a tunnel string; fields the string lacks keep what
// 'current' holds for the method. The password is never read from the string.
TSshSettings ParseTunnelArguments(const QString& text, const TSshSettings& current = TSshSettings());
// Splits a comma-text: blanks and commas separate, double quotes group ("" inside
// quotes is one quote).
QStringList SplitCommaText(const QString& text);
