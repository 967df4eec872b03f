#pragma once

#include <QGraphicsScene>
#include <QHash>
#include <QList>

namespace ZizIdozivez { class DesignerSettings; }
namespace DesignerCore { class ProjectModel; }

namespace InfinityCanvas {

class GuideLayer;
class LayerItem;

// The canvas scene: one layer item per object node of the active page under
// the lower guide layer, tool feedback under the upper one.
class InfinityCanvasScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit InfinityCanvasScene(ZizIdozivez::DesignerSettings *settings, QObject *parent = nullptr);
    ~InfinityCanvasScene() override;

    void setProjectModel(DesignerCore::ProjectModel *model) { m_projectModel = model; }
    DesignerCore::ProjectModel *projectModel() const { return m_projectModel; }

    // Builds the item of the node and of its whole subtree from the storage
    // and the instance cache. A second item for a node replaces the first.
    LayerItem *createItem(int nodeId, LayerItem *parent);
    LayerItem *itemForNodeId(int nodeId) const { return m_nodeIdItemHash.value(nodeId); }
    void forgetItem(int nodeId, const LayerItem *item);
    // Deletes every layer item; guide layers and other items stay.
    void clearLayerItems();

    QList<LayerItem *> selectedLayerItems() const;
    QList<LayerItem *> topLevelLayerItems() const;

    void setShowBounds(bool show);
    bool showBounds() const { return m_showBounds; }

    GuideLayer *lowerGuideLayer() const { return m_lowerGuideLayer; }
    GuideLayer *upperGuideLayer() const { return m_upperGuideLayer; }

    int m_activePageId = 0;
    QList<int> m_selectedNodeIds;
    QHash<int, LayerItem *> m_nodeIdItemHash;

private:
    DesignerCore::ProjectModel *m_projectModel = nullptr;
    GuideLayer *m_lowerGuideLayer = nullptr;
    GuideLayer *m_upperGuideLayer = nullptr;
    bool m_showBounds = false;
};

} // namespace InfinityCanvas
