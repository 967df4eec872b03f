#include "quicknodeinstanceserver.h"

#include "componentinstances.h"
#include "instances/base/objectnodeinstance.h"

#include <QDebug>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QTimer>
#include <QtGui/rhi/qrhi.h>
#include <private/qquickdesignersupport_p.h>
#include <private/qquickdesignersupportitems_p.h>
#include <private/qquickitem_p.h>
#include <private/qquickshadereffectsource_p.h>
#include <private/qquickshape_p.h>
#include <private/qquickshape_p_p.h>
#include <private/qquickwindow_p.h>
#include <private/qsgadaptationlayer_p.h>
#include <private/qsgcontext_p.h>
#include <private/qsgcurvefillnode_p.h>
#include <private/qsgrenderer_p.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ZizIdozivez {

QuickNodeInstanceServer::~QuickNodeInstanceServer()
{
    clearScene();
    releaseRhiResources();
}

// The render target and the graphics context belong to the render control
// a new scene replaces: both are made again for the new one.
void QuickNodeInstanceServer::prepareOffscreenView(const QmlPuppetCommunication::CreateScene &command)
{
    releaseRhiResources();
    m_rhi = nullptr;
    m_renderTargetDirty = true;
    m_deferredPolishes.clear();
    NodeInstanceServer::prepareOffscreenView(command);
}

// The offscreen view leaves the bindings alone when instances move.
void QuickNodeInstanceServer::reparentInstances(const QmlPuppetCommunication::ReparentInstances &command)
{
    applyReparentEntries(command.reparents);
    componentInstances().refresh();
    scheduleChangePass();
}

QQuickItem *QuickNodeInstanceServer::canvasRootItem() const
{
    SceneCanvas *canvas = currentCanvas();
    return canvas ? canvas->rootItem.data() : nullptr;
}

void QuickNodeInstanceServer::setRootItem(QQuickItem *item)
{
    SceneCanvas *canvas = currentCanvas();
    if (!canvas) {
        qWarning() << "setRootItem" << "No view data created";
        return;
    }
    canvas->rootItem = item;
    if (!item)
        return;
    canvas->rect = QRect(QPoint(0, 0), QPoint(int(std::round(item->width())) - 1, int(std::round(item->height())) - 1));
    fitWindowToCanvases();
    if (!canvas->contentItem && offscreenWindow()) {
        canvas->contentItem = new QQuickItem(offscreenWindow()->contentItem());
        canvas->contentItem->setAcceptHoverEvents(false);
        canvas->contentItem->setAcceptTouchEvents(false);
        canvas->contentItem->setAcceptedMouseButtons(Qt::NoButton);
    }
    if (canvas->contentItem) {
        canvas->contentItem->setPosition(-item->position());
        item->setParentItem(canvas->contentItem.data());
    }
}

void QuickNodeInstanceServer::fitWindowToCanvases()
{
    QQuickWindow *window = offscreenWindow();
    if (!window)
        return;
    QSize size(0, 0);
    for (const auto &canvas : canvases())
        size = size.expandedTo(canvas->rect.size());
    if (window->size() == size)
        return;
    window->setGeometry(0, 0, size.width(), size.height());
    window->contentItem()->setSize(size);
    m_renderTargetDirty = true;
}

void QuickNodeInstanceServer::resizeCanvasToRootItem()
{
    SceneCanvas *canvas = currentCanvas();
    if (!canvas) {
        qWarning() << "resizeCanvasToRootItem" << "View not created";
        return;
    }
    if (!canvas->rootItem)
        return;
    // Every capture renders through a layer of its own, so the window
    // itself stays at the smallest size.
    canvas->rect = QRect(QPoint(0, 0), QPoint(1, 1));
    fitWindowToCanvases();
    QQuickDesignerSupport::addDirty(canvas->rootItem.data(), QQuickDesignerSupport::Size);
}

QList<QQuickItem *> QuickNodeInstanceServer::canvasItems() const
{
    QList<QQuickItem *> items;
    QQuickItem *root = canvasRootItem();
    if (!root)
        return items;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        const QList<QQuickItem *> children = item->childItems();
        items.append(children);
        for (QQuickItem *child : children)
            collect(child);
    };
    collect(root);
    return items;
}

namespace {

bool isBelow(QQuickItem *item, QQuickItem *root)
{
    for (QQuickItem *ancestor = item ? item->parentItem() : nullptr; ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor == root)
            return true;
    }
    return false;
}

// The child indices from the root down to the item: their order is the
// order in which canvasItems lists the items.
std::vector<qsizetype> canvasPath(QQuickItem *item, QQuickItem *root)
{
    std::vector<qsizetype> path;
    for (; item && item != root; item = item->parentItem())
        path.push_back(QQuickItemPrivate::get(item->parentItem())->childItems.indexOf(item));
    std::ranges::reverse(path);
    return path;
}

} // namespace

std::optional<QList<QQuickItem *>> QuickNodeInstanceServer::dirtyCanvasItems() const
{
    QList<QQuickItem *> items;
    QQuickItem *root = canvasRootItem();
    QQuickWindow *window = offscreenWindow();
    if (!root || !window)
        return items;
    if (qsizetype(handMarkedItems().size()) > dirtyItemLimit)
        return std::nullopt;
    QSet<QQuickItem *> seen;
    auto take = [&](QQuickItem *item) {
        if (isBelow(item, root) && !seen.contains(item)) {
            seen.insert(item);
            items.push_back(item);
        }
    };
    for (const QPointer<QQuickItem> &item : handMarkedItems())
        take(item.data());
    qsizetype listed = 0;
    for (QQuickItem *item = QQuickWindowPrivate::get(window)->dirtyItemList; item;
         item = QQuickItemPrivate::get(item)->nextDirtyItem) {
        if (++listed > 4 * dirtyItemLimit)
            return std::nullopt;
        take(item);
    }
    if (items.size() > dirtyItemLimit)
        return std::nullopt;
    sortInCanvasOrder(items);
    return items;
}

