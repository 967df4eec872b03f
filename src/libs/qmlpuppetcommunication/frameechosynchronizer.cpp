/*
 * Swallows a window's update request while an echo is pending, notes the window, and sends it a
 * fresh request from a timer. The delay is a bound, not a wait for the echo: held requests go out
 * even if it is still pending.
 */
#include "frameechosynchronizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace QmlPuppetCommunication {

FrameEchoSynchronizer::FrameEchoSynchronizer(EchoTransport *transport, std::int64_t retryDelayMs)
    : m_transport(transport)
    , m_retryDelayMs(retryDelayMs)
{}

FrameEchoSynchronizer::~FrameEchoSynchronizer() = default;

bool FrameEchoSynchronizer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::UpdateRequest || m_flushing)
        return false;
    m_transport->processIncoming();
    if (!m_transport->isEchoPending())
        return false;
    const bool held = std::any_of(m_heldWindows.begin(), m_heldWindows.end(),
                                  [watched](const QPointer<QObject> &window) { return window == watched; });
    // The request already held stands for this one too, so no second timer starts.
    if (held)
        return true;
    m_heldWindows.emplace_back(watched);
    QTimer::singleShot(std::chrono::milliseconds(m_retryDelayMs), Qt::PreciseTimer, this,
                       &FrameEchoSynchronizer::deliverHeld);
    return true;
}

void FrameEchoSynchronizer::deliverHeld()
{
    // Each held window starts a timer, but the first to fire delivers them all.
    if (m_heldWindows.empty())
        return;
    m_transport->processIncoming();
    // Without the flag, eventFilter could hold the requests sent below again.
    m_flushing = true;
    const std::vector<QPointer<QObject>> windows = std::exchange(m_heldWindows, {});
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_flushing};
    for (const QPointer<QObject> &window : windows) {
        // Null if the window was destroyed while held or during an earlier delivery.
        if (window) {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window.data(), &request);
        }
    }
}

} // namespace QmlPuppetCommunication
