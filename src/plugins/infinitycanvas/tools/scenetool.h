#pragma once

#include "scene/infinitycanvasgraphicsview.h"
#include "scene/infinitycanvasscene.h"
#include "widget/infinitycanvaswidget.h"

#include <QPointer>

namespace InfinityCanvas {

// A tool at work on this canvas: the base it derives from (the tools' base,
// which knows the canvas only as far as the context drives it), with the
// scene, the widget and the view the tool works on.
template<typename Base>
class SceneTool : public Base
{
public:
    SceneTool(InfinityCanvasScene *scene,
              InfinityCanvasWidget *widget,
              DesignerCore::ProjectModel *projectModel,
              const ToolContextHolder *toolContext)
        : Base(projectModel, toolContext)
        , m_scene(scene)
        , m_widget(widget)
    {}

    InfinityCanvasScene *scene() const { return m_scene; }
    InfinityCanvasWidget *widget() const { return m_widget; }
    // The widget's view, or null.
    InfinityCanvasGraphicsView *view() const { return m_widget ? m_widget->view() : nullptr; }

protected:
    QPointer<InfinityCanvasScene> m_scene;
    QPointer<InfinityCanvasWidget> m_widget;
};

} // namespace InfinityCanvas
