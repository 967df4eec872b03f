#pragma once

#include "geometry/snapping.h"
#include "items/layeritem.h"
#include "items/selectionfeedback.h"
#include "toolbase/canvastool.h"
#include "tools/scenetool.h"

#include <optional>
#include <vector>

namespace InfinityCanvas {

class GuideLayer;

struct MovedItemState
{
    DesignerCore::NodeId nodeId;
    QRectF sceneRect;
    QPointF scenePosition;
    AnchorMargins margins;
    bool xBound = false;
    bool yBound = false;
};

struct MoveWrite
{
    DesignerCore::NodeId nodeId;
    double x = 0;
    double y = 0;
    AnchorMargins margins;
};

// How a margin follows a move by (dx, dy).
AnchorMargins adjustedMargins(const AnchorMargins &margins, double dx, double dy);

// On the border band of the single selected, movable item, or in the
// 20-pixel strip above it.
bool isOnSelectionBorder(const InfinityCanvasScene *scene, QPointF scenePos);

// Moves the selection by drag or arrow keys, with snapping, and drops it
// into a container under the pointer at release. Every step writes at once
// inside the pending transaction; release commits "Move {} items".
class MoveTool : public ForwardsImageDrags<SceneTool<CanvasTool>>
{
public:
    MoveTool(InfinityCanvasScene *scene,
             InfinityCanvasWidget *widget,
             DesignerCore::ProjectModel *projectModel,
             const ToolContextHolder *toolContext);
    ~MoveTool() override;

    void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void keyPress(QKeyEvent *event) override;
    void keyRelease(QKeyEvent *event) override;
    void itemsChanged(const QList<LayerItem *> &items) override;
    void reset() override;
    void activate() override;
    void geometryChanged(const ToolItems &items) override;
    void selectionChanged(const ToolItems &items) override;

    // The selection tool's hand-over: the selection's movable top-level
    // items start moving from the press position.
    void beginMoveFrom(QPointF pressScenePos);
    void startMove(QPointF scenePos);
    void moveTo(QPointF scenePos, SnappingMode mode);
    void moveBy(double dx, double dy);
    void clearMoveState();
    void hideGuides();
    void setContainer(const ToolItems &moved);
    void dropIntoContainer(const ToolItems &items);
    // Fills the index of the page's top level before the first press needs it.
    void pageBuilt() override;

    const ToolItems &movedItems() const { return m_movedItems; }
    const QList<QLineF> &guideLines() const { return m_guideLines; }
    const QList<Measurement> &measurements() const { return m_measurements; }
    const SnapIndex &topLevelSnapIndex() const { return m_topLevelSnapIndex; }

private:
    void writePosition(DesignerCore::NodeId nodeId, double x, double y);
    void writeMargins(DesignerCore::NodeId nodeId, const AnchorMargins &margins);
    void hideDecorations();
    void showDecorations();
    void refreshTopLevelSnapIndex(const std::vector<DesignerCore::NodeId> &excluded);

    std::vector<MovedItemState> m_movedStates;
    std::vector<MoveWrite> m_pendingWrites;
    QList<QLineF> m_guideLines;
    QList<Measurement> m_measurements;
    QPointF m_pressScenePos;
    QTransform m_sceneToContainer;
    QTransform m_sceneToContent;
    bool m_moving = false;
    Snapper m_snapper;
    SnapIndex m_topLevelSnapIndex;
    // Where the scene's change log stood when the index was last brought up
    // to date.
    LayerChangeLog::Mark m_topLevelMark;
    QPointer<GuideLayer> m_guideLayer;
    LayerItem *m_container = nullptr;
    SelectionOverlay m_overlay;
    ResizeHandleGroup m_resizeHandles;
    RotationHandleGroup m_rotationHandles;
    AnchorIndicatorGroup m_anchorIndicators;
    BindingIndicatorGroup m_bindingIndicators;
    ToolItems m_movedItems;
    std::optional<std::vector<DesignerCore::NodeId>> m_excludedTargetIds;
    // The key of the last nudge and the time of its release. A held key
    // repeats as a release and a press of the same time; Qt marks them as
    // repeated only when the press has already arrived at the release, so
    // the time tells a repeat that came late from a new press.
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
    bool m_continuesRelease = false;
};

} // namespace InfinityCanvas
