// The second baseline of the start-up benchmark: the least a widgets program
// whose window hosts Qt Quick content does to show it, the way the main
// window does (contexts shared program-wide, a QQuickWidget inside a main
// window of the main window's size). With ORVEX_REPORT_FIRST_FRAME set it
// prints the line the benchmark waits for once its first exposure is painted.

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QQuickWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget *window)
        : m_window(window)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_pending && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            // The exposure is painted and flushed before the timer fires.
            m_pending = true;
            QTimer::singleShot(0, this, [] {
                if (qEnvironmentVariableIsSet("ORVEX_REPORT_FIRST_FRAME")) {
                    std::fprintf(stderr, "minimal widget window: first frame\n");
                    std::fflush(stderr);
                }
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_pending = false;
};

} // namespace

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
    FirstFrame watcher(&window);
    application.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
