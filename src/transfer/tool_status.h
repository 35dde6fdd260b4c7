#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>

class TConsoleRunner;

// The running tool in the window's status bar: its name and how far it has come (bytes
// written by a dump, bytes of the file read by a restore) with a Stop button. Shown while
// the console runner runs a tool; owned by the status bar it is put into.
class TToolStatus final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TToolStatus)

 public:
  TToolStatus(TConsoleRunner& runner, QWidget* parent = nullptr);
  void Begin(const QString& caption);
  QString Text() const { return m_label->text(); }
  QToolButton* StopButton() const { return m_stop; }

 private:
  void ShowProgress(qint64 done, qint64 total);

  QString m_caption;
  QLabel* m_label;
  QToolButton* m_stop;
};

// "12.3 MB" and the like.
QString ByteCountText(qint64 bytes);