void QuickNodeInstanceServer::sortInCanvasOrder(QList<QQuickItem *> &items) const
{
    if (items.size() < 2)
        return;
    QQuickItem *root = canvasRootItem();
    std::vector<std::pair<std::vector<qsizetype>, QQuickItem *>> ordered;
    ordered.reserve(std::size_t(items.size()));
    for (QQuickItem *item : std::as_const(items))
        ordered.emplace_back(canvasPath(item, root), item);
    std::ranges::sort(ordered, {}, &std::pair<std::vector<qsizetype>, QQuickItem *>::first);
    items.clear();
    for (const auto &entry : ordered)
        items.push_back(entry.second);
}

// Only items on Qt's dirty list or marked by hand carry a dirty state: a
// pass after one change resets those, not the whole page.
void QuickNodeInstanceServer::endChangePass(bool walked)
{
    // A pass that found nothing waits for the scene to change.
    if (walked || takeSceneTouched())
        scheduleIdlePass();
    else
        idleUntilTouched();
    if (client()) {
        client()->changePassDone();
        client()->changePassFlushed();
    }
}

void QuickNodeInstanceServer::clearDirtyFlags()
{
    QQuickItem *root = canvasRootItem();
    if (root)
        QQuickDesignerSupport::resetDirty(root);
    std::vector<QPointer<QQuickItem>> marked = std::exchange(handMarkedItems(), {});
    QQuickWindow *window = offscreenWindow();
    if (!root || !window)
        return;
    for (const QPointer<QQuickItem> &item : marked) {
        if (isBelow(item.data(), root))
            QQuickDesignerSupport::resetDirty(item.data());
    }
    // A reset takes the item off the list.
    QList<QQuickItem *> listed;
    for (QQuickItem *item = QQuickWindowPrivate::get(window)->dirtyItemList; item;
         item = QQuickItemPrivate::get(item)->nextDirtyItem)
        listed.push_back(item);
    for (QQuickItem *item : std::as_const(listed)) {
        if (isBelow(item, root))
            QQuickDesignerSupport::resetDirty(item);
    }
}

// Qt puts every item whose dirty state is set while it stands in the window
// on the window's dirty list, and takes it off when a render or a reset
// clears that state: an idle scene is told apart without walking every item.
bool QuickNodeInstanceServer::isSceneUntouchedSinceLastPass() const
{
    if (changeTimerInterval() != slowInterval)
        return false;
    QQuickItem *root = canvasRootItem();
    QQuickWindow *window = offscreenWindow();
    if (!root || !window)
        return true;
    if (QQuickItemPrivate::get(root)->dirtyAttributes)
        return false;
    for (QQuickItem *item = QQuickWindowPrivate::get(window)->dirtyItemList; item;
         item = QQuickItemPrivate::get(item)->nextDirtyItem) {
        for (QQuickItem *ancestor = item; ancestor; ancestor = ancestor->parentItem()) {
            if (ancestor == root)
                return false;
        }
    }
    return true;
}

bool QuickNodeInstanceServer::initRhi()
{
    QQuickRenderControl *control = renderControl();
    if (!control) {
        qWarning() << "initRhi" << "Render control not created";
        return false;
    }
    if (!m_rhi) {
        m_rhi = control->rhi();
        if (!m_rhi) {
            qWarning() << "initRhi" << "Rhi is null";
            return false;
        }
        if (!pipelineCacheData().isEmpty())
            m_rhi->setPipelineCacheData(pipelineCacheData().first(pipelineCacheData().size() - 1));
    }
    if (m_renderTargetDirty)
        releaseRhiResources();

    QQuickWindow *window = offscreenWindow();
    QSize size = window ? window->size() : QSize();
    if (size.width() == 0 && size.height() == 0)
        size = QSize(2, 2);

    m_texture = m_rhi->newTexture(QRhiTexture::RGBA8, size, 1,
                                  QRhiTexture::RenderTarget | QRhiTexture::UsedAsTransferSource);
    if (!m_texture->create()) {
        qWarning() << "initRhi" << "QRhiTexture creation failed";
        releaseRhiResources();
        return false;
    }
    m_depthStencil = m_rhi->newRenderBuffer(QRhiRenderBuffer::DepthStencil, size, 1);
    if (!m_depthStencil->create()) {
        qWarning() << "initRhi" << "Depth/stencil buffer creation failed";
        releaseRhiResources();
        return false;
    }
    QRhiTextureRenderTargetDescription description{QRhiColorAttachment(m_texture)};
    description.setDepthStencilBuffer(m_depthStencil);
    m_renderTarget = m_rhi->newTextureRenderTarget(description);
    m_renderPassDescriptor = m_renderTarget->newCompatibleRenderPassDescriptor();
    m_renderTarget->setRenderPassDescriptor(m_renderPassDescriptor);
    if (!m_renderTarget->create()) {
        qWarning() << "initRhi" << "Texture render target creation failed";
        releaseRhiResources();
        return false;
    }
    if (window)
        window->setRenderTarget(QQuickRenderTarget::fromRhiRenderTarget(m_renderTarget));
    m_renderTargetDirty = false;
    return true;
}

void QuickNodeInstanceServer::releaseRhiResources()
{
    delete std::exchange(m_captureLayer, nullptr);
    releaseSharedTarget();
    if (QQuickWindow *window = offscreenWindow()) {
        if (QSGRenderer *renderer = QQuickWindowPrivate::get(window)->renderer)
            renderer->releaseCachedResources();
    }
    for (QRhiResource *resource : std::initializer_list<QRhiResource *>{m_renderPassDescriptor, m_renderTarget,
                                                                         m_depthStencil, m_texture}) {
        if (resource)
            resource->deleteLater();
    }
    m_renderPassDescriptor = nullptr;
    m_renderTarget = nullptr;
    m_depthStencil = nullptr;
    m_texture = nullptr;
}

void QuickNodeInstanceServer::polishScene()
{
    QQuickRenderControl *control = renderControl();
    if (!control)
        return;
    // Set by every change of an item's parent or stacking; in a scene of
    // many items each polish would then walk all of them.
    if (QQuickWindow *window = offscreenWindow())
        QQuickWindowPrivate::get(window)->needsChildWindowStackingOrderUpdate = false;
    control->polishItems();
}

