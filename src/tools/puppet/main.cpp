#include "puppetmessagehandler.h"
#include "qmlpuppet.h"
#include "qmlrenderer.h"

#include <QDebug>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace ZizIdozivez;

int main(int argc, char **argv)
{
    // Our output goes to a pipe the main program reads. When that program is
    // gone, a log line must fail as a write, not end us by SIGPIPE before we
    // clean up after ourselves.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(puppetMessageHandler);

    std::unique_ptr<QmlBase> runner;
    for (int index = 0; index < argc; ++index) {
        if (QString::fromLocal8Bit(argv[index]) == QLatin1String("--qml-renderer")) {
            qInfo() << "Starting QML Renderer";
            runner = std::make_unique<QmlRenderer>(argc, argv);
            break;
        }
    }
    if (!runner) {
        qInfo() << "Starting Puppet";
        runner = std::make_unique<QmlPuppet>(argc, argv);
    }

    runner->initParser();
    runner->initCoreApp();
    if (!runner->application()) {
        runner->setApplication(std::make_shared<QGuiApplication>(runner->argc(), runner->argv()));
        qWarning() << "CoreApp is not initialized! Falling back to QGuiApplication!";
    }

    QCommandLineParser &parser = runner->parser();
    parser.addHelpOption();
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stdout, "Error: %s\n\n", qPrintable(parser.errorText()));
        std::fflush(stdout);
        parser.showHelp(1);
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("test")))
        return runner->runTest();

    runner->initQmlRunner();
    const int status = QCoreApplication::exec();
    runner->endRun(status);
    runner.reset();
    return status;
}
