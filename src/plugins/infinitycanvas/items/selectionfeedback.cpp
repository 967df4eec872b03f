/*
 * Draws the feedback around a canvas selection: outlines with a common frame and name label,
 * resize and rotation handles, anchor and binding marks, and a size label. Layer items give their
 * size and scene transform, and from these the helpers here compute the shapes that are put on the
 * guide layer. A change of selection builds or reuses the graphics, while the refresh calls move
 * what is already there. The graphics go down with the guide layer, so the overlay, the handle
 * sets and the size label test their layer pointer before they delete anything.
 */
#include "items/selectionfeedback.h"

#include "items/guidelayer.h"
#include "items/layeritem.h"
#include "items/layerscene.h"
#include "items/repaint.h"

#include <utils/softassert.h>
#include <utils/stringutils.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsPolygonItem>
#include <QIcon>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <unordered_set>

namespace InfinityCanvas {

namespace {

// Without a loaded theme the fallback is used, so colors can be asked for at any time.
QColor themeColor(Utils::Theme::Color role, QColor fallback)
{
    const Utils::Theme *theme = Utils::mavrenTheme();
    return theme ? theme->color(role) : fallback;
}

// A null item gets the plain selection color.
QColor itemColor(const LayerItem *item)
{
    return item && item->inComponent() ? themeColor(Utils::Theme::Token_Canvas_Component, QColor(0x9b, 0x5c, 0xff))
                                       : themeColor(Utils::Theme::Token_Canvas_Selection, QColor(0x0d, 0x99, 0xff));
}

// The result is a polygon, not a rectangle, so the outline of a rotated item stays rotated.
// Negative sizes count as 0, which leaves a degenerate outline at the item's origin instead of one
// turned inside out. With a null `target` the points stay in scene coordinates.
QPolygonF outlineOf(const LayerItem *item, const QGraphicsItem *target)
{
    const QSizeF size = item->size();
    const QPolygonF scenePolygon = item->itemToSceneTransform().map(
        QPolygonF(QRectF(0, 0, std::max(0.0, size.width()), std::max(0.0, size.height()))));
    return target ? target->mapFromScene(scenePolygon) : scenePolygon;
}

// Deletes a child of the guide layer if that layer still stands. When `layerAlive` is false the
// layer's destructor has already deleted its children, `item` dangles, and it must not even be
// asked for its scene.
void removeFromScene(QGraphicsItem *item, bool layerAlive)
{
    if (!item)
        return;
    if (layerAlive) {
        // removeItem() also detaches the item from its parent and hands ownership to the caller,
        // so the delete below is the one that frees it.
        if (QGraphicsScene *scene = item->scene())
            scene->removeItem(item);
        delete item;
    }
}

// A cosmetic pen keeps its width of one pixel at every zoom.
QPen cosmeticPen(const QColor &color, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, 1, style);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The rotation pointer: the control icon font's glyph U+0154 in black with
// U+0153 in white over it, one image per device pixel ratio up to the
// application's; made once per process.
const QCursor &rotationCursor()
{
    // The first call makes the fonts and pixmaps, so it has to come after the application object
    // exists. Later calls return the same cursor, even if the device pixel ratio has changed
    // since.
    static const QCursor cursor = [] {
        const QString family = ZizIdozivez::controlIconFontFamily();
        if (!QFontDatabase::hasFamily(family))
            Utils::reportSoftAssert("\"QFontDatabase::hasFamily(fontName)\" in src/plugins/infinitycanvas/items/selectionfeedback");
        QFont font(family);
        font.setPixelSize(24);
        QIcon icon;
        // The ratio is rounded to the nearest whole number: 1.25 gives just the 24 pixel image,
        // 1.5 rounds to 2 and gives images of 24 and 48 pixels.
        const int ratios = std::max(1, int(std::lround(qApp->devicePixelRatio())));
        for (int ratio = 1; ratio <= ratios; ++ratio) {
            // The pixmap has 24 * ratio real pixels, but with its device pixel ratio set the
            // painter still works in a 24 by 24 square, so font size and rectangles are the same
            // for each ratio.
            QPixmap pixmap(24 * ratio, 24 * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform
                                   | QPainter::LosslessImageRendering);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QString(QChar(0x0154)));
            painter.setPen(Qt::white);
            painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QString(QChar(0x0153)));
            // Painting has to end before the pixmap is copied into the icon.
            painter.end();
            icon.addPixmap(pixmap);
        }
        // A hot spot of -1, -1 makes Qt use the middle of the pixmap.
        return QCursor(icon.pixmap(QSize(24, 24)), -1, -1);
    }();
    return cursor;
}

} // namespace

