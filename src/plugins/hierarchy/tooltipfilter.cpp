/*
 * Turns tool tip events of the widgets it watches into calls to showText and hideText on a QML
 * item, handing over the widget's rectangle in the coordinates of that item's parent. The item is
 * held through a QPointer, so once it is destroyed both calls do nothing.
 */
#include "tooltipfilter.h"

#include <QEvent>
#include <QQuickItem>
#include <QRectF>
#include <QWidget>

namespace Hierarchy {

ToolTipFilter::ToolTipFilter(QQuickItem *toolTip, QObject *parent)
    : QObject(parent)
    , m_toolTip(toolTip)
{}

void ToolTipFilter::showText(const QRect &globalRect, const QString &text)
{
    if (!m_toolTip || !m_toolTip->parentItem())
        return;
    const QPointF topLeft = m_toolTip->parentItem()->mapFromGlobal(QPointF(globalRect.topLeft()));
    // QRect's right and bottom name the last pixel inside, hence the + 1: left 10 and right 19
    // make a width of 10.
    const QRectF anchor(topLeft.x(), topLeft.y(), globalRect.right() - globalRect.left() + 1,
                        globalRect.bottom() - globalRect.top() + 1);
    QMetaObject::invokeMethod(m_toolTip, "showText", Q_ARG(QVariant, QVariant(anchor)), Q_ARG(QVariant, QVariant(text)));
}

void ToolTipFilter::hideText()
{
    if (m_toolTip)
        QMetaObject::invokeMethod(m_toolTip, "hideText");
}

bool ToolTipFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Leave:
    case QEvent::Hide:
        hideText();
        return false;
    case QEvent::ToolTip: {
        const QString text = widget->toolTip();
        if (!text.isEmpty())
            showText(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()), text);
        else
            hideText();
        // Returning true, even without a text, keeps the event from the widget, whose own handler
        // would show the platform's tool tip. The hiding cases return false, so presses still
        // reach the widget.
        return true;
    }
    default:
        return false;
    }
}

} // namespace Hierarchy
