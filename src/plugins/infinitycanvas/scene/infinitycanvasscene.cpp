#include "scene/infinitycanvasscene.h"

#include "geometry/toolgeometry.h"
#include "items/guidelayer.h"
#include "items/layeritem.h"
#include "toolbase/canvastoolcontext.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/settings/designersettings.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>
#include <utils/softassert.h>

#include <QElapsedTimer>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <unordered_set>
#include <variant>

namespace InfinityCanvas {

namespace {

qint64 steadyClock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

InfinityCanvasScene::MoveClock moveClock = &steadyClock;
// When a move was last handed to a tool; -1 until the first move.
qint64 lastHandedOn = -1;

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr;
}

} // namespace

InfinityCanvasScene::InfinityCanvasScene(ZizIdozivez::DesignerSettings *settings, QObject *parent)
    : ToolScene(parent)
    , m_settings(settings)
{
    m_lowerGuideLayer = new GuideLayer;
    m_lowerGuideLayer->setZValue(0);
    addItem(m_lowerGuideLayer);
    m_upperGuideLayer = new GuideLayer;
    m_upperGuideLayer->setZValue(1);
    addItem(m_upperGuideLayer);

    const double width = settings ? settings->value("CanvasWidth", 40000).toDouble() : 40000;
    const double height = settings ? settings->value("CanvasHeight", 40000).toDouble() : 40000;
    setSceneRect(-width / 2, -height / 2, width, height);
    setItemIndexMethod(NoIndex);
    m_imageReadTimer.setInterval(0);
    connect(&m_imageReadTimer, &QTimer::timeout, this, &InfinityCanvasScene::readSomeCachedImages);
    m_heldImagesTimer.setSingleShot(true);
    m_heldImagesTimer.setInterval(heldImagesRetryMilliseconds);
    connect(&m_heldImagesTimer, &QTimer::timeout, this, &InfinityCanvasScene::readHeldImagesAgain);
}

double InfinityCanvasScene::containerPadding() const
{
    return m_settings ? m_settings->value(ZizIdozivez::DesignerSettingsKey::ContainerPadding, 8).toDouble() : 8;
}

InfinityCanvasScene::~InfinityCanvasScene()
{
    clearLayerItems();
    m_distanceMeasurement.reset();
}

void InfinityCanvasScene::setMoveClock(MoveClock clock)
{
    moveClock = clock ? clock : &steadyClock;
    lastHandedOn = -1;
}

CanvasToolContext *InfinityCanvasScene::toolContext() const
{
    return m_toolContext ? m_toolContext->get() : nullptr;
}

CanvasTool *InfinityCanvasScene::activeTool() const
{
    CanvasToolContext *context = toolContext();
    return context ? context->activeTool() : nullptr;
}

template<typename Call>
void InfinityCanvasScene::toolCall(const char *where, Call &&call)
{
    guardedToolCall(m_toolContext, where, std::forward<Call>(call));
}

// What the puppet last reported and the canvas keeps per item, so a rebuilt
// page keeps it.
constexpr std::array<std::string_view, 7> reportedValueNames{"opacity", "z",        "visible",        "clip",
                                                             "rotation", "scale", "transformOrigin"};

// The declarations of the reported values per type: a page of thousands
// holds a few types. Kept for one build, as a component may gain a
// declaration of one of those names.
struct InfinityCanvasScene::ItemBuild
{
    QHash<int, std::array<DesignerCore::PropertyDeclarationId, reportedValueNames.size()>> declarations;
    // A whole page leaves its images in the cache until they are drawn or
    // read after the page is on the screen.
    bool imagesLater = false;
};

LayerItem *InfinityCanvasScene::createItem(DesignerCore::NodeId nodeId, LayerItem *parent)
{
    ItemBuild build;
    return createItem(nodeId, parent, build);
}

LayerItem *InfinityCanvasScene::createItem(DesignerCore::NodeId nodeId, LayerItem *parent, ItemBuild &build)
{
    LayerItem *item = newItem(nodeId, parent);
    if (!item)
        return m_nodeIdItemHash.value(nodeId);
    if (!m_projectModel || !m_projectModel->projectStorage())
        return item;
    const DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    DesignerCore::NodeTreeEntry node;
    node.id = nodeId;
    node.kind = storage.nodeKind(nodeId);
    node.displayName = storage.displayName(nodeId);
    if (item->nodeId().isValid()) {
        node.parent = storage.parentNode(nodeId);
        node.type = storage.objectType(DesignerCore::ObjectId{nodeId.internalId()});
    }
    fillItem(item, node, build);
    for (DesignerCore::NodeId child : storage.childNodes(nodeId))
        createItem(child, item, build);
    return item;
}