// Keeps the order of `items` and drops what is not a layer item, so the result may be shorter than
// the input. Callers that need exactly one layer compare both sizes.
QList<LayerItem *> layerItemsOf(const ToolItems &items)
{
    QList<LayerItem *> result;
    for (QGraphicsItem *item : items) {
        if (LayerItem *layerItem = layerItemCast(item))
            result.append(layerItem);
    }
    return result;
}

// The component color needs every item to be in a component; one plain or null item among them
// turns the whole selection to the normal color.
QColor selectionColor(const QList<LayerItem *> &items)
{
    // all_of is true for an empty list, so emptiness is tested first to give an empty selection
    // the normal color.
    const bool allInComponent = !items.isEmpty()
                                && std::ranges::all_of(items, [](const LayerItem *item) {
                                       return item && item->inComponent();
                                   });
    return allInComponent ? themeColor(Utils::Theme::Token_Canvas_Component, QColor(0x9b, 0x5c, 0xff))
                          : themeColor(Utils::Theme::Token_Canvas_Selection, QColor(0x0d, 0x99, 0xff));
}

// Gives the selected layers that are in `items` or stand below one of them, in the order of the
// scene's selection. For a selected child whose container is in `items`, the child is returned,
// not the container.
QList<LayerItem *> selectedAmong(const LayerScene *scene, const ToolItems &items)
{
    QList<LayerItem *> result;
    if (!scene)
        return result;
    const QList<LayerItem *> layerItems = layerItemsOf(items);
    if (layerItems.isEmpty())
        return result;
    // A whole answer of the render process may name thousands of items
    // while thousands are selected.
    const std::unordered_set<const QGraphicsItem *> given(layerItems.cbegin(), layerItems.cend());
    for (DesignerCore::NodeId node : scene->selectedNodeIds()) {
        LayerItem *item = scene->itemForNodeId(node);
        // The walk starts at the item itself and goes up through its parents. A node without an
        // item starts at null and is skipped; the break keeps an item from being added twice when
        // several of its ancestors are given.
        for (const QGraphicsItem *at = item; at; at = at->parentItem()) {
            if (given.contains(at)) {
                result.append(item);
                break;
            }
        }
    }
    return result;
}

// The type is checked before the static_cast, so any graphics item, or null, may be passed. The
// handle holds its set weakly: once the set is gone the result is a null pointer. The downcast
// holds because ResizeHandleSet::createItems gives its handles a reference to their own set.
QSharedPointer<ResizeHandleSet> resizeHandleSetOf(const QGraphicsItem *item)
{
    if (!item || item->type() != ResizeHandleItem::Type)
        return {};
    return qSharedPointerCast<ResizeHandleSet>(static_cast<const ResizeHandleItem *>(item)->handleSet().toStrongRef());
}

QSharedPointer<RotationHandleSet> rotationHandleSetOf(const QGraphicsItem *item)
{
    if (!item || item->type() != RotationHandleItem::Type)
        return {};
    return qSharedPointerCast<RotationHandleSet>(
        static_cast<const RotationHandleItem *>(item)->handleSet().toStrongRef());
}

ResizeHandleSet::~ResizeHandleSet()
{
    const bool alive = !m_layer.isNull();
    for (ResizeHandleItem *handle : handles)
        removeFromScene(handle, alive);
}

// Translates the member order into numbers that run row by row around the frame with the center
// left out: 0 1 2 on top, 3 and 4 at the sides, 5 6 7 below. The bottom-left handle is member 2
// and gives 5. An item that is not in the set gives 4, the same number as the right handle.
int ResizeHandleSet::resizeHandleIndex(const QGraphicsItem *handle) const
{
    // Member order: top-left, top-right, bottom-left, bottom-right, top, left, right, bottom.
    static constexpr int indices[] = {0, 2, 5, 7, 1, 3, 4, 6};
    for (int i = 0; i < 8; ++i) {
        if (handles[i] == handle)
            return indices[i];
    }
    return 4;
}

RotationHandleSet::~RotationHandleSet()
{
    const bool alive = !m_layer.isNull();
    for (RotationHandleItem *handle : zones)
        removeFromScene(handle, alive);
}

