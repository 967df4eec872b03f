/*
 * Turns mouse and key input into the canvas selection. A press resolves the layer under the
 * pointer to a NodePath, targetPath picks how deep to select, and the result reaches the model
 * through selectItems or, during a marquee, through selectItemsInModel inside the context's
 * pending transaction. Press state runs from beginPress through trackDrag to finishPress, and
 * m_pressed makes the later two do nothing outside a press. A drag becomes either a hand-over to
 * the move tool or a marquee, which tests layers against cached visible regions.
 */
#include "tools/selectiontool.h"

#include "scene/infinitycanvasgraphicsview.h"
#include "scene/infinitycanvasscene.h"
#include "widget/infinitycanvaswidget.h"
#include "items/guidelayer.h"
#include "items/layeritem.h"
#include "toolbase/canvastoolcontext.h"
#include "tools/movetool.h"

#include <designercore/model/ancestorwalk.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectstorageinterface.h>
#include <uicomponents/noderemoval.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <format>

namespace InfinityCanvas {

using DesignerCore::NodeId;

// Null gives an empty path, which callers read as nothing hit. Items without a valid node id are
// left out, so a path can be shorter than the item's depth in the scene.
NodePath nodePath(const LayerItem *item)
{
    NodePath path;
    for (const LayerItem *current = item; current; current = current->parentLayerItem()) {
        if (current->nodeId().isValid())
            path.append(current->nodeId());
    }
    // The walk collects innermost first; the prefix tests need the outermost node at index 0.
    std::reverse(path.begin(), path.end());
    return path;
}

// An invalid id ends the match even if both sides hold one. [A, B, C] and [A, B, D] give 2.
int commonPrefixLength(const NodePath &a, const NodePath &b)
{
    int length = 0;
    while (length < a.size() && length < b.size() && a[length].isValid() && a[length] == b[length])
        ++length;
    return length;
}

// Equal length plus a full-length prefix; two empty paths count as the same.
bool samePath(const NodePath &a, const NodePath &b)
{
    return a.size() == b.size() && commonPrefixLength(a, b) == a.size();
}

// True when the paths are equal or one is an ancestor of the other: [A] and [A, B] are related,
// [A, B] and [A, C] are not. An empty path is related to every path.
bool related(const NodePath &a, const NodePath &b)
{
    return commonPrefixLength(a, b) == std::min(a.size(), b.size());
}

// Clicks and marquees rely on the numbering: 2 and above go for the hit layer itself, odd values
// add to the selection.
int selectionMode(Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    return control && shift ? 3 : control ? 2 : shift ? 1 : 0;
}

// Takes the depth from the selected path that shares the longest prefix with the hit, so clicks
// stay at the level already in use. With [A, B, C] selected, a hit on [A, B, D, E] shares 2 nodes
// and gives [A, B, D].
NodePath targetPath(const std::vector<NodePath> &selected, const NodePath &hit)
{
    if (hit.isEmpty())
        return {};
    if (selected.empty())
        return NodePath{hit.first()};
    const NodePath *best = &selected.front();
    int bestLength = commonPrefixLength(selected.front(), hit);
    for (const NodePath &path : selected) {
        const int length = commonPrefixLength(path, hit);
        // Strictly greater, so on a tie the earlier selected path stays the best.
        if (length > bestLength) {
            best = &path;
            bestLength = length;
        }
    }
    // The selected layer is the hit or contains it and stays the target: [A] selected and [A, B]
    // hit gives [A].
    if (bestLength == best->size())
        return *best;
    // The hit is an ancestor of the selected layer. Returning here also keeps the slice below from
    // running past the end of hit.
    if (bestLength == hit.size())
        return hit;
    return NodePath(hit.begin(), hit.begin() + bestLength + 1);
}

// Adds paths one at a time; each removes the kept paths that equal it, contain it or lie inside
// it, so an added layer does not end up selected together with its parent. Base [A, B] and [C]
// with [A] added gives C, A. Related paths within base alone are left as they are.
QList<NodeId> mergePaths(const std::vector<NodePath> &base, const std::vector<NodePath> &added)
{
    std::vector<NodePath> paths = base;
    for (const NodePath &path : added) {
        std::erase_if(paths, [&](const NodePath &kept) { return related(kept, path); });
        paths.push_back(path);
    }
    QList<NodeId> ids;
    for (const NodePath &path : paths) {
        if (!path.isEmpty())
            ids.append(path.last());
    }
    return ids;
}

// The first usable item in list order that claims the point wins outright. Otherwise the first
// remaining item is the fallback, replaced only when it is not visible and a later one is. Returns
// null when nothing qualifies.
LayerItem *pickItem(const ToolItems &items, QPointF scenePos)
{
    LayerItem *candidate = nullptr;
    for (QGraphicsItem *graphicsItem : items) {
        LayerItem *item = layerItemCast(graphicsItem);
        if (!item || item->lockedInTree() || item->hiddenOnPageInTree())
            continue;
        if (item->claimsPoint(scenePos))
            return item;
        // Tested after claimsPoint, so an item under a hidden parent can be picked by claiming the
        // point, but not as the fallback.
        if (const LayerItem *parent = item->parentLayerItem(); parent && parent->hiddenInTree())
            continue;
        if (!candidate || (item->visible() && !candidate->visible()))
            candidate = item;
    }
    return candidate;
}

namespace {

QList<NodeId> sortedIds(QList<NodeId> ids)
{
    std::ranges::sort(ids);
    return ids;
}

// Order and duplicates do not matter: {3, 1, 3} equals {1, 3}.
bool sameSet(const QList<NodeId> &a, const QList<NodeId> &b)
{
    QList<NodeId> left = sortedIds(a);
    QList<NodeId> right = sortedIds(b);
    // std::unique drops only adjacent duplicates, so it depends on the sort above.
    left.erase(std::unique(left.begin(), left.end()), left.end());
    right.erase(std::unique(right.begin(), right.end()), right.end());
    return left == right;
}

QList<NodeId> lastIds(const std::vector<NodePath> &paths)
{
    QList<NodeId> ids;
    for (const NodePath &path : paths) {
        if (!path.isEmpty())
            ids.append(path.last());
    }
    return ids;
}

QColor themeColor(Utils::Theme::Color role, QColor fallback)
{
    const Utils::Theme *theme = Utils::mavrenTheme();
    return theme ? theme->color(role) : fallback;
}

} // namespace

// The scene must not be null, since its guide layer is read for the marquee and the selection
// decorations.
SelectionTool::SelectionTool(InfinityCanvasScene *scene,
                             InfinityCanvasWidget *widget,
                             DesignerCore::ProjectModel *projectModel,
                             const ToolContextHolder *toolContext)
    : ForwardsImageDrags(scene, widget, projectModel, toolContext)
    , m_dragThreshold(QApplication::startDragDistance() > 0 ? QApplication::startDragDistance() : 4)
    , m_marqueeLayer(scene->upperGuideLayer())
    , m_overlay(scene->upperGuideLayer())
    , m_resizeHandles(scene->upperGuideLayer())
    , m_rotationHandles(scene->upperGuideLayer())
    , m_anchorIndicators(scene->upperGuideLayer())
    , m_bindingIndicators(scene->upperGuideLayer())
    , m_sizeLabel(scene->upperGuideLayer())
{
    m_marquee = new QGraphicsRectItem(scene->upperGuideLayer());
    // Both colours are read once, when the first tool is built, and reused by later instances.
    static const QColor line = themeColor(Utils::Theme::Token_Canvas_Selection, QColor(0x0d, 0x99, 0xff));
    static const QColor fill = themeColor(Utils::Theme::Token_Canvas_Marquee_Fill, QColor(0x0d, 0x99, 0xff, 40));
    QPen pen(line, 1);
    // A cosmetic pen keeps its width of 1 at every zoom level.
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    m_marquee->setPen(pen);
    m_marquee->setBrush(fill);
    // Keeps the rectangle from becoming the target of mouse presses.
    m_marquee->setAcceptedMouseButtons(Qt::NoButton);
    m_marquee->setZValue(50);
    m_marquee->hide();
}

SelectionTool::~SelectionTool()
{
    // Without the layer the marquee went with it.
    if (m_marqueeLayer)
        delete m_marquee;
}

// Ids the scene has no item for are skipped, so the result can be shorter than the selection.
std::vector<NodePath> SelectionTool::selectedPaths() const
{
    std::vector<NodePath> paths;
    if (!m_scene)
        return paths;
    for (NodeId id : m_scene->selectedNodeIds()) {
        if (const LayerItem *item = m_scene->itemForNodeId(id))
            paths.push_back(nodePath(item));
    }
    return paths;
}

void SelectionTool::selectItems(const QList<NodeId> &nodeIds)
{
    if (!m_scene || sameSet(nodeIds, m_scene->selectedNodeIds()))
        return;
    // A failure takes our own transaction back; the scene's boundary reports.
    m_projectModel->transact(std::format("Select {} items", nodeIds.size()), [&] { selectItemsInModel(nodeIds); });
}

// Opens no transaction of its own; selectItems wraps it in one and updateMarquee starts a pending
// one first. Without an active page or a project storage it does nothing.
void SelectionTool::selectItemsInModel(const QList<NodeId> &nodeIds)
{
    if (!m_scene || !m_scene->activePageId().isValid() || !m_projectModel->projectStorage())
        return;
    const NodeId page = m_scene->activePageId();
    const DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    std::vector<NodeId> ancestors;
    for (NodeId id : nodeIds) {
        DesignerCore::walkAncestors(
            id, [&](NodeId node) { return storage.parentNode(node); },
            [&](NodeId parent) {
                // The climb ends at the page, which is not collected itself.
                if (Ids::isPageRange(parent.internalId()))
                    return false;
                // Selected siblings share their ancestors, so each ancestor is kept once.
                if (std::ranges::find(ancestors, parent) == ancestors.end())
                    ancestors.push_back(parent);
                return true;
            });
    }
    if (!ancestors.empty())
        m_projectModel->expandNodes(page, ancestors);
    m_projectModel->replaceSelection(page, std::vector<NodeId>(nodeIds.begin(), nodeIds.end()));
}

// Takes movable layers at any depth, so a parent and its child can both end up selected, unlike
// after mergePaths adds one of them. The order follows the hash and is not fixed.
void SelectionTool::selectAllOnPage()
{
    if (!m_scene || !m_scene->activePageId().isValid())
        return;
    std::vector<NodeId> nodes;
    for (auto it = m_scene->nodeIdItemHash().cbegin(); it != m_scene->nodeIdItemHash().cend(); ++it) {
        if (it.key().isValid() && it.value()->isMovable())
            nodes.push_back(it.key());
    }
    DesignerCore::ProjectModelTransaction transaction{*m_projectModel, {}};
    m_projectModel->replaceSelection(m_scene->activePageId(), nodes);
    transaction.commit(std::format("Select all items on Page {}", m_scene->activePageId().internalId()));
}

void SelectionTool::mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        beginPress(event->scenePos(), QPointF(event->screenPos()), event->modifiers(), items);
    CanvasTool::mousePress(items, event);
}

