/*
 * Declares the panel widget, whose place follows from an anchor and an offset that the mouse
 * handlers change. hoveredChanged tells others when the pointer enters or leaves, so they need no
 * event filter of their own.
 */
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace Utils {
class OverlayWidget;
}

namespace Core::Internal {

// The floating "Processes" panel: sits with its bottom-right corner on the
// anchor widget's top-right corner unless the user dragged it away.
class ProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressView(QWidget *parent = nullptr);
    ~ProgressView() override;

    void addProgressWidget(QWidget *widget);
    void insertWidget(int index, QWidget *widget);
    void anchorTo(QWidget *widget);
    QWidget *anchorWidget() const { return m_anchor; }
    QPoint anchorOffset() const { return m_anchorOffset; }
    bool isHovered() const { return m_hovered; }
    Utils::OverlayWidget *pinOverlay() const { return m_pinOverlay; }

signals:
    void hoveredChanged(bool hovered);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void reposition();
    QPoint anchorPoint() const;
    QPoint clampedBottomRight(QPoint point) const;

    QVBoxLayout *m_layout = nullptr;
    // Not owned; turns null when the anchor is destroyed, and the panel then stays where it is.
    QPointer<QWidget> m_anchor;
    Utils::OverlayWidget *m_pinOverlay = nullptr;
    // Distance from the anchor point to the panel's bottom-right corner; null while attached.
    QPoint m_anchorOffset;
    bool m_hovered = false;
    bool m_pressed = false;
    // Set once a press has moved beyond the drag distance; m_pressed alone is not yet a drag.
    bool m_dragging = false;
    // Where the press began on the screen, for the drag threshold; m_pressLocal is the same point
    // within the panel.
    QPointF m_pressGlobal;
    QPointF m_pressLocal;
};

} // namespace Core::Internal
