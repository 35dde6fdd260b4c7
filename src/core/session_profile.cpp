/*
 * Converts the SSH page's settings to and from one tunnel argument string. BuildTunnelArguments
 * writes options separated by blanks, quoting the user and key file with Quoted.
 * ParseTunnelArguments splits that string with SplitCommaText, which undoes the quoting, and reads
 * the token after each option. The host is the last token, with a trailing caret that the parser
 * cuts off. A password tunnel gets an empty -pw value and no password.
 */
#include "core/session_profile.h"

#include <QStringList>

namespace {

// Doubles every inner double quote and wraps the result, so that SplitCommaText gives the value
// back unchanged: a"b becomes "a""b".
QString Quoted(const QString& value) {
  QString v = value;
  v.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + v + QLatin1Char('"');
}

}  // namespace

QStringList SplitCommaText(const QString& text) {
  QStringList tokens;
  int i = 0;
  const int n = text.size();
  auto isSeparator = [](QChar c) { return c == QLatin1Char(',') || c.isSpace(); };
  while (i < n) {
    while (i < n && isSeparator(text[i])) ++i;
    if (i >= n) break;
    QString token;
    // Inside quotes, blanks and commas are part of the token, and an unclosed quote takes the rest
    // of the text. A bare "" still yields an empty token.
    if (text[i] == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
            token += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        token += text[i++];
      }
      // Text glued to a closing quote belongs to the same token.
      while (i < n && !isSeparator(text[i])) token += text[i++];
    } else {
      while (i < n && !isSeparator(text[i])) token += text[i++];
    }
    tokens << token;
  }
  return tokens;
}

QString BuildTunnelArguments(const TSshSettings& ssh, const QString& localPort) {
  if (!ssh.enabled) return QString();
  QStringList parts;
  parts << (ssh.protocol == QLatin1String("SSH 1") ? QStringLiteral("-1") : QStringLiteral("-2"));
  parts << QStringLiteral("-L") << localPort.trimmed() + QStringLiteral(":127.0.0.1:") + ssh.mysqlPort.trimmed();
  parts << QStringLiteral("-l") << Quoted(ssh.user);
  bool ok = false;
  const int sshPort = ssh.port.trimmed().toInt(&ok);
  // A port that is not a positive integer, such as the default "0", leaves out -p.
  if (ok && sshPort > 0) parts << QStringLiteral("-p") << QString::number(sshPort);
  if (ssh.keyFileMethod)
    parts << QStringLiteral("-i") << Quoted(ssh.passwordOrKeyFile);
  else
    parts << QStringLiteral("-pw") << QStringLiteral("\"\"");
  parts << ssh.host.trimmed() + QLatin1Char('^');
  return parts.join(QLatin1Char(' '));
}

TSshSettings ParseTunnelArguments(const QString& text, const TSshSettings& current) {
  TSshSettings ssh;
  ssh.mysqlPort.clear();
  ssh.keyFileMethod = current.keyFileMethod;
  const QStringList tokens = SplitCommaText(text);
  if (tokens.isEmpty()) return ssh;
  ssh.enabled = true;
  ssh.protocol = tokens.contains(QStringLiteral("-2")) ? QStringLiteral("SSH 2") : QStringLiteral("SSH 1");
  auto after = [&tokens](const char* option) -> const QString* {
    const int at = tokens.indexOf(QString::fromLatin1(option));
    return at >= 0 && at + 1 < tokens.size() ? &tokens[at + 1] : nullptr;
  };
  if (const QString* forward = after("-L")) {
    QString rest = *forward;
    for (int k = 0; k < 2; ++k) {
      const int colon = rest.indexOf(QLatin1Char(':'));
      rest = colon < 0 ? rest : rest.mid(colon + 1);
    }
    ssh.mysqlPort = rest;
  }
  if (const QString* user = after("-l")) ssh.user = *user;
  if (const QString* port = after("-p")) ssh.port = *port;
  if (after("-pw")) {
    ssh.keyFileMethod = false;
    ssh.passwordOrKeyFile.clear();
  }
  // Checked after -pw, so a string carrying both options ends with the key-file method.
  if (const QString* key = after("-i")) {
    ssh.keyFileMethod = true;
    ssh.passwordOrKeyFile = *key;
  }
  QString host = tokens.last();
  const int caret = host.indexOf(QLatin1Char('^'));
  if (caret >= 0) host.truncate(caret);
  ssh.host = host;
  return ssh;
}
