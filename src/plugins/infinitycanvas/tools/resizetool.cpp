/*
 * Resizes the selected items by dragging a handle or with the arrow keys, writing each change
 * straight to the project model. A press chooses between one item and a group, captures geometry
 * and a snap index, and opens a pending transaction; every move computes the new geometry from
 * that captured state, and the release may add anchors before it commits. Single items are
 * computed in their own coordinates, groups in scene coordinates. The flags m_resizingItem and
 * m_resizingGroup select the path, and toIdle ends either one. Keys go through resizeBy instead
 * and commit when the arrow is released.
 */
#include "tools/resizetool.h"

#include "scene/infinitycanvasscene.h"
#include "widget/infinitycanvaswidget.h"
#include "items/guidelayer.h"
#include "items/layeritem.h"
#include "toolbase/canvastoolcontext.h"
#include "toolbase/snapanchoring.h"

#include <designercore/projectmodel/projectmodel.h>
#include <systemstorage/builtinids.h>

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

using DesignerCore::NodeId;
using DesignerCore::PropertyDeclarationId;
using DesignerCore::PropertyId;

// Records the direct children as they are now, so that scaleChildGeometry can work from fixed
// start values during the whole drag. Children without a valid node id are left out, as there is
// no model node to write to.
std::vector<ChildGeometry> captureChildGeometry(const LayerItem *item)
{
    std::vector<ChildGeometry> children;
    for (const LayerItem *child : item->childLayerItems()) {
        if (!child->nodeId().isValid())
            continue;
        ChildGeometry record;
        record.nodeId = child->nodeId();
        record.x = child->position().x();
        record.y = child->position().y();
        record.width = child->size().width();
        record.height = child->size().height();
        record.xBound = child->xBound();
        record.yBound = child->yBound();
        record.widthBound = child->widthBound();
        record.heightBound = child->heightBound();
        // One anchored line is enough to mark the child, since its anchors then take part in
        // placing it.
        record.anchored = std::ranges::any_of(child->anchors(), [](const LayerItem::Anchor &a) { return a.anchored; });
        children.push_back(record);
    }
    return children;
}

// Writes start value times factor, not current value times factor, so repeated calls in one drag
// don't compound. With sx 1.5 a child at x 10 with width 40 goes to 15 and 60, before rounding.
// Anchored children are skipped whole, while a bound property is skipped alone and the child's
// other ones are still scaled.
void scaleChildGeometry(DesignerCore::ProjectModel *model, const std::vector<ChildGeometry> &children, double sx, double sy)
{
    for (const ChildGeometry &child : children) {
        if (child.anchored)
            continue;
        auto set = [&](int property, double value) {
            model->setProperty(PropertyId(child.nodeId, PropertyDeclarationId{property}), value);
        };
        if (!child.xBound)
            set(Item::x, roundAwayFromZero(sx * child.x));
        if (!child.yBound)
            set(Item::y, roundAwayFromZero(sy * child.y));
        // A negative factor may mirror the position but can't produce a negative size.
        if (!child.widthBound)
            set(Item::width, roundAwayFromZero(std::max(sx * child.width, 0.0)));
        if (!child.heightBound)
            set(Item::height, roundAwayFromZero(std::max(sy * child.height, 0.0)));
    }
}

ResizeTool::ResizeTool(InfinityCanvasScene *scene,
                       InfinityCanvasWidget *widget,
                       DesignerCore::ProjectModel *projectModel,
                       const ToolContextHolder *toolContext)
    : ForwardsImageDrags(scene, widget, projectModel, toolContext)
    , m_overlay(scene->upperGuideLayer())
    , m_resizeHandles(scene->upperGuideLayer())
    , m_anchorIndicators(scene->upperGuideLayer())
    , m_rotationHandles(scene->upperGuideLayer())
    , m_sizeLabel(scene->upperGuideLayer())
    , m_guideLayer(scene->upperGuideLayer())
{}

ResizeTool::~ResizeTool() = default;

void ResizeTool::write(NodeId nodeId, int property, double value)
{
    m_projectModel->setProperty(PropertyId(nodeId, PropertyDeclarationId{property}), value);
}

void ResizeTool::hideDecorations()
{
    m_resizeHandles.hide();
    m_anchorIndicators.hide();
    m_rotationHandles.hide();
}

void ResizeTool::showDecorations()
{
    m_overlay.setVisible(true);
    m_resizeHandles.show();
    m_anchorIndicators.show();
    m_rotationHandles.show();
}

