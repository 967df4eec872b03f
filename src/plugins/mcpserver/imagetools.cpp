// get_instance_image and get_asset_image: pictures as PNG content items.

#include "tools.h"

#include <qmlpuppetcommunication/svgdrawing.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <systemstorage/systemstorage.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <format>
#include <unordered_map>
#include <vector>

namespace Mcp {

namespace {

namespace DC = DesignerCore;

// The longest side, in pixels, of any picture handed out. composePicture paints within it from the
// start, while withPicture scales down what is still larger, such as an asset's image.
constexpr int MaxImageSide = 1024;

// The ids of Item's "visible", "opacity", "z" and "clip", under which the
// cache keeps the rendered values.
struct ItemDeclarations
{
    int visible = 0;
    int opacity = 0;
    int z = 0;
    int clip = 0;
};

// Looked up once per process, at the first call, and shared by each later one. The ids stay 0
// where the module or the type is not found.
const ItemDeclarations &itemDeclarations()
{
    static const ItemDeclarations declarations = [] {
        ItemDeclarations found;
        const std::uint32_t module = SystemStorage::moduleId("QtQuick");
        const std::uint32_t item = module ? SystemStorage::typeId(module, "Item") : 0;
        if (!item)
            return found;
        found.visible = int(SystemStorage::propertyDeclarationId(item, "visible"));
        found.opacity = int(SystemStorage::propertyDeclarationId(item, "opacity"));
        found.z = int(SystemStorage::propertyDeclarationId(item, "z"));
        found.clip = int(SystemStorage::propertyDeclarationId(item, "clip"));
        return found;
    }();
    return declarations;
}

// A 4096 by 1024 image goes out as 1024 by 256. Width and height in the record are read after the
// scaling, so they describe the delivered PNG and not the source.
ToolResult withPicture(QImage image)
{
    if (image.width() > MaxImageSide || image.height() > MaxImageSide)
        image = image.scaled(MaxImageSide, MaxImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    InstanceImageResult result;
    result.hasImage = true;
    result.width = image.width();
    result.height = image.height();
    ContentItem item;
    item.type = "image";
    item.data = png.toBase64().toStdString();
    item.mimeType = "image/png";
    return {writeRecord(result), {std::move(item)}};
}

// Having nothing to show is an ordinary answer, not a tool error: a default record and no content
// item.
ToolResult withoutPicture()
{
    return {writeRecord(InstanceImageResult{}), {}};
}

// Paints a node from what the rendering process last reported for it and
// its objects.
class Composer
{
public:
    // The node's whole tree is read in one go where the file allows it.
    Composer(const DC::ProjectStorageInterface &storage, const DC::ProjectCacheStorage &cache, DC::NodeId root)
        : m_storage(storage)
        , m_cache(cache)
    {
        // Without a tree m_treeRead stays false, and objectChildren then asks the storage node by
        // node. Entries are appended in the order the tree lists them, which later decides between
        // siblings of equal z.
        if (const auto tree = storage.fetchNodeTreeNodes(root)) {
            m_treeRead = true;
            for (const DC::NodeTreeEntry &entry : *tree) {
                if (entry.parent.isValid() && Ids::isObjectRange(entry.id.internalId()))
                    m_children[entry.parent.internalId()].push_back(entry.id);
            }
        }
    }

    // Read without the pixels: a large frame's picture is read once, to draw it.
    double scale(DC::NodeId node) const
    {
        // The largest ratio in the subtree wins, so that no layer loses detail: a node at 1 with a
        // child at 2 gives 2, and bounds 100 wide then ask for 200 pixels. Hidden children count
        // too, as visibility is not looked at here.
        double ratio = m_cache.fetchInstanceImageRatio(node);
        for (DC::NodeId child : objectChildren(node))
            ratio = std::max(ratio, scale(child));
        return ratio;
    }

    // Whether anything was drawn.
    bool paint(QPainter &painter, DC::NodeId node, bool isRoot) const { return paint(painter, node, values(node), isRoot); }

private:
    // "visible", "opacity", "z" and "clip", in one read.
    using Values = std::vector<QmlPuppetCommunication::PropertyValue>;

    bool paint(QPainter &painter, DC::NodeId node, const Values &values, bool isRoot) const
    {
        // An invisible node takes its whole subtree with it, as the children are reached only from
        // here.
        if (!isVisible(values[0]))
            return false;

        struct Child
        {
            DC::NodeId node;
            // Kept from the sorting by z, so that painting the child does not read them a second
            // time.
            Values values;
            double z = 0;
        };
        std::vector<Child> children;
        for (DC::NodeId child : objectChildren(node)) {
            Values childValues = this->values(child);
            const double *number = std::get_if<double>(&childValues[2]);
            const double z = number ? *number : 0.0;
            children.push_back({child, std::move(childValues), z});
        }
        // Stable, so that siblings of equal z keep their order and the later one is painted on
        // top.
        std::ranges::stable_sort(children, {}, &Child::z);

        const QmlPuppetCommunication::Information information = m_cache.fetchInstanceInfo(node);
        const QRectF bounds = information.boundingRect;
        painter.save();
        // Combined with the transform already set, which maps the parent's coordinates to the
        // picture. The root is left out: composePicture has placed its own bounds at the picture's
        // origin, wherever it lies in its parent.
        if (!isRoot)
            painter.setTransform(information.parentTransform * information.transformToParentInstance, true);
        // Opacity multiplies down the tree: 0.5 within 0.5 paints at 0.25. It applies to each
        // image as it is drawn, not to the subtree as one flattened layer.
        painter.setOpacity(painter.opacity() * opacityOf(values[1]));
        // Set after the transform, since the bounds are in the node's own coordinates.
        // Intersecting keeps an ancestor's clip in force, and the restore below lifts this one
        // before the next sibling.
        if (const bool *clipped = std::get_if<bool>(&values[3]); clipped && *clipped)
            painter.setClipRect(bounds, Qt::IntersectClip);

        // Back to front: children with a negative z, the node's own image, then the other
        // children. The call to paint stands left of the || on purpose; with drawn first, the
        // short circuit would skip every child after the first one drawn.
        bool drawn = false;
        for (const Child &child : children) {
            if (child.z < 0)
                drawn = paint(painter, child.node, child.values, false) || drawn;
        }
        const QImage image = m_cache.fetchInstanceImage(node);
        // A node without an image of its own still shows its children.
        if (!image.isNull()) {
            painter.drawImage(bounds, image);
            drawn = true;
        }
        for (const Child &child : children) {
            if (child.z >= 0)
                drawn = paint(painter, child.node, child.values, false) || drawn;
        }
        painter.restore();
        return drawn;
    }

    // The returned reference stays good while callers recurse and add entries, because an
    // unordered_map does not move its elements when it grows.
    const std::vector<DC::NodeId> &objectChildren(DC::NodeId node) const
    {
        const auto found = m_children.find(node.internalId());
        // Once the tree was read, a node missing from the map has no object children, and the
        // storage is not asked.
        if (found != m_children.end() || m_treeRead)
            return found != m_children.end() ? found->second : m_none;
        // The entry is made even if no child qualifies, so a leaf is looked up in the storage only
        // once.
        std::vector<DC::NodeId> &objects = m_children[node.internalId()];
        for (DC::NodeId child : m_storage.childNodes(node)) {
            if (Ids::isObjectRange(child.internalId()))
                objects.push_back(child);
        }
        return objects;
    }

    // The order asked for fixes the indices paint uses: 0 visible, 1 opacity, 2 z, 3 clip. Change
    // both together.
    Values values(DC::NodeId node) const
    {
        const ItemDeclarations &declarations = itemDeclarations();
        const std::array<DC::PropertyDeclarationId, 4> asked{
            DC::PropertyDeclarationId{declarations.visible}, DC::PropertyDeclarationId{declarations.opacity},
            DC::PropertyDeclarationId{declarations.z}, DC::PropertyDeclarationId{declarations.clip}};
        return m_cache.fetchInstanceProperties(node, asked);
    }

    // No value in the cache counts as visible; a value that is not a bool counts as hidden.
    static bool isVisible(const QmlPuppetCommunication::PropertyValue &value)
    {
        if (std::holds_alternative<std::monostate>(value))
            return true;
        const bool *flag = std::get_if<bool>(&value);
        return flag && *flag;
    }

    // No value means opaque; a value of another type than double paints nothing visible.
    static double opacityOf(const QmlPuppetCommunication::PropertyValue &value)
    {
        if (std::holds_alternative<std::monostate>(value))
            return 1;
        const double *number = std::get_if<double>(&value);
        return number ? *number : 0;
    }

    const DC::ProjectStorageInterface &m_storage;
    const DC::ProjectCacheStorage &m_cache;
    bool m_treeRead = false;
    // Mutable because the const objectChildren fills it on demand.
    mutable std::unordered_map<int, std::vector<DC::NodeId>> m_children;
    // Gives objectChildren something lasting to refer to for a node without children.
    const std::vector<DC::NodeId> m_none;
};

// The node's picture, composed of its layers' images in the cache.
ToolResult composePicture(const DC::ProjectStorageInterface &storage, const DC::ProjectCacheStorage &cache, DC::NodeId node)
{
    // Also keeps the divisions by width and height below from dividing by zero.
    const QRectF bounds = cache.fetchInstanceInfo(node).boundingRect;
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return withoutPicture();

    const Composer composer(storage, cache, node);
    const double scale = composer.scale(node);
    const double fullWidth = std::round(bounds.width() * scale);
    const double fullHeight = std::round(bounds.height() * scale);
    if (fullWidth < 1 || fullHeight < 1)
        return withoutPicture();
    // Painted straight at the delivered size: a huge object would otherwise
    // ask for gigabytes before being scaled down.
    const double fit = std::min({1.0, MaxImageSide / fullWidth, MaxImageSide / fullHeight});
    // At least one pixel each way: 4000 by 1 has a fit of 0.256, and its height would otherwise
    // round to 0.
    const QSize size(std::max(1, int(std::lround(fullWidth * fit))), std::max(1, int(std::lround(fullHeight * fit))));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // Null if the memory could not be had.
    if (picture.isNull())
        return withoutPicture();
    // A new QImage holds uninitialised pixels, which would show wherever no layer paints.
    picture.fill(Qt::transparent);

    bool drawn = false;
    {
        // The inner scope ends the painter before the picture it paints on is moved away.
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The translation, set last, acts on points first: with bounds from x = -10 and a factor
        // of 2, -10 becomes 0 and then 0. The factors come from the rounded size, so the bounds
        // fill the picture exactly.
        painter.scale(size.width() / bounds.width(), size.height() / bounds.height());
        painter.translate(-bounds.x(), -bounds.y());
        drawn = composer.paint(painter, node, true);
    }
    if (!drawn)
        return withoutPicture();
    return withPicture(std::move(picture));
}

} // namespace

// An unusable id throws, whereas an object with nothing to show, or no longer in the file, gets
// the answer without a picture.
ToolResult getInstanceImage(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<NodeIdParams>(arguments);
    if (params.nodeId.value <= 0)
        throw InvalidParameterError("nodeId", "It must be positive.");
    if (!Ids::isObjectRange(params.nodeId.value))
        throw InvalidParameterError("nodeId", "node is not an object");

    const DC::ProjectStorageInterface &storage = projectStorage(commands);
    const DC::ProjectCacheStorage *cache = commands.projectModel().cacheStorage();
    if (!cache)
        return withoutPicture();
    // The cache keeps a removed layer's images for an undo that brings it
    // back; the file no longer holds the layer.
    const DC::NodeId node{params.nodeId.value};
    if (storage.nodeKind(node) == DC::NodeKind::None)
        return withoutPicture();

    // The picture reads each layer's values and image: in one read of each
    // file, not one for each row.
    ToolResult result;
    storage.readTogether([&] { cache->readTogether([&] { result = composePicture(storage, *cache, node); }); });
    return result;
}

// An unknown id or an asset of another kind is answered with an error text rather than thrown.
ToolResult getAssetImage(Commands &commands, std::string_view arguments)
{
    const auto params = readParameters<AssetIdParams>(arguments);
    const DC::ProjectStorageInterface &storage = projectStorage(commands);
    const DC::AssetId asset{params.assetId.value};
    const auto record = storage.fetchAsset(asset);
    if (!record)
        return {writeToolError(invalidParameterText("assetId", std::format("No asset with id {}", asset))), {}};
    if (std::string_view(record->mimeType) != "image") {
        return {writeToolError(invalidParameterText("assetId",
                                                    std::format("Asset {} is not an image but {}/{}",
                                                                asset,
                                                                std::string_view(record->mimeType),
                                                                std::string_view(record->mimeSubtype)))),
                {}};
    }

    QByteArray bytes;
    storage.readAssetContent(record->contentId, [&](std::span<const std::byte> content) {
        // Copied, so that the bytes outlast the callback.
        bytes = QByteArray(reinterpret_cast<const char *>(content.data()), qsizetype(content.size()));
    });
    // Qt would draw every element of such an SVG, holding the program.
    if (!QmlPuppetCommunication::isDrawingBounded(bytes))
        return withoutPicture();
    // No format is passed, so Qt tells it from the content and not from the recorded subtype.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return withoutPicture();
    return withPicture(image);
}

} // namespace Mcp
