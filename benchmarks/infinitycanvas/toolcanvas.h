#pragma once

// A benchmark page on a canvas with its tools, as the design view sets
// them up, without a view.

#include "rectanglepage.h"

#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>
#include <infinitycanvas/tools/canvastoolsetup.h>

#include <designercore/projectmodel/projectmodel.h>

#include <memory>

namespace CanvasBenchmark {

struct Canvas
{
    explicit Canvas(Page &project)
        : observer(&project.model, &scene)
    {
        using namespace InfinityCanvas;
        tools = std::make_unique<CanvasToolContext>(&scene, nullptr, &project.model, &tools);
        setUpCanvasTools(*tools, &scene, nullptr, &project.model, &tools);
        scene.setToolContext(&tools);
        observer.setToolContext(&tools);
        project.model.addObserver(&observer);
        observer.rebuild(project.page);
        model = &project.model;
    }
    ~Canvas()
    {
        // The context rolls back what a drag left pending.
        scene.setToolContext(nullptr);
        observer.setToolContext(nullptr);
        tools.reset();
        model->removeObserver(&observer);
        if (model->isInTransaction())
            model->rollbackTransaction();
    }

    InfinityCanvas::InfinityCanvasScene scene{nullptr};
    InfinityCanvas::CanvasModelObserver observer;
    InfinityCanvas::ToolContextHolder tools;
    DesignerCore::ProjectModel *model = nullptr;
};

} // namespace CanvasBenchmark
