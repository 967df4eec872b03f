#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

namespace QmlPuppetCommunication {

// What the synchronizer needs of the connection manager.
class EchoTransport
{
public:
    // Some puppet has not echoed all that was sent to it, and the last send
    // is still within the echo window.
    virtual bool isEchoPending() = 0;
    // Drains and dispatches every answer that has arrived; does nothing when
    // called from inside itself.
    virtual void processIncoming() = 0;

protected:
    ~EchoTransport() = default;
};

// An application-wide event filter: while the puppets' answer to the last
// change is pending, window repaint requests are held back and delivered a
// few milliseconds later, so that a repaint shows the answer.
class FrameEchoSynchronizer : public QObject
{
    Q_OBJECT

public:
    FrameEchoSynchronizer(EchoTransport *transport, std::int64_t retryDelayMs);
    ~FrameEchoSynchronizer() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deliverHeld();

    EchoTransport *m_transport;
    std::int64_t m_retryDelayMs;
    std::vector<QPointer<QObject>> m_heldWindows;
    bool m_flushing = false;
};

} // namespace QmlPuppetCommunication