SelectionOverlay::SelectionOverlay(GuideLayer *layer)
    : m_layer(layer)
{}

// clear() goes first because it drops the references in m_outlines; the outlines themselves belong
// to m_pool and are deleted from there, shown or spare, once each.
SelectionOverlay::~SelectionOverlay()
{
    clear();
    const bool alive = !m_layer.isNull();
    for (QGraphicsPolygonItem *outline : std::as_const(m_pool))
        removeFromScene(outline, alive);
}

// Outlines are hidden and kept for the next selection: taking an item out
// of a scene without an index walks all of its items, which a marquee over
// thousands of items would do for every outline at every pointer move.
void SelectionOverlay::clear()
{
    const bool alive = !m_layer.isNull();
    if (alive) {
        for (QGraphicsPolygonItem *outline : std::as_const(m_outlines))
            outline->hide();
    }
    // This empties just the map from layer item to outline. The outlines stay in m_pool, whereas
    // frame and label are deleted and made anew by setItems.
    m_outlines.clear();
    removeFromScene(m_boundsItem, alive);
    removeFromScene(m_labelItem, alive);
    m_boundsItem = nullptr;
    m_labelItem = nullptr;
    m_labelOwner = nullptr;
}

// Takes outlines from the pool in order and adds new ones when it runs out. After five items and
// then two, the first two outlines are used again and three stay hidden. Items with an invalid
// node and repeated items get no outline.
void SelectionOverlay::setItems(const QList<LayerItem *> &items)
{
    clear();
    if (!m_layer)
        return;
    QRectF bounds;
    qsizetype used = 0;
    for (LayerItem *item : items) {
        if (!item->nodeId().isValid() || m_outlines.contains(item))
            continue;
        if (used == m_pool.size()) {
            auto created = new QGraphicsPolygonItem(m_layer);
            created->setFlag(QGraphicsItem::ItemIsSelectable, false);
            created->setAcceptedMouseButtons(Qt::NoButton);
            created->setZValue(1);
            m_pool.append(created);
        }
        QGraphicsPolygonItem *outline = m_pool.at(used++);
        outline->setPolygon(outlineOf(item, m_layer));
        outline->show();
        outline->setPen(cosmeticPen(itemColor(item)));
        outline->setBrush(Qt::NoBrush);
        m_outlines.insert(item, outline);
        // The outlines are already in the layer's coordinates, so their boxes can be united
        // directly into the frame.
        bounds |= outline->polygon().boundingRect();
    }
    const QColor color = selectionColor(items);
    m_boundsItem = new QGraphicsRectItem(bounds, m_layer);
    m_boundsItem->setFlag(QGraphicsItem::ItemIsSelectable, false);
    m_boundsItem->setAcceptedMouseButtons(Qt::NoButton);
    m_boundsItem->setPen(cosmeticPen(color, Qt::DashLine));
    if (items.size() == 1 && items.first()->isContainer()) {
        m_labelItem = new QGraphicsPolygonItem(m_layer);
        // The text is a child of the label, so it moves, hides and is deleted with it.
        auto text = new QGraphicsTextItem(Utils::shownOnOneLine(items.first()->name()), m_labelItem);
        // Being static, the text color is looked up for the first label and kept for later ones.
        static const QColor textColor = themeColor(Utils::Theme::Token_Text_Default, Qt::white);
        text->setDefaultTextColor(textColor);
        const QRectF textRect = text->boundingRect();
        m_labelItem->setPolygon(QPolygonF(QRectF(0, 0, textRect.width(), 18)));
        // Centers the text in the 18 pixel strip. A text 24 high gets y = -3 and sticks out on
        // both sides, which is why placeLabel repaints the children's rectangle too.
        text->setPos(0, int((18 - textRect.height()) / 2));
        m_labelItem->setFlag(QGraphicsItem::ItemIsSelectable, false);
        // The label keeps its pixel size at any zoom, so its height in layer units changes with
        // the zoom and placeLabel has to work it out.
        m_labelItem->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
        m_labelItem->setAcceptedMouseButtons(Qt::NoButton);
        QPen pen(color);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::BevelJoin);
        m_labelItem->setPen(pen);
        m_labelItem->setBrush(color);
        m_labelOwner = items.first();
        placeLabel(m_labelOwner);
        m_labelItem->update();
    }
}

