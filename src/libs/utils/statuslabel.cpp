/*
 * Paints an icon and an optional tinted background, then the text of an eliding label over them.
 * paintEvent() maps the kind to an icon and a colour through the two helpers and leaves the text
 * to ElidingLabel. The plain kind has no icon and goes straight to the text.
 */
#include "statuslabel.h"

#include "stdicons.h"
#include "theme/theme.h"

#include <QIcon>
#include <QPainter>

#include <array>

namespace Utils {

namespace {

constexpr int IconSize = 16;
constexpr qreal FillOpacity = 0.175;

const QIcon &kindIcon(InfoKind kind)
{
    // Built once per process: the masks are tinted on creation.
    static const std::array<QIcon, 5> icons{StandardIcons::INFO.icon(), StandardIcons::WARNING.icon(),
                                            StandardIcons::CRITICAL.icon(), StandardIcons::OK.icon(),
                                            StandardIcons::BROKEN.icon()};
    // The kind's number is the index, so the array must follow the order of InfoKind; at() throws
    // for a number of 5 or more.
    return icons.at(std::size_t(kind));
}

Theme::Color kindColor(InfoKind kind)
{
    switch (kind) {
    case InfoKind::Information:
        return Theme::IconsInfoColor;
    case InfoKind::Warning:
        return Theme::IconsWarningColor;
    case InfoKind::Success:
        return Theme::IconsRunColor;
    case InfoKind::Error:
    case InfoKind::Failure:
    case InfoKind::Plain:
        break;
    }
    return Theme::IconsErrorColor;
}

} // namespace

StatusLabel::StatusLabel(QWidget *parent)
    : ElidingLabel(parent)
{}

StatusLabel::StatusLabel(const QString &text, QWidget *parent)
    : ElidingLabel(text, parent)
{}

void StatusLabel::setKind(InfoKind kind)
{
    m_kind = kind;
    update();
}

void StatusLabel::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

QSize StatusLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    // Leaves room for the icon under small fonts: a height of 13 becomes 16.
    size.setHeight(std::max(size.height(), IconSize));
    return size;
}

void StatusLabel::paintEvent(QPaintEvent *event)
{
    if (m_kind == InfoKind::Plain) {
        ElidingLabel::paintEvent(event);
        return;
    }
    {
        // This painter must end before ElidingLabel paints on the same widget, hence the inner
        // block.
        QPainter painter(this);
        // On a single elided line the icon is centred, so a height of 30 puts it at 7; otherwise
        // it stays at the top.
        const bool centred = !wordWrap() && elideMode() != Qt::ElideNone;
        const QRect iconRect(0, centred ? (height() - IconSize) / 2 : 0, IconSize, IconSize);
        if (m_filled && isEnabled()) {
            painter.setOpacity(FillOpacity);
            painter.fillRect(rect(), themeColor(kindColor(m_kind)));
            painter.setOpacity(1.0);
        }
        const QPixmap pixmap = kindIcon(m_kind).pixmap(QSize(IconSize, IconSize), devicePixelRatio(),
                                                       isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(iconRect, pixmap);
    }
    ElidingLabel::paintEvent(event);
}

} // namespace Utils