void ResizeTool::hideGuides()
{
    if (m_guideLayer) {
        m_guideLayer->hideGuideLinesFrom(0);
        m_guideLayer->hideMeasurements();
    }
    if (m_scene)
        m_scene->update();
}

void ResizeTool::showGuides(const QList<QLineF> &lines, const QList<Measurement> &measurements, const QTransform &transform)
{
    // Measurements appear only together with guide lines: without lines neither is drawn.
    if (!m_guideLayer || lines.isEmpty())
        return;
    m_guideLayer->showGuideLines(lines, transform);
    m_guideLayer->showMeasurements(measurements, transform, false);
}

// Ends a drag of either kind and drops what it captured. Members not reset here, such as
// m_groupStartRect, m_anyRotated and m_transformOrigin, are set again by the start method of the
// drag that reads them.
void ResizeTool::toIdle()
{
    hideGuides();
    m_handle = HandleBottomRight;
    m_resizingItem = false;
    m_resizingGroup = false;
    m_handleSet.clear();
    m_itemId = NodeId{};
    m_parentId = NodeId{};
    m_itemTransform = m_sceneToContent = m_itemToScene = QTransform();
    m_pressOffset = QPointF();
    m_startSize = QSizeF(-1, -1);
    m_startMargins.clear();
    m_childStates.clear();
    m_itemStates.clear();
    m_itemChildren.clear();
    // The index may be the parent item's own, so the pointer mustn't outlive the drag.
    m_snapper.index = nullptr;
}

void ResizeTool::mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !items.isEmpty() && items.first()->type() == ResizeHandleItem::Type) {
        QSharedPointer<ResizeHandleSet> set = resizeHandleSetOf(items.first());
        if (set) {
            // A set tied to an item means a single resize; one without an item resizes the movable
            // selection as a group.
            if (set->m_item)
                startSingle(items.first(), set, event->scenePos());
            else
                startGroup(items.first(), set);
            // Both start methods can return without starting, so the decorations are hidden only
            // once a flag is set.
            if (m_resizingItem || m_resizingGroup)
                hideDecorations();
        }
    }
    CanvasTool::mousePress(items, event);
}

// Captures what moveSingle needs. m_resizingItem is set last, so a move never meets half-filled
// state.
void ResizeTool::startSingle(QGraphicsItem *handle, const QSharedPointer<ResizeHandleSet> &set, QPointF press)
{
    LayerItem *item = set->m_item;
    if (!item || !m_scene)
        return;
    m_handleSet = set;
    m_handle = set->resizeHandleIndex(handle);
    LayerItem *parent = item->parentLayerItem();
    m_itemId = item->nodeId();
    m_parentId = parent ? parent->nodeId() : NodeId{};
    // A child snaps against the index kept by its parent; a top-level item has no parent and uses
    // the tool's own.
    m_snapper.index = parent ? &parent->snapIndex() : &m_ownSnapIndex;
    if (CanvasToolContext *context = toolContext())
        context->beginPendingTransaction();
    const QTransform a = item->contentToSceneTransform();
    m_itemToScene = item->itemToSceneTransform();
    const double w = item->size().width();
    const double h = item->size().height();
    // Distance from the exact handle point to the press, in scene units. With the handle at
    // (100,50) and a press at (103,51) the offset is (3,1); moveSingle subtracts it so that the
    // edge doesn't jump to the pointer.
    m_pressOffset = press - a.map(handlePoint(m_handle, w, h));
    m_startSize = QSizeF(w, h);
    // Containers get no child records, so moveSingle leaves their children unscaled.
    m_childStates = item->isContainer() ? std::vector<ChildGeometry>{} : captureChildGeometry(item);
    if (parent) {
        parent->rebuildSnapIndex({item}, item);
    } else {
        std::vector<SnapIndex::Entry> others;
        // The other top-level items are mapped through the scene into this item's coordinates at
        // the press, the same frame from which m_itemToScene later maps the guides back.
        const QTransform sceneToItem = m_itemToScene.inverted();
        for (const LayerItem *other : m_scene->topLevelLayerItems()) {
            if (other->nodeId().isValid())
                others.push_back({other->nodeId(),
                                  sceneToItem.mapRect(other->itemToSceneTransform().mapRect(other->boundingRect()))});
        }
        // The list above includes the item itself, so its id is passed as excluded to keep it from
        // snapping to its own edges.
        m_ownSnapIndex.rebuild({}, others, {item->nodeId()});
    }
    m_itemTransform = item->localTransform();
    // Taken once: the item changes during the drag, and a fresh transform would shift the frame in
    // which the pointer is measured.
    m_sceneToContent = a.inverted();
    m_startMargins = item->anchorMargins();
    m_hCentreAnchored = item->anchors()[LayerItem::HorizontalCenterAnchor].anchored;
    m_vCentreAnchored = item->anchors()[LayerItem::VerticalCenterAnchor].anchored;
    m_transformOrigin = item->transformOrigin();
    m_resizingItem = true;
}