// Puts the label right above the top left corner of the item's bounding box. It is 18 pixels high
// on screen, which is 18 / zoom units: 36 at zoom 0.5, 9 at zoom 2, and 4 at zoom 4, since 4.5 is
// cut to a whole number. Without a view the zoom counts as 1.
void SelectionOverlay::placeLabel(LayerItem *item)
{
    if (!m_labelItem || !m_layer)
        return;
    const QRectF r = outlineOf(item, m_layer).boundingRect();
    const LayerItem *viewed = item;
    double zoom = 1;
    if (viewed->scene() && !viewed->scene()->views().isEmpty())
        zoom = viewTransform(viewed).m11();
    const int n = zoom != 0 ? int(18 / zoom) : 18;
    // Moved, the label repaints where it stood, as the size label does.
    if (const QPointF at(r.x(), r.y() - n); at != m_labelItem->pos()) {
        repaintWhereShown(*m_labelItem, m_labelItem->boundingRect() | m_labelItem->childrenBoundingRect());
        m_labelItem->setPos(at);
    }
}

// Follows moved or resized items without changing which ones are outlined or their colors. Items
// without an outline are passed over, so a caller may hand in more than the selection.
void SelectionOverlay::refreshGeometry(const QList<LayerItem *> &items)
{
    if (!m_layer)
        return;
    for (LayerItem *item : items) {
        if (QGraphicsPolygonItem *outline = m_outlines.value(item))
            outline->setPolygon(outlineOf(item, m_layer));
    }
    if (m_boundsItem) {
        QRectF bounds;
        // The frame is united from the outlines of the whole selection, not from `items`, as the
        // unchanged ones still help to set its size.
        for (auto it = m_outlines.cbegin(); it != m_outlines.cend(); ++it)
            bounds |= it.value()->polygon().boundingRect();
        m_boundsItem->setRect(bounds);
    }
    // A batch of changes may hold the framed container among others.
    if (m_labelItem && items.contains(m_labelOwner))
        placeLabel(m_labelOwner);
    m_layer->update();
}

void SelectionOverlay::setVisible(bool visible)
{
    // Goes over the outlines in use and not over the pool, or showing would bring back spare
    // outlines of an earlier selection.
    for (QGraphicsPolygonItem *outline : std::as_const(m_outlines))
        outline->setVisible(visible);
    if (m_boundsItem)
        m_boundsItem->setVisible(visible);
    if (m_labelItem)
        m_labelItem->setVisible(visible);
}

namespace {

QRectF unitedOutlines(const ToolItems &items, const QGraphicsItem *layer)
{
    QRectF united;
    for (LayerItem *item : layerItemsOf(items))
        united |= outlineOf(item, layer).boundingRect();
    return united;
}

// The frame of the single item turns with it; that of several items is their
// united outlines' bounding box.
FramePoints framePoints(const LayerItem *single, const ToolItems &items, const QGraphicsItem *layer)
{
    if (single) {
        const QSizeF size = single->size();
        const double w = size.width();
        const double h = size.height();
        // The order is shared with the handle sets: four corners first, then the middles of top,
        // left, right and bottom. Each point is mapped through the item's transform, so the
        // handles follow its rotation.
        const QPointF local[] = {{0, 0}, {w, 0}, {0, h}, {w, h}, {w / 2, 0}, {0, h / 2}, {w, h / 2}, {w / 2, h}};
        const QTransform toScene = single->itemToSceneTransform();
        FramePoints points;
        for (int i = 0; i < 8; ++i)
            points[i] = layer->mapFromScene(toScene.map(local[i]));
        return points;
    }
    const QRectF r = unitedOutlines(items, layer);
    return {r.topLeft(),
            r.topRight(),
            r.bottomLeft(),
            r.bottomRight(),
            QPointF(r.center().x(), r.top()),
            QPointF(r.left(), r.center().y()),
            QPointF(r.right(), r.center().y()),
            QPointF(r.center().x(), r.bottom())};
}

} // namespace

// Needs m_layer to be set. `self` is passed on weakly, so the handles can find their set without
// keeping it alive.
void ResizeHandleSet::createItems(const QWeakPointer<ResizeHandleSetItems> &self)
{
    // Corners lie above the edge handles, and the bottom right one on top, so on an item too small
    // to part the handles the bottom right corner is the one that gets the pointer.
    static const int zValues[] = {302, 301, 301, 305, 300, 300, 300, 300};
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                             Qt::SizeHorCursor,   Qt::SizeVerCursor};
    for (int i = 0; i < 8; ++i) {
        auto handle = new ResizeHandleItem(m_layer, self);
        handle->setZValue(zValues[i]);
        handle->setCursor(shapes[i]);
        handles[i] = handle;
    }
}