void SelectionTool::mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    trackDrag(event);
}

void SelectionTool::mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        finishPress(event->scenePos());
    } else if (event->button() == Qt::RightButton) {
        // The right button acts on release only; its press starts no press state.
        contextClick(event->scenePos(), event->screenPos(), event->modifiers(), items);
        event->accept();
    }
}

// Qt sends a double click in place of the second press, so m_pressed stays false and the release
// that follows does nothing in finishPress.
void SelectionTool::mouseDoubleClick(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    selectDeeper(event->scenePos(), items);
    event->accept();
}

void SelectionTool::beginPress(QPointF scenePos, QPointF screenPos, Qt::KeyboardModifiers modifiers, const ToolItems &items)
{
    m_pressTimer.start();
    m_hitPath = nodePath(pickItem(items, scenePos));
    // Taken before the press changes anything; finishPress and updateMarquee work from this
    // snapshot, not from the live selection.
    m_pressSelection = selectedPaths();
    m_pressScenePos = m_currentScenePos = scenePos;
    // trackDrag floors its positions too, so the drag distance is counted in whole pixels.
    m_pressScreenPos = QPointF(std::floor(screenPos.x()), std::floor(screenPos.y()));
    m_mode = selectionMode(modifiers);
    m_pressed = true;
    m_dragKind = 0;
    m_changedOnPress = false;
    // With Control or Shift the decision waits for the release. So does a press on empty canvas,
    // because it may still become a marquee.
    if (m_mode == 0) {
        const NodePath target = targetPath(m_pressSelection, m_hitPath);
        // A layer that is already selected leaves the selection untouched, so pressing one of
        // several selected layers can drag them all.
        const bool alreadySelected = std::ranges::any_of(m_pressSelection,
                                                         [&](const NodePath &path) { return samePath(path, target); });
        if (!target.isEmpty() && !alreadySelected) {
            // A press selects at once, so a drag that follows moves it.
            m_changedOnPress = true;
            selectItems({target.last()});
        }
    }
}