void InfinityCanvasScene::createPageItems(DesignerCore::NodeId page)
{
    if (!m_projectModel || !m_projectModel->projectStorage())
        return;
    const DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    // The whole page in one read of its nodes rather than several reads per
    // node; a damaged file's tree is walked node by node.
    const std::optional<std::vector<DesignerCore::NodeTreeEntry>> tree = storage.fetchNodeTreeNodes(page);
    if (!tree) {
        for (DesignerCore::NodeId child : storage.childNodes(page))
            createItem(child, nullptr);
        return;
    }
    ItemBuild build;
    build.imagesLater = true;
    // The root is the page; each parent comes before its children.
    for (std::size_t index = 1; index < tree->size(); ++index) {
        const DesignerCore::NodeTreeEntry &node = (*tree)[index];
        LayerItem *parent = nullptr;
        if (node.parent != page) {
            parent = m_nodeIdItemHash.value(node.parent);
            if (!parent)
                continue;
        }
        if (LayerItem *item = newItem(node.id, parent))
            fillItem(item, node, build);
    }
    if (!m_imagesToRead.empty())
        m_imageReadTimer.start();
}

// Another program holding the cache exclusively (its commit, a VACUUM)
// gives a read nothing: the image is read again once it lets go. Read once,
// the layer stayed without its picture until the render processes drew it
// again.
QImage InfinityCanvasScene::cachedImage(DesignerCore::NodeId node) const
{
    DesignerCore::ProjectCacheStorage *cache = m_projectModel ? m_projectModel->cacheStorage() : nullptr;
    if (!cache)
        return {};
    QImage image = cache->fetchInstanceImage(node);
    if (cache->takeHeldRead()) {
        m_imagesHeldBack.push_back(node);
        if (!m_heldImagesTimer.isActive())
            m_heldImagesTimer.start();
    }
    return image;
}

// One read shows whether the other program still holds the cache; then the
// layers still without a picture read theirs as a page's do.
void InfinityCanvasScene::readHeldImagesAgain()
{
    DesignerCore::ProjectCacheStorage *cache = m_projectModel ? m_projectModel->cacheStorage() : nullptr;
    if (!cache || m_imagesHeldBack.empty())
        return;
    cache->fetchInstanceImage(m_imagesHeldBack.front());
    if (cache->takeHeldRead()) {
        m_heldImagesTimer.start();
        return;
    }
    for (const DesignerCore::NodeId node : std::exchange(m_imagesHeldBack, {})) {
        LayerItem *item = m_nodeIdItemHash.value(node);
        // An image the render processes sent meanwhile is newer.
        if (!item || item->imageInCache() || !item->image().isNull())
            continue;
        item->setImageInCache();
        m_imagesToRead.push_back(node);
    }
    if (!m_imagesToRead.empty())
        m_imageReadTimer.start();
}

// A share of the images still in the cache, each read once: about 10 ms of
// work between the events, so the canvas answers meanwhile.
void InfinityCanvasScene::readSomeCachedImages()
{
    constexpr std::size_t imagesAtOnce = 500;
    DesignerCore::ProjectCacheStorage *cache = m_projectModel ? m_projectModel->cacheStorage() : nullptr;
    const std::size_t end = std::min(m_imagesToRead.size(), m_imagesRead + imagesAtOnce);
    DesignerCore::readTogether(cache, [&] {
        for (; m_imagesRead < end; ++m_imagesRead) {
            if (const LayerItem *item = m_nodeIdItemHash.value(m_imagesToRead[m_imagesRead]))
                item->image();
        }
    });
    if (m_imagesRead < m_imagesToRead.size())
        return;
    m_imageReadTimer.stop();
    m_imagesToRead = {};
    m_imagesRead = 0;
}