bool QuickNodeInstanceServer::renderFrame()
{
    QQuickRenderControl *control = renderControl();
    if (!currentCanvas() || !canvasRootItem() || !control)
        return false;
    if (m_renderTargetDirty && !initRhi())
        return false;
    polishScene();
    control->beginFrame();
    control->sync();
    control->render();
    control->endFrame();
    return true;
}

QImage QuickNodeInstanceServer::captureWindowImage()
{
    if (!currentCanvas() || !canvasRootItem())
        return {};
    return readBackWindow(currentCanvas());
}

QImage QuickNodeInstanceServer::readBackWindow(SceneCanvas *canvas)
{
    QImage result;
    QQuickRenderControl *control = renderControl();
    if (!control || (m_renderTargetDirty && !initRhi()) || !m_texture)
        return result;
    // The window shows the scene here, hidden again for the next capture.
    std::vector<SceneCanvas *> hidden;
    for (const auto &each : canvases()) {
        if (each->rootItem)
            restoreDrawing(each->rootItem.data(), true);
        if (each->contentItem && each->hiddenContentItem == each->contentItem) {
            showInWindow(*each);
            hidden.push_back(each.get());
        }
    }
    polishScene();
    control->beginFrame();
    control->sync();
    control->render();

    QRhiReadbackResult readBack;
    QRhiReadbackDescription description(m_texture);
    QRhiResourceUpdateBatch *batch = m_rhi->nextResourceUpdateBatch();
    batch->readBackTexture(description, &readBack);
    control->commandBuffer()->resourceUpdate(batch);
    control->endFrame();
    for (SceneCanvas *each : hidden)
        hideFromWindow(*each);

    QImage image(reinterpret_cast<const uchar *>(readBack.data.constData()), readBack.pixelSize.width(),
                 readBack.pixelSize.height(), QImage::Format_RGBA8888_Premultiplied);
    image = m_rhi->isYUpInFramebuffer() ? image.flipped(Qt::Vertical) : image.copy();
    return image.copy(canvas->rect);
}

double QuickNodeInstanceServer::captureScale(const QRectF &rect, int largestSide)
{
    const double area = rect.width() * rect.height();
    if (area <= 0)
        return scaleLimit;
    // A texture longer than the graphics can make is not made at all, and
    // the layer would show nothing.
    const double longest = std::max(rect.width(), rect.height());
    return std::min({std::sqrt(pixelBudget / area), scaleLimit, largestSide / longest});
}

QSize QuickNodeInstanceServer::capturePixelSize(const QRectF &rect, int largestSide)
{
    const double scale = captureScale(rect, largestSide);
    return {int(scale * rect.width()), int(scale * rect.height())};
}

int QuickNodeInstanceServer::largestCaptureSide() const
{
    return m_rhi ? m_rhi->resourceLimit(QRhi::TextureSizeMax) : std::numeric_limits<int>::max();
}

namespace {

QSGRenderContext *captureRenderContext(QQuickWindow *window)
{
    QSGRenderContext *renderContext = QQuickWindowPrivate::get(window)->context;
    if (!renderContext) {
        qFatal("no render context (is the puppet using the correct Qt?) | Qt prefix: %s | Qt version: %s",
               qPrintable(QLibraryInfo::path(QLibraryInfo::PrefixPath)), qVersion());
    }
    return renderContext;
}

QSGLayer *newCaptureLayer(QSGRenderContext *renderContext)
{
    QSGLayer *layer = renderContext->sceneGraphContext()->createLayer(renderContext);
    layer->setSamples(QuickNodeInstanceServer::captureSamples);
    return layer;
}

QSGNode *captureNode(QQuickItem *item, std::unique_ptr<QSGRootNode> &emptyRoot)
{
    if (QSGNode *node = QQuickItemPrivate::get(item)->rootNode())
        return node;
    emptyRoot = std::make_unique<QSGRootNode>();
    return emptyRoot.get();
}

// The layer renders the rectangle upside down, at the scale, and at least
// at the smallest size a framebuffer may have.
void aimLayer(QSGLayer &layer, QSGRenderContext &renderContext, const QRectF &rect, double scale)
{
    layer.setRect(QRectF(rect.x(), rect.y() + rect.height(), rect.width(), -rect.height()));
    const QSize minimum = renderContext.sceneGraphContext()->minimumFBOSize();
    layer.setSize(QSize(std::max(minimum.width(), int(scale * rect.width())),
                        std::max(minimum.height(), int(scale * rect.height()))));
    layer.scheduleUpdate();
}

} // namespace

QImage QuickNodeInstanceServer::captureItem(QQuickItem *item)
{
    QQuickRenderControl *control = renderControl();
    QQuickWindow *window = offscreenWindow();
    if (!item || !control || !window || !currentCanvas() || !canvasRootItem())
        return {};
    if (m_renderTargetDirty && !initRhi())
        return {};

    restoreDrawing(item);
    dropDeferredPolishes();
    // A shape's bounding rectangle follows its path, which a polish brings
    // up to date: measured before it, the image shows last pass's region.
    polishScene();
    const InstancePointer instance = hasInstanceForObject(item) ? instanceForObject(item) : InstancePointer();
    const QRectF rect = instance ? instance->boundingRect() : effectBoundingRect(item);
    const double scale = captureScale(rect, largestCaptureSide());

    // The child instances have images of their own.
    QList<QQuickItem *> hidden;
    QList<QQuickItem *> layered;
    if (instance) {
        const QList<InstancePointer> children = instance->childItems();
        for (const InstancePointer &child : children) {
            auto *childItem = qobject_cast<QQuickItem *>(child->object());
            if (!childItem)
                continue;
            QQuickItemPrivate *childPrivate = QQuickItemPrivate::get(childItem);
            if (hasEnabledLayer(childItem)) {
                layered.append(childItem);
                existingLayer(childItem)->setEnabled(false);
            }
            childPrivate->refFromEffectItem(true);
            hidden.append(childItem);
        }
    }

    polishScene();
    control->beginFrame();
    control->sync();

    QImage image;
    auto capture = [&] {
        QSGRenderContext *renderContext = captureRenderContext(window);
        if (!m_captureLayer)
            m_captureLayer = newCaptureLayer(renderContext);
        QSGLayer *layer = m_captureLayer;
        // An item that never had a subtree of its own renders from an empty
        // root, owned here: the layer does not own what it renders.
        std::unique_ptr<QSGRootNode> emptyRoot;
        layer->setItem(captureNode(item, emptyRoot));
        aimLayer(*layer, *renderContext, rect, scale);
        if (layer->updateTexture()) {
            image = layer->toImage().convertToFormat(QImage::Format_ARGB32);
        } else {
            qWarning() << "operator()" << "Failed to update layer texture";
        }
        // The layer keeps no pointer to a node that may go before the next capture.
        layer->setItem(nullptr);
        image.setDevicePixelRatio(scale);
    };
    // The synchronized scene is all the layer renders: the window itself,
    // whose canvases are hidden while capturing, needs no render pass.
    capture();
    control->endFrame();

    for (QQuickItem *childItem : std::as_const(hidden))
        QQuickItemPrivate::get(childItem)->derefFromEffectItem(true);
    for (QQuickItem *childItem : std::as_const(layered)) {
        if (QQuickItemLayer *layer = existingLayer(childItem))
            layer->setEnabled(true);
    }
    releaseDrawing(item);
    return image;
}

