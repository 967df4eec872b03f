#include "canvastoolsetup.h"

#include "canvastoolcontext.h"

namespace InfinityCanvas {

void setUpCanvasTools(CanvasToolContext &, InfinityCanvasScene *, InfinityCanvasWidget *,
                      DesignerCore::ProjectModel *, const ToolContextHolder *)
{
    // Every slot keeps the framework's default tool for now.
}

} // namespace InfinityCanvas
