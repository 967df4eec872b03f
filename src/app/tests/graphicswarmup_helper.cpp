// The program's graphics warm-up in a process of its own, on the display and
// platform of its environment.
//   graphicswarmup_helper joined   waits for the warm-up, then shows a Qt Quick widget
//   graphicswarmup_helper racing   shows the widget while the warm-up may still run
//   graphicswarmup_helper quit     ends while the warm-up may still run
// It prints "started 0|1"; "joined" then prints "made 0|1", whether the shared
// context exists before any window; a shown widget prints "context <valid>
// <owned by the main thread>" and "pixel #rrggbb", its centre as rendered.
#include "graphicswarmup.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QQuickWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QWindow>
#include <private/qopenglcontext_p.h>

#include <cstdio>
#include <optional>

static void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return 64;
    const QByteArray mode = argv[1];
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    std::optional<App::GraphicsWarmUp> warmUp(std::in_place);
    say("started " + QByteArray::number(warmUp->started()));
    if (mode == "quit")
        return 0;
    if (mode == "joined") {
        warmUp.reset();
        // Read without making one.
        say("made " + QByteArray::number(qt_gl_global_share_context() != nullptr));
    }

    QTemporaryFile content(QDir::tempPath() + QStringLiteral("/graphicswarmup-XXXXXX.qml"));
    if (!content.open())
        return 1;
    content.write("import QtQuick\nRectangle { color: \"#ff0000\" }\n");
    content.flush();
    QQuickWidget widget;
    widget.setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget.resize(200, 100);
    widget.setSource(QUrl::fromLocalFile(content.fileName()));
    if (widget.status() != QQuickWidget::Ready)
        return 1;
    widget.show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &widget, [&] {
        if (!widget.windowHandle() || !widget.windowHandle()->isExposed())
            return;
        poll.stop();
        const QOpenGLContext *shared = qt_gl_global_share_context();
        say("context " + QByteArray::number(shared && shared->isValid()) + ' '
            + QByteArray::number(shared && shared->thread() == application.thread()));
        const QImage image = widget.grabFramebuffer();
        say("pixel " + (image.isNull() ? QByteArray("none")
                                       : image.pixelColor(image.rect().center()).name().toLatin1()));
        QCoreApplication::quit();
    });
    poll.start(10);
    return QApplication::exec();
}