namespace {

// Where each image lies in the shared texture: rows of images side by side,
// each starting at a multiple of eight pixels, where the rasterizer's
// blocks start as at the corner of a texture of its own.
QSize packInRows(std::span<const QSize> sizes, int width, std::vector<QPoint> &positions)
{
    constexpr int alignment = 8;
    auto aligned = [](int value) { return (value + alignment - 1) / alignment * alignment; };
    positions.clear();
    positions.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int usedWidth = 0;
    for (const QSize &size : sizes) {
        if (x > 0 && x + size.width() > width) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        positions.emplace_back(x, y);
        usedWidth = std::max(usedWidth, x + size.width());
        x += aligned(size.width());
        rowHeight = std::max(rowHeight, aligned(size.height()));
    }
    return {std::max(usedWidth, 1), std::max(y + rowHeight, 1)};
}

// A node whose drawing follows from its own state once synchronized: a node
// that is prepared again just before it draws is not.
bool isSettledAfterSync(const QSGNode *node)
{
    if (node->type() == QSGNode::RenderNodeType)
        return false;
    if (!(node->flags() & QSGNode::UsePreprocess))
        return true;
    // A filled shape prepares only a texture it fills with.
    const auto *fill = dynamic_cast<const QSGCurveFillNode *>(node);
    return fill && !fill->fillTextureProvider();
}

std::size_t geometryDigest(const QSGGeometry *geometry, std::size_t seed)
{
    if (!geometry)
        return qHash(0, seed);
    seed = qHashMulti(seed, geometry->vertexCount(), geometry->indexCount(), geometry->sizeOfVertex(),
                      geometry->indexType(), geometry->drawingMode(), geometry->lineWidth());
    seed = qHashBits(geometry->vertexData(), std::size_t(geometry->vertexCount()) * geometry->sizeOfVertex(), seed);
    return qHashBits(geometry->indexData(), std::size_t(geometry->indexCount()) * geometry->sizeOfIndex(), seed);
}

// The state the material of a common node draws from: shapes of one outline
// in other colours must not share one digest, or every one of them is
// compared with all the others.
std::size_t materialStateDigest(const QSGGeometryNode *node, std::size_t seed)
{
    if (const auto *fill = dynamic_cast<const QSGCurveFillNode *>(node))
        return qHashMulti(seed, quint64(fill->color().rgba64()), int(fill->gradientType()));
    if (const auto *flat = dynamic_cast<const QSGFlatColorMaterial *>(node->material()))
        return qHashMulti(seed, quint64(flat->color().rgba64()));
    return seed;
}

// A digest of what a scene-graph subtree draws, or nothing when a node's
// drawing is not known from its state.
std::optional<std::size_t> pictureDigest(const QSGNode *node, std::size_t seed = 0)
{
    if (!isSettledAfterSync(node))
        return std::nullopt;
    seed = qHashMulti(seed, node->type());
    switch (node->type()) {
    case QSGNode::GeometryNodeType: {
        const auto *geometryNode = static_cast<const QSGGeometryNode *>(node);
        const QSGMaterial *material = geometryNode->material();
        seed = qHashMulti(geometryDigest(geometryNode->geometry(), seed), material ? material->type() : nullptr);
        seed = materialStateDigest(geometryNode, seed);
        break;
    }
    case QSGNode::ClipNodeType: {
        const auto *clip = static_cast<const QSGClipNode *>(node);
        seed = qHashMulti(geometryDigest(clip->geometry(), seed), clip->isRectangular(), clip->clipRect().x(),
                          clip->clipRect().y(), clip->clipRect().width(), clip->clipRect().height());
        break;
    }
    case QSGNode::TransformNodeType:
        seed = qHashBits(static_cast<const QSGTransformNode *>(node)->matrix().constData(), 16 * sizeof(float), seed);
        break;
    case QSGNode::OpacityNodeType:
        seed = qHashMulti(seed, static_cast<const QSGOpacityNode *>(node)->opacity());
        break;
    default:
        break;
    }
    for (const QSGNode *child = node->firstChild(); child; child = child->nextSibling()) {
        const std::optional<std::size_t> digest = pictureDigest(child, seed);
        if (!digest)
            return std::nullopt;
        seed = *digest;
    }
    // Where the children end, so that a subtree and its flattening differ.
    return qHashMulti(seed, -1);
}

bool sameRect(const QRectF &first, const QRectF &second)
{
    return first.x() == second.x() && first.y() == second.y() && first.width() == second.width()
           && first.height() == second.height();
}

bool sameGeometry(const QSGGeometry *first, const QSGGeometry *second)
{
    if (!first || !second)
        return first == second;
    if (first->vertexCount() != second->vertexCount() || first->indexCount() != second->indexCount()
        || first->sizeOfVertex() != second->sizeOfVertex() || first->indexType() != second->indexType()
        || first->drawingMode() != second->drawingMode() || first->lineWidth() != second->lineWidth()
        || first->attributeCount() != second->attributeCount())
        return false;
    for (int index = 0; index < first->attributeCount(); ++index) {
        const QSGGeometry::Attribute &a = first->attributes()[index];
        const QSGGeometry::Attribute &b = second->attributes()[index];
        if (a.position != b.position || a.tupleSize != b.tupleSize || a.type != b.type
            || a.attributeType != b.attributeType)
            return false;
    }
    return std::memcmp(first->vertexData(), second->vertexData(),
                       std::size_t(first->vertexCount()) * first->sizeOfVertex()) == 0
           && std::memcmp(first->indexData(), second->indexData(),
                          std::size_t(first->indexCount()) * first->sizeOfIndex()) == 0;
}

// Materials the renderer would draw alike: a material compares equal only
// to one whose state it shares.
bool sameMaterial(const QSGMaterial *first, const QSGMaterial *second)
{
    if (!first || !second)
        return first == second;
    return first->type() == second->type() && first->flags() == second->flags() && first->compare(second) == 0;
}

bool samePicture(const QSGNode *first, const QSGNode *second)
{
    if (first->type() != second->type() || !isSettledAfterSync(first) || !isSettledAfterSync(second))
        return false;
    switch (first->type()) {
    case QSGNode::GeometryNodeType: {
        const auto *a = static_cast<const QSGGeometryNode *>(first);
        const auto *b = static_cast<const QSGGeometryNode *>(second);
        if (!sameGeometry(a->geometry(), b->geometry()) || !sameMaterial(a->material(), b->material())
            || !sameMaterial(a->opaqueMaterial(), b->opaqueMaterial()))
            return false;
        break;
    }
    case QSGNode::ClipNodeType: {
        const auto *a = static_cast<const QSGClipNode *>(first);
        const auto *b = static_cast<const QSGClipNode *>(second);
        if (!sameGeometry(a->geometry(), b->geometry()) || a->isRectangular() != b->isRectangular()
            || !sameRect(a->clipRect(), b->clipRect()))
            return false;
        break;
    }
    case QSGNode::TransformNodeType:
        if (std::memcmp(static_cast<const QSGTransformNode *>(first)->matrix().constData(),
                        static_cast<const QSGTransformNode *>(second)->matrix().constData(), 16 * sizeof(float))
            != 0)
            return false;
        break;
    case QSGNode::OpacityNodeType:
        if (static_cast<const QSGOpacityNode *>(first)->opacity()
            != static_cast<const QSGOpacityNode *>(second)->opacity())
            return false;
        break;
    default:
        break;
    }
    const QSGNode *a = first->firstChild();
    const QSGNode *b = second->firstChild();
    for (; a && b; a = a->nextSibling(), b = b->nextSibling()) {
        if (!samePicture(a, b))
            return false;
    }
    return !a && !b;
}

} // namespace