void ResizeTool::startGroup(QGraphicsItem *handle, const QSharedPointer<ResizeHandleSet> &set)
{
    m_handle = set->resizeHandleIndex(handle);
    m_itemStates.clear();
    m_itemChildren.clear();
    QList<LayerItem *> items = layerItemsOf(topLevelMovableItems(m_items));
    for (const LayerItem *item : items) {
        // The two vectors are filled in step, since moveGroup pairs them by index.
        m_itemStates.push_back(captureItemState(item));
        m_itemChildren.push_back(captureChildGeometry(item));
    }
    if (m_itemStates.empty())
        return;
    if (CanvasToolContext *context = toolContext())
        context->beginPendingTransaction();
    QRectF box;
    for (const ItemStartState &state : m_itemStates)
        box |= state.sceneRect;
    // Items with different parents leave this index empty, so the group then has no siblings or
    // container to snap to.
    m_groupSnapIndex.clear();
    m_snapper.index = &m_groupSnapIndex;
    LayerItem *parent = items.first()->parentLayerItem();
    const bool sameParent = std::ranges::all_of(items, [&](const LayerItem *item) {
        return item->parentLayerItem() == parent;
    });
    if (sameParent && m_scene) {
        std::vector<NodeId> excluded;
        for (const LayerItem *item : items)
            excluded.push_back(item->nodeId());
        std::vector<SnapIndex::Entry> others;
        const QList<LayerItem *> candidates = parent ? parent->childLayerItems() : m_scene->topLevelLayerItems();
        for (const LayerItem *other : candidates) {
            if (other->nodeId().isValid())
                others.push_back({other->nodeId(), other->itemToSceneTransform().mapRect(other->boundingRect())});
        }
        SnapIndex::Entry container;
        if (parent)
            container = {parent->nodeId(), parent->itemToSceneTransform().mapRect(parent->boundingRect())};
        m_groupSnapIndex.rebuild(container, others, excluded);
    }
    // An item counts as rotated when its x axis runs along neither scene axis. An axis of (0,1), a
    // quarter turn, doesn't count; (0.87,0.5), about 30 degrees, does.
    m_anyRotated = std::ranges::any_of(m_itemStates, [](const ItemStartState &state) {
        return std::abs(state.xAxis.x()) > 0.0001 && std::abs(state.xAxis.y()) > 0.0001;
    });
    m_resizingGroup = true;
    m_groupStartRect = box;
}

void ResizeTool::mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    if (m_resizingItem)
        moveSingle(event->scenePos(), event->modifiers());
    else if (m_resizingGroup)
        moveGroup(event->scenePos(), event->modifiers());
}