LayerItem *InfinityCanvasScene::newItem(DesignerCore::NodeId nodeId, LayerItem *parent)
{
    // A second item for a node would stay drawn and its later deletion would
    // take the new item's entry: the old one goes first. A node met again
    // below its own item (a parent cycle) keeps that item: deleting it
    // would delete the parent the new one was to go under: null then.
    if (LayerItem *old = m_nodeIdItemHash.value(nodeId)) {
        SOFT_CHECK(!m_nodeIdItemHash.contains(nodeId));
        if (parent && (parent == old || old->isAncestorOf(parent)))
            return nullptr;
        delete old;
    }
    auto item = new LayerItem(nodeId, m_lowerGuideLayer);
    m_nodeIdItemHash.insert(nodeId, item);
    noteLayerPlaceChanged(nodeId);
    if (parent)
        item->setParentItem(parent);
    else
        update();
    return item;
}

void InfinityCanvasScene::fillItem(LayerItem *item, const DesignerCore::NodeTreeEntry &node, ItemBuild &build)
{
    const DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    item->setName(QString::fromUtf8(node.displayName));
    item->setKind(static_cast<int>(node.kind));
    if (!item->nodeId().isValid())
        return;
    item->setParentId(node.parent);
    DesignerCore::ProjectCacheStorage *cache = m_projectModel->cacheStorage();
    if (!cache)
        return;
    // A node never reported reads as the empty record.
    if (const auto information = cache->fetchInstanceInfo(node.id); information != decltype(information){})
        item->setGeometry(information);
    else
        applyModelGeometry(item);
    if (build.imagesLater) {
        item->setImageInCache();
        m_imagesToRead.push_back(node.id);
    } else {
        item->setImage(cache->fetchInstanceImage(node.id));
    }
    auto found = build.declarations.constFind(node.type.internalId());
    if (found == build.declarations.cend()) {
        std::array<DesignerCore::PropertyDeclarationId, reportedValueNames.size()> declarations;
        for (std::size_t index = 0; index < reportedValueNames.size(); ++index)
            declarations[index] = DesignerCore::guardedPropertyDeclarationId(storage, node.type,
                                                                            reportedValueNames[index]);
        found = build.declarations.insert(node.type.internalId(), declarations);
    }
    const auto &declarations = found.value();
    // One read of the node's rows, as a page of thousands opens at once.
    const std::vector<DesignerCore::InstancePropertyValue> values = cache->fetchInstanceProperties(node.id,
                                                                                                  declarations);
    for (std::size_t index = 0; index < reportedValueNames.size(); ++index) {
        if (declarations[index].internalId() > 0 && !std::holds_alternative<std::monostate>(values[index]))
            item->setInstanceProperty(reportedValueNames[index], values[index]);
    }
}

namespace {

DesignerCore::TypeId quickType(std::string_view name)
{
    return DesignerCore::TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), name))};
}

DesignerCore::TypeId layoutsType(std::string_view name)
{
    return DesignerCore::TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Layouts"), name))};
}

} // namespace

// What the puppet reports as movable: an item, not the page itself, whose
// parent does not place it (a positioner such as Row, or a layout). The
// answers per type are kept until the page is built again: a page of
// thousands holds a few types.
bool InfinityCanvasScene::movableInModel(DesignerCore::NodeId node, DesignerCore::NodeId parent) const
{
    static const DesignerCore::TypeId placing[] = {quickType("Positioner"), layoutsType("Layout")};
    const DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    const auto answer = [&](QHash<int, bool> &answers, DesignerCore::TypeId type, auto &&ask) {
        const auto found = answers.constFind(type.internalId());
        return found != answers.cend() ? found.value() : answers.insert(type.internalId(), ask(type)).value();
    };
    const DesignerCore::TypeId type = storage.objectType(DesignerCore::ObjectId{node.internalId()});
    const bool item = answer(m_itemTypes, type, [&](DesignerCore::TypeId asked) {
        return asked.isValid() && storage.basedOn(asked, DesignerCore::TypeId{BuiltinIds::Type::Item}).isValid();
    });
    if (!item)
        return false;
    if (!Ids::isObjectRange(parent.internalId()))
        return parent.isValid();
    const DesignerCore::TypeId parentType = storage.objectType(DesignerCore::ObjectId{parent.internalId()});
    return !answer(m_placingTypes, parentType, [&](DesignerCore::TypeId asked) {
        return storage.basedOn(asked, std::span<const DesignerCore::TypeId>(placing)).isValid();
    });
}