void QuickNodeInstanceServer::forgetBatchPictures()
{
    auto pictures = std::exchange(m_batchPictures, {});
    for (const auto &[digest, picture] : pictures) {
        if (picture.item)
            releaseDrawing(picture.item.data());
    }
}

bool QuickNodeInstanceServer::isCapturedTogether(const InstancePointer &instance) const
{
    auto *item = qobject_cast<QQuickItem *>(instance->object());
    if (!item || !item->childItems().isEmpty() || item->clip())
        return false;
    return !hasEnabledLayer(item);
}

void QuickNodeInstanceServer::releaseSharedTarget()
{
    for (QSGRenderer *renderer : std::exchange(m_sharedRenderers, {}))
        delete renderer;
    for (QRhiResource *resource : std::initializer_list<QRhiResource *>{
             m_shared.renderPass, m_shared.target, m_shared.depthStencil, m_shared.samples, m_shared.texture}) {
        if (resource)
            resource->deleteLater();
    }
    m_shared = {};
}

bool QuickNodeInstanceServer::ensureSharedTarget(QSize size)
{
    const double area = double(m_shared.size.width()) * m_shared.size.height();
    const bool fits = m_shared.target && m_shared.size.width() >= size.width()
                      && m_shared.size.height() >= size.height();
    // A frame of far fewer pixels would clear, resolve and read back many it
    // does not use: one changed item after a page of them.
    if (fits && 4.0 * size.width() * size.height() >= area)
        return true;
    // The renderers' pipelines belong to the old target's render pass.
    releaseSharedTarget();
    m_shared.size = size;
    m_shared.texture = m_rhi->newTexture(QRhiTexture::RGBA8, size, 1,
                                         QRhiTexture::RenderTarget | QRhiTexture::UsedAsTransferSource);
    m_shared.samples = m_rhi->newRenderBuffer(QRhiRenderBuffer::Color, size, captureSamples);
    m_shared.depthStencil = m_rhi->newRenderBuffer(QRhiRenderBuffer::DepthStencil, size, captureSamples);
    if (!m_shared.texture->create() || !m_shared.samples->create() || !m_shared.depthStencil->create()) {
        releaseSharedTarget();
        return false;
    }
    QRhiColorAttachment colour(m_shared.samples);
    colour.setResolveTexture(m_shared.texture);
    QRhiTextureRenderTargetDescription description{colour};
    description.setDepthStencilBuffer(m_shared.depthStencil);
    m_shared.target = m_rhi->newTextureRenderTarget(description);
    m_shared.renderPass = m_shared.target->newCompatibleRenderPassDescriptor();
    m_shared.target->setRenderPassDescriptor(m_shared.renderPass);
    if (!m_shared.target->create()) {
        releaseSharedTarget();
        return false;
    }
    return true;
}