// Settles the kind of drag once, then follows it on later moves.
void SelectionTool::trackDrag(QGraphicsSceneMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_currentScenePos = event->scenePos();
    if (m_dragKind == 0) {
        const QPointF screen = event->screenPos();
        const double distance = std::abs(std::floor(screen.x()) - m_pressScreenPos.x())
                                + std::abs(std::floor(screen.y()) - m_pressScreenPos.y());
        // Both conditions must hold: horizontal plus vertical distance above the threshold, and
        // more than 50 ms since the press. With a threshold of 10, a move by 6 and 4 is not
        // enough, one by 7 and 4 is.
        if (distance > m_dragThreshold && m_pressTimer.elapsed() > 50)
            m_dragKind = m_mode == 0 && !m_hitPath.isEmpty() ? 1 : 2;
    }
    // Kind 1 comes from a plain press on a layer; a press on empty canvas or with a modifier gives
    // the marquee, kind 2.
    if (m_dragKind == 1) {
        CanvasToolContext *context = toolContext();
        auto *moveTool = context ? dynamic_cast<MoveTool *>(context->moveTool()) : nullptr;
        // The kind is kept on this return, so the next mouse move tries the hand-over again.
        if (!moveTool || context->activeTool() == moveTool || !context->selectionIsMovable())
            return;
        // Copied so that a reset() during the tool change cannot clear it before the move begins.
        const QPointF pressPos = m_pressScenePos;
        context->setActiveTool(moveTool);
        moveTool->beginMoveFrom(pressPos);
    } else if (m_dragKind == 2) {
        updateMarquee(QRectF(m_pressScenePos, m_currentScenePos).normalized());
    }
}

