/*
 * Paints what a tree row leaves to its style, the branch arrow and the drop indicator, and
 * suppresses the focus frame and the row panel because the views fill their own row backgrounds.
 * drawPrimitive() sorts the elements and hands the remaining ones to the base style. Both painters
 * ask the HierarchyTreeView passed as the widget for its hover, drag and drop state, so the style
 * stores none of it. Sizes and colours come from theme tokens through the free helpers at the top,
 * which the views and delegates use too.
 */
#include "hierarchytreestyle.h"

#include "hierarchytreeview.h"

#include <utils/stylehelper.h>

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <cmath>

namespace Hierarchy {

using Utils::Theme;

// Gives 0 while there is no theme and cuts off fractions, so callers have to cope with a size of
// zero.
int tokenPixels(Theme::Number role)
{
    Theme *theme = Utils::mavrenTheme();
    return theme ? int(theme->number(role)) : 0;
}

QColor tokenColor(Theme::Color role)
{
    Theme *theme = Utils::mavrenTheme();
    return theme ? theme->color(role) : QColor();
}

int hierarchyRowHeight()
{
    return tokenPixels(Theme::Token_Space_200) + 2 * tokenPixels(Theme::Token_Space_050);
}

QIcon glyphIcon(QChar glyph, int pixelSize, const QColor &color)
{
    return Utils::StyleHelper::fontIcon(QString(glyph), pixelSize, color);
}

void fillDropDiamond(QPainter &painter, QPointF centre, int side, const QColor &color)
{
    // A real number, so an odd side stays centred: a side of 7 reaches 3.5 in each direction.
    const qreal half = side / 2.0;
    QPainterPath path;
    path.moveTo(centre.x() - half, centre.y());
    path.lineTo(centre.x(), centre.y() - half);
    path.lineTo(centre.x() + half, centre.y());
    path.lineTo(centre.x(), centre.y() + half);
    path.closeSubpath();
    painter.fillPath(path, color);
}

HierarchyTreeStyle::HierarchyTreeStyle(QStyle *base)
    : QProxyStyle(base)
{}

int HierarchyTreeStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                  QStyleHintReturn *returnData) const
{
    if (hint == SH_ItemView_ShowDecorationSelected || hint == SH_ScrollBar_Transient)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void HierarchyTreeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const
{
    switch (element) {
    case PE_FrameFocusRect:
    case PE_PanelItemViewRow:
        return;
    case PE_IndicatorBranch:
        drawBranch(option, painter, widget);
        return;
    case PE_IndicatorItemViewItemDrop:
        drawDropIndicator(option, painter, widget);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void HierarchyTreeStyle::drawBranch(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *view = qobject_cast<const HierarchyTreeView *>(widget);
    // Another kind of widget skips this test: its arrow is painted without hovering, in the muted
    // colour and with no square behind it.
    if (view && !view->isViewportHovered())
        return;
    if (!(option->state & State_Children))
        return;
    painter->save();
    const int side = tokenPixels(Theme::Token_Space_200);
    const QRect &rect = option->rect;
    const QRect square(rect.left() + rect.width() / 2 - side / 2, rect.top() + rect.height() / 2 - side / 2, side, side);
    const auto *viewOption = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    // A drag shows its target through the drop indicator, so the hover square behind the arrow is
    // left out meanwhile.
    if (view && !view->isDragging() && (option->state & State_MouseOver)) {
        const bool highlighted = viewOption && view->isBranchHighlighted(*viewOption);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tokenColor(highlighted ? Theme::Token_Foreground_Elevated_Subtle : Theme::Token_Foreground_Subtle));
        const int radius = tokenPixels(Theme::Token_Radius_4);
        painter->drawRoundedRect(square, radius, radius);
    }
    const Theme::Color role = view && viewOption ? view->branchColorRole(*viewOption) : Theme::Token_Text_Muted;
    const bool open = option->state & State_Open;
    // Never destroyed: icons must not outlive the application object.
    static auto *cache = new QHash<std::pair<bool, int>, QIcon>;
    // Open state and colour role are what choose the glyph and its colour, so together they
    // identify a cached icon.
    const auto key = std::make_pair(open, int(role));
    auto found = cache->find(key);
    if (found == cache->end())
        found = cache->insert(key, glyphIcon(open ? QChar(0x0046) : QChar(0x0047), side, tokenColor(role)));
    found->paint(painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    painter->restore();
}

void HierarchyTreeStyle::drawDropIndicator(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *view = qobject_cast<const HierarchyTreeView *>(widget);
    if (!view || !view->hoverRect().isValid())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect hover = view->hoverRect();
    const QColor color = tokenColor(Theme::Token_Stroke_Strong);
    // Positions 1 and 2 draw a line at a row's edge; anything else frames the hovered row.
    const int position = view->dropPosition();
    if (position == 1 || position == 2) {
        // The option supplies just the left end, which carries the row's indentation; height and
        // right end come from the hover rectangle.
        const QRect line = HierarchyTreeView::dropLine(option->rect.left(), hover, position);
        painter->fillRect(line, color);
        const int side = tokenPixels(Theme::Token_Space_075);
        const QPointF centre(line.left(), line.top() + line.height() / 2.0);
        // A diamond that would be cut by the viewport's edge is dropped: with a side of 6 and a
        // centre at y 2 its tip would lie at -1.
        if (view->drawsDropDiamond() && centre.y() - side / 2.0 >= 0
            && centre.y() + side / 2.0 <= view->viewport()->height())
            fillDropDiamond(*painter, centre, side, color);
    } else {
        const int width = tokenPixels(Theme::Token_Stroke_1);
        QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The pen straddles its path, so moving inwards by half its width keeps the whole stroke
        // inside the hover rectangle.
        const qreal inset = width / 2.0;
        const int radius = tokenPixels(Theme::Token_Radius_4);
        painter->drawRoundedRect(QRectF(hover).adjusted(inset, inset, -inset, -inset), radius, radius);
    }
    painter->restore();
}

} // namespace Hierarchy