void InfinityCanvasScene::applyModelGeometry(LayerItem *item) const
{
    if (!item || item->reported() || !item->nodeId().isValid() || !m_projectModel || !m_projectModel->projectStorage())
        return;
    namespace Item = BuiltinIds::Property::Item;
    const DesignerCore::NodeId node = item->nodeId();
    const auto valueOf = [&](DesignerCore::PropertyDeclarationId declaration) {
        return m_projectModel->propertyValue(DesignerCore::PropertyId(node, declaration));
    };
    // The box of a turned or scaled node on the page is the puppet's to
    // tell: such a node waits for it, as before.
    const DesignerCore::PropertyValue rotation = valueOf(Item::rotation);
    const DesignerCore::PropertyValue scale = valueOf(Item::scale);
    if (numberOr(rotation, 0) != 0 || numberOr(scale, 1) != 1 || std::holds_alternative<DesignerCore::PropertyId>(rotation)
        || std::holds_alternative<DesignerCore::PropertyId>(scale))
        return;
    const DesignerCore::PropertyValue x = valueOf(Item::x);
    const DesignerCore::PropertyValue y = valueOf(Item::y);
    QmlPuppetCommunication::Information geometry;
    geometry.position = QPointF(numberOr(x, 0), numberOr(y, 0));
    geometry.size = QSizeF(std::max(numberOr(valueOf(Item::width), 0), 0.0),
                           std::max(numberOr(valueOf(Item::height), 0), 0.0));
    geometry.boundingRect = QRectF(QPointF(0, 0), geometry.size);
    geometry.parentTransform = QTransform::fromTranslate(geometry.position.x(), geometry.position.y());
    // A bound position is known only to the puppet: such a node waits for it.
    geometry.isMovable = !std::holds_alternative<DesignerCore::PropertyId>(x)
                         && !std::holds_alternative<DesignerCore::PropertyId>(y)
                         && movableInModel(node, item->parentId());
    item->setModelGeometry(geometry);
}

void InfinityCanvasScene::forgetItem(DesignerCore::NodeId nodeId, const LayerItem *item)
{
    const auto found = m_nodeIdItemHash.constFind(nodeId);
    if (found != m_nodeIdItemHash.cend() && found.value() == item) {
        m_nodeIdItemHash.erase(found);
        noteLayerPlaceChanged(nodeId);
    }
}

void InfinityCanvasScene::noteLayerPlaceChanged(DesignerCore::NodeId nodeId)
{
    m_layerChanges.noteChanged(nodeId, std::size_t(m_nodeIdItemHash.size()));
}

bool InfinityCanvasScene::followLayerChanges(SnapIndex &index,
                                             LayerChangeLog::Mark &mark,
                                             const LayerItem *parent,
                                             const std::vector<DesignerCore::NodeId> &excluded,
                                             const std::function<SnapIndex::Entry(const LayerItem *)> &entryOf) const
{
    const auto changedNodes = m_layerChanges.changedSince(mark);
    if (!changedNodes)
        return false;
    std::vector<SnapIndex::Entry> present;
    std::vector<DesignerCore::NodeId> gone;
    std::unordered_set<int> seen;
    for (DesignerCore::NodeId node : *changedNodes) {
        if (!node.isValid() || !seen.insert(node.internalId()).second)
            continue;
        const LayerItem *item = itemForNodeId(node);
        if (item && item->parentLayerItem() == parent)
            present.push_back(entryOf(item));
        else
            gone.push_back(node);
    }
    if (!index.refreshList(present, gone, excluded))
        return false;
    mark = m_layerChanges.mark();
    return true;
}

void InfinityCanvasScene::noteLayerGeometryChanged(const LayerItem *item)
{
    m_layerChanges.noteChanged(item->nodeId(), std::size_t(m_nodeIdItemHash.size()));
}

namespace {

bool underLayerItem(const QGraphicsItem *item)
{
    for (const QGraphicsItem *parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->type() == LayerItem::Type)
            return true;
    }
    return false;
}

} // namespace

