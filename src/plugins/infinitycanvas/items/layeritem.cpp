#include "items/layeritem.h"

#include "items/layerscene.h"
#include "items/repaint.h"

#include <utils/softassert.h>
#include <utils/stringutils.h>
#include <utils/theme/theme.h>

#include <QGraphicsView>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QTextOption>

#include <algorithm>

namespace InfinityCanvas {

LayerItem::LayerItem(DesignerCore::NodeId nodeId, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_nodeId(Ids::isObjectRange(nodeId.internalId()) ? nodeId : DesignerCore::NodeId{})
{
    m_geometry.size = QSizeF(-1, -1);
    setCacheMode(NoCache);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlags(ItemIsMovable | ItemNegativeZStacksBehindParent);
}

LayerItem::~LayerItem()
{
    if (LayerScene *scene = canvasScene())
        scene->forgetItem(m_nodeId, this);
}

QRectF LayerItem::boundingRect() const
{
    return m_bounds;
}

QPainterPath LayerItem::shape() const
{
    const QRectF rect = boundingRect();
    QPainterPath path;
    path.addRect(rect.x(), rect.y(), rect.width() + 1, rect.height() + 1);
    return path;
}

bool LayerItem::contains(const QPointF &point) const
{
    const QRectF rect = boundingRect();
    return QRectF(rect.x(), rect.y(), rect.width() + 1, rect.height() + 1).contains(point);
}

void LayerItem::reapplyGeometry()
{
    applyGeometry(QmlPuppetCommunication::Information(m_geometry));
}

QPointF LayerItem::position() const
{
    return m_geometry.position;
}

QTransform LayerItem::itemToSceneTransform() const
{
    QTransform result;
    for (const LayerItem *item = this; item; item = item->parentLayerItem())
        result = result * item->m_geometry.parentTransform * item->m_geometry.transformToParentInstance;
    return result;
}

QTransform LayerItem::contentToSceneTransform() const
{
    return m_geometry.contentItemTransform * itemToSceneTransform();
}

bool LayerItem::claimsPoint(QPointF) const
{
    return false;
}

bool LayerItem::isMovable() const
{
    // A node laid out by its parent cannot be placed by hand.
    return m_geometry.isMovable && !m_geometry.isInLayoutable && !lockedInTree();
}

AnchorMargins LayerItem::anchorMargins() const
{
    AnchorMargins margins;
    for (int line = 0; line < 6; ++line) {
        if (m_anchors[line].anchored)
            margins.push_back({anchorMarginProperty(line), m_anchors[line].margin});
    }
    return margins;
}

QList<LayerItem *> LayerItem::childLayerItems() const
{
    QList<LayerItem *> children;
    for (QGraphicsItem *child : childItems()) {
        if (LayerItem *layerItem = layerItemCast(child))
            children.append(layerItem);
    }
    return children;
}

namespace {

SnapIndex::Entry snapEntry(const LayerItem *item, const LayerItem *relativeTo)
{
    QTransform transform = item->itemToSceneTransform();
    if (relativeTo)
        transform = transform * relativeTo->itemToSceneTransform().inverted();
    return {item->nodeId(), transform.mapRect(item->boundingRect())};
}

} // namespace

LayerItem::Snapping &LayerItem::snapping() const
{
    if (!m_snapping)
        m_snapping = std::make_unique<Snapping>();
    return *m_snapping;
}

void LayerItem::rebuildSnapIndex(const QList<LayerItem *> &moved, const LayerItem *relativeTo)
{
    Snapping &snap = snapping();
    if (!m_nodeId.isValid()) {
        snap.index.clear();
        snap.followsChanges = false;
        return;
    }
    const QRectF content = contentRect();
    const QRectF bounds = boundingRect();
    std::array<double, 4> paddings;
    if (content.width() > 0 && content.height() > 0) {
        paddings = {content.y() - bounds.y(), bounds.bottom() - content.bottom(), content.x() - bounds.x(),
                    bounds.right() - content.right()};
    } else {
        const LayerScene *canvas = canvasScene();
        const double padding = canvas ? canvas->containerPadding() : 8;
        paddings = {padding, padding, padding, padding};
    }
    std::vector<DesignerCore::NodeId> excluded;
    for (const LayerItem *item : moved) {
        if (item)
            excluded.push_back(item->m_nodeId);
    }
    const SnapIndex::Entry container = snapEntry(this, relativeTo);
    const LayerScene *scene = canvasScene();
    // Relative to this item a child's entry changes only with the child: only
    // the children the scene's log names since the last fill are put back.
    if (scene && relativeTo == this && snap.followsChanges && container.rect == snap.containerRect
        && paddings == snap.paddings) {
        if (scene->followLayerChanges(snap.index, snap.mark, this, excluded,
                                      [this](const LayerItem *child) { return snapEntry(child, this); }))
            return;
    }
    snap.index.setPaddings(paddings[0], paddings[1], paddings[2], paddings[3]);
    std::vector<SnapIndex::Entry> others;
    for (const LayerItem *child : childLayerItems()) {
        if (child->m_nodeId.isValid())
            others.push_back(snapEntry(child, relativeTo));
    }
    snap.index.rebuild(container, others, excluded);
    snap.followsChanges = scene && relativeTo == this;
    if (scene)
        snap.mark = scene->layerChanges().mark();
    snap.containerRect = container.rect;
    snap.paddings = paddings;
}

bool LayerItem::setGeometry(const QmlPuppetCommunication::Information &geometry)
{
    // The information process reports a layer again after each change of
    // it, mostly as it was: a repaint for that would draw the old image a
    // frame before the new one comes, and hold the new one back.
    if (m_reported && geometry == m_geometry)
        return false;
    m_reported = true;
    applyGeometry(geometry);
    return true;
}

void LayerItem::setModelGeometry(const QmlPuppetCommunication::Information &geometry)
{
    if (!m_reported)
        applyGeometry(geometry);
}

void LayerItem::applyGeometry(const QmlPuppetCommunication::Information &geometry)
{
    const QRectF drawnIn = m_imageBounds.value_or(m_geometry.boundingRect);
    // The same bounds leave the parents' children bounds in place: otherwise
    // the next paint unites the bounds of every layer of the page again, for
    // the layer that holds them.
    if (geometry.boundingRect != m_geometry.boundingRect)
        prepareGeometryChange();
    const QTransform placed = geometry.parentTransform * geometry.transformToParentInstance;
    // Moved or resized, the layer's old place is repainted too, and moved,
    // so are those of its own layers: Qt left them showing there after a redo
    // moved it back, and after a frame grew about its middle with a layer off
    // its edge. A layer not placed yet has none.
    const bool moved = placed != transform();
    if (!m_bounds.isEmpty() && (moved || geometry.boundingRect != m_geometry.boundingRect))
        repaintWhereShown(*this, m_bounds | m_imageBounds.value_or(m_bounds) | (moved ? childrenBoundingRect() : QRectF()));
    m_geometry = geometry;
    m_bounds = geometry.boundingRect;
    QGraphicsItem::setTransform(placed);
    if (!m_imageInCache)
        placeImage(drawnIn);
    update();
    if (LayerScene *scene = canvasScene())
        scene->noteLayerGeometryChanged(this);
}

QVariant LayerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Taken to a parent placed elsewhere, the item and its own layers are
    // repainted where they stood: Qt left their pictures there after a layer
    // was moved into a frame. Restacking takes an item off its parent and
    // back, which moves nothing.
    if (change == ItemParentChange && !m_bounds.isEmpty()) {
        const auto placeOf = [](const QGraphicsItem *parent) {
            return parent ? parent->sceneTransform() : QTransform();
        };
        if (placeOf(parentItem()) != placeOf(value.value<QGraphicsItem *>()))
            repaintWhereShown(*this, boundingRect() | childrenBoundingRect());
    }
    // A new parent may make the item top-level or take it from there.
    if (change == ItemParentHasChanged || change == ItemSceneChange || change == ItemSceneHasChanged) {
        if (LayerScene *scene = canvasScene())
            scene->noteLayerPlaceChanged(m_nodeId);
    }
    return QGraphicsItem::itemChange(change, value);
}

namespace {

// Whether the image has the pixels a render process draws for the bounds at
// the image's scale.
bool renderedFor(const QImage &image, const QRectF &bounds)
{
    const double scale = image.devicePixelRatio();
    return image.size()
           == QSize(std::max(1, int(scale * bounds.width())), std::max(1, int(scale * bounds.height())));
}

} // namespace

// The image goes where its size fits: the item's bounds, or the ones it was
// drawn in before. With neither, as when the cache holds the bounds of a
// later report than its image, it keeps its own size at their corner:
// scaled, it would show a softened picture until the fresh one comes.
void LayerItem::placeImage(std::optional<QRectF> keptBounds) const
{
    const std::optional<QRectF> before = m_imageBounds;
    if (m_image.isNull() || renderedFor(m_image, m_geometry.boundingRect))
        m_imageBounds.reset();
    else if (keptBounds && renderedFor(m_image, *keptBounds))
        m_imageBounds = keptBounds;
    else
        m_imageBounds = QRectF(keptBounds.value_or(m_geometry.boundingRect).topLeft(), m_image.deviceIndependentSize());
    // Drawn outside the bounds, the image's old place is repainted too.
    if (before && before != m_imageBounds) {
        if (QGraphicsScene *itemScene = scene())
            itemScene->update(sceneTransform().mapRect(*before));
    }
}

void LayerItem::setImage(const QImage &image)
{
    // Where the image before it was drawn, or was to be.
    const QRectF drawnIn = m_imageBounds.value_or(m_geometry.boundingRect);
    m_imageInCache = false;
    m_image = image;
    placeImage(drawnIn);
    // A view draws the new image when it comes to show the item. Only the
    // picture changed, so its place is repainted without marking the item
    // dirty: a dirty item has the scene walk every layer of the page before
    // the paint, some milliseconds at 50,000 layers for each image.
    if (isShownInAView())
        scene()->update(sceneTransform().mapRect(m_bounds | m_imageBounds.value_or(m_bounds)));
}

bool LayerItem::isShownInAView() const
{
    const QGraphicsScene *itemScene = scene();
    if (!itemScene)
        return false;
    const QRectF area = sceneBoundingRect();
    const QList<QGraphicsView *> views = itemScene->views();
    return std::ranges::any_of(views, [&](const QGraphicsView *view) {
        return view->isVisible() && view->mapToScene(view->viewport()->rect()).boundingRect().intersects(area);
    });
}

void LayerItem::setImageInCache()
{
    m_imageInCache = true;
    m_image = QImage();
    // The cached image was drawn for the bounds the cache gave with it.
    m_imageBounds = m_geometry.boundingRect;
    update();
}

const QImage &LayerItem::image() const
{
    if (m_imageInCache) {
        m_imageInCache = false;
        if (const LayerScene *scene = canvasScene())
            m_image = scene->cachedImage(m_nodeId);
        placeImage(m_imageBounds);
    }
    return m_image;
}

void LayerItem::setName(const QString &name)
{
    m_name = name;
    update();
}

void LayerItem::setKind(int kind)
{
    m_isContainer = kind >= 1 && kind <= 3;
    m_isComponent = kind == 3;
    update();
}

void LayerItem::setVisibleInModel(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    update();
}

void LayerItem::setHiddenOnPage(bool hidden)
{
    if (m_hiddenOnPage == hidden)
        return;
    m_hiddenOnPage = hidden;
    // The children's drawing depends on it too.
    if (QGraphicsScene *itemScene = scene())
        itemScene->update(sceneBoundingRect() | mapRectToScene(childrenBoundingRect()));
    update();
}

namespace {

double toDouble(const QmlPuppetCommunication::PropertyValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const long *integer = std::get_if<long>(&value))
        return double(*integer);
    return 0;
}

bool toBool(const QmlPuppetCommunication::PropertyValue &value)
{
    const bool *flag = std::get_if<bool>(&value);
    return flag && *flag;
}

std::optional<int> anchorMarginLine(std::string_view name)
{
    constexpr std::string_view margins[] = {"anchors.topMargin", "anchors.bottomMargin", "anchors.leftMargin",
                                            "anchors.rightMargin", "anchors.horizontalCenterOffset",
                                            "anchors.verticalCenterOffset"};
    for (int line = 0; line < 6; ++line) {
        if (margins[line] == name)
            return line;
    }
    return std::nullopt;
}

} // namespace

