#pragma once

#include "vocabulary/canvasvocabulary.h"

class QGraphicsSceneDragDropEvent;
class QGraphicsSceneMouseEvent;
class QKeyEvent;
class QMimeData;

namespace DesignerCore { class ProjectModel; }

namespace InfinityCanvas {

struct ItemStartState;

// The base of every canvas tool. The scene turns each scene event into one
// call on the active tool; `items` is always the scene's itemsAt for the
// event position (topmost first, guide layers removed). The base class is
// the framework's default for every operation; a concrete tool reaches the
// scene and the widget through SceneTool.
class CanvasTool
{
public:
    CanvasTool(DesignerCore::ProjectModel *projectModel, const ToolContextHolder *toolContext);
    CanvasTool(const CanvasTool &) = delete;
    CanvasTool &operator=(const CanvasTool &) = delete;
    virtual ~CanvasTool();

    // Accepts a right-button press (the context menu is the selection
    // tool's business); leaves other presses unaccepted.
    virtual void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event);
    // Only while a button is held; moves without one go to hoverMove.
    virtual void mouseMove(const ToolItems &items, QGraphicsSceneMouseEvent *event);
    virtual void mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event);
    virtual void mouseDoubleClick(const ToolItems &items, QGraphicsSceneMouseEvent *event);
    // Copy action, accepted. Concrete tools call detectImageDrag instead.
    virtual void dragEnter(QGraphicsSceneDragDropEvent *event);
    virtual void dragMove(QGraphicsSceneDragDropEvent *event);
    // Accepts, then back to the selection tool.
    virtual void dragLeave(QGraphicsSceneDragDropEvent *event);
    // The image drop; the base leaves the event unaccepted.
    virtual void drop(QGraphicsSceneDragDropEvent *event);
    virtual void hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event);
    // The modifiers changed while the pointer rests over the canvas.
    virtual void hoverRefresh(const ToolItems &items, QPointF scenePos, Qt::KeyboardModifiers modifiers);
    virtual void modifiersChanged(Qt::KeyboardModifiers modifiers);
    virtual void keyPress(QKeyEvent *event);
    virtual void keyRelease(QKeyEvent *event);
    // Items whose model properties changed, or that are about to go.
    virtual void itemsChanged(const QList<LayerItem *> &items);
    // Empties m_items; overrides clear all transient state and decorations.
    virtual void reset();
    // After the tool became active (and again after a page switch).
    virtual void activate();
    // The items whose instance geometry changed.
    virtual void geometryChanged(const ToolItems &items);
    virtual void focusOut();
    // After setSelectedItems replaced m_items.
    virtual void selectionChanged(const ToolItems &items);
    // The pan tool's start of a drag; the scene calls it when a middle
    // press starts a temporary pan. Other tools ignore it.
    virtual void startPan();
    // After the scene was built anew for a page: what the tool can prepare
    // before the first press needs it.
    virtual void pageBuilt();

    void setSelectedItems(const ToolItems &items);
    const ToolItems &selectedItems() const { return m_items; }

    // Shift, Control, Alt and AltGr: marks the event unaccepted and returns
    // true, so key handlers can stop before treating a modifier as a command.
    static bool ignoreModifierKey(QKeyEvent *event);

    DesignerCore::ProjectModel *projectModel() const { return m_projectModel; }
    CanvasToolContext *toolContext() const;

protected:
    // The dragEnter of every concrete tool: a drag carrying images switches
    // to the drop tool, which takes this event and the rest of the drag;
    // any other drag is left unaccepted.
    void detectImageDrag(QGraphicsSceneDragDropEvent *event);
    // The itemsChanged of the selection, rotate and resize tools: removes
    // the items from m_items, then setSelectedItems with the rest, or reset
    // when none remain.
    void dropChangedItems(const QList<LayerItem *> &items);
    // Leaves a drag event unaccepted.
    static void ignoreDrag(QGraphicsSceneDragDropEvent *event);
    // With a resize or rotation handle topmost, makes the resize or rotate
    // tool the active one and returns true.
    bool handOverToHandleTool(const ToolItems &items);

    DesignerCore::ProjectModel *m_projectModel;
    const ToolContextHolder *m_toolContext;
    ToolItems m_items;
};

// The drag handling of every concrete tool, over the base it derives from:
// a drag carrying images goes on to the drop tool, any other is left
// unaccepted (a drop too, as the base does).
template<typename Base>
class ForwardsImageDrags : public Base
{
public:
    using Base::Base;

    void dragEnter(QGraphicsSceneDragDropEvent *event) override { this->detectImageDrag(event); }
    void dragMove(QGraphicsSceneDragDropEvent *event) override { CanvasTool::ignoreDrag(event); }
    void dragLeave(QGraphicsSceneDragDropEvent *event) override { CanvasTool::ignoreDrag(event); }
};

// Takes the items out of the list, in one pass: a removal of thousands of
// layers must not search the list once per layer.
void removeItemsFrom(ToolItems &list, const QList<LayerItem *> &items);

// True when the drag carries an image asset or local image files.
bool carriesImages(const QMimeData *mimeData);

// An item of a group resize or a rotation as it is now, at the press.
ItemStartState captureItemState(const LayerItem *item);

} // namespace InfinityCanvas