void InfinityCanvasScene::clearLayerItems()
{
    // Only the outermost layers, and Qt deletes each one's children first to
    // last: every item leaves as its parent's first child, which Qt takes off
    // at once. The page's own layers are the lower guide layer's children,
    // taken in that list's order: stacking order (z values, restacking) is
    // another, in which each removal searches the list, quadratic on a page
    // of many layers. A layer held anywhere else goes after them.
    const auto outermostLayers = [](const QList<QGraphicsItem *> &items) {
        QList<LayerItem *> roots;
        for (QGraphicsItem *item : items) {
            if (LayerItem *layerItem = layerItemCast(item); layerItem && !underLayerItem(item))
                roots.append(layerItem);
        }
        return roots;
    };
    qDeleteAll(outermostLayers(m_lowerGuideLayer->childItems()));
    qDeleteAll(outermostLayers(items(Qt::AscendingOrder)));
    m_nodeIdItemHash.clear();
    m_imageReadTimer.stop();
    m_imagesToRead = {};
    m_imagesRead = 0;
    m_heldImagesTimer.stop();
    m_imagesHeldBack.clear();
    m_itemTypes.clear();
    m_placingTypes.clear();
    m_layerChanges.noteListChanged();
    m_selectedNodeIds.clear();
}

ToolItems InfinityCanvasScene::selectedLayerItems() const
{
    ToolItems selected;
    for (DesignerCore::NodeId nodeId : m_selectedNodeIds) {
        if (LayerItem *item = itemForNodeId(nodeId))
            selected.append(item);
    }
    return selected;
}

QList<LayerItem *> InfinityCanvasScene::topLevelLayerItems() const
{
    QList<LayerItem *> topLevel;
    for (LayerItem *item : m_nodeIdItemHash) {
        if (!layerItemCast(item->parentItem()))
            topLevel.append(item);
    }
    return topLevel;
}

ToolItems InfinityCanvasScene::itemsAt(QPointF scenePos) const
{
    const QList<QGraphicsView *> allViews = views();
    const QTransform deviceTransform = allViews.isEmpty() ? QTransform() : allViews.constFirst()->viewportTransform();
    ToolItems found = items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, deviceTransform);
    // Layer items hang below the lower guide layer: only the layers
    // themselves go.
    found.removeIf([](QGraphicsItem *item) { return item->type() == GuideLayer::Type; });
    return found;
}

void InfinityCanvasScene::setModifiers(Qt::KeyboardModifiers modifiers)
{
    m_modifiers = modifiers;
    if (CanvasTool *tool = activeTool())
        toolCall("modifiersChanged", [&] { tool->modifiersChanged(modifiers); });
    refreshHover();
}

void InfinityCanvasScene::refreshHover()
{
    CanvasTool *tool = activeTool();
    if (!tool || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QList<QGraphicsView *> allViews = views();
    const bool underMouse = std::any_of(allViews.begin(), allViews.end(), [](QGraphicsView *view) {
        return view->viewport()->testAttribute(Qt::WA_UnderMouse);
    });
    if (!underMouse)
        return;
    toolCall("hoverRefresh", [&] { tool->hoverRefresh(itemsAt(m_lastMouseScenePos), m_lastMouseScenePos, m_modifiers); });
}

void InfinityCanvasScene::refreshMeasurement(Qt::KeyboardModifiers modifiers)
{
    if (!m_distanceMeasurement || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    m_distanceMeasurement->setAltActive(modifiers & Qt::AltModifier);
    m_distanceMeasurement->update(itemsAt(m_lastMouseScenePos));
}

void InfinityCanvasScene::updateAllItems()
{
    for (LayerItem *item : std::as_const(m_nodeIdItemHash))
        item->update();
}

void InfinityCanvasScene::setShowBounds(bool show)
{
    m_showBounds = show;
    updateAllItems();
}

void InfinityCanvasScene::setDistanceMeasurement(std::unique_ptr<SceneMeasurement> measurement)
{
    m_distanceMeasurement = std::move(measurement);
}

bool InfinityCanvasScene::armedRightPress(QGraphicsSceneMouseEvent *event) const
{
    return event->buttons() == Qt::RightButton && (event->modifiers() & ~Qt::ControlModifier) == Qt::NoModifier
           && m_pressedKeys.isEmpty();
}

void InfinityCanvasScene::rightPress(QGraphicsSceneMouseEvent *event)
{
    m_contextMenuArmed = armedRightPress(event);
    if (!m_contextMenuArmed) {
        event->accept();
        return;
    }
    if (CanvasToolContext *context = toolContext())
        toolCall("useSelectionTool", [&] { context->useSelectionTool(); });
}

void InfinityCanvasScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        rightPress(event);
        if (!m_contextMenuArmed)
            return;
    }
    CanvasToolContext *context = toolContext();
    if (context && event->buttons() == Qt::MiddleButton && !context->isTemporaryPan()) {
        toolCall("startPan", [&] {
            context->startTemporaryPan(1);
            context->panTool()->startPan();
        });
        event->accept();
        return;
    }
    event->setAccepted(false);
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted())
        return;
    handPendingHoverMove(event);
    if (CanvasTool *tool = activeTool()) {
        const ToolItems items = itemsAt(event->scenePos());
        toolCall("mousePress", [&] { tool->mousePress(items, event); });
    }
}

