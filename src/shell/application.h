#pragma once

#include <QApplication>
#include <functional>

// The program's application object. An exception that escapes a command would
// otherwise end the program; here it is handed to the error handler (the main
// window's journal and error log) and the event loop goes on.
class TApplication final : public QApplication {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TApplication)

 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  void SetErrorHandler(std::function<void(const QString&)> handler) { m_handler = std::move(handler); }

 private:
  void Report(const QString& what);
  std::function<void(const QString&)> m_handler;
};
