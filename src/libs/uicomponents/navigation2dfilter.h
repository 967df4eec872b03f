#pragma once

#include <QObject>
#include <QPointF>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace ZizIdozivez { class DesignerSettings; }

namespace UIComponents {

// Turns Control with the wheel, pinches and touchpad scrolling on a
// two-dimensional view into zoom and pan signals. The user installs it on
// the watched widget.
class Navigation2dFilter : public QObject
{
    Q_OBJECT

public:
    Navigation2dFilter(QWidget *parent, ZizIdozivez::DesignerSettings *settings);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void zoomChanged(double scale, QPointF pos);
    void panChanged(QPointF direction);
    void zoomIn();
    void zoomOut();

private:
    bool gestureEvent(QEvent *event);
    bool wheelEvent(QObject *watched, QEvent *event);

    ZizIdozivez::DesignerSettings *m_settings;
};

} // namespace UIComponents
