/*
 * Declares the resize tool and the record of child geometry that it scales from. The tool's
 * members fall into decorations that follow the selection, state of a single-item drag, state of a
 * group drag, and the snapper and guide layer shared by both drags.
 */
#pragma once

#include "geometry/snapping.h"
#include "geometry/toolgeometry.h"
#include "items/selectionfeedback.h"
#include "toolbase/canvastool.h"
#include "tools/scenetool.h"

#include <designercore/model/transformorigin.h>

#include <vector>

namespace InfinityCanvas {

// A direct child of a resized item, as it was at the press.
struct ChildGeometry
{
    DesignerCore::NodeId nodeId;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Kept per property: scaleChildGeometry leaves a bound one alone and still scales the others.
    bool xBound = false;
    bool yBound = false;
    bool widthBound = false;
    bool heightBound = false;
    // True if at least one anchor line is in use; the whole child is then skipped.
    bool anchored = false;
};

std::vector<ChildGeometry> captureChildGeometry(const LayerItem *item);
void scaleChildGeometry(DesignerCore::ProjectModel *model, const std::vector<ChildGeometry> &children, double sx, double sy);

// Resizes the selection by its eight handles: one item along its own axes,
// several inside their joint bounding box. Arrow keys over a handle resize
// by 1 (10 with Shift). One drag or key hold is one step "Resize item".
class ResizeTool : public ForwardsImageDrags<SceneTool<CanvasTool>>
{
public:
    ResizeTool(InfinityCanvasScene *scene,
               InfinityCanvasWidget *widget,
               DesignerCore::ProjectModel *projectModel,
               const ToolContextHolder *toolContext);
    ~ResizeTool() override;

    void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void keyPress(QKeyEvent *event) override;
    void keyRelease(QKeyEvent *event) override;
    void itemsChanged(const QList<LayerItem *> &items) override;
    void reset() override;
    void geometryChanged(const ToolItems &items) override;
    void selectionChanged(const ToolItems &items) override;

    // Opens no transaction itself; keyPress begins one before calling it.
    void resizeBy(double dw, double dh);
    const SelectionSizeLabel &sizeLabel() const { return m_sizeLabel; }

private:
    void startSingle(QGraphicsItem *handle, const QSharedPointer<ResizeHandleSet> &set, QPointF pressScenePos);
    void startGroup(QGraphicsItem *handle, const QSharedPointer<ResizeHandleSet> &set);
    void moveSingle(QPointF scenePos, Qt::KeyboardModifiers modifiers);
    void moveGroup(QPointF scenePos, Qt::KeyboardModifiers modifiers);
    void hideGuides();
    void showGuides(const QList<QLineF> &lines, const QList<Measurement> &measurements, const QTransform &transform);
    void toIdle();
    void hideDecorations();
    void showDecorations();
    void write(DesignerCore::NodeId nodeId, int property, double value);

    SelectionOverlay m_overlay;
    ResizeHandleGroup m_resizeHandles;
    AnchorIndicatorGroup m_anchorIndicators;
    RotationHandleGroup m_rotationHandles;
    SelectionSizeLabel m_sizeLabel;

    // Captured by startSingle and constant until the drag ends, so that each step is computed from
    // the same frame.
    AnchorMargins m_startMargins;
    QTransform m_itemTransform;
    QTransform m_sceneToContent;
    bool m_hCentreAnchored = false;
    bool m_vCentreAnchored = false;
    int m_transformOrigin = DesignerCore::centreTransformOrigin;
    int m_handle = HandleBottomRight;
    bool m_resizingItem = false;
    // Weak, so a handle set that goes away during the drag stops the steps in moveSingle instead
    // of being kept alive.
    QWeakPointer<ResizeHandleSet> m_handleSet;
    // Ids, not pointers: mouseRelease looks up item and parent again, as either may have been
    // deleted.
    DesignerCore::NodeId m_itemId;
    DesignerCore::NodeId m_parentId;
    QTransform m_itemToScene;
    QPointF m_pressOffset;
    QSizeF m_startSize{-1, -1};
    // Empty for containers and for items without valid children; nothing is scaled then.
    std::vector<ChildGeometry> m_childStates;
    // Used for an item without a parent item; others snap to the parent's index.
    SnapIndex m_ownSnapIndex;

    QRectF m_groupStartRect;
    bool m_anyRotated = false;
    bool m_resizingGroup = false;
    std::vector<ItemStartState> m_itemStates;
    // One list per entry of m_itemStates, at the same index.
    std::vector<std::vector<ChildGeometry>> m_itemChildren;
    SnapIndex m_groupSnapIndex;

    // Its index is null when idle. A drag points it at the parent's index, m_ownSnapIndex or
    // m_groupSnapIndex.
    Snapper m_snapper{nullptr, 5.0};
    // Becomes null by itself when the layer is destroyed, which hideGuides and showGuides check
    // for.
    QPointer<GuideLayer> m_guideLayer;
};

} // namespace InfinityCanvas
