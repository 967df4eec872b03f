/*
 * Paints an eye that is open while the button is checked and closed otherwise, over a highlight
 * while the mouse is on it. sizeHint() and paintEvent() measure the icon against the same limit.
 */
#include "passwordrevealbutton.h"

#include "stdicons.h"
#include "stylehelper.h"
#include "theme/theme.h"

#include <QIcon>
#include <QPainter>

namespace Utils {

namespace {
const QSize MaxIconSize(32, 16);
}

PasswordRevealButton::PasswordRevealButton(QWidget *parent)
    : QAbstractButton(parent)
{}

QSize PasswordRevealButton::sizeHint() const
{
    // The padding covers both sides together: a 16 by 16 icon with padding 8 asks for 24 by 24.
    const int padding = StyleHelper::toolbarStyle() == StyleHelper::ToolbarStyleRelaxed ? 13 : 8;
    const QSize iconSize = StandardIcons::EYE_OPEN_TOOLBAR.icon().actualSize(MaxIconSize);
    return iconSize + QSize(padding, padding);
}

void PasswordRevealButton::enterEvent(QEnterEvent *event)
{
    // paintEvent() reads this flag, so each change has to request a repaint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PasswordRevealButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PasswordRevealButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_hovered && isEnabled())
        painter.fillRect(rect(), themeColor(Theme::FancyToolButtonHoverColor));
    const QIcon icon = isChecked() ? StandardIcons::EYE_OPEN_TOOLBAR.icon()
                                   : StandardIcons::EYE_CLOSED_TOOLBAR.icon();
    const QSize size = icon.actualSize(MaxIconSize);
    const QRect iconRect(QPoint(), size);
    const QPixmap pixmap = icon.pixmap(size, devicePixelRatio());
    // Centres the icon: in a 24 by 24 button the centres are 11 and 7, so it moves by 4 in both
    // directions.
    painter.drawPixmap(iconRect.translated(rect().center() - iconRect.center()), pixmap);
}

} // namespace Utils
