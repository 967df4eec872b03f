// The second baseline of the start-up benchmark: the least a widgets program
// whose window hosts Qt Quick content does to show it, the way the main
// window does (contexts shared program-wide, a QQuickWidget inside a main
// window of the main window's size). With ORVEX_REPORT_FIRST_FRAME set it
// prints the line the benchmark waits for once its first exposure is painted.

#include "widgetfirstframe.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QQuickWidget>
#include <QTemporaryFile>


int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1260, 700);
    window.menuBar()->addMenu(QStringLiteral("File"));
    QTemporaryFile content(QDir::tempPath() + QStringLiteral("/minimalwidgetwindow-XXXXXX.qml"));
    if (!content.open())
        return 1;
    content.write("import QtQuick\n"
                  "Rectangle { color: \"#2a2a2a\"\n"
                  "    Rectangle { anchors.centerIn: parent; width: 200; height: 100; color: \"gray\" } }\n");
    content.flush();
    auto quick = new QQuickWidget(&window);
    quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    quick->setSource(QUrl::fromLocalFile(content.fileName()));
    if (quick->status() != QQuickWidget::Ready)
        return 1;
    window.setCentralWidget(quick);
    FirstFrame watcher(&window, "minimal widget window: first frame");
    application.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