void ResizeHandleSet::place(const FramePoints &points, const LayerItem *)
{
    for (int i = 0; i < 8; ++i)
        handles[i]->setPos(points[i]);
}

void RotationHandleSet::createItems(const QWeakPointer<RotationHandleSetItems> &self)
{
    static const int zValues[] = {302, 301, 301, 305};
    for (int i = 0; i < 4; ++i) {
        auto handle = new RotationHandleItem(m_layer, self);
        handle->setZValue(zValues[i]);
        handle->setCursor(rotationCursor());
        zones[i] = handle;
    }
}

// Uses the first four points, the corners. The zones turn with a single item; around several items
// the frame is upright, so their rotation is 0.
void RotationHandleSet::place(const FramePoints &points, const LayerItem *single)
{
    for (int i = 0; i < 4; ++i) {
        zones[i]->setPos(points[i]);
        zones[i]->setRotation(single ? single->instanceRotation() : 0);
    }
}

// Brings the handles in line with m_items. The set is kept while the same single item is framed,
// so a drag just moves the handles. Selections of several items have a null `single` and therefore
// share one set as well. With nothing movable, or the layer gone, the set is dropped.
template<typename HandleSet>
void HandleGroup<HandleSet>::update()
{
    const ToolItems movable = topLevelMovableItems(m_items);
    if (movable.isEmpty() || !m_layer) {
        m_handles.reset();
        return;
    }
    LayerItem *single = movable.size() == 1 ? layerItemCast(movable.first()) : nullptr;
    if (!m_handles || m_handles->m_item != single) {
        m_handles.reset();
        auto set = QSharedPointer<HandleSet>::create();
        // The layer must be set before createItems(), which makes the handles on it.
        set->m_layer = m_layer;
        set->m_item = single;
        set->createItems(set.toWeakRef());
        m_handles = set;
    }
    m_handles->place(framePoints(single, movable, m_layer), single);
}

template<typename HandleSet>
void HandleGroup<HandleSet>::setVisible(bool visible)
{
    if (m_handles) {
        for (QGraphicsItem *handle : m_handles->items())
            handle->setVisible(visible);
    }
}

// The template's members are defined in this source file, so each handle set type needs an
// instantiation here for other sources to link against.
template class HandleGroup<ResizeHandleSet>;
template class HandleGroup<RotationHandleSet>;

AnchorIndicatorGraphicsItem::AnchorIndicatorGraphicsItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setZValue(-3);
    setAcceptedMouseButtons(Qt::NoButton);
}

void AnchorIndicatorGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    QPen dark(QColor(0, 0, 0, 150), 1);
    dark.setCosmetic(true);
    dark.setDashPattern({3, 2});
    painter->setPen(dark);
    for (int i = 0; i < 3; ++i)
        painter->drawLine(m_connector[i], m_connector[i + 1]);
    QPen light(QColor(255, 255, 255, 150), 1);
    light.setCosmetic(true);
    // Both patterns are 5 long. Dark paints 0 to 3; light, started 2 into its pattern, skips 0 to
    // 3 and paints 3 to 5. The light dashes thus fill the dark gaps, and the line shows on light
    // and dark ground.
    light.setDashPattern({2, 3});
    light.setDashOffset(2);
    painter->setPen(light);
    for (int i = 0; i < 3; ++i)
        painter->drawLine(m_connector[i], m_connector[i + 1]);

    // The disc is 8 pixels across on screen, taken from the first view's scale: 4 units at zoom 2.
    double d = 8;
    if (scene() && !scene()->views().isEmpty())
        d = 8 / scene()->views().constFirst()->transform().m11();
    // The half disc at the mark faces away from the edge (sixteenths of a degree).
    const auto startAngle = [](AnchorEdge edge) {
        // Qt counts angles counterclockwise from three o'clock. Left starts at 1440 / 16 = 90
        // degrees and spans 2880 / 16 = 180, which is the left half; the default, 0, gives the
        // upper half.
        switch (edge) {
        case AnchorEdge::Left:
            return 1440;
        case AnchorEdge::Right:
            return 4320;
        case AnchorEdge::Bottom:
            return 2880;
        default:
            return 0;
        }
    };
    auto mark = [&](const QColor &color, const QLineF &line, QPointF at, AnchorEdge edge) {
        QPen pen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawLine(line);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(color);
        painter->drawChord(QRectF(at.x() - d / 2, at.y() - d / 2, d, d), startAngle(edge), 2880);
        painter->setRenderHint(QPainter::Antialiasing, false);
    };
    mark(Qt::green, m_sourceMark, m_connector[0], m_sourceEdge);
    mark(Qt::blue, m_targetMark, m_connector[3], m_targetEdge);
    painter->restore();
}

