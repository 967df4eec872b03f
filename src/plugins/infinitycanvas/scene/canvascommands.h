#pragma once

#include <QStringList>

namespace DesignerCore { class ProjectModel; }
namespace Assets { class ImageFileReader; }

class QWidget;

namespace InfinityCanvas {

class CanvasToolContext;
class InfinityCanvasScene;

// Swaps fill and stroke colours of every selected item whose type has both
// and holds colours in both: one undo step "Swap fill and stroke", also
// when nothing was swapped; none for an empty selection. A failure rolls
// the transaction back and propagates.
void swapFillAndStroke(DesignerCore::ProjectModel &model, const InfinityCanvasScene &scene);

// Reads the image files, stores them as assets in one undo step "import
// image" and arms the create tool with the first one. False when nothing
// was read or stored.
bool placeImageFiles(DesignerCore::ProjectModel &model,
                     const Assets::ImageFileReader &reader,
                     QWidget *parent,
                     const QStringList &paths,
                     CanvasToolContext *toolContext);

} // namespace InfinityCanvas
