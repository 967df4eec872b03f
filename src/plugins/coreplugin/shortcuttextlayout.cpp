/*
 * Measures and draws a shortcut text in one pass, so both give the same size. paint() splits the
 * text around a Backspace key, sends the parts through draw() and the icon through advance(), and
 * these move the shared pen position in width. Without a painter only the size is worked out.
 */
#include "shortcuttextlayout.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionMenuItem>
#include <QTextOption>

namespace Core::Internal {

namespace {

// Takes the plus signs next to the key as well: in "Ctrl+Backspace" it matches "+Backspace", which
// leaves "Ctrl" before the icon.
const QRegularExpression &backspacePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\+*backspace\\+*"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

ShortcutTextLayout::ShortcutTextLayout(const QStyleOptionMenuItem &option, const QString &text)
    : text(text)
    , enabled(option.state & QStyle::State_Enabled)
    , selected(option.state & QStyle::State_Selected)
    , font(option.font)
    , metrics(option.font)
    , lineHeight(metrics.height())
    , gap(metrics.boundingRect(QStringLiteral(".")).width())
{
    // Without a style object the icon stays null, and paint() then reserves a substitute width.
    if (backspacePattern().match(text).hasMatch() && option.styleObject)
        backspaceIcon = option.styleObject->property("backspaceIcon").value<QIcon>();
}

void ShortcutTextLayout::advance(int runWidth, int runHeight)
{
    width += runWidth;
    height = std::max(height, runHeight);
    // The first run adds no gap, a later one adds it after itself: runs of 30 and 20 with a gap of
    // 3 give 30, then 53.
    if (first)
        first = false;
    else
        width += gap;
}

void ShortcutTextLayout::draw(QStringView run, QPainter *painter)
{
    // An empty part must not reach advance(), or a text of just the Backspace key would gain a
    // gap.
    if (run.isEmpty())
        return;
    const int runWidth = metrics.horizontalAdvance(run.toString());
    if (painter) {
        static const QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        painter->drawText(QRectF(width, 0, runWidth, lineHeight), run.toString(), option);
    }
    advance(runWidth, lineHeight);
}

QSize ShortcutTextLayout::paint(QPainter *painter)
{
    // Start afresh, as the same object can be measured first and painted later.
    first = true;
    width = 0;
    height = 0;
    if (text.isEmpty()) {
        m_measured = QSize(0, 0);
        return m_measured;
    }
    const QRegularExpressionMatch match = backspacePattern().match(text);
    if (!match.hasMatch()) {
        draw(text, painter);
    } else {
        const QList<QSize> sizes = backspaceIcon.availableSizes(QIcon::Normal, QIcon::Off);
        // An icon without listed sizes gets a box three times as wide as the line is high, 48 by
        // 16 for a line height of 16.
        const QSize iconSize = sizes.isEmpty() ? QSize(3 * lineHeight, lineHeight) : sizes.last();
        // Scales to the line height and keeps the proportions: a 64 by 32 icon on a 16 pixel line
        // becomes 32 wide. The check avoids a division by zero.
        const int pixmapWidth = iconSize.height() > 0 ? int(double(lineHeight) / iconSize.height() * iconSize.width())
                                                      : 0;
        const QSize pixmapSize(pixmapWidth, lineHeight);
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : (selected ? QIcon::Active : QIcon::Normal);
        const QPixmap icon = backspaceIcon.pixmap(pixmapSize, mode, QIcon::Off);
        const QString matched = match.captured();
        const qsizetype found = text.indexOf(matched, 0);
        draw(QStringView(text).left(found), painter);
        if (painter)
            painter->drawPixmap(QRect(QPoint(width, 0), pixmapSize), icon);
        advance(pixmapSize.width(), pixmapSize.height());
        draw(QStringView(text).mid(found + matched.size()), painter);
    }
    m_measured = QSize(width, height);
    return m_measured;
}

} // namespace Core::Internal
