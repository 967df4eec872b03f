#include "styleanimation.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace Utils {

QStyleAnimation::QStyleAnimation(QObject *target)
    : QAbstractAnimation(target)
    , m_startTime(QTime::currentTime())
{}

int QStyleAnimation::duration() const
{
    return m_duration;
}

void QStyleAnimation::start()
{
    m_skip = 0;
    QAbstractAnimation::start(DeleteWhenStopped);
}

bool QStyleAnimation::needsUpdate()
{
    return currentTime() > m_delay;
}

void QStyleAnimation::updateCurrentTime(int)
{
    if (++m_skip < m_frameDivisor)
        return;
    m_skip = 0;
    QObject *tgt = target();
    if (tgt && needsUpdate()) {
        QEvent event(QEvent::StyleAnimationUpdate);
        event.setAccepted(false);
        QCoreApplication::sendEvent(tgt, &event);
        if (!event.isAccepted())
            stop();
    }
}

QNumberStyleAnimation::QNumberStyleAnimation(QObject *target)
    : QStyleAnimation(target)
{}

qreal QNumberStyleAnimation::animatedValue() const
{
    const qreal step = qreal(currentTime() - delay()) / (duration() - delay());
    return m_start + std::max(qreal(0), step) * (m_end - m_start);
}

bool QNumberStyleAnimation::needsUpdate()
{
    if (!QStyleAnimation::needsUpdate())
        return false;
    const qreal current = animatedValue();
    if (qFuzzyCompare(m_previous, current))
        return false;
    m_previous = current;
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

void QScrollbarStyleAnimation::updateCurrentTime(int time)
{
    QNumberStyleAnimation::updateCurrentTime(time);
    if (m_mode == Deactivating && std::abs(animatedValue()) < 1e-12) {
        if (QObject *tgt = target())
            tgt->setProperty("visible", false);
    }
}

} // namespace Utils