void LayerItem::setModelProperty(std::string_view name, const QmlPuppetCommunication::PropertyValue &value)
{
    const auto *binding = std::get_if<QmlPuppetCommunication::Int64Record>(&value);
    const bool bound = binding != nullptr;
    if (name == "x") {
        m_xBound = bound;
    } else if (name == "y") {
        m_yBound = bound;
    } else if (name == "width") {
        m_widthBound = bound;
    } else if (name == "height") {
        m_heightBound = bound;
    } else {
        constexpr std::string_view lines[] = {"anchors.top", "anchors.bottom", "anchors.left", "anchors.right",
                                              "anchors.horizontalCenter", "anchors.verticalCenter"};
        for (int line = 0; line < 6; ++line) {
            if (lines[line] != name)
                continue;
            Anchor &anchor = m_anchors[line];
            anchor.anchored = bound;
            if (bound) {
                const auto reference = DesignerCore::PropertyId::create(binding->value);
                anchor.target = AnchorTarget{reference.nodeId(), reference.declarationId().internalId()};
            } else {
                anchor.target.reset();
            }
        }
    }
}

void LayerItem::setInstanceProperty(std::string_view name, const QmlPuppetCommunication::PropertyValue &value)
{
    if (name == "visible") {
        setVisibleInModel(toBool(value));
    } else if (name == "opacity") {
        setOpacity(toDouble(value));
    } else if (name == "z") {
        setZValue(toDouble(value));
    } else if (name == "rotation") {
        m_rotation = toDouble(value);
    } else if (name == "scale") {
        m_scale = toDouble(value);
    } else if (name == "transformOrigin") {
        // TopLeft ... BottomRight are the enumerators 296 to 304.
        const auto *enumerator = std::get_if<Ids::EnumeratorId>(&value);
        const int position = enumerator ? enumerator->internalId() - 296 : 4;
        m_transformOrigin = position >= 0 && position <= DesignerCore::lastTransformOriginPosition
                                ? position
                                : DesignerCore::centreTransformOrigin;
    } else if (auto line = anchorMarginLine(name)) {
        m_anchors[*line].margin = toDouble(value);
    } else if (name == "clip") {
        const bool clip = toBool(value);
        setFlag(ItemClipsToShape, clip);
        setFlag(ItemClipsChildrenToShape, clip);
    }
}