// Maps each layer to the part of it that no layer above covers: one at x 0 to 100 under one at 50
// to 150 keeps 0 to 50. Hidden and locked layers get no entry and cover nothing. m_scene must be
// set, which updateMarquee checks first.
void SelectionTool::buildVisibleRegions()
{
    QHash<const LayerItem *, QRegion> regions;
    QRegion covered;
    // Topmost first, so covered holds exactly the layers above the one being measured.
    const QList<QGraphicsItem *> all = m_scene->items(m_scene->itemsBoundingRect(), Qt::IntersectsItemBoundingRect,
                                                      Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *graphicsItem : all) {
        LayerItem *item = layerItemCast(graphicsItem);
        if (!item || !item->nodeId().isValid() || item->hiddenInTree() || item->lockedInTree())
            continue;
        QPainterPath shape = item->shape();
        if (item->isClipped())
            shape = shape.intersected(item->clipPath());
        const QPolygon polygon = item->mapToScene(shape).toFillPolygon().toPolygon();
        const QRegion region(polygon, Qt::OddEvenFill);
        // The subtraction must come before the item joins covered, or it would erase itself. A
        // fully covered layer still gets an entry, with an empty region.
        regions.insert(item, region - covered);
        covered += region;
    }
    m_visibleRegions = std::move(regions);
}

