// A second process for the single-instance tests.
//   singleinstance_helper <app id> serve        prints each message, quits on "quit"
//   singleinstance_helper <app id> keep         like serve, but keeps each connection
//                                               open until "close" arrives on stdin
//   singleinstance_helper <app id> send <text>  hands the text to the running instance
//   singleinstance_helper <app id> block <text> the same, waiting until it is let go
#include "qtsingleapplication.h"

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace SharedTools;

static void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 64;
    const QString appId = QString::fromLocal8Bit(argv[1]);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    int appArgc = 1;
    QtSingleApplication app(appId, appArgc, argv);

    if (mode == QLatin1String("send") || mode == QLatin1String("block")) {
        if (argc < 4)
            return 64;
        const bool running = app.isRunning();
        say(QStringLiteral("running=%1").arg(running));
        if (!running)
            return 2;
        app.setBlock(mode == QLatin1String("block"));
        const bool sent = app.sendMessage(QString::fromLocal8Bit(argv[3]));
        say(QStringLiteral("sent=%1").arg(sent));
        return sent ? 0 : 1;
    }

    const bool keep = mode == QLatin1String("keep");
    QList<QObject *> kept;
    QObject::connect(&app, &QtSingleApplication::messageReceived, &app,
                     [&](const QString &message, QObject *socket) {
                         say(QStringLiteral("message=") + message);
                         if (keep)
                             kept.append(socket);
                         else
                             delete socket;
                         if (message == QLatin1String("quit"))
                             app.quit();
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) {
            app.quit();
            return;
        }
        qDeleteAll(kept);
        kept.clear();
        say(QStringLiteral("closed"));
    });
    // Never outlive a test that lost track of this process.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    say(QStringLiteral("firstPeer=%1").arg(app.firstPeer()));
    say(QStringLiteral("ready"));
    return app.exec();
}
