#include "qmlpuppet.h"

#include "instances/quicknodeinstanceclientproxy.h"
#include "puppetcrashreporting.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <thread>

#include <unistd.h>

namespace ZizIdozivez {

namespace {

// A descriptor the main program handed over: decimal, and none of the
// standard streams.
bool isDescriptorArgument(const QString &argument)
{
    bool ok = false;
    const int descriptor = argument.toInt(&ok, 10);
    return ok && descriptor > 2;
}

void armPlannedCrash(QCoreApplication *application)
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QML_PUPPET_CRASH_IN_RANDOM_SECONDS", &ok);
    if (!ok || seconds < 0)
        return;
    // The bound wraps like the 32-bit product it is.
    const int bound = int(std::uint32_t(seconds) * 1000u);
    if (bound < 0)
        return;
    const int delay = int(QRandomGenerator::global()->bounded(qint64(bound) + 1));
    QTimer::singleShot(delay, application, [delay] {
        qFatal("Planned crash after %d ms (set via QML_PUPPET_CRASH_IN_RANDOM_SECONDS)", delay);
    });
}

// A killed main program cannot end us, and a busy event loop would not see
// its socket close: a thread of our own ends the process once the parent is
// gone (we are handed to another process then). It ends as a normal quit
// would, taking the crash run along, without waiting for the event loop.
void endWithParent()
{
    const pid_t parent = ::getppid();
    std::thread([parent] {
        while (::getppid() == parent)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        endPuppetCrashReporting();
        ::_exit(0);
    }).detach();
}

} // namespace

QmlPuppet::~QmlPuppet()
{
    delete m_endpoint.data();
}

void QmlPuppet::endRun(int status)
{
    if (m_endpoint)
        m_endpoint->closeChannel();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

void QmlPuppet::initCoreApp()
{
    qputenv("QSG_DISTANCEFIELD_ANTIALIASING", "gray");
    // Mesa's software renderer draws a frame's images, which share one
    // texture, on its rasterizer threads; a few suffice, as two render
    // processes run beside the main program. A count set from outside
    // stays; a hardware driver reads no such variable.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", QByteArray::number(std::clamp(QThread::idealThreadCount(), 1, 8)));
    const bool forced = qgetenv("ZIZIDOZIVEZ_FORCE_QAPPLICATION") == "true";
    const bool styleSet = qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_STYLE");
    if (forced || !styleSet || qgetenv("QT_QUICK_CONTROLS_STYLE") == "Desktop")
        setApplication(std::make_shared<QApplication>(argc(), argv()));
    else
        setApplication(std::make_shared<QGuiApplication>(argc(), argv()));
    armPlannedCrash(application());
}

void QmlPuppet::initQmlRunner()
{
    QmlBase::initQmlRunner();

    // The endpoint maps the descriptors at positions 3 and 4 as they are;
    // anything but two real descriptors must stop here.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5) {
        qDebug() << "Wrong argument count: " << arguments.size() << "arguments:" << arguments;
        parser().showHelp(1);
    }
    if (!isDescriptorArgument(arguments.at(3)) || !isDescriptorArgument(arguments.at(4))) {
        qDebug() << "Wrong ring descriptors: " << arguments.at(3) << arguments.at(4);
        parser().showHelp(1);
    }

    setUpPuppetCrashReporting();
    endWithParent();

    delete m_endpoint.data();
    m_endpoint = new QuickNodeInstanceClientProxy(application());
}

int QmlPuppet::runTest()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.0\nItem {\n}\n", QUrl::fromLocalFile(QStringLiteral("test.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (object) {
        qDebug() << "Basic QtQuick 2.0 working...";
        return 0;
    }
    qDebug() << "Basic QtQuick 2.0 not working...";
    qDebug() << component.errorString();
    return -1;
}

} // namespace ZizIdozivez
