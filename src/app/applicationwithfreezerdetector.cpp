/*
 * Times each outermost event delivery and logs those that exceed the threshold, handing the result
 * of QApplication::notify() back unchanged. While one is under way m_inNotify sends nested
 * deliveries straight through, so a dialog's event loop run from a click handler counts towards
 * that click.
 */
#include "applicationwithfreezerdetector.h"

#include <QDebug>
#include <QInputEvent> // the debug stream of QEvent
#include <QPointer>
#include <QTime>

#include <chrono>

namespace SharedTools {

ApplicationWithFreezerDetector::ApplicationWithFreezerDetector(const QString &id,
                                                               int &argc,
                                                               char **argv,
                                                               qint64 thresholdMs)
    : QtSingleApplication(id, argc, argv)
    , m_align(21, QLatin1Char(' '))
    , m_thresholdMs(thresholdMs)
{}

bool ApplicationWithFreezerDetector::notify(QObject *receiver, QEvent *event)
{
    // Deliveries started from inside another one count for the outer one.
    if (m_inNotify)
        return QApplication::notify(receiver, event);

    const auto start = std::chrono::system_clock::now();
    // The handler may delete the receiver, so its class and object name are copied before the
    // delivery, and the guarded pointer tells afterwards whether it is still there.
    const QPointer<QObject> guard(receiver);
    const QString className = receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                       : QString();
    const QString objectName = receiver ? receiver->objectName() : QString();

    m_inNotify = true;
    const bool result = QApplication::notify(receiver, event);
    m_inNotify = false;

    const qint64 durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now() - start)
                                  .count();
    // The duration is cut to whole milliseconds and must exceed the threshold: with 100, a
    // delivery of 100.9 ms is not logged and one of 101 ms is. The total sums the logged ones
    // only.
    if (durationMs > m_thresholdMs) {
        m_totalMs += durationMs;
        qDebug().noquote() << QStringLiteral("FREEZE [%1]").arg(QTime::currentTime().toString(Qt::ISODateWithMs))
                           << "of" << durationMs << "ms, total" << m_totalMs << "ms, on:" << event;
        const QString receiverText
            = objectName.isEmpty()
                  ? QStringLiteral("receiver class: %1").arg(className)
                  : QStringLiteral("receiver class: %1, object name: %2").arg(className, objectName);
        // The 21 spaces match the width of "FREEZE [hh:mm:ss.zzz]" (8 + 12 + 1), so the details
        // line up under the text after it.
        qDebug().noquote() << m_align << receiverText;
        if (!guard)
            qDebug().noquote() << m_align << "THE RECEIVER GOT DELETED inside the event filter!";
    }
    return result;
}

} // namespace SharedTools
