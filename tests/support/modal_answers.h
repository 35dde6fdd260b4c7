#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

// Answers modal dialogs in the order they are shown, each time one is shown (a dialog
// shown again after the server refused its statement takes the next answer). A dialog
// without an answer is cancelled, and so is one its answer left open. Header only: for
// the tests of widget areas.
class TModalAnswerQueue final : public QObject {
 public:
  TModalAnswerQueue() { qApp->installEventFilter(this); }
  ~TModalAnswerQueue() override { qApp->removeEventFilter(this); }
  void Push(std::function<void(QWidget*)> handler) { m_handlers.push_back(std::move(handler)); }
  int Pending() const { return static_cast<int>(m_handlers.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() != QEvent::Show || !dialog || !dialog->isModal()) return false;
    QPointer<QDialog> shown(dialog);
    QTimer::singleShot(0, this, [this, shown] {
      if (!shown) return;
      if (!m_handlers.empty()) {
        std::function<void(QWidget*)> handler = std::move(m_handlers.front());
        m_handlers.pop_front();
        handler(shown);
      }
      if (shown && shown->isVisible()) shown->reject();
    });
    return false;
  }

 private:
  std::deque<std::function<void(QWidget*)>> m_handlers;
};
