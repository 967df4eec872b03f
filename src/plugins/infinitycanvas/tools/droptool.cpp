/*
 * Places dropped images, measures distances for the selection and installs the canvas tools. A
 * drop carries either asset ids, which are placed at once, or file URLs, which are imported when
 * the project is free. Both end in placeImages, which receives a function that delivers the image
 * records and calls it inside its own transaction. DistanceMeasurement works separately: while its
 * Alt flag is set, it shows on the upper guide layer the gaps between the selection and the
 * hovered item or the container. installCanvasTools fills the context's slots and gives the scene
 * its measurement.
 */
#include "tools/droptool.h"

#include "toolbase/canvastoolcontext.h"
#include "tools/createtool.h"
#include "items/guidelayer.h"
#include "widget/infinitycanvaswidget.h"
#include "scene/infinitycanvasgraphicsview.h"
#include "items/layeritem.h"
#include "tools/movetool.h"
#include "tools/pantool.h"
#include "tools/resizetool.h"
#include "tools/selectiontool.h"
#include "geometry/snapping.h"

#include <qmlpuppetcommunication/svgdrawing.h>
#include <assets/assetdragdata.h>
#include <assets/assetimport.h>
#include <assets/imagefiles.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <systemstorage/builtinids.h>

#include <QBuffer>
#include <QGraphicsSceneDragDropEvent>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMimeData>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

namespace {

Q_LOGGING_CATEGORY(dropLog, "orvex.canvas.drop", QtWarningMsg)

using DesignerCore::PropertyDeclarationId;

} // namespace

DropTool::DropTool(InfinityCanvasScene *scene,
                   InfinityCanvasWidget *widget,
                   DesignerCore::ProjectModel *projectModel,
                   const ToolContextHolder *toolContext)
    : SceneTool(scene, widget, projectModel, toolContext)
    , m_fileReader(std::make_unique<Assets::ImageFileReader>())
{}

DropTool::~DropTool() = default;

std::vector<PlacedImage> DropTool::readDraggedAssets(const QByteArray &bytes) const
{
    const auto ids = Assets::decodeAssetIds(bytes);
    // Bytes that cannot be decoded throw; placeImages runs this inside its try block, logs the
    // error and shows the import failure.
    if (!ids)
        throw std::runtime_error("read_beve error: " + ids.error());
    std::vector<PlacedImage> records;
    const DesignerCore::ProjectStorageInterface *storage = m_projectModel->projectStorage();
    if (!storage)
        return records;
    for (DesignerCore::AssetId id : *ids) {
        const std::optional<DesignerCore::AssetRecord> asset = storage->fetchAsset(id);
        // An asset that is no longer stored is skipped, so the others still get placed.
        if (!asset)
            continue;
        QByteArray content;
        // The content may come in several chunks, which are joined because the size is read from
        // the whole picture.
        storage->readAssetContent(asset->contentId, [&](std::span<const std::byte> chunk) {
            content.append(reinterpret_cast<const char *>(chunk.data()), qsizetype(chunk.size()));
        });
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        // Qt reads such an SVG's size by following all it draws; it is placed
        // at the size of a picture without one.
        const QSize size = QmlPuppetCommunication::isDrawingBounded(content) ? QImageReader(&buffer).size() : QSize();
        // A size that could not be read goes on as -1 by -1, the value of an invalid QSize, which
        // placeImages recognizes.
        records.push_back({id.internalId(), size.width(), size.height(), std::string(asset->displayName)});
    }
    return records;
}

void DropTool::placeImages(const ImageSource &source, QPointF scenePos)
{
    if (!m_scene)
        return;
    // The parent is found before the source function runs, so a drop with nowhere to go neither
    // reads nor stores an asset.
    const InsertionPoint insertion = insertionPointAt(*m_scene, scenePos);
    if (!insertion.parentNodeId.isValid())
        return;
    try {
        // The import's own failure box is the one the user sees.
        const DesignerCore::ProjectModel::CallerReportsSaveFailures reportedHere{*m_projectModel};
        DesignerCore::ProjectModelTransaction transaction{*m_projectModel, "Drop images"};
        // Called inside the transaction and the try block, so assets that the function stores
        // belong to the same change as the items, and its exceptions are reported below.
        const std::vector<PlacedImage> records = source();
        QList<DesignerCore::NodeId> created;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PlacedImage &record = records[i];
            // Negative values mean an unknown size and lead to 100 by 100; zero counts as known.
            const bool sized = record.width >= 0 && record.height >= 0;
            DesignerCore::ObjectCreationRequest request;
            request.typeId = BuiltinIds::Type::Image;
            request.placement = DesignerCore::Placement::under(insertion.parentNodeId);
            request.displayName = Utils::ShortString(record.displayName);
            // Each further image is shifted by 20 units both ways, so that none hides the one
            // before: three images at (100, 50) land at (100, 50), (120, 70) and (140, 90).
            request.properties = {
                {Item::x, insertion.position.x() + 20.0 * double(i)},
                {Item::y, insertion.position.y() + 20.0 * double(i)},
                {Item::width, sized ? double(record.width) : 100.0},
                {Item::height, sized ? double(record.height) : 100.0},
                {BuiltinIds::Property::ImageBase::source, DesignerCore::AssetId{record.assetId}},
            };
            created.append(m_projectModel->createObjects(request));
        }
        CanvasToolContext *context = toolContext();
        // The images are selected together after the loop; when none was created, the old
        // selection stays.
        if (!created.isEmpty() && context) {
            if (auto *selection = dynamic_cast<SelectionTool *>(context->selectionTool()))
                selection->selectItemsInModel(created);
        }
    } catch (const std::exception &failure) {
        qCWarning(dropLog).noquote() << "Failed to import dropped images:" << failure.what();
        Assets::showImportFailed(widget());
    } catch (...) {
        qCWarning(dropLog).noquote() << "Failed to import dropped images: unknown error";
        Assets::showImportFailed(widget());
    }
}

