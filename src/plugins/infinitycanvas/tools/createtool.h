#pragma once

#include "toolbase/createtoolbase.h"
#include "tools/scenetool.h"

namespace InfinityCanvas {

// Creates one object by a click (default size around the click) or a drag,
// inside the frame under its top-left corner or on the page, selects it and
// returns to the default tool: one undo step "Create '{}' ({})".
class CreateTool : public ForwardsImageDrags<SceneTool<CreateToolBase>>
{
public:
    using ForwardsImageDrags::ForwardsImageDrags;

    void activate() override;
    void hoverMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mousePress(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseMove(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void mouseRelease(const ToolItems &items, QGraphicsSceneMouseEvent *event) override;
    void keyPress(QKeyEvent *event) override;
    void focusOut() override;
    void reset() override;

    void createObject(QPointF releaseScenePos);
    bool dragging() const { return m_dragging != 0; }

private:
    void setPreviewRect(QPointF a, QPointF b);
    void hidePreview();
    void centrePreview(QPointF scenePos);

    int m_dragging = 0;
    QPointF m_pressScenePos;
};

} // namespace InfinityCanvas
