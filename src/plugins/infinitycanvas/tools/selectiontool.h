/*
 * Declares path helpers and the tool that uses them to turn a gesture into a selection. A path
 * leads from the outermost layer to the hit one, and comparing paths decides at which depth a
 * click selects. The private methods share one press: beginPress fills the press fields, trackDrag
 * and modifiersChanged act on them, and finishPress or clearPressState ends it. The overlay,
 * handles, indicators and label follow the selection through selectionChanged and geometryChanged.
 */
#pragma once

#include "items/selectionfeedback.h"
#include "toolbase/canvastool.h"
#include "tools/scenetool.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegion>
#include <QVarLengthArray>

#include <optional>
#include <vector>

class QGraphicsRectItem;

namespace InfinityCanvas {

// A layer item's node and its layer-item ancestors, outermost first.
using NodePath = QVarLengthArray<DesignerCore::NodeId, 64>;

NodePath nodePath(const LayerItem *item);
int commonPrefixLength(const NodePath &a, const NodePath &b);
bool samePath(const NodePath &a, const NodePath &b);
bool related(const NodePath &a, const NodePath &b);
// 3 Control and Shift, 2 Control, 1 Shift, else 0.
int selectionMode(Qt::KeyboardModifiers modifiers);
NodePath targetPath(const std::vector<NodePath> &selected, const NodePath &hit);
QList<DesignerCore::NodeId> mergePaths(const std::vector<NodePath> &base, const std::vector<NodePath> &added);
LayerItem *pickItem(const ToolItems &items, QPointF scenePos);

// The default tool: clicks, double clicks, marquee drags and keys change the
// canvas selection of the active page; it frames the selection and hands
// over to the move, resize and rotate tools.
class SelectionTool : public ForwardsImageDrags<SceneTool<CanvasTool>>
{
public:
    SelectionTool(InfinityCanvasScene *scene,
                  InfinityCanvasWidget *widget,
                  DesignerCore::ProjectModel *projectModel,
                  const ToolContextHolder *toolContext);
    ~SelectionTool() override;

    void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClick(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void hoverRefresh(const ToolItems &items, QPointF scenePos, Qt::KeyboardModifiers modifiers) override;
    void modifiersChanged(Qt::KeyboardModifiers modifiers) override;
    void keyPress(QKeyEvent *event) override;
    void itemsChanged(const QList<LayerItem *> &items) override;
    void reset() override;
    void geometryChanged(const ToolItems &items) override;
    void selectionChanged(const ToolItems &items) override;

    // Every selection change goes through here: one undo step
    // "Select {} items", nothing when the set does not change.
    void selectItems(const QList<DesignerCore::NodeId> &nodeIds);
    // For callers that already hold a transaction; it writes even when the set is unchanged.
    void selectItemsInModel(const QList<DesignerCore::NodeId> &nodeIds);
    void selectAllOnPage();
    // Removes the selected layers, as Delete does; one undo step.
    void deleteSelection();

    bool marqueeShown() const { return m_marqueeShown; }
    QGraphicsRectItem *marquee() const { return m_marquee; }
    const SelectionOverlay &overlay() const { return m_overlay; }
    const ResizeHandleGroup &resizeHandles() const { return m_resizeHandles; }
    const RotationHandleGroup &rotationHandles() const { return m_rotationHandles; }
    const BindingIndicatorGroup &bindingIndicators() const { return m_bindingIndicators; }
    const AnchorIndicatorGroup &anchorIndicators() const { return m_anchorIndicators; }
    const SelectionSizeLabel &sizeLabel() const { return m_sizeLabel; }

private:
    std::vector<NodePath> selectedPaths() const;
    void beginPress(QPointF scenePos, QPointF screenPos, Qt::KeyboardModifiers modifiers, const ToolItems &items);
    void trackDrag(QGraphicsSceneMouseEvent *event);
    void updateMarquee(const QRectF &rect);
    void endMarquee();
    void finishPress(std::optional<QPointF> scenePos);
    void selectDeeper(QPointF scenePos, const ToolItems &items);
    void contextClick(QPointF scenePos, QPoint screenPos, Qt::KeyboardModifiers modifiers, const ToolItems &items);
    void handOverOnHover(const ToolItems &items, QGraphicsSceneMouseEvent *event);
    void updateHover(const ToolItems &items, QPointF scenePos, Qt::KeyboardModifiers modifiers);
    void handleKey(QKeyEvent *event);
    void clearPressState();
    void buildVisibleRegions();

    // The selection as it was before the press, kept for the whole gesture.
    std::vector<NodePath> m_pressSelection;
    // Empty when the press hit no layer.
    NodePath m_hitPath;
    // The constructor replaces this default with the platform's drag distance, or with 4 if that
    // is not positive.
    double m_dragThreshold = 10;
    QPointF m_pressScenePos;
    QPointF m_pressScreenPos;
    // Lets the marquee update when no mouse event supplies a position, as on a modifier change.
    QPointF m_currentScenePos;
    // A selectionMode() value; modifiersChanged can alter it during a marquee.
    int m_mode = 0;
    // 0 no drag yet, 1 hand-over to the move tool, 2 marquee. A release does not clear it, so it
    // has meaning only while m_pressed is true.
    int m_dragKind = 0;
    // Set when the press itself selected something, so the release does not treat it as a click
    // again.
    bool m_changedOnPress = false;
    bool m_pressed = false;
    // A child of the guide layer, which deletes it along with itself; m_marqueeLayer tells whether
    // it still exists.
    QGraphicsRectItem *m_marquee = nullptr;
    QPointer<GuideLayer> m_marqueeLayer;
    SelectionOverlay m_overlay;
    ResizeHandleGroup m_resizeHandles;
    RotationHandleGroup m_rotationHandles;
    AnchorIndicatorGroup m_anchorIndicators;
    BindingIndicatorGroup m_bindingIndicators;
    SelectionSizeLabel m_sizeLabel;
    // Started at the press; a drag needs more than 50 ms on it.
    QElapsedTimer m_pressTimer;
    bool m_marqueeShown = false;
    // Unset means not built yet or dropped as stale. The keys serve for lookup only and are not
    // dereferenced.
    std::optional<QHash<const LayerItem *, QRegion>> m_visibleRegions;
};

} // namespace InfinityCanvas