BindingIndicatorGraphicsItem::BindingIndicatorGraphicsItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

// Expects a line that runs rightwards or downwards, as BindingIndicatorGroup::place makes them.
// The 3 extra units keep a vertical or horizontal line from having an empty rectangle: (10, 20) to
// (10, 50) gives 3 by 33.
QRectF BindingIndicatorGraphicsItem::boundingRect() const
{
    return QRectF(m_line.p1(), QSizeF(m_line.x2() - m_line.x1() + 3, m_line.y2() - m_line.y1() + 3));
}

void BindingIndicatorGraphicsItem::setLine(const QLineF &line)
{
    // Must come before m_line changes, because boundingRect() is computed from it and the scene
    // has to note the old area first.
    prepareGeometryChange();
    m_line = line;
    update();
}

void BindingIndicatorGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    QPen pen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawLine(m_line);
    painter->restore();
}

namespace {

AnchorEdge edgeOfLine(int line)
{
    switch (line) {
    case LayerItem::LeftAnchor:
        return AnchorEdge::Left;
    case LayerItem::RightAnchor:
        return AnchorEdge::Right;
    case LayerItem::TopAnchor:
        return AnchorEdge::Top;
    case LayerItem::BottomAnchor:
        return AnchorEdge::Bottom;
    default:
        return AnchorEdge::None;
    }
}

// Computed in the item's own coordinates and mapped last, so it stays on the edge of a rotated
// item. AnchorEdge::None gives the top left corner.
QPointF edgeMidpoint(const LayerItem *item, AnchorEdge edge)
{
    const QRectF r = item->boundingRect();
    QPointF point = r.topLeft();
    switch (edge) {
    case AnchorEdge::Left:
        point = {r.x(), r.y() + r.height() / 2};
        break;
    case AnchorEdge::Right:
        point = {r.right(), r.y() + r.height() / 2};
        break;
    case AnchorEdge::Top:
        point = {r.x() + r.width() / 2, r.y()};
        break;
    case AnchorEdge::Bottom:
        point = {r.x() + r.width() / 2, r.bottom()};
        break;
    default:
        break;
    }
    return item->itemToSceneTransform().map(point);
}

QLineF edgeLine(const LayerItem *item, AnchorEdge edge)
{
    const QRectF r = item->boundingRect();
    QLineF line;
    switch (edge) {
    case AnchorEdge::Left:
        line = QLineF(r.topLeft(), r.bottomLeft());
        break;
    case AnchorEdge::Right:
        line = QLineF(r.topRight(), r.bottomRight());
        break;
    case AnchorEdge::Top:
        line = QLineF(r.topLeft(), r.topRight());
        break;
    case AnchorEdge::Bottom:
        line = QLineF(r.bottomLeft(), r.bottomRight());
        break;
    default:
        break;
    }
    return item->itemToSceneTransform().map(line);
}

// Leaves `from` at a right angle to its edge and goes half the way. From (0, 10) on a right edge
// to (100, 50) on a left edge the two elbows are (50, 10) and (50, 50), a step with an upright
// middle. Without an edge the elbow falls on `from` and its leg has no length.
QPointF elbowPoint(QPointF from, AnchorEdge edge, QPointF to)
{
    if (edge == AnchorEdge::Left || edge == AnchorEdge::Right)
        return {(from.x() + to.x()) / 2, from.y()};
    if (edge == AnchorEdge::Top || edge == AnchorEdge::Bottom)
        return {from.x(), (from.y() + to.y()) / 2};
    return from;
}

} // namespace

// Anchors are shown for a selection of exactly one item that is a layer; otherwise m_item stays
// null and refresh() does nothing.
void AnchorIndicatorGroup::setItems(const ToolItems &items)
{
    clear();
    const QList<LayerItem *> layerItems = layerItemsOf(items);
    m_item = items.size() == 1 && layerItems.size() == 1 ? layerItems.first() : nullptr;
    if (m_item)
        build();
}