// Works out the whole selection anew on each call, starting from the press snapshot, so layers the
// marquee no longer reaches drop out again.
void SelectionTool::updateMarquee(const QRectF &rect)
{
    if (!m_scene)
        return;
    // The drawn corners sit on half units, 10.7 becoming 10.5; the hit tests use the unrounded
    // rect.
    const QPointF a(std::floor(rect.left()) + 0.5, std::floor(rect.top()) + 0.5);
    const QPointF b(std::floor(rect.right()) + 0.5, std::floor(rect.bottom()) + 0.5);
    m_marquee->setRect(QRectF(a, b).normalized());
    if (!m_marqueeShown && m_marqueeLayer) {
        m_marquee->show();
        m_marqueeShown = true;
    }
    // Built at the first update and reused while the drag lasts, unless geometryChanged drops it.
    if (!m_visibleRegions)
        buildVisibleRegions();

    // The regions are in whole units, so the rect is widened to whole units to be compared with
    // them.
    const QRect aligned = rect.toAlignedRect();
    std::vector<NodePath> result;
    const QList<QGraphicsItem *> touched = m_scene->items(rect, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder,
                                                          QTransform());
    // A deep marquee takes enclosed layers whole and, beyond those, the innermost layers it
    // touches.
    const bool deep = m_mode == 2 || m_mode == 3;
    std::vector<NodePath> containedPaths;
    if (deep) {
        const QList<QGraphicsItem *> contained = m_scene->items(rect, Qt::ContainsItemBoundingRect,
                                                                Qt::DescendingOrder, QTransform());
        for (QGraphicsItem *graphicsItem : contained) {
            const LayerItem *item = layerItemCast(graphicsItem);
            // Having an entry is enough here, so an enclosed layer counts even when others cover
            // it; the touch test below needs a visible part.
            if (item && item->nodeId().isValid() && !item->lockedInTree() && m_visibleRegions->contains(item))
                containedPaths.push_back(nodePath(item));
        }
        result = containedPaths;
    }
    // The bounding rect query is a coarse filter and the visible region decides. An item without
    // an entry yields an empty region, which intersects nothing.
    for (QGraphicsItem *graphicsItem : touched) {
        const LayerItem *item = layerItemCast(graphicsItem);
        if (!item || !item->nodeId().isValid() || item->lockedInTree()
            || !m_visibleRegions->value(item).intersects(aligned))
            continue;
        const NodePath path = nodePath(item);
        if (path.isEmpty())
            continue;
        // Touching a nested layer selects its outermost ancestor.
        if (!deep) {
            result.push_back(NodePath{path.first()});
        } else {
            // A touched container that still has child nodes is passed over; it counts only when
            // enclosed.
            const bool leaf = std::ranges::none_of(item->childLayerItems(),
                                                   [](const LayerItem *child) { return child->nodeId().isValid(); });
            if (leaf)
                result.push_back(path);
        }
    }
    // An enclosed layer stands for its contents: with [A] enclosed, [A, B] is dropped.
    if (deep) {
        std::erase_if(result, [&](const NodePath &path) {
            return std::ranges::any_of(containedPaths, [&](const NodePath &contained) {
                return contained.size() < path.size() && commonPrefixLength(contained, path) == contained.size();
            });
        });
    }
    // Puts equal paths side by side for std::unique. They arise when touched layers share an
    // outermost ancestor, or when a leaf is both enclosed and touched.
    std::ranges::sort(result, [](const NodePath &a, const NodePath &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    });
    result.erase(std::unique(result.begin(), result.end(),
                             [](const NodePath &a, const NodePath &b) { return samePath(a, b); }),
                 result.end());

    const bool additive = m_mode == 1 || m_mode == 3;
    const QList<NodeId> selection = mergePaths(additive ? m_pressSelection : std::vector<NodePath>{}, result);
    // The moves of one drag write into the pending transaction that endMarquee commits;
    // selectItems would open a transaction for each of them.
    if (CanvasToolContext *context = toolContext())
        context->beginPendingTransaction();
    selectItemsInModel(selection);
}

