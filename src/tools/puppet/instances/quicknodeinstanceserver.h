#pragma once

#include "nodeinstanceserver.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <private/qquickdesignersupport_p.h>

#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

QT_BEGIN_NAMESPACE
class QRhi;
class QRhiRenderBuffer;
class QQuickShape;
class QRhiRenderPassDescriptor;
class QRhiTexture;
class QRhiTextureRenderTarget;
class QSGLayer;
class QSGRenderer;
QT_END_NAMESPACE

namespace ZizIdozivez {

// Qt's designer support dirty types as one mask, for its isDirty.
constexpr QQuickDesignerSupport::DirtyType dirtyMask(int flags)
{
    return QQuickDesignerSupport::DirtyType(flags);
}

// The offscreen view both servers share: the canvases that place the scene
// in the window, the window's render target, and the capture of one item
// through a scene-graph layer of exactly the size the image needs.
class QuickNodeInstanceServer : public NodeInstanceServer
{
    Q_OBJECT

public:
    static constexpr double pixelBudget = 66846720.0;
    static constexpr double scaleLimit = 2.0;

    using NodeInstanceServer::NodeInstanceServer;
    ~QuickNodeInstanceServer() override;

    void prepareOffscreenView(const QmlPuppetCommunication::CreateScene &command) override;
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &command) override;
    QQuickItem *canvasRootItem() const override;
    void setRootItem(QQuickItem *item) override;
    void resizeCanvasToRootItem() override;
    QImage captureWindowImage() override;
    QImage captureItem(QQuickItem *item) override;

    void fitWindowToCanvases();
    QList<QQuickItem *> canvasItems() const;
    // The canvas items that may carry a dirty state, in the order of
    // canvasItems; nothing when so many changed that walking every item is
    // cheaper.
    std::optional<QList<QQuickItem *>> dirtyCanvasItems() const;
    void sortInCanvasOrder(QList<QQuickItem *> &items) const;
    // Past this many changed items, sorting them into page order costs more
    // than one walk of the page.
    static constexpr qsizetype dirtyItemLimit = 64;
    void clearDirtyFlags();
    // The end both servers give a change pass: the next pass scheduled, or
    // none until the scene changes when this one walked nothing and nothing
    // touched the scene; then the main program hears the pass is done.
    void endChangePass(bool walked);
    // True when an idle pass would find nothing to report: no command since
    // the last pass (commands also set dirty flags without Qt's dirty list)
    // and nothing of the scene on the window's list of dirty items.
    bool isSceneUntouchedSinceLastPass() const;
    bool initRhi();
    void releaseRhiResources();
    bool renderFrame();
    // The render control's polish, without the window's restacking of child
    // windows, which walks every item of the scene and has none to stack.
    void polishScene();
    QImage readBackWindow(SceneCanvas *canvas);
    void prepareCapture(const InstanceList &instances);
    void hideFromWindow(SceneCanvas &canvas);
    void showInWindow(SceneCanvas &canvas);
    void renderAndSendImages(const InstanceList &instances);
    // While set, the pictures a batch drew stay for the batches after it to
    // share, until forgetBatchPictures.
    void setKeepingBatchPictures(bool keep) { m_keepingPictures = keep; }
    void forgetBatchPictures();
    // Items whose image shows no child instance and no layer of their own:
    // many of them render in one frame.
    bool isCapturedTogether(const InstancePointer &instance) const;
    // The images of such items in one frame: one polish, one sync, and one
    // render pass into a texture they share, read back once.
    std::vector<QImage> captureItems(std::span<QQuickItem *const> items);
    // How many items, and how many pixels, one frame captures at most.
    static constexpr std::size_t itemsPerFrame = 256;
    static constexpr double pixelsPerFrame = 2.0 * 1024 * 1024;
    static constexpr int captureSamples = 4;
    // The shared texture's width, unless one image is wider, and the size
    // past which a frame gives it back.
    static constexpr int sharedTargetWidth = 2048;
    static constexpr double keptSharedPixels = 4.0 * 1024 * 1024;
    // After a batch of this many images the free heap goes back to the system.
    static constexpr std::size_t trimAfterImages = 1000;
    void scheduleHeapTrim();
    void releaseCaptureResources();
    void releaseShaderCompiler();
    // A captured shape lets its drawing go, its renderer and scene-graph
    // nodes, about a third of what it holds, and makes it again before
    // anything draws it: its next change, or a capture of it or of an item
    // showing it. The item and the items below it without an instance.
    void releaseDrawing(QQuickItem *item);
    // The same items, or with `wholeSubtree` every item below.
    void restoreDrawing(QQuickItem *item, bool wholeSubtree = false) const;
    // The shapes of these instances are not polished (their paths turned
    // into geometry, the larger part of a page's first frame) until they are
    // drawn: a frame polishes every item that asks.
    void deferPolishes(const InstanceList &instances);
    // A layer or an effect reference beyond the captures' own shows the item.
    bool isDrawnElsewhere(QQuickItem *item) const;
    void forgetCapturedReference(std::int32_t instanceId) { m_capturedReferences.remove(instanceId); }

