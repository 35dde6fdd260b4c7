#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

// Answers modal dialogs in order, each time one is shown (a dialog shown again after the
// server refused its statement takes the next answer); one without an answer is
// cancelled, and so is one its answer left open. shown counts the dialogs shown.
class TModalAnswers final : public QObject {
 public:
  TModalAnswers() { qApp->installEventFilter(this); }
  ~TModalAnswers() override { qApp->removeEventFilter(this); }
  void Push(std::function<void(QWidget*)> handler) { m_handlers.push_back(std::move(handler)); }
  int shown = 0;
  int Pending() const { return static_cast<int>(m_handlers.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() != QEvent::Show || !dialog || !dialog->isModal()) return false;
    ++shown;
    QPointer<QDialog> open(dialog);
    QTimer::singleShot(0, this, [this, open] {
      if (!open) return;
      if (!m_handlers.empty()) {
        const std::function<void(QWidget*)> handler = std::move(m_handlers.front());
        m_handlers.pop_front();
        handler(open);
      }
      if (open && open->isVisible()) open->reject();
    });
    return false;
  }

 private:
  std::deque<std::function<void(QWidget*)>> m_handlers;
};