std::vector<QImage> QuickNodeInstanceServer::captureItems(std::span<QQuickItem *const> items)
{
    std::vector<QImage> images(items.size());
    QQuickRenderControl *control = renderControl();
    QQuickWindow *window = offscreenWindow();
    if (items.empty() || !control || !window || !currentCanvas() || !canvasRootItem())
        return images;
    if (m_renderTargetDirty && !initRhi())
        return images;

    for (QQuickItem *item : items)
        restoreDrawing(item);
    dropDeferredPolishes();
    // Measured after the polish, as for one item.
    polishScene();
    std::vector<QRectF> rects;
    rects.reserve(items.size());
    for (QQuickItem *item : items) {
        QQuickDesignerSupportItems::disableNativeTextRendering(item);
        rects.push_back(hasInstanceForObject(item) ? instanceForObject(item)->boundingRect() : effectBoundingRect(item));
    }

    control->beginFrame();
    control->sync();
    QSGRenderContext *renderContext = captureRenderContext(window);
    // Each image is drawn as a layer of its own would draw it: the same
    // size, samples and projection, in a place of its own in one texture,
    // so that the frame clears, resolves and reads back once and the
    // rasterizer's threads share its pixels.
    const QSize minimum = renderContext->sceneGraphContext()->minimumFBOSize();
    const int largestSide = largestCaptureSide();
    std::vector<double> scales;
    std::vector<QSize> sizes;
    scales.reserve(items.size());
    sizes.reserve(items.size());
    for (const QRectF &rect : rects) {
        const double scale = scales.emplace_back(captureScale(rect, largestSide));
        sizes.emplace_back(std::max(minimum.width(), int(scale * rect.width())),
                           std::max(minimum.height(), int(scale * rect.height())));
    }

    // The picture each item shows, when it is one this batch shares: found
    // among those drawn before, or new and drawn in this frame.
    std::vector<SharedPicture *> pictures(items.size(), nullptr);
    std::vector<bool> owns(items.size(), false);
    std::vector<std::pair<std::size_t, SharedPicture *>> newPictures;
    std::vector<std::size_t> drawn;
    drawn.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        const QSGNode *node = m_sharingPictures ? QQuickItemPrivate::get(items[index])->rootNode() : nullptr;
        const std::optional<std::size_t> digest = node ? pictureDigest(node) : std::nullopt;
        if (digest) {
            const auto [first, last] = m_batchPictures.equal_range(*digest);
            // Pictures whose digests agree but which differ are looked at a
            // few at a time, so that a batch of them stays linear.
            std::size_t compared = 0;
            for (auto each = first; each != last && !pictures[index] && compared < comparedPerDigest;
                 ++each, ++compared) {
                SharedPicture &picture = each->second;
                if (picture.item && sameRect(picture.rect, rects[index]) && picture.size == sizes[index]
                    && samePicture(QQuickItemPrivate::get(picture.item.data())->rootNode(), node))
                    pictures[index] = &picture;
            }
            if (pictures[index])
                continue;
            if (m_batchPictures.size() < keptPictures) {
                const SharedPicture picture{items[index], rects[index], sizes[index], {}};
                pictures[index] = &m_batchPictures.emplace(*digest, picture)->second;
                newPictures.emplace_back(*digest, pictures[index]);
                owns[index] = true;
            }
        }
        drawn.push_back(index);
    }
    // A frame that failed shares nothing it drew.
    auto dropNewPictures = [&] {
        for (SharedPicture *&picture : pictures) {
            if (std::ranges::any_of(newPictures, [&](const auto &each) { return each.second == picture; }))
                picture = nullptr;
        }
        for (const auto &[digest, picture] : newPictures) {
            const auto [first, last] = m_batchPictures.equal_range(digest);
            for (auto each = first; each != last; ++each) {
                if (&each->second == picture) {
                    m_batchPictures.erase(each);
                    break;
                }
            }
        }
        newPictures.clear();
        std::ranges::fill(owns, false);
    };

    std::vector<QSize> drawnSizes;
    drawnSizes.reserve(drawn.size());
    int widest = 0;
    for (const std::size_t index : drawn) {
        drawnSizes.push_back(sizes[index]);
        widest = std::max(widest, sizes[index].width());
    }
    std::vector<QPoint> positions;
    const QSize needed = packInRows(drawnSizes, std::max(widest, sharedTargetWidth), positions);
    // Rows of long images can stack past what one texture takes, or leave
    // most of it empty; a frame that cannot be made would take every image
    // of the batch with it.
    double drawnPixels = 0;
    for (const QSize &size : drawnSizes)
        drawnPixels += double(size.width()) * size.height();
    const bool fits = needed.width() <= largestSide && needed.height() <= largestSide
                      && double(needed.width()) * needed.height() <= std::max(4 * pixelsPerFrame, 2 * drawnPixels);
    if (!drawn.empty() && (!fits || !ensureSharedTarget(needed))) {
        control->endFrame();
        dropNewPictures();
        for (QQuickItem *item : items)
            releaseDrawing(item);
        if (items.size() == 1) {
            qWarning() << "operator()" << "Failed to update layer texture";
            return images;
        }
        // Each half in a frame of its own, down to one image in each.
        const std::size_t half = items.size() / 2;
        std::vector<QImage> first = captureItems(items.first(half));
        std::vector<QImage> second = captureItems(items.subspan(half));
        std::ranges::move(first, images.begin());
        std::ranges::move(second, images.begin() + std::ptrdiff_t(half));
        return images;
    }
    while (m_sharedRenderers.size() < drawn.size())
        m_sharedRenderers.push_back(renderContext->createRenderer(QSGRendererInterface::RenderMode2D));

    QRhiCommandBuffer *commands = control->commandBuffer();
    std::vector<std::unique_ptr<QSGRootNode>> emptyRoots(drawn.size());
    for (std::size_t slot = 0; slot < drawn.size(); ++slot) {
        const std::size_t index = drawn[slot];
        QSGRenderer *renderer = m_sharedRenderers[slot];
        auto *root = static_cast<QSGRootNode *>(captureNode(items[index], emptyRoots[slot]));
        renderer->setRootNode(root);
        root->markDirty(QSGNode::DirtyForceUpdate);
        renderer->nodeChanged(root, QSGNode::DirtyForceUpdate);
        const QRect place(positions[slot], sizes[index]);
        renderer->setDevicePixelRatio(1);
        // The renderer places the viewport within the device rectangle,
        // which is the whole target.
        renderer->setDeviceRect(QRect(QPoint(), m_shared.size));
        renderer->setViewportRect(place);
        renderer->setProjectionMatrixToRect(rects[index]);
        renderer->setClearColor(Qt::transparent);
        renderer->setRenderTarget({m_shared.target, m_shared.renderPass, commands});
        renderer->prepareSceneInline();
    }
    QRhiReadbackResult readBack;
    if (!drawn.empty()) {
        commands->beginPass(m_shared.target, Qt::transparent, {1.0f, 0});
        for (std::size_t slot = 0; slot < drawn.size(); ++slot)
            m_sharedRenderers[slot]->renderSceneInline();
        QRhiResourceUpdateBatch *batch = m_rhi->nextResourceUpdateBatch();
        batch->readBackTexture(QRhiReadbackDescription(m_shared.texture), &readBack);
        commands->endPass(batch);
    }
    control->endFrame();

    // Each renderer keeps its item for the next frame, where an item drawn
    // again at the same place in the frame needs no new render lists; a
    // root node that goes takes itself from its renderers.
    if (!readBack.data.isEmpty()) {
        const QImage shared(reinterpret_cast<const uchar *>(readBack.data.constData()), readBack.pixelSize.width(),
                            readBack.pixelSize.height(), QImage::Format_RGBA8888_Premultiplied);
        const bool yUp = m_rhi->isYUpInFramebuffer();
        for (std::size_t slot = 0; slot < drawn.size(); ++slot) {
            const std::size_t index = drawn[slot];
            const QSize &size = sizes[index];
            const QPoint &at = positions[slot];
            const int top = yUp ? shared.height() - at.y() - size.height() : at.y();
            QImage image = shared.copy(QRect(QPoint(at.x(), top), size));
            if (yUp)
                image.flip(Qt::Vertical);
            images[index] = image.convertToFormat(QImage::Format_ARGB32);
            images[index].setDevicePixelRatio(scales[index]);
            if (owns[index])
                pictures[index]->image = images[index];
        }
    } else if (!drawn.empty()) {
        qWarning() << "operator()" << "Failed to update layer texture";
        dropNewPictures();
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (pictures[index] && !owns[index])
            images[index] = pictures[index]->image;
        images[index].setDevicePixelRatio(scales[index]);
        // An item whose picture later items may share keeps its drawing
        // until the batch ends.
        if (!owns[index])
            releaseDrawing(items[index]);
    }
    // A frame of very large images gives its textures back.
    if (double(m_shared.size.width()) * m_shared.size.height() > keptSharedPixels)
        releaseSharedTarget();
    return images;
}