// The last hover move went unhanded (moves come faster than they are handed
// on): the tool hears of it first, so the press goes to the tool for where
// the pointer is, not to the one for a handle it has left.
void InfinityCanvasScene::handPendingHoverMove(const QGraphicsSceneMouseEvent *press)
{
    CanvasTool *tool = activeTool();
    if (!std::exchange(m_hoverMovePending, false) || !tool)
        return;
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setWidget(press->widget());
    move.setScenePos(press->scenePos());
    move.setScreenPos(press->screenPos());
    move.setPos(press->pos());
    move.setLastScenePos(press->scenePos());
    move.setLastScreenPos(press->screenPos());
    move.setModifiers(press->modifiers());
    move.setButtons(Qt::NoButton);
    const ToolItems items = itemsAt(press->scenePos());
    toolCall("hoverMove", [&] { tool->hoverMove(items, &move); });
}

void InfinityCanvasScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
    // Where the pointer is, even for a move not handed on: a refresh from a
    // late report, or the next press, acts there and not where it was.
    if (event->buttons() == Qt::NoButton) {
        m_lastMouseScenePos = event->scenePos();
        m_modifiers = event->modifiers();
    }
    const qint64 now = moveClock();
    if (lastHandedOn < 0)
        lastHandedOn = now;
    if (now - lastHandedOn <= 30) {
        m_hoverMovePending = m_hoverMovePending || event->buttons() == Qt::NoButton;
        return;
    }
    CanvasTool *tool = activeTool();
    if (!tool)
        return;
    lastHandedOn = now;
    const ToolItems items = itemsAt(event->scenePos());
    if (event->buttons() != Qt::NoButton) {
        toolCall("mouseMove", [&] { tool->mouseMove(items, event); });
    } else {
        m_hoverMovePending = false;
        toolCall("hoverMove", [&] { tool->hoverMove(items, event); });
        if (m_distanceMeasurement) {
            const bool alt = event->modifiers() & Qt::AltModifier;
            m_distanceMeasurement->setAltActive(alt);
            m_distanceMeasurement->update(alt ? items : ToolItems{});
        }
    }
    event->accept();
}

void InfinityCanvasScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const bool armed = std::exchange(m_contextMenuArmed, false);
        if (!armed || event->buttons() != Qt::NoButton
            || (event->modifiers() & ~Qt::ControlModifier) != Qt::NoModifier || !m_pressedKeys.isEmpty()) {
            event->accept();
            return;
        }
    }
    CanvasToolContext *context = toolContext();
    if (context && event->button() == Qt::MiddleButton && context->isTemporaryPan() && context->panTrigger() == 1) {
        toolCall("endTemporaryPan", [&] { context->endTemporaryPan(); });
        event->accept();
        return;
    }
    event->setAccepted(false);
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->isAccepted())
        return;
    if (CanvasTool *tool = activeTool()) {
        const ToolItems items = itemsAt(event->scenePos());
        toolCall("mouseRelease", [&] { tool->mouseRelease(items, event); });
        event->accept();
    }
    m_lastMouseScenePos = event->scenePos();
    setModifiers(event->modifiers());
}

void InfinityCanvasScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    event->setAccepted(false);
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted())
        return;
    if (CanvasTool *tool = activeTool()) {
        const ToolItems items = itemsAt(event->scenePos());
        toolCall("mouseDoubleClick", [&] { tool->mouseDoubleClick(items, event); });
        event->accept();
    }
}

