// The program's graphics warm-up in a process of its own, on the display and
// platform of its environment.
//   graphicswarmup_helper joined   waits for the warm-up, then shows a Qt Quick widget
//   graphicswarmup_helper racing   shows the widget while the warm-up may still run
//   graphicswarmup_helper quit     ends while the warm-up may still run
// It prints "started 0|1"; "joined" then prints "made 0|1", whether the shared
// context exists before any window, "formats 0|1 0|1", whether the image
// format plugins are loaded before the main thread asks for any and whether
// their objects belong to the main thread, and "jpeg red" (or the colour
// read), a red picture written and read again through a plugin on the main
// thread; a shown widget prints "context <valid> <owned by the main thread>"
// and "pixel #rrggbb", its centre as rendered.
#include "graphicswarmup.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QOpenGLContext>
#include <QPluginLoader>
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

// Read from the process's mappings, so that looking loads nothing.
static QString loadedFormatPlugin()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (const qsizetype at = line.indexOf('/'); at >= 0 && line.contains("/imageformats/"))
            return QString::fromLocal8Bit(line.mid(at));
    }
    return {};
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
        const QString plugin = loadedFormatPlugin();
        // The same object the image readers use, whose thread is the main one.
        QObject *instance = plugin.isEmpty() ? nullptr : QPluginLoader(plugin).instance();
        say("formats " + QByteArray::number(!plugin.isEmpty()) + ' '
            + QByteArray::number(instance && instance->thread() == application.thread()));
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer file;
        file.open(QIODevice::ReadWrite);
        QImageWriter writer(&file, "jpeg");
        writer.setQuality(100);
        const bool written = writer.write(red);
        file.seek(0);
        const QImage read = QImageReader(&file, "jpeg").read();
        // The encoding may round a channel by one.
        const QColor centre = read.isNull() ? QColor() : read.pixelColor(4, 4);
        const bool isRed = centre.red() >= 250 && centre.green() <= 5 && centre.blue() <= 5;
        say("jpeg " + (!written || read.isNull() ? QByteArray("none") : isRed ? QByteArray("red") : centre.name().toLatin1()));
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