// Does nothing unless a marquee is shown, so finishPress can call it after a click too.
void SelectionTool::endMarquee()
{
    if (!m_marqueeShown)
        return;
    m_marquee->hide();
    m_marqueeShown = false;
    m_visibleRegions.reset();
    if (CanvasToolContext *context = toolContext())
        context->commitPendingTransaction("Select items");
}

// Without a position, as when a key ends the drag, the last tracked one is used. A second call
// does nothing, since m_pressed is cleared.
void SelectionTool::finishPress(std::optional<QPointF> scenePos)
{
    if (!m_pressed)
        return;
    if (scenePos)
        m_currentScenePos = *scenePos;
    // The release can come at a spot that no mouse move reported.
    if (m_dragKind == 2)
        updateMarquee(QRectF(m_pressScenePos, m_currentScenePos).normalized());
    m_pressed = false;
    std::optional<QList<NodeId>> selection;
    // Only a click is handled here, and only if the press did not already change the selection.
    if (m_dragKind == 0 && !m_changedOnPress) {
        const bool deep = m_mode == 2 || m_mode == 3;
        const NodePath q = deep ? m_hitPath : targetPath(m_pressSelection, m_hitPath);
        QList<NodeId> next;
        // Shift toggles: a selected target is taken out, another is merged in, and empty canvas
        // keeps the selection.
        if (m_mode == 1 || m_mode == 3) {
            if (q.isEmpty()) {
                next = lastIds(m_pressSelection);
            } else if (std::ranges::any_of(m_pressSelection, [&](const NodePath &path) { return samePath(path, q); })) {
                for (const NodePath &path : m_pressSelection) {
                    if (!samePath(path, q))
                        next.append(path.last());
                }
            } else {
                next = mergePaths(m_pressSelection, {q});
            }
        } else if (!q.isEmpty()) {
            // Without Shift the target is left as the only selected layer: with A and B selected,
            // a click on A leaves A. On empty canvas next stays empty, which clears the selection.
            next = {q.last()};
        }
        // Merging nothing just turns the snapshot into ids. If they match, selection stays unset
        // and nothing is written.
        if (!sameSet(next, mergePaths(m_pressSelection, {})))
            selection = next;
    }
    endMarquee();
    if (selection)
        selectItems(*selection);
}

// Goes one level down per double click: with [A] selected and [A, B, C] hit, it selects [A, B],
// and the next time [A, B, C].
void SelectionTool::selectDeeper(QPointF scenePos, const ToolItems &items)
{
    const NodePath hit = nodePath(pickItem(items, scenePos));
    const std::vector<NodePath> selected = selectedPaths();
    NodePath target = targetPath(selected, hit);
    const bool isSelected = std::ranges::any_of(selected, [&](const NodePath &path) { return samePath(path, target); });
    // The target is a prefix of the hit here, so the slice extends it by one node. The size check
    // stops the descent at the hit layer.
    if (isSelected && target.size() < hit.size())
        target = NodePath(hit.begin(), hit.begin() + target.size() + 1);
    if (!target.isEmpty())
        selectItems({target.last()});
}

