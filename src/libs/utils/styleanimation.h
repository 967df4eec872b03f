#pragma once

#include <QAbstractAnimation>
#include <QTime>

namespace Utils {

// An animation of a widget style: ticks at half the driver's rate and asks
// its target (its parent) to repaint; stops when the target refuses.
class QStyleAnimation : public QAbstractAnimation
{
    Q_OBJECT

public:
    explicit QStyleAnimation(QObject *target);

    QObject *target() const { return parent(); }

    int duration() const override { return m_duration; }
    void setDuration(int duration) { m_duration = duration; }

    int delay() const { return m_delay; }
    void setDelay(int delay) { m_delay = delay; }

    QTime startTime() const { return m_startTime; }

public slots:
    // Starts with DeleteWhenStopped.
    void start();

protected:
    void updateCurrentTime(int time) override;
    virtual bool needsUpdate() const;

private:
    int m_delay = 0;
    int m_duration = -1;
    QTime m_startTime;
    int m_frameDivisor = 2;
    int m_skip = 0;
};

// A style animation of a number from a start to an end value.
class QNumberStyleAnimation : public QStyleAnimation
{
public:
    explicit QNumberStyleAnimation(QObject *target);

    qreal startValue() const { return m_start; }
    void setStartValue(qreal value) { m_start = value; }
    qreal endValue() const { return m_end; }
    void setEndValue(qreal value) { m_end = value; }

    qreal currentValue() const;

protected:
    bool needsUpdate() const override;

private:
    qreal m_start = 0.0;
    qreal m_end = 1.0;
    mutable qreal m_previous = 0.0;
};

// Scroll-bar fading: activating runs 0 to 1 over 200 ms, deactivating holds
// 1 for 450 ms and falls to 0 by 650 ms. The two marks belong to the style.
class QScrollbarStyleAnimation : public QNumberStyleAnimation
{
    Q_OBJECT

public:
    enum Mode { Activating, Deactivating };

    QScrollbarStyleAnimation(Mode mode, QObject *target);

    Mode mode() const { return m_mode; }

    bool wasActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool wasAdjacent() const { return m_adjacent; }
    void setAdjacent(bool adjacent) { m_adjacent = adjacent; }

private:
    Mode m_mode;
    bool m_active = false;
    bool m_adjacent = false;
};

} // namespace Utils