void InfinityCanvasScene::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat() && !isModifierKey(event->key()) && !m_pressedKeys.contains(event->key()))
        m_pressedKeys.append(event->key());
    CanvasToolContext *context = toolContext();
    if (!context || !context->activeTool())
        return;
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && QGuiApplication::mouseButtons() == Qt::NoButton
        && !context->isTemporaryPan()) {
        toolCall("startTemporaryPan", [&] { context->startTemporaryPan(0); });
        event->accept();
        return;
    }
    CanvasTool *tool = context->activeTool();
    toolCall("keyPress", [&] { tool->keyPress(event); });
    refreshMeasurement(event->modifiers());
    setModifiers(event->modifiers());
}

void InfinityCanvasScene::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        m_pressedKeys.removeAll(event->key());
    CanvasToolContext *context = toolContext();
    if (!context || !context->activeTool())
        return;
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && context->isTemporaryPan()
        && context->panTrigger() == 0) {
        toolCall("endTemporaryPan", [&] { context->endTemporaryPan(); });
        event->accept();
        return;
    }
    CanvasTool *tool = context->activeTool();
    toolCall("keyRelease", [&] { tool->keyRelease(event); });
    refreshMeasurement(event->modifiers());
    setModifiers(event->modifiers());
}

bool InfinityCanvasScene::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto keyEvent = static_cast<QKeyEvent *>(event);
        if (keyEvent->key() == Qt::Key_Escape) {
            if (CanvasTool *tool = activeTool()) {
                toolCall("keyPress", [&] { tool->keyPress(keyEvent); });
                return true;
            }
        }
        // Delete of the menus is the command; the keys stay the tool's.
        if ((keyEvent->key() == Qt::Key_Delete || keyEvent->key() == Qt::Key_Backspace) && activeTool()) {
            keyEvent->accept();
            return true;
        }
    }
    // The pointer left the view, maybe in one jump from over a layer with no
    // move in between: nothing is under it any more.
    if (event->type() == QEvent::GraphicsSceneLeave && QGuiApplication::mouseButtons() == Qt::NoButton) {
        m_hoverMovePending = false;
        if (CanvasTool *tool = activeTool())
            toolCall("hoverRefresh", [&] { tool->hoverRefresh({}, m_lastMouseScenePos, m_modifiers); });
        if (m_distanceMeasurement)
            m_distanceMeasurement->clear();
    }
    return QGraphicsScene::event(event);
}

void InfinityCanvasScene::focusInEvent(QFocusEvent *event)
{
    QGraphicsScene::focusInEvent(event);
}

void InfinityCanvasScene::focusOutEvent(QFocusEvent *event)
{
    m_pressedKeys.clear();
    if (CanvasToolContext *context = toolContext()) {
        toolCall("focusOut", [&] {
            if (context->isTemporaryPan())
                context->endTemporaryPan();
            if (CanvasTool *tool = context->activeTool())
                tool->focusOut();
        });
    }
    if (m_distanceMeasurement) {
        m_distanceMeasurement->setAltActive(false);
        m_distanceMeasurement->clear();
    }
    QGraphicsScene::focusOutEvent(event);
}

void InfinityCanvasScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    if (CanvasTool *tool = activeTool())
        toolCall("dragEnter", [&] { tool->dragEnter(event); });
}

void InfinityCanvasScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    if (CanvasTool *tool = activeTool())
        toolCall("dragMove", [&] { tool->dragMove(event); });
}

void InfinityCanvasScene::dragLeaveEvent(QGraphicsSceneDragDropEvent *event)
{
    if (CanvasTool *tool = activeTool())
        toolCall("dragLeave", [&] { tool->dragLeave(event); });
}

void InfinityCanvasScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    if (CanvasTool *tool = activeTool())
        toolCall("drop", [&] { tool->drop(event); });
}

InsertionPoint insertionPointAt(const InfinityCanvasScene &scene, QPointF scenePos)
{
    const QList<QGraphicsItem *> under = scene.items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *item : under) {
        LayerItem *layerItem = layerItemCast(item);
        if (!layerItem || !layerItem->isContainer() || layerItem->lockedInTree() || layerItem->hiddenOnPageInTree())
            continue;
        bool invertible = false;
        const QTransform toContent = layerItem->contentToSceneTransform().inverted(&invertible);
        if (!invertible)
            continue;
        return {layerItem->nodeId(), toContent.map(scenePos)};
    }
    return {scene.activePageId(), scenePos};
}

} // namespace InfinityCanvas
