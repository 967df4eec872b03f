/*
 * Keeps an overlay in step with its parent by watching the parent's resize events, and leaves
 * sizing and painting to two stored callbacks. While a callback is not set, its step does nothing.
 */
#include "overlaywidget.h"

#include "softassert.h"

#include <QEvent>
#include <QPainter>

namespace Utils {

class OverlayWidgetPrivate
{
public:
    OverlayWidget::PaintHandler paint;
    OverlayWidget::ResizeHandler resize;
};

OverlayWidget::OverlayWidget(QWidget *parent)
    : d(std::make_unique<OverlayWidgetPrivate>())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent)
        attachTo(parent);
}

OverlayWidget::~OverlayWidget() = default;

void OverlayWidget::attachTo(QWidget *parent)
{
    // The event filter moves along with the parent, so resizes of the former parent no longer
    // reach this widget. Qt hides a widget whose parent changes, so it has to be shown again
    // afterwards.
    if (QWidget *previous = parentWidget())
        previous->removeEventFilter(this);
    setParent(parent);
    if (parent)
        parent->installEventFilter(this);
    adjustToParent();
    raise();
}

void OverlayWidget::setPaintHandler(const PaintHandler &handler)
{
    d->paint = handler;
}

void OverlayWidget::setResizeHandler(const ResizeHandler &handler)
{
    // Storing the handler does not run it; adjustToParent() applies it before the parent's next
    // resize.
    d->resize = handler;
}

void OverlayWidget::adjustToParent()
{
    SOFT_ASSERT(parentWidget(), return);
    if (d->resize)
        d->resize(this, parentWidget()->size());
}

bool OverlayWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        adjustToParent();
    return QWidget::eventFilter(watched, event);
}

void OverlayWidget::paintEvent(QPaintEvent *event)
{
    if (!d->paint)
        return;
    QPainter painter(this);
    d->paint(this, painter, event);
}

} // namespace Utils
