/*
 * Declares a frame that resizes its parent along one edge, with its state kept in a private struct
 * that the source file defines.
 */
#pragma once

#include <QFrame>

namespace ADS {

struct ResizeHandlePrivate;

// The strip on the inner edge of an auto-hide panel that sets its extent.
class ResizeHandle : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool opaqueResize READ opaqueResize WRITE setOpaqueResize NOTIFY opaqueResizeChanged)

public:
    ResizeHandle(Qt::Edge edge, QWidget *parent);
    ~ResizeHandle() override;

    void setEdge(Qt::Edge edge);
    Qt::Edge edge() const;
    // The limits bound the target's width for left and right edges, and its height for top and
    // bottom.
    void setMinimumExtent(int extent);
    int minimumExtent() const;
    void setMaximumExtent(int extent);
    int maximumExtent() const;
    bool isDragging() const;
    void setOpaqueResize(bool opaque);
    bool opaqueResize() const;

    QSize sizeHint() const override;

signals:
    void opaqueResizeChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void applyDrag(QMouseEvent *event, bool force);

    // Owned by the handle and deleted in the destructor.
    ResizeHandlePrivate *d;
};

} // namespace ADS
