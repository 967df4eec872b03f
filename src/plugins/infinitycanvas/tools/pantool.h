/*
 * Declares the tools that scroll the view and rotate the selection. Both sit on the same scene
 * tool base, receive canvas events through its overrides and keep their drag state between press,
 * move and release in private members.
 */
#pragma once

#include "geometry/toolgeometry.h"
#include "items/selectionfeedback.h"
#include "toolbase/canvastool.h"
#include "tools/scenetool.h"

namespace InfinityCanvas {

// Scrolls the view by dragging; the canvas content follows the pointer.
class PanTool : public ForwardsImageDrags<SceneTool<CanvasTool>>
{
public:
    PanTool(InfinityCanvasScene *scene,
            InfinityCanvasWidget *widget,
            DesignerCore::ProjectModel *projectModel,
            const ToolContextHolder *toolContext);

    void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void activate() override;
    void selectionChanged(const ToolItems &items) override;
    void geometryChanged(const ToolItems &items) override;
    void reset() override;
    // Lets a pan begin without a press on this tool; mouseMove then scrolls until mouseRelease.
    void startPan() override;

private:
    void panStep(QGraphicsSceneMouseEvent *event);

    QPointF m_lastScreenPos;
    // False until the first move of a pan; m_lastScreenPos holds no usable value before that.
    bool m_hasLastPos = false;
    bool m_panning = false;
    SelectionOverlay m_overlay;
};

// Rotates the selection about the centre of its bounding box from the
// rotation zones; Shift and Alt round to 5 and 45 degrees.
class RotateTool : public ForwardsImageDrags<SceneTool<CanvasTool>>
{
public:
    RotateTool(InfinityCanvasScene *scene,
               InfinityCanvasWidget *widget,
               DesignerCore::ProjectModel *projectModel,
               const ToolContextHolder *toolContext);

    void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void keyPress(QKeyEvent *event) override;
    void keyRelease(QKeyEvent *event) override;
    void itemsChanged(const QList<LayerItem *> &items) override;
    void geometryChanged(const ToolItems &items) override;
    void reset() override;
    void selectionChanged(const ToolItems &items) override;

    QPointF rotationCenter() const { return m_rotationCenter; }

private:
    void resetRotationState();

    SelectionOverlay m_overlay;
    RotationHandleGroup m_rotationHandles;
    AnchorIndicatorGroup m_anchorIndicators;
    // Scene coordinates fixed at the press, like m_pressScenePos; both return to the origin when
    // the drag ends.
    QPointF m_rotationCenter;
    QPointF m_pressScenePos;
    // Angle of the latest move, recomputed from the press each time instead of added up.
    double m_angle = 0;
    // Start rotation of a lone item, or 0 for several.
    double m_baseRotation = 0;
    // True from an accepted handle press to release or reset; mouseMove does nothing while it is
    // false.
    bool m_rotating = false;
    // Node ids, looked up at every step: an item deleted meanwhile is skipped.
    std::vector<ItemStartState> m_itemStates;
};

} // namespace InfinityCanvas