LayerItem *LayerItem::parentLayerItem() const
{
    return layerItemCast(parentItem());
}

bool LayerItem::hiddenInTree() const
{
    for (const LayerItem *item = this; item; item = item->parentLayerItem()) {
        if (!item->m_visible || item->m_hiddenOnPage)
            return true;
    }
    return false;
}

bool LayerItem::hiddenOnPageInTree() const
{
    for (const LayerItem *item = this; item; item = item->parentLayerItem()) {
        if (item->m_hiddenOnPage)
            return true;
    }
    return false;
}

bool LayerItem::lockedInTree() const
{
    for (const LayerItem *item = this; item; item = item->parentLayerItem()) {
        if (item->m_locked)
            return true;
    }
    return false;
}

bool LayerItem::inComponent() const
{
    for (const LayerItem *item = this; item; item = item->parentLayerItem()) {
        if (item->m_isComponent)
            return true;
    }
    return false;
}

LayerScene *LayerItem::canvasScene() const
{
    return qobject_cast<LayerScene *>(scene());
}

QTransform viewTransform(const LayerItem *item)
{
    QGraphicsScene *scene = item ? item->scene() : nullptr;
    if (!scene) {
        Utils::reportSoftAssert("\"scene()\" in src/plugins/infinitycanvas/items/layeritem:74");
        return {};
    }
    if (scene->views().isEmpty()) {
        Utils::reportSoftAssert("\"!scene()->views().isEmpty()\" in src/plugins/infinitycanvas/items/layeritem:75");
        return {};
    }
    return scene->views().constFirst()->viewportTransform();
}

