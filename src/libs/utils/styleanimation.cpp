/*
 * Drives timed style changes by sending the target StyleAnimationUpdate events while the animation
 * clock runs. A tick that is not skipped asks needsUpdate, which the number animation narrows to
 * ticks where its value moved. The object deletes itself on stopping, so a plain pointer to it
 * must not be kept beyond that.
 */
#include "styleanimation.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace Utils {

QStyleAnimation::QStyleAnimation(QObject *target)
    : QAbstractAnimation(target)
    , m_startTime(QTime::currentTime())
{}

void QStyleAnimation::start()
{
    m_skip = 0;
    QAbstractAnimation::start(DeleteWhenStopped);
}

bool QStyleAnimation::needsUpdate() const
{
    return currentTime() > m_delay;
}

void QStyleAnimation::updateCurrentTime(int)
{
    if (++m_skip < m_frameDivisor)
        return;
    m_skip = 0;
    QObject *object = target();
    if (object && needsUpdate()) {
        QEvent event(QEvent::StyleAnimationUpdate);
        // A QEvent starts out accepted; without this reset, a target that ignores it would keep
        // the animation running.
        event.setAccepted(false);
        QCoreApplication::sendEvent(object, &event);
        if (!event.isAccepted())
            stop();
    }
}

QNumberStyleAnimation::QNumberStyleAnimation(QObject *target)
    : QStyleAnimation(target)
{
    setDuration(250);
}

qreal QNumberStyleAnimation::currentValue() const
{
    const int span = duration() - delay();
    // Progress counts from the end of the delay: with 650 and 450, the span is 200 and 550 ms
    // gives 0.5.
    const qreal progress = span > 0 ? std::max<qreal>(0.0, qreal(currentTime() - delay()) / span) : 1.0;
    return m_start + std::min<qreal>(progress, 1.0) * (m_end - m_start);
}

bool QNumberStyleAnimation::needsUpdate() const
{
    if (!QStyleAnimation::needsUpdate())
        return false;
    const qreal value = currentValue();
    if (qFuzzyCompare(value, m_previous))
        return false;
    m_previous = value;
    return true;
}

QScrollbarStyleAnimation::QScrollbarStyleAnimation(Mode mode, QObject *target)
    : QNumberStyleAnimation(target)
    , m_mode(mode)
{
    switch (mode) {
    case Activating:
        setDuration(200);
        setStartValue(0.0);
        setEndValue(1.0);
        break;
    case Deactivating:
        setDuration(650);
        setDelay(450);
        setStartValue(1.0);
        setEndValue(0.0);
        break;
    }
}

} // namespace Utils
