/*
 * Brings both puppets back after a crash report and gives up once restarts follow too closely. The
 * crash callback queues restart(), which counts the attempt, then shuts the connection down and
 * sets it up again. An attempt that throws queues the next one, so crashes and failures draw on
 * the same count; when it is used up, the stopped hook is told.
 */
#include "puppetrestarter.h"

#include "connectionmanagerinterface.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace Instances {

namespace {
Q_LOGGING_CATEGORY(restartLog, "zel.instances.restart")
} // namespace

PuppetRestarter::PuppetRestarter(ConnectionManagerInterface *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
    , m_clock([] { return std::chrono::steady_clock::now(); })
{}

PuppetRestarter::~PuppetRestarter()
{
    // No crash report may reach a restarter that is gone.
    if (m_connectionManager)
        m_connectionManager->setCrashCallback({});
    m_hook = {};
}

std::function<void()> PuppetRestarter::crashCallback()
{
    QPointer<PuppetRestarter> self(this);
    // A copy of this callback may outlive the restarter, hence the QPointer. Queuing lets the
    // reporting code return before restart() shuts down the connection it runs in.
    return [self] {
        if (self)
            QMetaObject::invokeMethod(self.data(), &PuppetRestarter::restart, Qt::QueuedConnection);
    };
}

void PuppetRestarter::restart()
{
    const auto now = m_clock();
    if (m_restartCount > 0) {
        // The minute counts from the latest restart: restarts at 0, 50 and 100 s make three, so a
        // crash at 150 s is refused.
        if (now - m_lastRestart > std::chrono::seconds(60))
            m_restartCount = 0;
        else if (m_restartCount > 2) {
            // No further restart until the next project: the canvas would
            // just stop updating without a word.
            if (m_stopped)
                m_stopped(QStringLiteral("they stopped again after 3 restarts within a minute"));
            return;
        }
    }
    m_lastRestart = now;
    ++m_restartCount;
    QString reason;
    try {
        if (m_hook)
            m_hook(m_restartCount);
        m_connectionManager->shutDown();
        m_connectionManager->setUp();
        if (m_afterRestart)
            m_afterRestart();
        return;
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = QStringLiteral("unknown error");
    }
    qCWarning(restartLog).noquote() << "Restarting the render processes failed:" << reason;
    if (m_restartCount <= 2) {
        QMetaObject::invokeMethod(this, &PuppetRestarter::restart, Qt::QueuedConnection);
        return;
    }
    try {
        m_connectionManager->shutDown();
    } catch (const std::exception &error) {
        qCWarning(restartLog) << "Ending the render processes failed:" << error.what();
    }
    if (m_stopped)
        m_stopped(reason);
}

} // namespace Instances
