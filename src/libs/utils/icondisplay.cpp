/*
 * Shows a MaskedIcon scaled to the widget: setIcon() stores the built QIcon, and paintEvent() asks
 * it for a pixmap matching the current size and pixel ratio.
 */
#include "icondisplay.h"

#include "icon.h"

#include <QIcon>
#include <QPainter>

namespace Utils {

IconDisplay::IconDisplay()
    : m_icon(std::make_unique<QIcon>())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Defined here because deleting the QIcon needs its complete type, which the header only
// forward-declares.
IconDisplay::~IconDisplay() = default;

void IconDisplay::setIcon(const MaskedIcon &icon)
{
    *m_icon = icon.icon();
    update();
}

QSize IconDisplay::sizeHint() const
{
    // An invalid size tells layouts that there is no preferred size.
    if (m_icon->isNull())
        return {-1, -1};
    const QList<QSize> sizes = m_icon->availableSizes(QIcon::Normal, QIcon::Off);
    return sizes.isEmpty() ? QSize(-1, -1) : sizes.first();
}

void IconDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_icon->pixmap(size(), devicePixelRatio(), QIcon::Normal, QIcon::Off));
}

} // namespace Utils
