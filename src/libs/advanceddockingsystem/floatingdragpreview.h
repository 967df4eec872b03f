#pragma once

#include "floatingdockcontainer.h"

#include <QWidget>

namespace ADS {

class DockAreaWidget;
class DockWidget;
struct FloatingDragPreviewPrivate;

// A translucent stand-in for a dragged dock widget or area: it follows the
// mouse, drives the drop overlays and drops or floats the content on release.
class FloatingDragPreview : public QWidget, public AbstractFloatingWidget
{
    Q_OBJECT
    Q_INTERFACES(ADS::AbstractFloatingWidget)

public:
    FloatingDragPreview(QWidget *content, QWidget *parent);
    explicit FloatingDragPreview(DockWidget *content);
    explicit FloatingDragPreview(DockAreaWidget *content);
    ~FloatingDragPreview() override;

    QWidget *content() const;
    DockAreaWidget *sourceArea() const;
    bool isHiddenOverTarget() const;

    void beginFloating(const QPoint &dragStartMousePos, const QSize &size, eDragState dragState,
                       QWidget *mouseEventHandler) override;
    void followCursor() override;
    void finishDragging() override;

signals:
    void draggingCanceled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateDropOverlays(const QPoint &globalPos);
    void createFloatingWidget();
    void cancelDragging();
    void onApplicationStateChanged(Qt::ApplicationState state);

    FloatingDragPreviewPrivate *d;
};

} // namespace ADS