void DropTool::importFiles(const QStringList &paths, QPointF scenePos)
{
    // The files are read before placeImages opens its transaction, and a failed read ends the
    // import with nothing placed.
    Assets::ImportResult read = Assets::readImageFiles(*m_projectModel, *m_fileReader, widget(), paths);
    if (!read)
        return;
    // placeImages calls this function before it returns, so it can refer to the local result of
    // the read.
    placeImages(
        [&] {
            std::vector<PlacedImage> records;
            for (const Assets::ImportedAsset &asset : Assets::storeImportedAssets(*m_projectModel, read))
                records.push_back({asset.assetId.internalId(), asset.size.width(), asset.size.height(),
                                   asset.displayName});
            return records;
        },
        scenePos);
}

void DropTool::drop(QGraphicsSceneDragDropEvent *event)
{
    const QPointF p = event->scenePos();
    const QMimeData *mime = event->mimeData();
    // The asset format is tested first, so a drag that offers both asset ids and URLs is placed as
    // assets.
    if (mime && mime->hasFormat(QLatin1String(Assets::assetDragMimeType))) {
        const QByteArray bytes = mime->data(QLatin1String(Assets::assetDragMimeType));
        placeImages([&] { return readDraggedAssets(bytes); }, p);
    } else if (mime && mime->hasUrls()) {
        const QStringList paths = Assets::localFilesOfUrls(*m_fileReader, mime->urls());
        // The paths and the position are copied into the callback, because the event and its mime
        // data do not outlive the drop.
        if (!paths.isEmpty() && m_scene) {
            // After the drag-and-drop operation has ended, so no message box
            // opens inside it, and after an agent's call that holds the
            // project.
            DesignerCore::runOnceProjectIsFree(*m_projectModel, m_scene.data(), [this, paths, p] {
                guardedToolCall(m_toolContext, "importing dropped files", [&] { importFiles(paths, p); });
            });
        }
    }
    // Reports a copy, since a move could make the drag's source remove its original. This answer
    // is the same when nothing was placed.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (CanvasToolContext *context = toolContext())
        context->useSelectionTool();
}

DistanceMeasurement::DistanceMeasurement(InfinityCanvasScene *scene)
    : m_scene(scene)
{}

void DistanceMeasurement::clear()
{
    if (m_scene && m_scene->upperGuideLayer())
        m_scene->upperGuideLayer()->hideMeasurements();
}

