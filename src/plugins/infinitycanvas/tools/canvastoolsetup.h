#pragma once

#include "toolbase/canvastool.h"

namespace InfinityCanvas {

// Puts the canvas's tools into the context's slots (setTool,
// setCreateTool), hands the scene its distance measurement and the widget
// its Select All. The plugin calls it once, right after building the
// context and before the scene, widget and observer get it; slots it leaves
// alone keep the framework's default tool.
void setUpCanvasTools(CanvasToolContext &context,
                      InfinityCanvasScene *scene,
                      InfinityCanvasWidget *widget,
                      DesignerCore::ProjectModel *projectModel,
                      const ToolContextHolder *holder);

} // namespace InfinityCanvas