void AnchorIndicatorGroup::clear()
{
    // The QPointers turn null when their indicator is deleted, so build() can fill the slots
    // again.
    for (QPointer<AnchorIndicatorGraphicsItem> &indicator : m_indicators)
        delete indicator.data();
}

void AnchorIndicatorGroup::build()
{
    const int lines[] = {LayerItem::TopAnchor, LayerItem::BottomAnchor, LayerItem::LeftAnchor, LayerItem::RightAnchor};
    for (int i = 0; i < 4; ++i)
        updateIndicator(m_indicators[i], lines[i]);
}

void AnchorIndicatorGroup::refresh(const ToolItems &items)
{
    if (m_item && items.contains(m_item))
        build();
}

// Brings one slot in line with its anchor line: deletes the indicator when the line is not
// anchored, otherwise makes it if needed and recomputes its path. The points are scene coordinates
// used directly, which relies on the layer sharing the scene's coordinates.
void AnchorIndicatorGroup::updateIndicator(QPointer<AnchorIndicatorGraphicsItem> &slot, int line)
{
    const LayerItem::Anchor &anchor = m_item->anchors()[line];
    if (!anchor.anchored) {
        delete slot.data();
        return;
    }
    if (!slot)
        slot = new AnchorIndicatorGraphicsItem(m_layer);
    LayerScene *scene = m_item->canvasScene();
    const LayerItem *target = scene && anchor.target ? scene->itemForNodeId(anchor.target->objectId) : nullptr;
    if (!target)
        return;
    const AnchorEdge sourceEdge = edgeOfLine(line);
    const AnchorEdge targetEdge = edgeOfLine(anchorLineOfProperty(anchor.target->propertyId));
    slot->m_sourceEdge = sourceEdge;
    slot->m_targetEdge = targetEdge;
    const QPointF start = edgeMidpoint(m_item, sourceEdge);
    QPointF end;
    // For an anchor to the parent the end lies straight across from the item, not at the middle of
    // the parent's edge. An item from x 40 to 80 with its top at 30, in a parent with its top at
    // 0, gets a line from (60, 30) to (60, 0).
    if (target == m_item->parentLayerItem()) {
        const QRectF s = m_item->itemToSceneTransform().mapRect(m_item->boundingRect());
        const QRectF q = target->itemToSceneTransform().mapRect(target->boundingRect());
        switch (sourceEdge) {
        case AnchorEdge::Top:
            end = {s.center().x(), q.top()};
            break;
        case AnchorEdge::Bottom:
            end = {s.center().x(), q.bottom()};
            break;
        case AnchorEdge::Left:
            end = {q.left(), s.center().y()};
            break;
        case AnchorEdge::Right:
            end = {q.right(), s.center().y()};
            break;
        default:
            break;
        }
    } else {
        end = edgeMidpoint(target, targetEdge);
    }
    // Announced before the new bounding rectangle is set, since the scene still needs the old one
    // to clear the area.
    slot->announceGeometryChange();
    slot->m_connector = {start, elbowPoint(start, sourceEdge, end), elbowPoint(end, targetEdge, start), end};
    slot->m_sourceMark = edgeLine(m_item, sourceEdge);
    slot->m_targetMark = edgeLine(target, targetEdge);
    QPolygonF points;
    for (const QPointF &point : slot->m_connector)
        points << point;
    points << slot->m_sourceMark.p1() << slot->m_sourceMark.p2() << slot->m_targetMark.p1() << slot->m_targetMark.p2();
    // The margin leaves room for the pens and half discs, which reach beyond the points
    // themselves.
    slot->m_boundingRect = points.boundingRect().adjusted(-10, -10, 10, 10);
    slot->update();
}

void AnchorIndicatorGroup::show()
{
    for (auto &indicator : m_indicators) {
        if (indicator)
            indicator->show();
    }
}

void AnchorIndicatorGroup::hide()
{
    for (auto &indicator : m_indicators) {
        if (indicator)
            indicator->hide();
    }
}

namespace {

// The numbers 0 to 3 stand for x, y, width and height, and index m_indicators and the lines in
// place() alike.
bool boundFlag(const LayerItem *item, int which)
{
    switch (which) {
    case 0:
        return item->xBound();
    case 1:
        return item->yBound();
    case 2:
        return item->widthBound();
    default:
        return item->heightBound();
    }
}

} // namespace

