#pragma once

#include "geometry/snapping.h"
#include "items/guidelayer.h"
#include "toolbase/toolhost.h"
#include "vocabulary/canvasvocabulary.h"

#include <designercore/model/modelids.h>

#include <QHash>
#include <QList>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace ZizIdozivez { class DesignerSettings; }
namespace DesignerCore {
class ProjectModel;
struct NodeTreeEntry;
}

namespace InfinityCanvas {

class GuideLayer;
class LayerItem;

// What the scene drives of the Alt-hover distance measurement.
class SceneMeasurement
{
public:
    virtual ~SceneMeasurement() = default;
    virtual void setAltActive(bool active) = 0;
    // The items under the pointer, topmost first.
    virtual void update(const ToolItems &items) = 0;
    virtual void clear() = 0;
};

// The canvas scene: one layer item per object node of the active page under
// the lower guide layer, tool feedback under the upper one. Every mouse, key
// and drag event is pre-processed here (temporary pan, context-menu arming,
// the move throttle, held keys) and handed to the active tool; a model
// exception out of a tool ends at these overrides, not in the event loop.
class InfinityCanvasScene final : public ToolScene
{
    Q_OBJECT

public:
    explicit InfinityCanvasScene(ZizIdozivez::DesignerSettings *settings, QObject *parent = nullptr);
    ~InfinityCanvasScene() override;

    void setProjectModel(DesignerCore::ProjectModel *model) { m_projectModel = model; }

    // The designer setting "ContainerPadding".
    double containerPadding() const override;
    DesignerCore::ProjectModel *projectModel() const { return m_projectModel; }
    // The plugin's holder of the tool context; null until the tools exist.
    void setToolContext(const ToolContextHolder *toolContext) { m_toolContext = toolContext; }
    const ToolContextHolder *toolContextHolder() const { return m_toolContext; }
    CanvasToolContext *toolContext() const;
    CanvasTool *activeTool() const;

    // Builds the item of the node and of its whole subtree from the storage
    // and the instance cache. A second item for a node replaces the first.
    LayerItem *createItem(DesignerCore::NodeId nodeId, LayerItem *parent);
    // Builds the items of every node of the page, the page itself left out.
    // Their cached images are read as they are drawn, and the rest a share
    // at a time once the events of the open are handled.
    void createPageItems(DesignerCore::NodeId page);
    QImage cachedImage(DesignerCore::NodeId node) const override;
    // Places an item the puppet has not reported yet where the model puts
    // it, movable as the puppet will say; nothing once a report came.
    void applyModelGeometry(LayerItem *item) const;
    LayerItem *itemForNodeId(DesignerCore::NodeId nodeId) const override
    {
        return nodeId.isValid() ? m_nodeIdItemHash.value(nodeId) : nullptr;
    }
    void forgetItem(DesignerCore::NodeId nodeId, const LayerItem *item) override;
    const LayerChangeLog &layerChanges() const override { return m_layerChanges; }
    bool followLayerChanges(SnapIndex &index,
                            LayerChangeLog::Mark &mark,
                            const LayerItem *parent,
                            const std::vector<DesignerCore::NodeId> &excluded,
                            const std::function<SnapIndex::Entry(const LayerItem *)> &entryOf) const override;
    void noteLayerGeometryChanged(const LayerItem *item) override;
    void noteLayerPlaceChanged(DesignerCore::NodeId nodeId) override;
    // Deletes every layer item; guide layers and other items stay.
    void clearLayerItems();

    ToolItems selectedLayerItems() const override;
    QList<LayerItem *> topLevelLayerItems() const;
    // The items at the point, topmost first, under the first view's
    // transform; guide layers and their children are left out.
    ToolItems itemsAt(QPointF scenePos) const;

    void setModifiers(Qt::KeyboardModifiers modifiers);
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }
    void refreshHover();
    void refreshMeasurement(Qt::KeyboardModifiers modifiers);
    void updateAllItems() override;

    void setShowBounds(bool show);
    bool showBounds() const override { return m_showBounds; }