namespace {

// Drawing a released shape again takes a renderer, which the next polish
// makes and syncs from the shape's paths, and a paint node, which the next
// sync makes and puts in place as for a new item.
void restoreShape(QQuickShape *shape)
{
    QQuickShapePrivate *shapePrivate = QQuickShapePrivate::get(shape);
    if (shapePrivate->renderer || !shape->window())
        return;
    shapePrivate->spChanged = true;
    shape->polish();
    shape->update();
}

template<typename Visit>
void forDrawnItems(QQuickItem *item, bool wholeSubtree, const NodeInstanceServer &server, const Visit &visit)
{
    visit(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (wholeSubtree || !server.hasInstanceForObject(child))
            forDrawnItems(child, wholeSubtree, server, visit);
    }
}

} // namespace

bool QuickNodeInstanceServer::isDrawnElsewhere(QQuickItem *item) const
{
    // A layer, or an effect reference beyond the captures' own, draws the
    // item beside them.
    for (QQuickItem *each = item; each; each = each->parentItem()) {
        QQuickItemPrivate *eachPrivate = QQuickItemPrivate::get(each);
        if (hasEnabledLayer(each))
            return true;
        const int references = eachPrivate->extra.isAllocated() ? eachPrivate->extra->effectRefCount : 0;
        bool own = false;
        if (hasInstanceForObject(each))
            own = m_capturedReferences.value(instanceForObject(each)->instanceId()) == each;
        else
            own = std::ranges::any_of(canvases(), [&](const auto &canvas) { return canvas->hiddenContentItem == each; });
        if (references > (own ? 1 : 0))
            return true;
    }
    return false;
}

void QuickNodeInstanceServer::releaseDrawing(QQuickItem *item)
{
    if (isDrawnElsewhere(item))
        return;
    forDrawnItems(item, false, *this, [](QQuickItem *drawn) {
        auto *shape = qobject_cast<QQuickShape *>(drawn);
        if (!shape)
            return;
        QQuickShapePrivate *shapePrivate = QQuickShapePrivate::get(shape);
        // A shape with a change not yet synced, or still being laid out,
        // keeps what it has; so does one drawn by a renderer not known to
        // leave its nodes to the item when it goes.
        if (!shapePrivate->renderer || shapePrivate->spChanged || shapePrivate->rendererChanged
            || shape->status() != QQuickShape::Ready || shapePrivate->rendererType != QQuickShape::CurveRenderer)
            return;
        delete std::exchange(shapePrivate->renderer, nullptr);
        // The next renderer, made here or by the shape's own next change,
        // learns only what the paths mark as changed.
        for (QQuickShapePath *path : std::as_const(shapePrivate->sp))
            QQuickShapePathPrivate::get(path)->dirty = QQuickShapePathPrivate::DirtyAll;
        // The renderer pointed into these nodes; a sync puts new ones in
        // their place.
        if (QSGNode *node = std::exchange(shapePrivate->paintNode, nullptr)) {
            if (QSGNode *parent = node->parent())
                parent->removeChildNode(node);
            delete node;
        }
    });
}

void QuickNodeInstanceServer::restoreDrawing(QQuickItem *item, bool wholeSubtree) const
{
    forDrawnItems(item, wholeSubtree, *this, [this](QQuickItem *drawn) {
        auto *shape = qobject_cast<QQuickShape *>(drawn);
        if (!shape)
            return;
        if (m_deferredPolishes.remove(shape)) {
            QQuickShapePrivate::get(shape)->spChanged = true;
            shape->polish();
            shape->update();
        } else {
            restoreShape(shape);
        }
    });
}

