#pragma once

#include <QDockWidget>
#include <QList>
#include <QStringList>

class QTextBrowser;

// The page the server's answer to HELP 'word' makes: one topic (its name, description
// and example), a list of matching topics and categories, or a line saying nothing was
// found. columns are the result's column names, rows its values.
QString ServerHelpHtml(const QString& word, const QStringList& columns, const QList<QStringList>& rows);

// The "Help" panel of the main window: the connected server's own help on the word F1
// was pressed on, for words without a help page of their own. Created hidden by the main
// window, shown when it has something to show.
class TServerHelpPanel final : public QDockWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TServerHelpPanel)

 public:
  explicit TServerHelpPanel(QWidget* parent = nullptr);

  // Shows the server's answer for the word and raises the panel.
  void ShowHelp(const QString& word, const QStringList& columns, const QList<QStringList>& rows);
  QString Html() const;

 private:
  QTextBrowser* m_browser;
};