    GuideLayer *lowerGuideLayer() const { return m_lowerGuideLayer; }
    GuideLayer *upperGuideLayer() const { return m_upperGuideLayer; }
    void setDistanceMeasurement(std::unique_ptr<SceneMeasurement> measurement);
    SceneMeasurement *distanceMeasurement() const { return m_distanceMeasurement.get(); }

    // The millisecond clock of the move throttle, shared by all scenes;
    // tests hand in their own. Null restores the steady clock.
    using MoveClock = qint64 (*)();
    static void setMoveClock(MoveClock clock);

    QPointF lastMouseScenePos() const { return m_lastMouseScenePos; }
    const QList<int> &pressedKeys() const { return m_pressedKeys; }
    bool contextMenuArmed() const { return m_contextMenuArmed; }

    DesignerCore::NodeId activePageId() const { return m_activePageId; }
    void setActivePageId(DesignerCore::NodeId pageId) { m_activePageId = pageId; }
    const QList<DesignerCore::NodeId> &selectedNodeIds() const override { return m_selectedNodeIds; }
    void setSelectedNodeIds(const QList<DesignerCore::NodeId> &nodeIds) { m_selectedNodeIds = nodeIds; }
    const QHash<DesignerCore::NodeId, LayerItem *> &nodeIdItemHash() const { return m_nodeIdItemHash; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;

private:
    void handPendingHoverMove(const QGraphicsSceneMouseEvent *press);
    bool movableInModel(DesignerCore::NodeId node, DesignerCore::NodeId parent) const;
    struct ItemBuild;
    LayerItem *createItem(DesignerCore::NodeId nodeId, LayerItem *parent, ItemBuild &build);
    // The node's new item under the parent (top-level without one); null
    // when the node's item is kept, met again below itself.
    LayerItem *newItem(DesignerCore::NodeId nodeId, LayerItem *parent);
    void fillItem(LayerItem *item, const DesignerCore::NodeTreeEntry &node, ItemBuild &build);
    void readSomeCachedImages();
    void readHeldImagesAgain();
    void rightPress(QGraphicsSceneMouseEvent *event);
    bool armedRightPress(QGraphicsSceneMouseEvent *event) const;
    // Runs a tool call behind the exception boundary.
    template<typename Call>
    void toolCall(const char *where, Call &&call);

    DesignerCore::NodeId m_activePageId;
    QList<DesignerCore::NodeId> m_selectedNodeIds;
    QHash<DesignerCore::NodeId, LayerItem *> m_nodeIdItemHash;
    ZizIdozivez::DesignerSettings *m_settings = nullptr;
    const ToolContextHolder *m_toolContext = nullptr;
    DesignerCore::ProjectModel *m_projectModel = nullptr;
    QPointer<GuideLayer> m_lowerGuideLayer;
    QPointer<GuideLayer> m_upperGuideLayer;
    std::unique_ptr<SceneMeasurement> m_distanceMeasurement;
    QPointF m_lastMouseScenePos;
    Qt::KeyboardModifiers m_modifiers;
    QList<int> m_pressedKeys;
    LayerChangeLog m_layerChanges;
    bool m_contextMenuArmed = false;
    bool m_showBounds = false;
    // A hover move came that no tool has heard of yet.
    bool m_hoverMovePending = false;
    // Per type id: based on Item; a positioner or layout.
    mutable QHash<int, bool> m_itemTypes;
    mutable QHash<int, bool> m_placingTypes;
    // The page's layers whose images are still to be read from the cache,
    // in page order, and how many of them were read.
    std::vector<DesignerCore::NodeId> m_imagesToRead;
    std::size_t m_imagesRead = 0;
    QTimer m_imageReadTimer;
    // Layers whose image another program's hold of the cache kept from
    // them, read again once it lets go.
    static constexpr int heldImagesRetryMilliseconds = 250;
    mutable std::vector<DesignerCore::NodeId> m_imagesHeldBack;
    mutable QTimer m_heldImagesTimer;
};

// Where a new object created at the scene position belongs: the topmost
// unlocked container under it (position in its content coordinates), or
// the active page (position unchanged). A null parent: no page.
struct InsertionPoint
{
    DesignerCore::NodeId parentNodeId;
    QPointF position;
};
InsertionPoint insertionPointAt(const InfinityCanvasScene &scene, QPointF scenePos);

} // namespace InfinityCanvas