// Shift counts as a plain click here. With Control a hit layer is selected directly and no menu
// opens.
void SelectionTool::contextClick(QPointF scenePos, QPoint screenPos, Qt::KeyboardModifiers modifiers, const ToolItems &items)
{
    const NodePath hit = nodePath(pickItem(items, scenePos));
    if (hit.isEmpty()) {
        selectItems({});
        if (InfinityCanvasWidget *canvas = widget())
            canvas->popupContextMenu(screenPos);
        return;
    }
    if (selectionMode(modifiers) >= 2) {
        selectItems({hit.last()});
        return;
    }
    const std::vector<NodePath> selected = selectedPaths();
    const NodePath target = targetPath(selected, hit);
    // Clicking a layer that is already selected keeps the others selected as well, so the menu
    // opens on the whole selection.
    if (std::ranges::any_of(selected, [&](const NodePath &path) { return samePath(path, target); }))
        selectItems(lastIds(selected));
    else
        selectItems({target.last()});
    if (InfinityCanvasWidget *canvas = widget())
        canvas->popupContextMenu(screenPos);
}

void SelectionTool::hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    handOverOnHover(items, event);
}

void SelectionTool::hoverRefresh(const ToolItems &items, QPointF scenePos, Qt::KeyboardModifiers modifiers)
{
    updateHover(items, scenePos, modifiers);
}

// Tries the handles first, then the selection border, and updates the hover only if neither takes
// over. With a modifier held the border does not switch tools, so a press there still selects.
void SelectionTool::handOverOnHover(const ToolItems &items, QGraphicsSceneMouseEvent *event)
{
    CanvasToolContext *context = toolContext();
    if (context && !items.isEmpty()) {
        if (handOverToHandleTool(items))
            return;
        if (isOnSelectionBorder(m_scene, event->scenePos()) && selectionMode(event->modifiers()) == 0) {
            context->useMoveTool();
            return;
        }
    }
    updateHover(items, event->scenePos(), event->modifiers());
}

// Finds the target as a click with these modifiers would, so the highlight shows what would be
// selected.
void SelectionTool::updateHover(const ToolItems &items, QPointF scenePos, Qt::KeyboardModifiers modifiers)
{
    if (!m_scene)
        return;
    const NodePath hit = nodePath(pickItem(items, scenePos));
    const int mode = selectionMode(modifiers);
    const NodePath target = mode >= 2 ? hit : targetPath(selectedPaths(), hit);
    LayerItem *hovered = target.isEmpty() ? nullptr : m_scene->itemForNodeId(target.last());
    if (InfinityCanvasGraphicsView *view = this->view()) {
        if (hovered && m_scene->selectedNodeIds().contains(hovered->nodeId()) && hovered->isMovable())
            view->viewport()->setCursor(Qt::SizeAllCursor);
        else
            view->viewport()->unsetCursor();
    }
    // Goes through all items so that the one hovered before is cleared; only items whose state
    // changes are repainted.
    for (LayerItem *item : std::as_const(m_scene->nodeIdItemHash())) {
        const bool on = item == hovered;
        if (item->hovered() != on) {
            item->setHovered(on);
            item->update();
        }
    }
}

// During a marquee Control works live, while Shift keeps its state from the press: mode 1 becomes
// 3 while Control is held and then 1 again. The last position is reused, so the selection follows
// without a mouse move.
void SelectionTool::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    if (!m_pressed || m_dragKind != 2)
        return;
    const bool shiftAtPress = m_mode == 1 || m_mode == 3;
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    m_mode = (control ? 2 : 0) + (shiftAtPress ? 1 : 0);
    updateMarquee(QRectF(m_pressScenePos, m_currentScenePos).normalized());
}

