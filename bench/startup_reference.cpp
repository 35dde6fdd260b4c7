// The yardstick for the `startup` benchmark: the least a Qt Widgets program does before
// something is on screen. It shows an empty QMainWindow and quits once that window has
// painted for the first time.
//
// wendle --bench-startup must stop the clock in exactly the same way, or the two times
// are not comparable: an event filter on the main window sees the first QEvent::Paint
// and queues QCoreApplication::quit, so the quit runs after that paint has been handled
// (and the backing store flushed), not before it. Nothing is printed on success.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

namespace {

class QuitOnFirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("startup reference"));
  window.resize(1024, 700);
  QuitOnFirstPaint quitter;
  window.installEventFilter(&quitter);
  window.show();
  return app.exec();
}