    // The image scale for a captured rectangle and the pixel size of its
    // image, whose sides stay within the largest a texture may have.
    static double captureScale(const QRectF &rect, int largestSide);
    static QSize capturePixelSize(const QRectF &rect, int largestSide);
    // The graphics' largest texture side; no limit before they are set up.
    int largestCaptureSide() const;

protected:
    bool m_renderTargetDirty = true;

private:
    QRhi *m_rhi = nullptr;
    QRhiTexture *m_texture = nullptr;
    QRhiRenderBuffer *m_depthStencil = nullptr;
    QRhiTextureRenderTarget *m_renderTarget = nullptr;
    QRhiRenderPassDescriptor *m_renderPassDescriptor = nullptr;
    // Reused by every capture: a new one would make its textures and render
    // target again for each image.
    QSGLayer *m_captureLayer = nullptr;
    // The shared target of captureItems and a renderer for each image of a
    // frame, reused by the next frame for the same reason.
    struct SharedTarget
    {
        QSize size;
        QRhiTexture *texture = nullptr;
        QRhiRenderBuffer *samples = nullptr;
        QRhiRenderBuffer *depthStencil = nullptr;
        QRhiTextureRenderTarget *target = nullptr;
        QRhiRenderPassDescriptor *renderPass = nullptr;
    };
    SharedTarget m_shared;
    std::vector<QSGRenderer *> m_sharedRenderers;
    bool ensureSharedTarget(QSize size);
    void releaseSharedTarget();
    bool m_heapTrimScheduled = false;
    // Within one batch, an item whose scene-graph content equals that of an
    // item drawn before takes that item's image instead of being drawn. The
    // item drawn keeps its drawing until the batch ends, so that later items
    // are compared with what it showed.
    struct SharedPicture
    {
        QPointer<QQuickItem> item;
        QRectF rect;
        QSize size;
        QImage image;
    };
    std::unordered_multimap<std::size_t, SharedPicture> m_batchPictures;
    bool m_sharingPictures = false;
    bool m_keepingPictures = false;
    static constexpr std::size_t keptPictures = 1024;
    static constexpr std::size_t comparedPerDigest = 8;
    mutable QHash<QQuickItem *, QPointer<QQuickItem>> m_deferredPolishes;
    void dropDeferredPolishes();
    // The items holding the effect reference prepareCapture gave them, by
    // instance id.
    QHash<std::int32_t, QQuickItem *> m_capturedReferences;
};

// The "editormode" server: reports information and values.
class QuickInformationNodeInstanceServer : public QuickNodeInstanceServer
{
    Q_OBJECT

public:
    using QuickNodeInstanceServer::QuickNodeInstanceServer;

    void createScene(const QmlPuppetCommunication::CreateScene &command) override;
    void processPendingChanges() override;
    void instanceCreated(const InstancePointer &instance) override;

private:
    void keepShapesUndrawn();
    // New shapes, until a pass gives them a renderer that keeps no drawing.
    std::vector<QPointer<QQuickShape>> m_shapesToKeepUndrawn;
    // The items whose information a pass after a few changes sends, in
    // page order; nothing when the page is to be walked.
    std::optional<QList<QQuickItem *>> dueAfterChanges() const;
};

// The "rendermode" server: renders the instances' images.
class QuickRenderNodeInstanceServer : public QuickNodeInstanceServer
{
    Q_OBJECT

public:
    using QuickNodeInstanceServer::QuickNodeInstanceServer;
    ~QuickRenderNodeInstanceServer() override;

    void createScene(const QmlPuppetCommunication::CreateScene &command) override;
    void addToScene(const QmlPuppetCommunication::AddToScene &command) override;
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &command) override;
    void changeValues(const QmlPuppetCommunication::ChangeValues &command) override;
    void removeInstances(const QmlPuppetCommunication::RemoveInstances &command) override;
    void synchronize(const QmlPuppetCommunication::Synchronize &command) override;
    void resizeCanvasToRootItem() override;
    void processPendingChanges() override;
    // Images follow Qt's dirty state of the items, never reported values.
    bool tracksPropertyChanges() const override { return false; }

    void markSubtreeForRender(const InstancePointer &instance);
    bool isMarkedForRender(const InstancePointer &instance) const;
    // The images still owed, by instance id: those of a new scene.
    std::size_t backlogSize() const { return m_backlog.size(); }
    // A pass draws the backlog for this long after its changes, in batches
    // of this many, then lets the commands that came meanwhile in.
    static constexpr int backlogSliceMs = 25;
    static constexpr std::size_t backlogBatch = 128;

private:
    // Marked instances in the order they were marked.
    std::vector<InstancePointer> m_pendingRender;
    QSet<int> m_pendingIds;
    // The page's items that render through a layer of their own, in canvas
    // order; nothing until a pass walks the page again.
    std::optional<std::vector<QPointer<QQuickItem>>> m_layeredItems;
    bool m_passRunning = false;
    std::deque<std::int32_t> m_backlog;
    std::size_t m_backlogDrawn = 0;
    bool m_backlogPassPending = false;
    bool m_inBacklogPass = false;
    // The instances of the backlog a change has drawn since.
    QSet<std::int32_t> m_drawn;
    void renderAndRecord(const InstanceList &instances);
    // Queues the instances' images, their shapes' polishes deferred.
    void addToBacklog(const InstanceList &instances);
    void renderBacklog();
    void scheduleBacklogPass();
    void forgetBacklog();
    void insertPending(const InstancePointer &instance);
    bool changesStructure(const QList<QQuickItem *> &dirtyItems) const;

    // The steps of a change pass.
    bool mainProgramTakesAnswers() const;
    void renderDirtyItems();
    // Marks the instances whose picture the dirty items change.
    void markDirtyItems(const QList<QQuickItem *> &items);
    void collectLayeredItems(const QList<QQuickItem *> &items);
    InstanceList layeredInstances() const;
    // The layered instances go last: they show the others.
    static InstanceList withLayeredLast(InstanceList list, const InstanceList &layered);
    // Clears the marks and the dirty flags, then ends the pass.
    void finishPass(bool walked);
};

} // namespace ZizIdozivez
