#pragma once

#include "vocabulary/floatingtoolboxitemtype.h"

#include <systemstorage/builtinids.h>

#include <QGraphicsItem>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>

#include <optional>
#include <string_view>

namespace InfinityCanvas {

class GuideLayer;

// What the next click or drag of the create tool makes.
// What the create tool makes, each of the toolbox's creating items.
enum CreationKind : unsigned char {
    CreateFrame,
    CreateRectangle,
    CreateEllipse,
    CreatePolygon,
    CreateStar,
    CreateText,
    CreateTextInput,
    CreateTextEdit,
    CreateImage,
};

// The outline of a polygon (six vertices) or star (twelve vertices, inner
// ones at half the radii) in the rectangle, first vertex at the top centre;
// empty for other kinds.
QPolygonF previewPolygon(const QRectF &rect, CreationKind kind);

struct CreationTemplate
{
    // Used for a click without a drag, relative to the click.
    QRectF defaultRect{-50, -50, 100, 100};
    std::string_view typeName = "Rectangle";
    int typeId = BuiltinIds::Type::RectangleShape;
    // The image asset to place; only the Image kind reads it.
    int assetId = 0;
    CreationKind kind = CreateRectangle;

    friend bool operator==(const CreationTemplate &, const CreationTemplate &) = default;
};

// The template of a toolbox item type; nothing for Pointer, Pan and numbers
// outside the enumeration.
std::optional<CreationTemplate> creationTemplate(FloatingToolboxItemType type);
// The Image template armed with an asset of the given pixel size; sizes
// below one pixel fall back to 100 x 100.
CreationTemplate imageTemplate(int assetId, int width, int height);

// The dashed outline of what the create tool is about to make. Built hidden,
// z 1000, without parent; the create tool parents it to the upper guide
// layer and sets m_rect (scene coordinates) while the user drags.
class CreatePreviewItem : public QGraphicsItem
{
public:
    CreatePreviewItem();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setTemplate(const CreationTemplate &creation);
    CreationTemplate creationTemplate() const;
    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }

    QPointer<GuideLayer> m_layer;
    QRectF m_rect;
    QRectF m_defaultRect{-50, -50, 100, 100};
    std::string_view m_typeName = "Rectangle";
    int m_typeId = BuiltinIds::Type::RectangleShape;
    int m_assetId = 0;
    CreationKind m_kind = CreateRectangle;
};

} // namespace InfinityCanvas
