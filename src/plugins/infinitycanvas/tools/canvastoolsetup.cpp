/*
 * Installs the tools and gives the widget a Select All handler, which looks up the selection tool
 * at each call and so reaches whichever tool fills the slot then.
 */
#include "tools/canvastoolsetup.h"

#include "widget/infinitycanvaswidget.h"
#include "toolbase/canvastoolcontext.h"
#include "tools/droptool.h"
#include "tools/selectiontool.h"

namespace InfinityCanvas {

void setUpCanvasTools(CanvasToolContext &context,
                      InfinityCanvasScene *scene,
                      InfinityCanvasWidget *widget,
                      DesignerCore::ProjectModel *projectModel,
                      const ToolContextHolder *holder)
{
    installCanvasTools(context, scene, widget, projectModel, holder);
    if (widget) {
        // Through the holder: the context may go before the widget.
        widget->setSelectAll([holder](InfinityCanvasScene &) {
            if (!holder || !*holder)
                return;
            // A slot that holds some other kind of tool fails the cast, and Select All then does
            // nothing.
            if (auto *selection = dynamic_cast<SelectionTool *>((*holder)->selectionTool()))
                selection->selectAllOnPage();
        });
    }
}

} // namespace InfinityCanvas
