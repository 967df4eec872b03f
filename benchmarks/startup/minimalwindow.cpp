// The baseline of the start-up benchmark: the least a Qt Quick program does
// to show a window of the main window's size. With ORVEX_REPORT_FIRST_FRAME
// set it prints the line the benchmark waits for on its first frame.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { visible: true; width: 1260; height: 700; color: \"#2a2a2a\"\n"
                    "    Rectangle { anchors.centerIn: parent; width: 200; height: 100; color: \"gray\" } }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    const bool report = qEnvironmentVariableIsSet("ORVEX_REPORT_FIRST_FRAME");
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [report] {
        static bool reported = false;
        if (report && !reported) {
            reported = true;
            std::fprintf(stderr, "minimal window: first frame\n");
            std::fflush(stderr);
        }
    }, Qt::DirectConnection);
    return QGuiApplication::exec();
}
