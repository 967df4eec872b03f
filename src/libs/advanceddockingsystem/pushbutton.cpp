/*
 * Measures an upright button through QPushButton, then swaps the hint's sides and turns the
 * painter by the same rotation value, so layout and drawing agree.
 */
#include "pushbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ADS {

PushButton::PushButton(QWidget *parent)
    : QPushButton(parent)
{}

PushButton::TextRotation PushButton::textRotation() const
{
    return m_rotation;
}

void PushButton::setTextRotation(TextRotation rotation)
{
    m_rotation = rotation;
}

QSize PushButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    if (m_rotation != NoRotation)
        hint.transpose();
    return hint;
}

void PushButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // For a 24 by 80 widget, the clockwise transform sends (0, 0) of an 80 by 24 rectangle to the
    // top right corner and (80, 24) to the bottom left.
    if (m_rotation == RotatedClockwise) {
        painter.rotate(90);
        painter.translate(0, -width());
        option.rect = option.rect.transposed();
    } else if (m_rotation == RotatedCounterClockwise) {
        painter.rotate(-90);
        painter.translate(-height(), 0);
        option.rect = option.rect.transposed();
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace ADS