void BindingIndicatorGroup::setItems(const ToolItems &items)
{
    clear();
    m_item = items.size() == 1 ? layerItemCast(items.first()) : nullptr;
    if (!m_item || !m_item->nodeId().isValid())
        return;
    for (int which = 0; which < 4; ++which) {
        if (boundFlag(m_item, which)) {
            m_indicators[which] = new BindingIndicatorGraphicsItem(m_layer);
            place(which);
        }
    }
}

// Bindings can come and go while the item stays selected, so indicators are made and deleted here
// as well, not just moved.
void BindingIndicatorGroup::refresh(const ToolItems &items)
{
    if (!m_item || !items.contains(m_item) || !m_item->nodeId().isValid())
        return;
    for (int which = 0; which < 4; ++which) {
        if (boundFlag(m_item, which)) {
            if (!m_indicators[which])
                m_indicators[which] = new BindingIndicatorGraphicsItem(m_layer);
            place(which);
        } else {
            delete m_indicators[which].data();
        }
    }
}

// A bound x marks the left side, y the top, width the right and height the bottom. The sides are
// those of the item's bounding box in the scene, so they stay upright for a rotated item.
void BindingIndicatorGroup::place(int which)
{
    const QRectF s = m_item->itemToSceneTransform().mapRect(m_item->boundingRect());
    const double x = s.x();
    const double y = s.y();
    const double w = s.width();
    const double h = s.height();
    const QLineF lines[] = {{x + 1, y + 1, x + 1, y + h},
                            {x + 1, y + 1, x + w, y + 1},
                            {x + w, y + 1, x + w, y + h},
                            {x + 1, y + h, x + w, y + h}};
    m_indicators[which]->setLine(lines[which]);
}

void BindingIndicatorGroup::clear()
{
    for (auto &indicator : m_indicators)
        delete indicator.data();
}

void BindingIndicatorGroup::show()
{
    for (auto &indicator : m_indicators) {
        if (indicator)
            indicator->show();
    }
}

void BindingIndicatorGroup::hide()
{
    for (auto &indicator : m_indicators) {
        if (indicator)
            indicator->hide();
    }
}

SelectionSizeLabel::~SelectionSizeLabel()
{
    reset();
}

// With the layer gone the label went with it, so then the pointer is just dropped.
void SelectionSizeLabel::reset()
{
    if (m_layer)
        delete m_label;
    m_label = nullptr;
    m_items.clear();
}

// Containers and items without a valid node are left out of the measure, and if none remain the
// label is hidden but kept for later use.
void SelectionSizeLabel::refresh()
{
    QList<LayerItem *> kept;
    for (LayerItem *item : layerItemsOf(m_items)) {
        if (item->nodeId().isValid() && !item->isContainer())
            kept.append(item);
    }
    if (kept.isEmpty() || !m_layer) {
        if (m_label)
            m_label->hide();
        return;
    }
    QString text;
    QRectF anchor;
    // A single item shows its own size, several show the box around them in the scene. An item of
    // 100 by 50 turned by 90 degrees reads 100 by 50 alone, but adds a box of 50 by 100 to a
    // group.
    if (kept.size() == 1) {
        const LayerItem *item = kept.first();
        const QSizeF size = item->size();
        text = sizeLabelText(size.width(), size.height());
        anchor = m_layer->mapFromScene(item->itemToSceneTransform().map(QRectF(QPointF(0, 0), size))).boundingRect();
    } else {
        QRectF united;
        for (const LayerItem *item : kept) {
            const QPolygonF scenePolygon = item->itemToSceneTransform().map(QRectF(QPointF(0, 0), item->size()));
            united |= scenePolygon.boundingRect();
            // The text is measured in scene units, while the label is placed in the layer's, so
            // two rectangles are united side by side.
            anchor |= m_layer->mapFromScene(scenePolygon).boundingRect();
        }
        text = sizeLabelText(united.width(), united.height());
    }
    if (!m_label)
        m_label = new GuideLabelItem(m_layer);
    m_label->setColor(selectionColor(kept));
    m_label->update();
    m_label->setText(text);
    m_label->setPlacement(1);
    m_label->updateGeometry();
    m_label->setPos(anchor.left() + anchor.width() / 2, anchor.bottom());
    m_label->show();
}

} // namespace InfinityCanvas
