/*
 * Maps toolbox items to creation templates and draws the dashed preview of the shape about to be
 * made. A template supplies the default rectangle, type and kind; setTemplate copies these into
 * the preview item, setRect gives the rectangle to draw, and paint picks the outline by kind. The
 * default rectangle and the drawn one are separate, so setting a template does not move or resize
 * the preview.
 */
#include "items/createpreviewitem.h"

#include "items/guidelayer.h"

#include <utils/theme/theme.h>

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace InfinityCanvas {

std::optional<CreationTemplate> creationTemplate(FloatingToolboxItemType type)
{
    switch (type) {
    case FloatingToolboxItemType::Frame:
        // Frame and Rectangle share one type id; only the kind and the name tell them apart.
        return CreationTemplate{{-325, -225, 650, 450}, "Frame", BuiltinIds::Type::RectangleShape, 0, CreateFrame};
    case FloatingToolboxItemType::Rectangle:
        return CreationTemplate{{-50, -50, 100, 100}, "Rectangle", BuiltinIds::Type::RectangleShape, 0, CreateRectangle};
    case FloatingToolboxItemType::Ellipse:
        return CreationTemplate{{-50, -50, 100, 100}, "Ellipse", BuiltinIds::Type::EllipseShape, 0, CreateEllipse};
    case FloatingToolboxItemType::Polygon:
        return CreationTemplate{{-50, -50, 100, 100}, "Polygon", BuiltinIds::Type::RegularPolygonShape, 0, CreatePolygon};
    case FloatingToolboxItemType::Star:
        return CreationTemplate{{-50, -50, 100, 100}, "Star", BuiltinIds::Type::StarShape, 0, CreateStar};
    case FloatingToolboxItemType::Text:
        // Not centred vertically: -7 for a height of 15.
        return CreationTemplate{{-30, -7, 60, 15}, "Text", BuiltinIds::Type::Text, 0, CreateText};
    case FloatingToolboxItemType::TextInput:
        return CreationTemplate{{-30, -7, 60, 15}, "Text Input", BuiltinIds::Type::TextInput, 0, CreateTextInput};
    case FloatingToolboxItemType::TextEdit:
        return CreationTemplate{{-30, -15, 60, 30}, "Text Edit", BuiltinIds::Type::TextEdit, 0, CreateTextEdit};
    case FloatingToolboxItemType::Image:
        return CreationTemplate{{-50, -50, 100, 100}, "Image", BuiltinIds::Type::Image, 0, CreateImage};
    case FloatingToolboxItemType::Pointer:
    case FloatingToolboxItemType::Pan:
        break;
    }
    return std::nullopt;
}

CreationTemplate imageTemplate(int assetId, int width, int height)
{
    // The dereference relies on the Image case of creationTemplate returning a value.
    CreationTemplate image = *creationTemplate(FloatingToolboxItemType::Image);
    image.assetId = assetId;
    // Centres the rectangle on the click: 300 x 200 gives (-150, -100, 300, 200). Dividing by 2.0
    // keeps half pixels, so a width of 101 starts at -50.5.
    if (width >= 1 && height >= 1)
        image.defaultRect = QRectF(-width / 2.0, -height / 2.0, width, height);
    return image;
}

CreatePreviewItem::CreatePreviewItem()
{
    setVisible(false);
    // Above the guide lines (40) and labels (41) when it is a sibling of theirs.
    setZValue(1000);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF CreatePreviewItem::boundingRect() const
{
    // The margin is half the pen width of 1.5, the part of the stroke that lies outside the
    // rectangle at scale 1.
    return m_rect.adjusted(-0.75, -0.75, 0.75, 0.75);
}

void CreatePreviewItem::setTemplate(const CreationTemplate &creation)
{
    m_defaultRect = creation.defaultRect;
    // A string_view does not own its text, so the name must outlive this item; the literals used
    // in creationTemplate do.
    m_typeName = creation.typeName;
    m_typeId = creation.typeId;
    m_assetId = creation.assetId;
    m_kind = creation.kind;
    update();
}

CreationTemplate CreatePreviewItem::creationTemplate() const
{
    // The order must match the members of CreationTemplate, so that this returns what setTemplate
    // was given.
    return {m_defaultRect, m_typeName, m_typeId, m_assetId, m_kind};
}

void CreatePreviewItem::setRect(const QRectF &rect)
{
    // Has to precede the change of m_rect, since boundingRect derives from it and Qt needs the old
    // bounds to repaint the area left behind. Writing m_rect directly skips this.
    prepareGeometryChange();
    m_rect = rect;
    update();
}

namespace {

QPolygonF polygonAround(const QRectF &rect, int vertices, bool star)
{
    const QPointF centre = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    QPolygonF polygon;
    for (int i = 0; i < vertices; ++i) {
        // Starts at -90 degrees, the top because y points down, and runs clockwise on screen. For
        // (-50, -50, 100, 100) and six vertices, i = 0 gives (0, -50) and i = 1, at -30 degrees,
        // about (43.3, -25).
        const double angle = i * 2 * std::numbers::pi / vertices - std::numbers::pi / 2;
        // A star pulls its odd vertices in to half the radii: of twelve in the same rectangle, i =
        // 1 lands at about (12.5, -21.7). The vertex count has to be even for outer and inner
        // points to alternate all the way round.
        const double factor = star && i % 2 == 1 ? 0.5 : 1.0;
        polygon << centre + QPointF(factor * rx * std::cos(angle), factor * ry * std::sin(angle));
    }
    return polygon;
}

} // namespace

QPolygonF previewPolygon(const QRectF &rect, CreationKind kind)
{
    if (kind == CreatePolygon)
        return polygonAround(rect, 6, false);
    if (kind == CreateStar)
        return polygonAround(rect, 12, true);
    return {};
}

void CreatePreviewItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    const Utils::Theme *theme = Utils::mavrenTheme();
    const QColor selection = theme ? theme->color(Utils::Theme::Token_Canvas_Selection) : QColor(Qt::blue);
    QPen pen(selection, 1.5, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    // Keeps the stroke 1.5 device pixels wide at any zoom.
    pen.setCosmetic(true);
    painter->setPen(pen);
    QColor fill = selection;
    fill.setAlpha(50);
    painter->setBrush(fill);
    switch (m_kind) {
    case CreateRectangle:
        painter->drawRect(m_rect);
        break;
    case CreateEllipse:
        painter->drawEllipse(m_rect);
        break;
    case CreatePolygon:
    case CreateStar:
        painter->drawPolygon(previewPolygon(m_rect, m_kind));
        break;
    // Frame, image and the text kinds all look like a plain rectangle, so the type name is written
    // inside to tell them apart. This text scales with the view, unlike the outline.
    default: {
        painter->drawRect(m_rect);
        QPen label(theme ? theme->color(Utils::Theme::Token_Text_Default) : QColor(Qt::white), 2);
        painter->setPen(label);
        QFont font = painter->font();
        font.setPointSize(12);
        painter->setFont(font);
        // The size is passed along because a string_view need not end in a null character.
        painter->drawText(m_rect, Qt::AlignCenter,
                          QString::fromUtf8(m_typeName.data(), qsizetype(m_typeName.size())));
        break;
    }
    }
    painter->restore();
}

} // namespace InfinityCanvas
