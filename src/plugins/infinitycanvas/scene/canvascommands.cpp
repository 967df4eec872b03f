/*
 * Carries out two canvas commands on the project model, each writing inside one named transaction:
 * one exchanges two colour properties on the selected items, the other imports images and hands
 * the first to the create tool.
 */
#include "scene/canvascommands.h"

#include "scene/infinitycanvasscene.h"
#include "items/layeritem.h"
#include "toolbase/canvastoolcontext.h"
#include "toolbase/createtoolbase.h"

#include <assets/assetimport.h>
#include <designercore/projectmodel/projectmodel.h>

namespace InfinityCanvas {

using namespace DesignerCore;

void swapFillAndStroke(ProjectModel &model, const InfinityCanvasScene &scene)
{
    // Tested before transact, so an empty selection opens no transaction, and the storage pointer
    // is known to be set when it is dereferenced below.
    if (scene.selectedNodeIds().isEmpty() || !model.projectStorage())
        return;
    const ProjectStorageInterface &storage = *model.projectStorage();
    model.transact("Swap fill and stroke", [&] {
        for (NodeId nodeId : scene.selectedNodeIds()) {
            const LayerItem *item = scene.itemForNodeId(nodeId);
            if (!item)
                continue;
            const NodeId node = item->nodeId();
            const TypeId type = storage.objectType(ObjectId{node.internalId()});
            const PropertyDeclarationId fill = guardedPropertyDeclarationId(storage, type, "fillColor");
            const PropertyDeclarationId stroke = guardedPropertyDeclarationId(storage, type, "strokeColor");
            // Both declarations must have positive ids; an item with only one of them is skipped
            // whole, never half swapped.
            if (fill.internalId() <= 0 || stroke.internalId() <= 0)
                continue;
            // Both values are read into locals before either write: with red fill and blue stroke,
            // reading the stroke after the first write would give blue for both.
            const PropertyValue fillValue = model.propertyValue(PropertyId(node, fill));
            const PropertyValue strokeValue = model.propertyValue(PropertyId(node, stroke));
            // Null when the value holds something other than a QColor; the pointers refer to the
            // locals above, so the writes don't disturb them.
            const auto *fillColor = std::get_if<QColor>(&fillValue);
            const auto *strokeColor = std::get_if<QColor>(&strokeValue);
            if (!fillColor || !strokeColor)
                continue;
            model.setProperty(PropertyId(node, fill), *strokeColor);
            model.setProperty(PropertyId(node, stroke), *fillColor);
        }
    });
}

bool placeImageFiles(ProjectModel &model,
                     const Assets::ImageFileReader &reader,
                     QWidget *parent,
                     const QStringList &paths,
                     CanvasToolContext *toolContext)
{
    if (paths.isEmpty())
        return false;
    // Reading comes before the transaction, so a failed or empty read leaves no undo step.
    const Assets::ImportResult read = Assets::readImageFiles(model, reader, parent, paths);
    if (!read || read->files.empty())
        return false;
    const std::vector<Assets::ImportedAsset> stored = model.transact("import image", [&] {
        return Assets::storeImportedAssets(model, read);
    });
    // A null tool context also gives false, although the assets are stored by then.
    if (stored.empty() || !toolContext)
        return false;
    const Assets::ImportedAsset &first = stored.front();
    // Of three stored files, only the first becomes the template, at its own width and height.
    toolContext->createTool()->setTemplate(
        imageTemplate(first.assetId.internalId(), first.size.width(), first.size.height()));
    toolContext->setActiveTool(toolContext->createTool());
    return true;
}

} // namespace InfinityCanvas
