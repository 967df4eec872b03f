#pragma once

#include "scene/infinitycanvasscene.h"
#include "toolbase/canvastool.h"
#include "tools/scenetool.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace Assets { class ImageFileReader; }

namespace InfinityCanvas {

// One image to place: its asset, pixel size (−1 when unknown) and name.
struct PlacedImage
{
    int assetId = 0;
    int width = -1;
    int height = -1;
    std::string displayName;
};

using ImageSource = std::function<std::vector<PlacedImage>()>;

// The active tool while a drag carrying images is over the canvas: a drop
// places one image per asset or file, cascading by 20, as one step
// "Drop images".
class DropTool : public SceneTool<CanvasTool>
{
public:
    DropTool(InfinityCanvasScene *scene,
             InfinityCanvasWidget *widget,
             DesignerCore::ProjectModel *projectModel,
             const ToolContextHolder *toolContext);
    ~DropTool() override;

    void drop(QGraphicsSceneDragDropEvent *event) override;

    void placeImages(const ImageSource &source, QPointF scenePos);
    std::vector<PlacedImage> readDraggedAssets(const QByteArray &bytes) const;
    void importFiles(const QStringList &paths, QPointF scenePos);

private:
    std::unique_ptr<Assets::ImageFileReader> m_fileReader;
};

// Distances between the selection and the item under the pointer, or to the
// selection's container, while Alt is held.
class DistanceMeasurement : public SceneMeasurement
{
public:
    explicit DistanceMeasurement(InfinityCanvasScene *scene);
    void setAltActive(bool active) override { m_altActive = active; }
    void update(const ToolItems &items) override;
    void clear() override;

private:
    QPointer<InfinityCanvasScene> m_scene;
    bool m_altActive = false;
};

// Puts the concrete tools into the context's slots.
void installCanvasTools(CanvasToolContext &context,
                        InfinityCanvasScene *scene,
                        InfinityCanvasWidget *widget,
                        DesignerCore::ProjectModel *model,
                        const ToolContextHolder *holder);

} // namespace InfinityCanvas
