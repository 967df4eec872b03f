#pragma once

#include <QAbstractAnimation>
#include <QTime>

namespace Utils {

// An animation that asks its target to repaint (event 213) on every second
// tick; it stops when the target refuses the event.
class QStyleAnimation : public QAbstractAnimation
{
    Q_OBJECT

public:
    explicit QStyleAnimation(QObject *target);

    QObject *target() const { return parent(); }

    int duration() const override;
    void setDuration(int duration) { m_duration = duration; }
    int delay() const { return m_delay; }
    void setDelay(int delay) { m_delay = delay; }
    QTime startTime() const { return m_startTime; }
    void setStartTime(const QTime &time) { m_startTime = time; }
    int frameDivisor() const { return m_frameDivisor; }
    void setFrameDivisor(int divisor) { m_frameDivisor = divisor; }

public slots:
    void start();

protected:
    void updateCurrentTime(int time) override;
    virtual bool needsUpdate();

private:
    int m_delay = 0;
    int m_duration = -1;
    QTime m_startTime;
    int m_frameDivisor = 2;
    int m_skip = 0;
};

// Moves a value from start to end after the delay; repaints only on change.
class QNumberStyleAnimation : public QStyleAnimation
{
public:
    explicit QNumberStyleAnimation(QObject *target);

    qreal startValue() const { return m_start; }
    void setStartValue(qreal value) { m_start = value; }
    qreal endValue() const { return m_end; }
    void setEndValue(qreal value) { m_end = value; }
    qreal animatedValue() const;

protected:
    bool needsUpdate() override;

private:
    qreal m_start = 0;
    qreal m_end = 1;
    qreal m_previous = 0;
};

// Fade-in or delayed fade-out of a scroll bar; the fade-out hides it.
class QScrollbarStyleAnimation : public QNumberStyleAnimation
{
    Q_OBJECT

public:
    enum Mode { Activating = 0, Deactivating = 1 };

    QScrollbarStyleAnimation(Mode mode, QObject *target);

    Mode mode() const { return m_mode; }
    // Set and read by the owning style while painting.
    bool wasActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool wasAdjacent() const { return m_adjacent; }
    void setAdjacent(bool adjacent) { m_adjacent = adjacent; }

private slots:
    void updateCurrentTime(int time) override;

private:
    Mode m_mode;
    bool m_active = false;
    bool m_adjacent = false;
};

} // namespace Utils
