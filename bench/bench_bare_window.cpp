// The yardstick of bench_startup: the smallest Qt Widgets program that shows a window with a
// line of text. It leaves as soon as the window has painted once, like zemtal2 does with
// ZEMTAL2_EXIT_WHEN_SHOWN=1.
#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace {

class HelloWindow : public QLabel {
public:
    HelloWindow() : QLabel(QStringLiteral("Hello, world")) {}

protected:
    bool event(QEvent* e) override {
        const bool handled = QLabel::event(e);
        // exit(), not quit(): quit() would first ask the windows to close.
        if (e->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return handled;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    HelloWindow w;
    w.show();
    return QApplication::exec();
}