void SelectionTool::keyPress(QKeyEvent *event)
{
    handleKey(event);
}

void SelectionTool::handleKey(QKeyEvent *event)
{
    if (!m_scene)
        return;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        event->accept();
        deleteSelection();
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        // Commits the marquee's transaction before another tool takes over.
        if (m_marqueeShown)
            finishPress(std::nullopt);
        CanvasToolContext *context = toolContext();
        // The move tool gets the same event, so the key press that switches tools is also its
        // first step. If the switch fails, the event is left for others to handle.
        if (context && context->useMoveTool())
            context->moveTool()->keyPress(event);
        else
            event->ignore();
        return;
    }
    case Qt::Key_Escape:
        event->accept();
        // Empties the selection within the marquee's transaction, commits it and clears the press,
        // so the button release does nothing. The selection from before the press is not brought
        // back.
        if (m_pressed && m_dragKind == 2) {
            selectItemsInModel({});
            endMarquee();
            clearPressState();
        } else {
            selectItems({});
        }
        return;
    default:
        return;
    }
}

void SelectionTool::deleteSelection()
{
    if (!m_scene)
        return;
    // Settles the marquee first, so that its final selection is what gets removed.
    if (m_marqueeShown)
        finishPress(std::nullopt);
    if (m_scene->selectedNodeIds().isEmpty())
        return;
    // A copy, because the removal can change the selection it was read from.
    const std::vector<NodeId> nodes(m_scene->selectedNodeIds().begin(), m_scene->selectedNodeIds().end());
    UIComponents::removeNodesUnlessInUse(*m_projectModel, nodes, std::format("Remove {} items", nodes.size()), view());
}

// Leaves the marquee, its regions and the pending transaction alone; Escape and reset() close
// those themselves.
void SelectionTool::clearPressState()
{
    m_pressSelection.clear();
    m_hitPath.clear();
    m_pressScenePos = m_pressScreenPos = m_currentScenePos = QPointF();
    m_mode = 0;
    m_dragKind = 0;
    m_changedOnPress = false;
    m_pressed = false;
}

void SelectionTool::itemsChanged(const QList<LayerItem *> &items)
{
    dropChangedItems(items);
}

void SelectionTool::reset()
{
    // Comes first, so that a marquee cut short does not leave its transaction open.
    if (CanvasToolContext *context = toolContext())
        context->commitPendingTransaction("Clear selection");
    clearPressState();
    if (m_marqueeLayer)
        m_marquee->hide();
    m_marqueeShown = false;
    m_visibleRegions.reset();
    m_overlay.clear();
    m_resizeHandles.reset();
    m_rotationHandles.reset();
    m_anchorIndicators.clear();
    m_bindingIndicators.clear();
    m_sizeLabel.reset();
    CanvasTool::reset();
}

void SelectionTool::geometryChanged(const ToolItems &items)
{
    // The regions are in scene coordinates and go stale when layers move; a running marquee
    // rebuilds them at its next update.
    m_visibleRegions.reset();
    const QList<LayerItem *> selected = selectedAmong(m_scene, items);
    ToolItems selectedItems(selected.begin(), selected.end());
    m_overlay.refreshGeometry(selected);
    m_resizeHandles.update();
    m_rotationHandles.update();
    m_anchorIndicators.refresh(selectedItems);
    m_bindingIndicators.refresh(selectedItems);
    m_sizeLabel.refresh();
}

// Hands the decorations a new set of items, whereas geometryChanged only refreshes the set they
// have.
void SelectionTool::selectionChanged(const ToolItems &items)
{
    m_overlay.setItems(layerItemsOf(items));
    m_resizeHandles.setItems(items);
    m_rotationHandles.setItems(items);
    m_anchorIndicators.setItems(items);
    m_bindingIndicators.setItems(items);
    m_sizeLabel.setItems(items);
    m_sizeLabel.refresh();
}

} // namespace InfinityCanvas
