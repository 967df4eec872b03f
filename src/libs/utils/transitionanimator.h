#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QPainter;
class QStyleOption;
QT_END_NAMESPACE

namespace Utils {

// Two images of a widget, before and after a state change, and the time
// the change takes. Paints nothing by itself.
class WidgetAnimation
{
public:
    explicit WidgetAnimation(QWidget *widget)
        : m_widget(widget)
    {}
    virtual ~WidgetAnimation() = default;

    virtual void paint(QPainter *painter, const QStyleOption *option);

    QWidget *widget() const { return m_widget; }
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    int duration() const { return m_duration; }
    void setDuration(int milliseconds) { m_duration = milliseconds; }
    QTime startTime() const { return m_startTime; }
    void setStartTime(const QTime &time) { m_startTime = time; }
    QImage startImage() const { return m_startImage; }
    void setStartImage(const QImage &image) { m_startImage = image; }
    QImage endImage() const { return m_endImage; }
    void setEndImage(const QImage &image) { m_endImage = image; }

protected:
    QPointer<QWidget> m_widget;
    QImage m_startImage;
    QImage m_endImage;
    QImage m_currentImage;
    QTime m_startTime = QTime::currentTime();
    int m_duration = 0;
    bool m_running = true;
};

// Blends the start image into the end image over the duration.
class BlendTransition : public WidgetAnimation
{
public:
    using WidgetAnimation::WidgetAnimation;

    void paint(QPainter *painter, const QStyleOption *option) override;
};

// Repaints the widgets of its transitions on every tick of its timer and
// drops the transitions that ended or whose widget cannot show them.
class TransitionAnimator : public QObject
{
public:
    using QObject::QObject;
    ~TransitionAnimator() override;

    // Takes ownership; a widget has at most one transition.
    void addTransition(WidgetAnimation *transition);
    void removeTransition(QWidget *widget);
    WidgetAnimation *transition(QWidget *widget) const;
    int count() const { return int(m_transitions.size()); }

    void startTimer(int interval) { m_timer.start(interval, this); }
    bool isTimerActive() const { return m_timer.isActive(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    QList<WidgetAnimation *> m_transitions;
};

} // namespace Utils