void QuickNodeInstanceServer::deferPolishes(const InstanceList &instances)
{
    for (const InstancePointer &instance : instances) {
        auto *item = instance ? qobject_cast<QQuickItem *>(instance->object()) : nullptr;
        if (!item)
            continue;
        forDrawnItems(item, false, *this, [this](QQuickItem *drawn) {
            if (auto *shape = qobject_cast<QQuickShape *>(drawn))
                m_deferredPolishes.insert(shape, shape);
        });
    }
}

void QuickNodeInstanceServer::dropDeferredPolishes()
{
    QQuickWindow *window = offscreenWindow();
    if (!window || m_deferredPolishes.isEmpty())
        return;
    QList<QQuickItem *> &asking = QQuickWindowPrivate::get(window)->itemsToPolish;
    asking.removeIf([this](QQuickItem *item) {
        const auto found = m_deferredPolishes.constFind(item);
        if (found == m_deferredPolishes.cend())
            return false;
        // Gone, or another object where it was.
        if (found->data() != item) {
            m_deferredPolishes.erase(found);
            return false;
        }
        QQuickItemPrivate::get(item)->polishScheduled = false;
        return true;
    });
}

void QuickNodeInstanceServer::prepareCapture(const InstanceList &instances)
{
    for (const InstancePointer &instance : instances) {
        auto *item = instance ? qobject_cast<QQuickItem *>(instance->object()) : nullptr;
        if (!item || !instance->hasContent())
            continue;
        QQuickItemPrivate *itemPrivate = QQuickItemPrivate::get(item);
        const bool referenced = itemPrivate->extra.isAllocated() && itemPrivate->extra->effectRefCount > 0;
        const bool layerEnabled = hasEnabledLayer(item);
        // Gives the item a subtree of its own that a layer can render; kept
        // for the item's life, so later batches find it in place.
        if (!referenced && !layerEnabled) {
            itemPrivate->refFromEffectItem(false);
            m_capturedReferences.insert(instance->instanceId(), item);
        }
    }
    // The canvases stay hidden from the window's own rendering between
    // batches: taking and releasing that reference walks every item below.
    for (const auto &canvas : canvases())
        hideFromWindow(*canvas);
}

void QuickNodeInstanceServer::hideFromWindow(SceneCanvas &canvas)
{
    if (canvas.contentItem && canvas.hiddenContentItem != canvas.contentItem) {
        QQuickItemPrivate::get(canvas.contentItem.data())->refFromEffectItem(true);
        canvas.hiddenContentItem = canvas.contentItem;
    }
}

void QuickNodeInstanceServer::showInWindow(SceneCanvas &canvas)
{
    if (canvas.contentItem && canvas.hiddenContentItem == canvas.contentItem)
        QQuickItemPrivate::get(canvas.contentItem.data())->derefFromEffectItem(true);
    canvas.hiddenContentItem.clear();
}

void QuickNodeInstanceServer::renderAndSendImages(const InstanceList &instances)
{
    QmlPuppetCommunication::NodeInstanceClientInterface *target = client();
    if (!target)
        return;
    target->imageBatchStarted();
    prepareCapture(instances);
    m_sharingPictures = true;
    // Items captured together wait for the frame they share; the images go
    // out in the order of the list all the same.
    std::vector<InstancePointer> waiting;
    std::vector<QQuickItem *> waitingItems;
    double waitingPixels = 0;
    auto sendWaiting = [&] {
        const std::vector<QImage> images = captureItems(waitingItems);
        for (std::size_t index = 0; index < waiting.size(); ++index)
            target->imageRendered(waiting[index]->instanceId(), images[index]);
        waiting.clear();
        waitingItems.clear();
        waitingPixels = 0;
    };
    for (const InstancePointer &instance : instances) {
        if (!instance || !instance->isValid())
            continue;
        if (instance->hasContent() && isCapturedTogether(instance)) {
            auto *item = static_cast<QQuickItem *>(instance->object());
            const QSize size = capturePixelSize(instance->boundingRect(), largestCaptureSide());
            const double pixels = double(size.width()) * size.height();
            if (!waiting.empty() && (waiting.size() >= itemsPerFrame || waitingPixels + pixels > pixelsPerFrame))
                sendWaiting();
            waiting.push_back(instance);
            waitingItems.push_back(item);
            waitingPixels += pixels;
            continue;
        }
        sendWaiting();
        QImage image;
        if (instance->hasContent())
            image = instance->renderImage();
        target->imageRendered(instance->instanceId(), image);
    }
    sendWaiting();
    m_sharingPictures = false;
    if (!m_keepingPictures)
        forgetBatchPictures();
    target->imageBatchFinished();
    if (instances.size() >= trimAfterImages)
        scheduleHeapTrim();
}

// A large batch, and the build of the scene before it, leave much of the
// heap free but held: given back once the command that caused it is gone.
void QuickNodeInstanceServer::scheduleHeapTrim()
{
    if (m_heapTrimScheduled)
        return;
    m_heapTrimScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_heapTrimScheduled = false;
        releaseCaptureResources();
        releaseShaderCompiler();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

// Mesa keeps the GLSL built-in functions, some 5 MB, once it compiled a
// shader, until asked to drop them: a batch's shaders are compiled by now,
// and a later new one builds them again.
void QuickNodeInstanceServer::releaseShaderCompiler()
{
    if (!m_rhi || m_rhi->backend() != QRhi::OpenGLES2 || !m_rhi->makeThreadLocalNativeContextCurrent())
        return;
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        context->functions()->glReleaseShaderCompiler();
}

// The shared texture with its samples and depth, and a renderer for each
// image of a frame, are some 70 MB in the software rasterizer: kept for the
// frames of a large batch, not while the page sits still. A change's frame
// makes a texture of its own size anyway.
void QuickNodeInstanceServer::releaseCaptureResources()
{
    delete std::exchange(m_captureLayer, nullptr);
    releaseSharedTarget();
    // Resources given up with deleteLater go at the end of a frame: outside
    // of one, an empty frame ends them now.
    if (m_rhi && !m_rhi->isRecordingFrame()) {
        QRhiCommandBuffer *commands = nullptr;
        if (m_rhi->beginOffscreenFrame(&commands) == QRhi::FrameOpSuccess)
            m_rhi->endOffscreenFrame();
    }
}

} // namespace ZizIdozivez
