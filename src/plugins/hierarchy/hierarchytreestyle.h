#pragma once

#include <utils/theme/theme.h>

#include <QProxyStyle>

namespace Hierarchy {

// Theme numbers as whole pixels and theme colours.
int tokenPixels(Utils::Theme::Number role);
QColor tokenColor(Utils::Theme::Color role);
int hierarchyRowHeight();

// A glyph of the control icon font painted centred into transparent
// pixmaps, one per whole device-pixel ratio.
QIcon glyphIcon(QChar glyph, int pixelSize, const QColor &color);

// The hierarchy views' own painting: branch arrows only while the view is
// hovered, drop lines with a diamond from the view's own drop position, no
// focus frames and no Qt row backgrounds.
class HierarchyTreeStyle : public QProxyStyle
{
public:
    explicit HierarchyTreeStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    void drawBranch(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawDropIndicator(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
};

// The drop line's diamond centred at the point.
void fillDropDiamond(QPainter &painter, QPointF centre, int side, const QColor &color);

} // namespace Hierarchy
