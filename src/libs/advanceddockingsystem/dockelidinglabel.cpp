/*
 * Shows a text shortened to the width at hand while keeping the full string. The private data
 * holds the full text, and QLabel holds just what is painted. Changes of text, mode or size all
 * lead to one function that shortens the text anew and signals when the elided state flips.
 */
#include "dockelidinglabel.h"

#include <QMouseEvent>

namespace ADS {

struct ElidingLabelPrivate
{
    Qt::TextElideMode elideMode = Qt::ElideNone;
    QString text;
    bool isElided = false;
};

ElidingLabel::ElidingLabel(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
    , d(new ElidingLabelPrivate)
{}

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
    , d(new ElidingLabelPrivate)
{
    d->text = text;
    setToolTip(text);
}

ElidingLabel::~ElidingLabel()
{
    delete d;
}

Qt::TextElideMode ElidingLabel::elideMode() const
{
    return d->elideMode;
}

void ElidingLabel::setElideMode(Qt::TextElideMode mode)
{
    d->elideMode = mode;
    elideText(size().width());
}

bool ElidingLabel::isElided() const
{
    return d->isElided;
}

// QLabel::setText is not virtual, so a call through a QLabel pointer skips this version and leaves
// the stored full text unchanged.
void ElidingLabel::setText(const QString &text)
{
    d->text = text;
    if (d->elideMode == Qt::ElideNone) {
        QLabel::setText(text);
        return;
    }
    setToolTip(text);
    elideText(size().width());
}

QString ElidingLabel::text() const
{
    return d->text;
}

void ElidingLabel::elideText(int width)
{
    if (d->elideMode == Qt::ElideNone)
        return;
    const QFontMetrics metrics = fontMetrics();
    QString shown = metrics.elidedText(d->text, d->elideMode, width - margin() * 2 - indent());
    // Too narrow for anything but the ellipsis: one letter says more.
    if (shown == QStringLiteral("\u2026"))
        shown = d->text.left(1);
    // A text of one letter equals its own replacement, so it does not count as elided.
    const bool elided = shown != d->text;
    if (elided != d->isElided) {
        d->isElided = elided;
        emit elidedChanged(elided);
    }
    QLabel::setText(shown);
}

QSize ElidingLabel::sizeHint() const
{
    if (!pixmap().isNull() || d->elideMode == Qt::ElideNone)
        return QLabel::sizeHint();
    // Asks for the width of the full text, not the shortened one, so a layout can give the label
    // enough room to show everything again.
    return {fontMetrics().horizontalAdvance(d->text), QLabel::sizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    if (!pixmap().isNull() || d->elideMode == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    const QFontMetrics metrics = fontMetrics();
    // For "Projects" the minimum is the width of "Pr" followed by the ellipsis.
    return {metrics.horizontalAdvance(d->text.left(2) + QStringLiteral("\u2026")), metrics.height()};
}

void ElidingLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends a release after each press, so a left double click gives clicked, doubleClicked and
    // clicked again.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void ElidingLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void ElidingLabel::resizeEvent(QResizeEvent *event)
{
    if (d->elideMode != Qt::ElideNone)
        elideText(event->size().width());
    QLabel::resizeEvent(event);
}

} // namespace ADS
