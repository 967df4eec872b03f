/*
 * Keeps a floating panel in place inside its parent and lets the user drag it off its anchor and
 * send it back. A position is the anchor's top-right corner plus m_anchorOffset, clamped to the
 * parent; dragging changes only that offset, and reposition() does the move. A null offset means
 * attached, and then the pin stays hidden. Event filters on the parent and the anchor bring
 * resizes back to reposition(), which does nothing until anchorTo() has set a widget inside the
 * parent.
 */
#include "progressview.h"

#include "../coreplugintr.h"

#include <utils/icon.h>
#include <utils/overlaywidget.h>

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Core::Internal {

namespace {

const int PinSize = 12;

const QIcon &pinIcon()
{
    // Built at the first paint and not at load time, when there is no application object yet for
    // an icon to rely on.
    static const QIcon icon = Utils::MaskedIcon({{QStringLiteral(":/utils/images/pinned_small.png"),
                                                  Utils::Theme::IconsBaseColor}})
                                  .icon();
    return icon;
}

} // namespace

ProgressView::ProgressView(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 1);
    m_layout->setSpacing(0);
    // The panel takes exactly the layout's size hint, so adding a widget resizes it; the Resize
    // event then moves it to keep the bottom-right corner in place.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(Tr::tr("Processes"));

    m_pinOverlay = new Utils::OverlayWidget(this);
    // The overlay has to receive mouse events itself, or eventFilter() would not see the release
    // on the pin.
    m_pinOverlay->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_pinOverlay->setPaintHandler([](QWidget *overlay, QPainter &painter, QPaintEvent *) {
        const QRect square(overlay->width() - PinSize, 0, PinSize, PinSize);
        pinIcon().paint(&painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    });
    m_pinOverlay->hide();
    m_pinOverlay->installEventFilter(this);
    // The base constructor has already set this parent, so the ParentChange case in event() covers
    // only later ones.
    if (parent)
        parent->installEventFilter(this);
}

ProgressView::~ProgressView() = default;

void ProgressView::addProgressWidget(QWidget *widget)
{
    m_layout->insertWidget(m_layout->count(), widget);
}

void ProgressView::insertWidget(int index, QWidget *widget)
{
    m_layout->insertWidget(index, widget);
}

void ProgressView::anchorTo(QWidget *widget)
{
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = widget;
    if (m_anchor)
        m_anchor->installEventFilter(this);
    // A new anchor starts attached; an offset dragged for the old one would mean nothing here.
    m_anchorOffset = {};
    reposition();
}

bool ProgressView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_hovered = true;
        if (!m_anchorOffset.isNull())
            m_pinOverlay->show();
        emit hoveredChanged(true);
        break;
    case QEvent::Leave:
        m_hovered = false;
        m_pinOverlay->hide();
        emit hoveredChanged(false);
        break;
    case QEvent::Show:
        // Showing the panel again drops an earlier drag.
        m_anchorOffset = {};
        reposition();
        break;
    case QEvent::Resize:
        reposition();
        break;
    case QEvent::ParentAboutToChange:
        // parentWidget() is still the old parent here; by ParentChange it is the new one.
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        break;
    case QEvent::ParentChange:
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool ProgressView::eventFilter(QObject *object, QEvent *event)
{
    if ((object == parentWidget() || object == m_anchor) && event->type() == QEvent::Resize)
        reposition();
    if (object == m_pinOverlay && event->type() == QEvent::MouseButtonRelease) {
        auto mouse = static_cast<QMouseEvent *>(event);
        // The same square that the paint handler fills: on an overlay 200 wide, x from 188 and y
        // below 12. Other clicks go on to the overlay.
        if (mouse->button() == Qt::LeftButton && mouse->position().x() >= m_pinOverlay->width() - PinSize
            && mouse->position().y() < PinSize) {
            event->accept();
            m_anchorOffset = {};
            reposition();
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}

// In the parent's coordinates. mapTo() needs the parent to be an ancestor of the anchor, so
// callers must have checked both pointers and that relation.
QPoint ProgressView::anchorPoint() const
{
    return m_anchor->mapTo(parentWidget(), m_anchor->rect().topRight());
}

QPoint ProgressView::clampedBottomRight(QPoint point) const
{
    // With a parent 800 wide and a panel 200 wide, x 900 becomes 800 and x 50 becomes 200. The
    // lower bounds come last, so a panel larger than its parent overflows at the right and bottom,
    // not at the left and top.
    point.setX(std::min(point.x(), parentWidget()->width()));
    point.setY(std::min(point.y(), parentWidget()->height()));
    point.setX(std::max(point.x(), width()));
    point.setY(std::max(point.y(), height()));
    return point;
}

void ProgressView::reposition()
{
    if (!parentWidget() || !m_anchor || !parentWidget()->isAncestorOf(m_anchor))
        return;
    m_pinOverlay->setVisible(!m_anchorOffset.isNull() && m_hovered);
    const QPoint bottomRight = clampedBottomRight(anchorPoint() + m_anchorOffset);
    // The point is the panel's last pixel, hence the - 1: (399, 299) puts a 200 by 100 panel at
    // (200, 200).
    move(bottomRight - QPoint(width() - 1, height() - 1));
}

void ProgressView::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only under the conditions that reposition() needs.
    if (event->button() == Qt::LeftButton && parentWidget() && m_anchor && parentWidget()->isAncestorOf(m_anchor)) {
        m_pressGlobal = event->globalPosition();
        m_pressLocal = event->position();
        m_pressed = true;
        event->accept();
        return;
    }
    m_dragging = false;
    QWidget::mousePressEvent(event);
}

void ProgressView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !parentWidget() || !m_anchor) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_dragging) {
        // Small movements during a click do not detach the panel.
        if ((event->globalPosition() - m_pressGlobal).manhattanLength() <= QApplication::startDragDistance())
            return;
        m_dragging = true;
    }
    // Subtracting the press position keeps the grabbed spot under the cursor.
    const QPoint topLeft = (parentWidget()->mapFromGlobal(event->globalPosition()) - m_pressLocal).toPoint();
    const QPoint bottomRight = clampedBottomRight(topLeft + QPoint(width() - 1, height() - 1));
    // With the anchor point at (399, 280) and the clamped corner at (299, 149), the offset is
    // (-100, -131).
    m_anchorOffset = bottomRight - anchorPoint();
    // Dropping the panel close to the anchor attaches it again, which also hides the pin.
    if (m_anchorOffset.manhattanLength() <= QApplication::startDragDistance())
        m_anchorOffset = {};
    reposition();
    event->accept();
}

void ProgressView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_dragging = false;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace Core::Internal
