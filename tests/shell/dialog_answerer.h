#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <queue>

// Answers the modal dialogs a test provokes, in order: each new modal window is handed
// to the next handler. Message boxes are recorded (title, text and informative text).
class DialogAnswerer final : public QObject {
 public:
  using Handler = std::function<void(QWidget*)>;

  DialogAnswerer() {
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::Poll);
    m_timer.start();
  }

  void Push(Handler handler) { m_handlers.push(std::move(handler)); }

  // A handler that presses a message box's button (or rejects any other dialog).
  Handler Press(QMessageBox::StandardButton button) {
    return [this, button](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        boxes << box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|') + box->informativeText();
        if (QAbstractButton* b = box->button(button)) {
          b->click();
          return;
        }
        box->reject();
        return;
      }
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    };
  }

  int Pending() const { return static_cast<int>(m_handlers.size()); }
  QStringList boxes;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_last) return;
    // A progress window asks nothing and closes itself; it shows only when the work takes
    // long enough, so answering it would make a test depend on the machine's speed.
    if (qobject_cast<QProgressDialog*>(modal)) return;
    m_last = modal;
    if (m_handlers.empty()) {
      Press(QMessageBox::Ok)(modal);  // unexpected dialogs are recorded and closed
      return;
    }
    Handler h = std::move(m_handlers.front());
    m_handlers.pop();
    h(modal);
  }

  QTimer m_timer;
  QPointer<QWidget> m_last;
  std::queue<Handler> m_handlers;
};
