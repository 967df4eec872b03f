// Makes windows and drops them again, twenty every 10 ms, until it is ended:
// a display on which windows come and go while a test looks at it.
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {
        for (int i = 0; i < 20; ++i) {
            auto window = new QWindow;
            window->setTitle(QStringLiteral("churn"));
            window->resize(50, 50);
            window->show();
            QTimer::singleShot(5, window, [window] { delete window; });
        }
    });
    timer.start(10);
    return QGuiApplication::exec();
}