void DistanceMeasurement::update(const ToolItems &items)
{
    // Without the Alt flag an update only removes the lines that are still shown.
    if (!m_altActive) {
        clear();
        return;
    }
    if (!m_scene || !m_scene->upperGuideLayer())
        return;
    QList<LayerItem *> selected;
    for (auto it = m_scene->nodeIdItemHash().cbegin(); it != m_scene->nodeIdItemHash().cend(); ++it) {
        if (it.key().isValid() && m_scene->selectedNodeIds().contains(it.key()))
            selected.append(it.value());
    }
    if (selected.isEmpty()) {
        clear();
        return;
    }
    // A rotated item is measured by its upright bounds in the scene, not along its own edges.
    auto sceneRect = [](const LayerItem *item) { return item->mapToScene(item->boundingRect()).boundingRect(); };
    QRectF s;
    // Uniting with the initial null rectangle gives the other one, so the origin does not become
    // part of the bounds.
    for (const LayerItem *item : selected)
        s |= sceneRect(item);
    // Only a selection without any extent is left out; a line with zero width or zero height is
    // still measured.
    if (s.width() == 0 && s.height() == 0) {
        clear();
        return;
    }
    const LayerItem *container = selected.first()->parentLayerItem();
    const LayerItem *hovered = nullptr;
    for (QGraphicsItem *graphicsItem : items) {
        const LayerItem *item = layerItemCast(graphicsItem);
        // The first visible, unselected layer in the list wins. Selected items are passed over, so
        // a layer listed after them can still be the hovered one.
        if (item && item->nodeId().isValid() && !selected.contains(item) && !item->hiddenInTree()) {
            hovered = item;
            break;
        }
    }
    QList<Measurement> records;
    // Hovering the container counts like hovering nothing: the distances to the container's edges
    // are shown instead.
    if (hovered && hovered != container) {
        const QRectF h = sceneRect(hovered);
        const double top = std::max(s.top(), h.top());
        const double bottom = std::min(s.bottom(), h.bottom());
        // A horizontal gap needs a shared vertical range, and its line runs through the middle of
        // that range: 0 to 100 and 40 to 200 share 40 to 100, so y is 70. Diagonal neighbours
        // share no range and get no line.
        if (top < bottom) {
            const double y = (top + bottom) / 2;
            // With the hovered item ending at 50 and the selection starting at 80, the gap is 30.
            // Gaps up to half a unit count as touching and get no line; overlapping items match
            // neither branch.
            if (s.left() + 0.5 >= h.right()) {
                if (s.left() - h.right() > 0.5)
                    records.append({QLineF(h.right(), y, s.left(), y), s.left() - h.right(), 1});
            } else if (h.left() + 0.5 >= s.right() && h.left() - s.right() > 0.5) {
                records.append({QLineF(s.right(), y, h.left(), y), h.left() - s.right(), 1});
            }
        }
        const double left = std::max(s.left(), h.left());
        const double right = std::min(s.right(), h.right());
        // The same test with the axes exchanged; placement 2 marks vertical lines, 1 horizontal
        // ones.
        if (left < right) {
            const double x = (left + right) / 2;
            if (s.top() + 0.5 >= h.bottom()) {
                if (s.top() - h.bottom() > 0.5)
                    records.append({QLineF(x, h.bottom(), x, s.top()), s.top() - h.bottom(), 2});
            } else if (h.top() + 0.5 >= s.bottom() && h.top() - s.bottom() > 0.5) {
                records.append({QLineF(x, s.bottom(), x, h.top()), h.top() - s.bottom(), 2});
            }
        }
    } else if (container && container->nodeId().isValid()) {
        const QRectF c = sceneRect(container);
        const QPointF centre = s.center();
        auto add = [&](QLineF line, int placement) { records.append({line, line.length(), placement}); };
        // Each side is tested by itself: a selection from 100 to 150 in a container from 0 to 400
        // gets 100 on the left and 250 on the right. A side where the selection touches or passes
        // the edge gets no line.
        if (s.left() - c.left() > 0.5)
            add(QLineF(c.left(), centre.y(), s.left(), centre.y()), 1);
        if (c.right() - s.right() > 0.5)
            add(QLineF(s.right(), centre.y(), c.right(), centre.y()), 1);
        if (s.top() - c.top() > 0.5)
            add(QLineF(centre.x(), c.top(), centre.x(), s.top()), 2);
        if (c.bottom() - s.bottom() > 0.5)
            add(QLineF(centre.x(), s.bottom(), centre.x(), c.bottom()), 2);
    }
    // With nothing to show, the lines of an earlier update must still be removed.
    if (records.isEmpty())
        clear();
    else
        m_scene->upperGuideLayer()->showMeasurements(records, QTransform(), true);
}

// The scene must not be null, as the last step uses it unchecked. The context takes ownership of
// the tools, the scene that of the measurement.
void installCanvasTools(CanvasToolContext &context,
                        InfinityCanvasScene *scene,
                        InfinityCanvasWidget *widget,
                        DesignerCore::ProjectModel *model,
                        const ToolContextHolder *holder)
{
    context.setTool(CanvasToolKind::Move, std::make_unique<MoveTool>(scene, widget, model, holder));
    context.setTool(CanvasToolKind::Selection, std::make_unique<SelectionTool>(scene, widget, model, holder));
    context.setTool(CanvasToolKind::Rotate, std::make_unique<RotateTool>(scene, widget, model, holder));
    context.setTool(CanvasToolKind::Resize, std::make_unique<ResizeTool>(scene, widget, model, holder));
    context.setCreateTool(std::make_unique<CreateTool>(scene, widget, model, holder));
    context.setTool(CanvasToolKind::Drop, std::make_unique<DropTool>(scene, widget, model, holder));
    context.setTool(CanvasToolKind::Pan, std::make_unique<PanTool>(scene, widget, model, holder));
    scene->setDistanceMeasurement(std::make_unique<DistanceMeasurement>(scene));
}

} // namespace InfinityCanvas
