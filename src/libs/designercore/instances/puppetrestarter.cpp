#include "puppetrestarter.h"

#include "connectionmanagerinterface.h"

#include <QPointer>

namespace Instances {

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
    return [self] {
        if (self)
            QMetaObject::invokeMethod(self.data(), &PuppetRestarter::restart, Qt::QueuedConnection);
    };
}

void PuppetRestarter::restart()
{
    const auto now = m_clock();
    if (m_restartCount > 0) {
        if (now - m_lastRestart > std::chrono::seconds(60))
            m_restartCount = 0;
        else if (m_restartCount > 2)
            return;
    }
    m_lastRestart = now;
    ++m_restartCount;
    try {
        if (m_hook)
            m_hook(m_restartCount);
        m_connectionManager->shutDown();
        m_connectionManager->setUp();
        if (m_afterRestart)
            m_afterRestart();
    } catch (...) {
    }
}

} // namespace Instances
