/*
 * Drives cross-fades between two images of a widget by the clock, not by counting frames. A timer
 * tick schedules repaints, and paint() works out from the elapsed time how far the blend has come
 * and clears the running flag once the duration is over. The next tick sees that flag and deletes
 * the transition, and the timer stops when none is left.
 */
#include "transitionanimator.h"

#include <QPainter>
#include <QStyleOption>
#include <QTimerEvent>

#include <cmath>

namespace Utils {

void WidgetAnimation::paint(QPainter *, const QStyleOption *) {}

void BlendTransition::paint(QPainter *painter, const QStyleOption *option)
{
    qreal alpha = 1.0;
    // With no duration alpha stays 1.0, so this paint already shows the end image.
    if (m_duration < 1) {
        m_running = false;
    } else {
        QTime now = QTime::currentTime();
        if (now < m_startTime)
            m_startTime = now; // past midnight
        const int elapsed = m_startTime.msecsTo(now);
        if (elapsed > m_duration)
            m_running = false;
        else
            alpha = qreal(elapsed) / m_duration;
    }

    if (m_startImage.isNull() || m_endImage.isNull())
        return;
    if (m_currentImage.isNull() || m_currentImage.size() != m_endImage.size()
        || m_currentImage.format() != m_endImage.format()) {
        m_currentImage = m_endImage;
    }

    // Only images of one size and pixel width can be walked together;
    // anything else shows the end state at once.
    const bool blendable = m_startImage.depth() == 32 && m_endImage.depth() == 32
                           && m_startImage.size() == m_endImage.size();
    if (blendable) {
        // Fixed-point weights that sum to 256: 100 ms of 400 give a = 64 and ia = 192, so a byte
        // going from 200 to 40 is now (2560 + 38400) >> 8 = 160.
        const int a = int(std::lround(alpha * 256));
        const int ia = 256 - a;
        const int width = m_startImage.width();
        const int height = m_startImage.height();
        for (int y = 0; y < height; ++y) {
            const uchar *start = m_startImage.constScanLine(y);
            const uchar *end = m_endImage.constScanLine(y);
            // scanLine() detaches m_currentImage from m_endImage, whose data it may share, so the
            // end image stays intact.
            uchar *current = m_currentImage.scanLine(y);
            for (int x = 0; x < width * 4; ++x)
                current[x] = uchar((end[x] * a + start[x] * ia) >> 8);
        }
    } else {
        m_currentImage = m_endImage;
    }
    painter->drawImage(option->rect, m_currentImage);
}

TransitionAnimator::~TransitionAnimator()
{
    qDeleteAll(m_transitions);
}

void TransitionAnimator::addTransition(WidgetAnimation *transition)
{
    removeTransition(transition->widget());
    m_transitions.append(transition);
}

void TransitionAnimator::removeTransition(QWidget *widget)
{
    // Backwards, so that takeAt() shifts only entries already visited.
    for (qsizetype i = m_transitions.size() - 1; i >= 0; --i) {
        if (m_transitions.at(i)->widget() == widget)
            delete m_transitions.takeAt(i);
    }
}

WidgetAnimation *TransitionAnimator::transition(QWidget *widget) const
{
    for (WidgetAnimation *transition : m_transitions) {
        if (transition->widget() == widget)
            return transition;
    }
    return nullptr;
}

void TransitionAnimator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    for (qsizetype i = m_transitions.size() - 1; i >= 0; --i) {
        WidgetAnimation *transition = m_transitions.at(i);
        QWidget *widget = transition->widget();
        // The QPointer is null once the widget is destroyed; such an entry is dropped below.
        if (widget)
            widget->update();
        if (!widget || !widget->isEnabled() || !widget->isVisible()
            || widget->window()->isMinimized() || !transition->isRunning()) {
            delete m_transitions.takeAt(i);
        }
    }
    if (m_transitions.isEmpty() && m_timer.isActive())
        m_timer.stop();
}

} // namespace Utils
