/*
 * Paints a label's text shortened to the available width and keeps the tool tip in step. Whether
 * the text fits is decided at paint time, so the tool tip is refreshed there too.
 */
#include "elidinglabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace Utils {

ElidingLabel::ElidingLabel(QWidget *parent)
    : ElidingLabel(QString(), parent)
{}

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // The member already has this value; the call is needed for the size policy that goes with it.
    setElideMode(Qt::ElideRight);
}

void ElidingLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    if (mode == Qt::ElideNone)
        updateToolTip({});
    // Ignored keeps a long text from claiming its full width in a layout, so the label can shrink
    // and elide. Without eliding, the text's natural width counts again.
    setSizePolicy(QSizePolicy(mode == Qt::ElideNone ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                              QSizePolicy::Preferred, QSizePolicy::Label));
    update();
}

void ElidingLabel::updateToolTip(const QString &elidedText)
{
    if (m_additionalToolTip.isEmpty())
        setToolTip(elidedText);
    else if (elidedText.isEmpty())
        setToolTip(m_additionalToolTip);
    else
        setToolTip(elidedText + m_additionalToolTipSeparator + m_additionalToolTip);
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        updateToolTip({});
        return;
    }

    const int m = margin();
    const QRect textRect = contentsRect().adjusted(m, m, -m, -m);
    QString shown = text();
    const QFontMetrics metrics(font());
    // Very short texts stay whole: an ellipsis would hide all of them.
    if (shown.size() > 4 && metrics.horizontalAdvance(shown) > textRect.width()) {
        updateToolTip(shown);
        shown = metrics.elidedText(shown, m_elideMode, textRect.width());
    } else {
        updateToolTip({});
    }

    QPainter painter(this);
    drawFrame(&painter);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    painter.drawText(textRect, int(align | Qt::TextSingleLine), shown);
}

} // namespace Utils