ToolItems topLevelMovableItems(const ToolItems &items)
{
    ToolItems movable;
    for (QGraphicsItem *item : items) {
        if (LayerItem *layerItem = layerItemCast(item); layerItem && layerItem->isMovable())
            movable.append(item);
    }
    // Walking each item's parents against a set keeps a large selection
    // (thousands of pasted layers) linear in the items and their depth.
    const QSet<QGraphicsItem *> movableSet(movable.begin(), movable.end());
    ToolItems topLevel;
    for (QGraphicsItem *item : std::as_const(movable)) {
        bool nested = false;
        for (QGraphicsItem *parent = item->parentItem(); parent && !nested; parent = parent->parentItem())
            nested = movableSet.contains(parent);
        if (!nested)
            topLevel.append(item);
    }
    return topLevel;
}

void LayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!painter->isActive() || !m_nodeId.isValid())
        return;
    painter->save();
    const QRectF bounds = m_geometry.boundingRect;
    const double w = bounds.width();
    const double h = bounds.height();
    LayerScene *canvas = canvasScene();
    const bool showBounds = canvas && canvas->showBounds();
    const LayerItem *parentLayer = parentLayerItem();

    if (parentLayer && parentLayer->hiddenInTree()) {
        // nothing of a hidden ancestor's subtree
    } else if (!m_visible || m_hiddenOnPage || image().isNull()) {
        if (showBounds && w > 15 && h > 15) {
            painter->save();
            const QRect outer = bounds.toRect();
            QRegion band(outer);
            band -= QRegion(bounds.adjusted(8, 8, -8, -8).toRect());
            painter->setClipRegion(band);
            painter->fillRect(bounds.adjusted(1, 1, -1, -1), QBrush(Qt::black, Qt::BDiagPattern));
            if (h > 60) {
                QFont font;
                font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
                font.setWeight(QFont::Bold);
                font.setPixelSize(12);
                painter->setFont(font);
                painter->translate(bounds.topLeft());
                painter->rotate(90);
                painter->setClipping(false);
                QString name = Utils::shownOnOneLine(m_name);
                const QFontMetricsF metrics(font);
                if (metrics.horizontalAdvance(name) > h - 32 && name.size() > 4)
                    name = metrics.elidedText(name, Qt::ElideRight, h - 32, Qt::TextShowMnemonic);
                painter->setPen(QColor(0x30, 0x30, 0x60));
                QTextOption option(Qt::AlignTop);
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                painter->drawText(QRectF(20, 12 - w, h - 20, w), name, option);
            }
            painter->restore();
        }
    } else {
        const QTransform transform = painter->transform();
        if (m_image.devicePixelRatio() > transform.m11() || m_image.devicePixelRatio() > transform.m22()
            || transform.type() > QTransform::TxScale) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        }
        painter->drawImage(m_imageBounds.value_or(bounds), m_image, QRectF(0, 0, m_image.width(), m_image.height()));
    }

    if (w >= 8 && h >= 8) {
        if (showBounds) {
            QPen pen(QColor(0xAA, 0xAA, 0xAA).darker(150), 1, Qt::DotLine);
            pen.setCosmetic(true);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(bounds.x(), bounds.y(), w - 1, h - 1));
        }
        if (m_hovered) {
            const Utils::Theme *theme = Utils::mavrenTheme();
            const auto role = inComponent() ? Utils::Theme::Token_Canvas_Component : Utils::Theme::Token_Canvas_Selection;
            QPen pen(theme ? theme->color(role) : QColor(Qt::blue), 2);
            pen.setCosmetic(true);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(bounds);
        }
    }
    painter->restore();
}

} // namespace InfinityCanvas