// Computes the step from the press state, then writes size, position, margins and children. The
// old guides are hidden first, so an early return leaves none behind.
void ResizeTool::moveSingle(QPointF p, Qt::KeyboardModifiers modifiers)
{
    const SnappingMode mode = snappingMode(widget(), modifiers);
    hideGuides();
    QSharedPointer<ResizeHandleSet> set = m_handleSet.toStrongRef();
    if (!set || !m_scene)
        return;
    ResizeStep step;
    step.handle = m_handle;
    step.startSize = m_startSize;
    // Removes the press offset in the scene, then maps the point into the item's content
    // coordinates of the press.
    step.pointer = m_sceneToContent.map(p - m_pressOffset);
    step.snapper = mode == SnappingMode::NoSnapping ? nullptr : &m_snapper;
    step.shift = modifiers.testFlag(Qt::ShiftModifier);
    step.alt = modifiers.testFlag(Qt::AltModifier);
    step.startMargins = m_startMargins;
    step.hCentreAnchored = m_hCentreAnchored;
    step.vCentreAnchored = m_vCentreAnchored;
    step.itemTransform = m_itemTransform;
    step.transformOrigin = m_transformOrigin;
    const ResizeResult result = resizeSingle(step);
    QList<QLineF> guides;
    QList<Measurement> measurements;
    if (mode != SnappingMode::NoSnapping) {
        guides = alignmentGuides(m_snapper, {result.rect});
        measurements = distanceMeasurements(m_snapper, {result.rect});
    }
    // The item is looked up for every step; one deleted meanwhile is skipped.
    if (!set->m_item || !m_scene->itemForNodeId(m_itemId))
        return;
    write(m_itemId, Item::width, result.rect.width());
    write(m_itemId, Item::height, result.rect.height());
    write(m_itemId, Item::x, result.position.x());
    write(m_itemId, Item::y, result.position.y());
    for (const AnchorMargin &margin : result.margins)
        write(m_itemId, margin.property, margin.value);
    if (!m_childStates.empty()) {
        // A start width or height of zero has no ratio, so the factor 1 is used. Growing from 200
        // to 300 wide gives 1.5.
        const double sx = m_startSize.width() > 0 ? result.rect.width() / m_startSize.width() : 1;
        const double sy = m_startSize.height() > 0 ? result.rect.height() / m_startSize.height() : 1;
        scaleChildGeometry(m_projectModel, m_childStates, sx, sy);
    }
    showGuides(guides, measurements, m_itemToScene);
}

// Resizes the joint box first, then derives each item from its own start state and the change of
// the box.
void ResizeTool::moveGroup(QPointF p, Qt::KeyboardModifiers modifiers)
{
    const SnappingMode mode = snappingMode(widget(), modifiers);
    hideGuides();
    GroupResizeStep step;
    step.handle = m_handle;
    step.startRect = m_groupStartRect;
    step.pointer = p;
    step.snapper = mode == SnappingMode::NoSnapping ? nullptr : &m_snapper;
    step.shift = modifiers.testFlag(Qt::ShiftModifier);
    step.alt = modifiers.testFlag(Qt::AltModifier);
    step.anyRotated = m_anyRotated;
    const GroupResizeResult box = resizeGroupBox(step);
    QList<QLineF> guides;
    QList<Measurement> measurements;
    if (mode != SnappingMode::NoSnapping) {
        guides = alignmentGuides(m_snapper, {box.rect});
        measurements = distanceMeasurements(m_snapper, {box.rect});
    }
    // An item deleted during the drag is passed over but keeps its entry, as removing it would
    // break the pairing with m_itemChildren.
    for (std::size_t i = 0; i < m_itemStates.size(); ++i) {
        const ItemStartState &state = m_itemStates[i];
        if (!m_scene || !m_scene->itemForNodeId(state.nodeId))
            continue;
        const ItemGeometry geometry = groupItemGeometry(state, m_handle, m_groupStartRect, box);
        write(state.nodeId, Item::width, geometry.width);
        write(state.nodeId, Item::height, geometry.height);
        write(state.nodeId, Item::x, geometry.x);
        write(state.nodeId, Item::y, geometry.y);
        scaleChildGeometry(m_projectModel, m_itemChildren[i], geometry.a, geometry.b);
    }
    // The box and its snap entries are already in scene coordinates, so the identity transform is
    // enough.
    showGuides(guides, measurements, QTransform());
}

// Whether anchors are applied depends on the modifiers held at the release, not at the press. They
// are written before the commit, so they belong to the same transaction as the resize.
void ResizeTool::mouseRelease(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    const bool anchoring = snappingMode(widget(), event->modifiers()) == SnappingMode::SnapWithAnchors;
    if (m_resizingItem) {
        LayerItem *item = m_scene ? m_scene->itemForNodeId(m_itemId) : nullptr;
        LayerItem *parent = m_scene ? m_scene->itemForNodeId(m_parentId) : nullptr;
        if (anchoring && item && parent && m_handleSet) {
            hideGuides();
            parent->rebuildSnapIndex({item}, parent);
            applySnapAnchors(m_projectModel, parent, item);
        }
        toIdle();
        showDecorations();
    } else if (m_resizingGroup) {
        if (anchoring && m_scene && !m_itemStates.empty()) {
            QList<LayerItem *> items;
            for (const ItemStartState &state : m_itemStates) {
                if (LayerItem *item = m_scene->itemForNodeId(state.nodeId))
                    items.append(item);
            }
            LayerItem *parent = items.isEmpty() ? nullptr : items.first()->parentLayerItem();
            // Anchors are set only if every captured item still exists and all share one parent
            // item; a single deleted item leaves the whole group without new anchors.
            if (parent && items.size() == qsizetype(m_itemStates.size())
                && std::ranges::all_of(items, [&](const LayerItem *item) { return item->parentLayerItem() == parent; })) {
                parent->rebuildSnapIndex(items, parent);
                for (LayerItem *item : items)
                    applySnapAnchors(m_projectModel, parent, item);
            }
        }
        toIdle();
        showDecorations();
    }
    if (CanvasToolContext *context = toolContext())
        context->commitPendingTransaction("Resize item");
}

