#pragma once

#include "items/layerscene.h"
#include "vocabulary/canvasvocabulary.h"
#include "vocabulary/floatingtoolboxitemtype.h"

#include <QWidget>

namespace InfinityCanvas {

// What the tool context asks of the scene its tools work on, beyond what
// the layers ask: the selected layers a tool takes over, and a repaint of
// every layer when the active tool changes how they are drawn.
class ToolScene : public LayerScene
{
    Q_OBJECT

public:
    using LayerScene::LayerScene;

    virtual ToolItems selectedLayerItems() const = 0;
    virtual void updateAllItems() = 0;
};

// What the tool context asks of the widget around the canvas: its toolbox
// shows the active tool.
class ToolWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void setActiveFloatingToolboxItem(FloatingToolboxItemType type) = 0;
};

} // namespace InfinityCanvas