void ResizeTool::hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *)
{
    if (!items.isEmpty() && items.first()->type() == ResizeHandleItem::Type
        && resizeHandleSetOf(items.first()))
        return;
    if (CanvasToolContext *context = toolContext())
        context->useSelectionTool();
}

// Starts from the current size of each item, so repeated key steps add up, unlike the steps of a
// drag. Position and children aren't written, and sizes stop at 0.
void ResizeTool::resizeBy(double dw, double dh)
{
    for (LayerItem *item : layerItemsOf(topLevelMovableItems(m_items))) {
        write(item->nodeId(), Item::width, roundToFortieth(std::max(item->size().width() + dw, 0.0)));
        write(item->nodeId(), Item::height, roundToFortieth(std::max(item->size().height() + dh, 0.0)));
        // With an anchored right edge the margin must shrink as the item grows: for dw 10 a margin
        // of 20 becomes 10. Otherwise the anchor would hold the old edge.
        const LayerItem::Anchor &right = item->anchors()[LayerItem::RightAnchor];
        if (right.anchored)
            write(item->nodeId(), Item::anchors_rightMargin, roundToFortieth(right.margin - dw));
        const LayerItem::Anchor &bottom = item->anchors()[LayerItem::BottomAnchor];
        if (bottom.anchored)
            write(item->nodeId(), Item::anchors_bottomMargin, roundToFortieth(bottom.margin - dh));
    }
}

// Left and Up shrink, Right and Down grow. Modifiers on their own and other keys return before the
// transaction begins.
void ResizeTool::keyPress(QKeyEvent *event)
{
    if (ignoreModifierKey(event))
        return;
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    if (CanvasToolContext *context = toolContext())
        context->beginPendingTransaction();
    if (key == Qt::Key_Left)
        resizeBy(-step, 0);
    else if (key == Qt::Key_Right)
        resizeBy(step, 0);
    else if (key == Qt::Key_Up)
        resizeBy(0, -step);
    else
        resizeBy(0, step);
    event->accept();
}

void ResizeTool::keyRelease(QKeyEvent *event)
{
    if (ignoreModifierKey(event))
        return;
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Auto-repeat can deliver releases while the key is still held, and committing on those would
    // split one hold into many steps. During a drag the commit is left to mouseRelease.
    if (arrow && !event->isAutoRepeat() && !m_resizingItem && !m_resizingGroup) {
        if (CanvasToolContext *context = toolContext())
            context->commitPendingTransaction("Resize item");
    }
}

void ResizeTool::itemsChanged(const QList<LayerItem *> &items)
{
    dropChangedItems(items);
}

void ResizeTool::reset()
{
    m_overlay.clear();
    m_anchorIndicators.clear();
    m_resizeHandles.reset();
    m_rotationHandles.reset();
    m_sizeLabel.reset();
    // Detaches m_snapper before the indexes it may point to are emptied below.
    toIdle();
    // Lines of layers that are gone.
    m_ownSnapIndex = SnapIndex{};
    m_groupSnapIndex = SnapIndex{};
    CanvasTool::reset();
}

void ResizeTool::geometryChanged(const ToolItems &items)
{
    const QList<LayerItem *> selected = selectedAmong(m_scene, items);
    m_overlay.refreshGeometry(selected);
    m_anchorIndicators.refresh(ToolItems(selected.begin(), selected.end()));
    m_resizeHandles.update();
    m_rotationHandles.update();
    m_sizeLabel.refresh();
}

// Gives each decoration its items; geometryChanged later refreshes the handles and the size label
// without passing them a new list.
void ResizeTool::selectionChanged(const ToolItems &items)
{
    m_overlay.setItems(layerItemsOf(items));
    m_resizeHandles.setItems(items);
    m_anchorIndicators.setItems(items);
    m_rotationHandles.setItems(items);
    m_sizeLabel.setItems(items);
    m_sizeLabel.refresh();
}

} // namespace InfinityCanvas
