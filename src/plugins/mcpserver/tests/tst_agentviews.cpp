// What the designer's views show after an agent's call that failed: the
// canvas and the layers panel over the project file, driven by apply_changes.
#include "projectfixture.h"

#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/settings/designersettings.h>
#include <systemstorage/builtinids.h>
#include <hierarchy/hierarchymanager.h>
#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/items/layeritem.h>
#include <utils/settings.h>

#include <QAction>
#include <QColor>
#include <QImage>

#include <format>
#include <map>
#include <vector>

// Failures name the image's size and first pixel rather than its bytes.
void PrintTo(const QImage &image, std::ostream *out)
{
    if (image.isNull())
        *out << "null image";
    else
        *out << image.width() << "x" << image.height() << " " << image.pixelColor(0, 0).name().toStdString();
}

using namespace McpTest;
using DesignerCore::NodeId;

namespace {

constexpr std::string_view Rectangle = "QtQuick.Shapes.DesignHelpers.RectangleShape";

std::string rectangle(int parent, std::string_view name, int x, std::string_view kind = "object")
{
    return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"{}","parentId":{},"kind":"{}",)"
                       R"("properties":{{"x":{},"y":5,"width":20,"height":10}}}})",
                       Rectangle, name, parent, kind, x);
}

std::string removal(int node)
{
    return std::format(R"({{"op":"remove_node","nodeId":{}}})", node);
}

// Refused: no object has this id.
constexpr std::string_view failing = R"({"op":"set_property","objectId":33554999,"name":"x","value":1})";

QImage filled(QColor color)
{
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

class AgentViews : public ProjectFixture
{
protected:
    AgentViews()
    {
        model.addObserver(&canvas);
        hierarchy.attach();
    }

    ~AgentViews() override
    {
        hierarchy.detach();
        model.removeObserver(&canvas);
    }

    // A page with three layers, the topmost a frame holding one more, shown
    // on the canvas, each with an image the render process reported and the
    // cache holds.
    void pageWithRenderedLayers()
    {
        page = createPage("Home");
        layers = apply(rectangle(page, "A", 0) + "," + rectangle(page, "B", 10) + "," + rectangle(page, "C", 30, "frame"));
        ASSERT_EQ(layers.size(), 3u);
        inner = apply(rectangle(layers[2], "E", 2)).front();
        {
            DesignerCore::ProjectModelTransaction transaction(model, "Show");
            model.setActivePage(NodeId{page});
        }
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        const std::vector<int> nodes{layers[0], layers[1], layers[2], inner};
        for (std::size_t index = 0; index < nodes.size(); ++index)
            images[nodes[index]] = filled(colors[index]);
        renderPassOf(nodes);
        for (const auto &[node, image] : images)
            ASSERT_EQ(shownImage(node), image);
    }

    QImage shownImage(int node)
    {
        const InfinityCanvas::LayerItem *item = scene.itemForNodeId(NodeId{node});
        return item ? item->image() : QImage();
    }

    // A render pass that draws the layers with their images, which also
    // flushes what the cache holds in memory into the file.
    void renderPassOf(const std::vector<int> &nodes)
    {
        Instances::PuppetAnswerHandler answers;
        answers.setStore(&resources->cacheStorage());
        answers.setModel(&model);
        answers.imageBatchStarted();
        for (int node : nodes)
            answers.imageRendered(node, images[node]);
        answers.imageBatchFinished();
        answers.setStore(nullptr);
    }

    // What the cache file holds, read by a connection of its own.
    QImage storedImage(int node)
    {
        DesignerCore::ProjectCacheStorage table{resources->cacheStorage().database()};
        table.createData();
        return table.fetchInstanceImage(NodeId{node});
    }

    // The page's layers from the bottom of the canvas's stack up.
    std::vector<int> stack()
    {
        std::vector<int> ids;
        for (QGraphicsItem *item : scene.lowerGuideLayer()->childItems()) {
            if (const InfinityCanvas::LayerItem *layer = InfinityCanvas::layerItemCast(item))
                ids.push_back(layer->nodeId().internalId());
        }
        return ids;
    }

    std::vector<int> panelRows()
    {
        std::vector<int> ids;
        auto &model = hierarchy.layersModel();
        for (int row = 0; row < model.rowCount(); ++row)
            ids.push_back(int(model.index(row, 0).internalId()));
        return ids;
    }

    Utils::Settings settingsFile{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    ZizIdozivez::DesignerSettings designerSettings{&settingsFile};
    InfinityCanvas::InfinityCanvasScene scene{&designerSettings};
    InfinityCanvas::CanvasModelObserver canvas{&model, &scene};
    Hierarchy::HierarchyManager hierarchy{model};
    int page = 0;
    std::vector<int> layers;
    int inner = 0;
    std::map<int, QImage> images;
};

// Removed layers came back from the rollback without their images: the
// removal had dropped them from the cache inside the transaction, and the
// next render pass wrote the drop into the file.
TEST_F(AgentViews, LayersRemovedByAFailedCallComeBackWithTheirImages)
{
    pageWithRenderedLayers();
    const auto historyBefore = history();

    const CallAnswer answer
        = call("apply_changes", std::format(R"({{"changes":[{},{},{}]}})", removal(layers[0]), removal(layers[2]), failing));
    ASSERT_TRUE(answer.isError());
    EXPECT_TRUE(answer.error().startsWith("Change 3 of 3 ('set_property') failed: ")) << answer.text().toStdString();

    EXPECT_EQ(history(), historyBefore);
    EXPECT_EQ(panelRows(), std::vector<int>(layers.rbegin(), layers.rend()));
    EXPECT_EQ(stack(), layers);
    for (const auto &[node, image] : images) {
        SCOPED_TRACE(node);
        EXPECT_EQ(shownImage(node), image);
    }
    // The next render pass, of another layer, flushes what the cache holds
    // in memory.
    renderPassOf({layers[1]});
    for (const auto &[node, image] : images) {
        SCOPED_TRACE(node);
        EXPECT_EQ(storedImage(node), image);
    }
    // A page built anew reads the same.
    canvas.rebuild(NodeId{page});
    for (const auto &[node, image] : images)
        EXPECT_EQ(shownImage(node), image);
}

// A layer an agent makes below another was drawn on top of every layer
// until the page was built again.
TEST_F(AgentViews, ALayerMadeBeforeASiblingIsStackedBelowIt)
{
    pageWithRenderedLayers();
    const int made = apply(std::format(R"({{"op":"create_object_before","typeName":"{}","displayName":"B2",)"
                                       R"("beforeSibling":{}}})",
                                       Rectangle, layers[1]))
                         .front();
    const std::vector<int> expected{layers[0], made, layers[1], layers[2]};
    EXPECT_EQ(stack(), expected);
    canvas.rebuild(NodeId{page});
    EXPECT_EQ(stack(), expected);
}

// The same removal committed drops the images, from memory at once and from
// the file with the next render pass.
TEST_F(AgentViews, LayersRemovedByASuccessfulCallLeaveTheCache)
{
    pageWithRenderedLayers();
    apply(removal(layers[0]));
    EXPECT_EQ(scene.itemForNodeId(NodeId{layers[0]}), nullptr);
    EXPECT_TRUE(resources->cacheStorage().fetchInstanceImage(NodeId{layers[0]}).isNull());

    renderPassOf({layers[1]});
    EXPECT_TRUE(storedImage(layers[0]).isNull());
    EXPECT_EQ(storedImage(layers[2]), images[layers[2]]);
}

// The canvas dropped a removed layer from what it shows as selected only
// when the selection was next written: actions on the selection stayed
// enabled with nothing selected.
TEST_F(AgentViews, ARemovedSelectedLayerLeavesTheCanvasSelection)
{
    pageWithRenderedLayers();
    QAction selectionAction;
    canvas.addSelectionAction(&selectionAction);
    {
        DesignerCore::ProjectModelTransaction transaction(model, "Select");
        const NodeId selected[] = {NodeId{layers[1]}};
        model.replaceSelection(NodeId{page}, selected);
    }
    const QList<NodeId> selected{NodeId{layers[1]}};
    ASSERT_EQ(scene.selectedNodeIds(), selected);
    ASSERT_TRUE(selectionAction.isEnabled());

    // Failed: the selection stays.
    ASSERT_TRUE(call("apply_changes", std::format(R"({{"changes":[{},{}]}})", removal(layers[1]), failing)).isError());
    EXPECT_EQ(scene.selectedNodeIds(), selected);
    EXPECT_TRUE(selectionAction.isEnabled());

    apply(removal(layers[1]));
    EXPECT_TRUE(scene.selectedNodeIds().isEmpty());
    EXPECT_FALSE(selectionAction.isEnabled());
    EXPECT_TRUE(hierarchy.layersModel().canvasSelection().empty());

    model.undo();
    EXPECT_EQ(scene.selectedNodeIds(), selected);
    EXPECT_TRUE(selectionAction.isEnabled());
    EXPECT_EQ(hierarchy.layersModel().canvasSelection(), std::vector<int>{layers[1]});
}

// What the render process reports of a layer, as its answer handler takes it
// in.
void reportLayer(DesignerCore::ProjectModel &model,
                 DesignerCore::ProjectCacheStorage &cache,
                 int node,
                 const QImage &image,
                 QRectF bounds)
{
    Instances::PuppetAnswerHandler answers;
    answers.setStore(&cache);
    answers.setModel(&model);
    QmlPuppetCommunication::Information information;
    information.position = bounds.topLeft();
    information.size = bounds.size();
    information.boundingRect = QRectF(QPointF(), bounds.size());
    answers.informationChanged({{{node, information}}});
    const auto z = static_cast<QmlPuppetCommunication::PropertyKey>(
        DesignerCore::PropertyId{NodeId{node}, BuiltinIds::Property::Item::z}.packed());
    answers.valuesChanged({{{z, 0.25}}});
    answers.imageBatchStarted();
    answers.imageRendered(node, image);
    answers.imageBatchFinished();
    answers.setStore(nullptr);
}

// A failed call hands the ids of the layers it made out again: what the
// render process had reported of such a layer, while the call let events
// through or on its way back after the rollback, was shown and pictured for
// the next layer with its id, at the old layer's place.
class ReportsOfARolledBackLayer : public AgentViews, public ::testing::WithParamInterface<bool>
{};

TEST_P(ReportsOfARolledBackLayer, AreNotShownForTheNextLayerWithItsId)
{
    const bool duringTheCall = GetParam();
    pageWithRenderedLayers();
    const QRectF oldPlace(300, 200, 80, 60);
    int reported = 0;
    const auto report = [&] {
        const DesignerCore::NodeIds children = current->childNodes(NodeId{page});
        if (reported || std::size_t(children.size()) <= layers.size())
            return;
        reported = children.back().internalId();
        reportLayer(model, resources->cacheStorage(), reported, filled(Qt::magenta), oldPlace);
    };
    if (duringTheCall)
        commands.setBetweenSteps(report);
    ASSERT_TRUE(call("apply_changes", std::format(R"({{"changes":[{},{}]}})", rectangle(page, "Gone", 60), failing))
                    .isError());
    commands.setBetweenSteps({});
    if (!duringTheCall) {
        // The answer comes back after the rollback, for the id the next
        // layer gets.
        reported = inner + 1;
        reportLayer(model, resources->cacheStorage(), reported, filled(Qt::magenta), oldPlace);
    }
    ASSERT_NE(reported, 0);

    const int made = apply(rectangle(page, "New", 5)).front();
    ASSERT_EQ(made, reported);
    const InfinityCanvas::LayerItem *item = scene.itemForNodeId(NodeId{made});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->image().isNull());
    EXPECT_EQ(item->sceneBoundingRect(), QRectF(5, 5, 20, 10));
    const DesignerCore::ProjectCacheStorage &cache = resources->cacheStorage();
    EXPECT_TRUE(cache.fetchInstanceImage(NodeId{made}).isNull());
    EXPECT_EQ(cache.fetchInstanceInfo(NodeId{made}), QmlPuppetCommunication::Information{});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cache.fetchInstanceProperty(
        DesignerCore::PropertyId{NodeId{made}, BuiltinIds::Property::Item::z})));
    const CallAnswer picture = call("get_instance_image", std::format(R"({{"nodeId":{}}})", made));
    EXPECT_EQ(picture.content().size(), 1) << picture.text().toStdString();

    // Written away with the next pass; the new layer's own report counts.
    renderPassOf({layers[1]});
    DesignerCore::ProjectCacheStorage file{resources->cacheStorage().database()};
    file.createData();
    EXPECT_EQ(file.fetchInstanceInfo(NodeId{made}), QmlPuppetCommunication::Information{});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        file.fetchInstanceProperty(DesignerCore::PropertyId{NodeId{made}, BuiltinIds::Property::Item::z})));
    reportLayer(model, resources->cacheStorage(), made, filled(Qt::cyan), QRectF(5, 5, 20, 10));
    EXPECT_EQ(item->image(), filled(Qt::cyan));
    EXPECT_EQ(cache.fetchInstanceInfo(NodeId{made}).size, QSizeF(20, 10));
    EXPECT_EQ(call("get_instance_image", std::format(R"({{"nodeId":{}}})", made)).content().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(AgentViews, ReportsOfARolledBackLayer, ::testing::Values(true, false), [](const auto &info) {
    return info.param ? "DuringTheCall" : "AfterTheRollback";
});

// A long call lets events through, and the layers panel's view reads rows
// meanwhile (a paint, a scroll it was asked for): the rows it read of a
// layer the call changed stayed after the call failed.
TEST_F(AgentViews, RowsThePanelReadDuringAFailedCallAreReadAgain)
{
    pageWithRenderedLayers();
    auto &rows = hierarchy.layersModel();
    const int frame = layers[2];
    int step = 0;
    commands.setBetweenSteps([&] {
        if (++step == 2)
            rows.rowCount(rows.indexOfNode(frame));
    });
    ASSERT_TRUE(call("apply_changes", std::format(R"({{"changes":[{},{}]}})", rectangle(frame, "Gone", 1), failing))
                    .isError());
    commands.setBetweenSteps({});
    // The panel reads them again once the rollback's events are handled.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rows.rowCount(rows.indexOfNode(frame)), 1);
    EXPECT_EQ(rows.index(0, 0, rows.indexOfNode(frame)).internalId(), quintptr(inner));
}

// What a view shows of one layer.
struct Shown
{
    int node = 0;
    QString name;
    QRectF bounds;
    bool hidden = false;
    bool locked = false;
    bool selected = false;
    // Left out where the image is not to be compared.
    qint64 imageKey = 0;

    friend bool operator==(const Shown &, const Shown &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Shown &shown)
    {
        return out << shown.node << " '" << shown.name.toStdString() << "' " << shown.bounds.x() << ","
                   << shown.bounds.y() << " " << shown.bounds.width() << "x" << shown.bounds.height()
                   << (shown.hidden ? " hidden" : "") << (shown.locked ? " locked" : "")
                   << (shown.selected ? " selected" : "") << " image " << shown.imageKey;
    }
};

class AgentEdits : public AgentViews, public ::testing::WithParamInterface<bool>
{
protected:
    // The canvas's layers from the bottom of the stack up, each before its
    // children.
    std::vector<Shown> canvasShows(bool withImages)
    {
        std::vector<Shown> shown;
        const auto walk = [&](auto &self, QGraphicsItem *parent) -> void {
            for (QGraphicsItem *child : parent->childItems()) {
                const InfinityCanvas::LayerItem *layer = InfinityCanvas::layerItemCast(child);
                if (!layer)
                    continue;
                const QImage &image = layer->image();
                shown.push_back({layer->nodeId().internalId(),
                                 layer->name(),
                                 layer->sceneBoundingRect(),
                                 layer->hiddenOnPage(),
                                 layer->locked(),
                                 scene.selectedNodeIds().contains(layer->nodeId()),
                                 withImages && !image.isNull() ? qint64(qHashBits(image.constBits(), std::size_t(image.sizeInBytes()))) : 0});
                self(self, child);
            }
        };
        walk(walk, scene.lowerGuideLayer());
        return shown;
    }

    // The layers panel's rows, topmost first, with the canvas selection it
    // marks.
    std::vector<Shown> panelShows()
    {
        std::vector<Shown> shown;
        auto &layers = hierarchy.layersModel();
        const std::vector<int> selection = layers.canvasSelection();
        for (int row = 0; row < layers.rowCount(); ++row) {
            const QModelIndex index = layers.index(row, 0);
            const int node = int(index.internalId());
            shown.push_back({.node = node,
                             .name = index.data(Qt::DisplayRole).toString(),
                             .bounds = {},
                             .hidden = false,
                             .locked = false,
                             .selected = std::ranges::count(selection, node) > 0,
                             .imageKey = 0});
        }
        return shown;
    }
};

// Every kind of change in one call, then either a failing change or an undo
// of the committed call: the canvas and the layers panel show what they
// showed before, which is what a view built anew from the file shows.
TEST_P(AgentEdits, AFailedOrUndoneCallLeavesEveryViewAsTheFileHoldsIt)
{
    const bool undone = GetParam();
    pageWithRenderedLayers();
    const int a = layers[0], b = layers[1], c = layers[2];
    {
        DesignerCore::ProjectModelTransaction transaction(model, "Marks");
        const NodeId selected[] = {NodeId{a}, NodeId{c}};
        model.replaceSelection(NodeId{page}, selected);
        const NodeId marked[] = {NodeId{b}};
        model.hideNodes(NodeId{page}, marked);
        model.lockNodes(NodeId{page}, marked);
    }
    // Images only while they are not taken by a committed removal.
    const std::vector<Shown> canvasBefore = canvasShows(!undone);
    const std::vector<Shown> panelBefore = panelShows();
    ASSERT_EQ(canvasBefore.size(), 4u);
    const auto historyBefore = history();
    // The property panel's live values of a moved and of a removed layer.
    const auto xOf = [&](int node) {
        return model.valueRegistry().propertyRecord(
            DesignerCore::PropertyId{NodeId{node}, BuiltinIds::Property::Item::x});
    };
    const auto cX = xOf(c), aX = xOf(a);
    const auto aName = model.valueRegistry().objectRecord(DesignerCore::ObjectId{a});
    ASSERT_EQ(cX->value.value(), QVariant(30.0));
    ASSERT_EQ(aName->displayName.value(), "A");

    std::string changes = std::format(
        R"({{"op":"set_display_name","nodeId":{0},"displayName":"Renamed"}},)"
        R"({{"op":"set_property","objectId":{2},"name":"x","value":40}},)"
        R"({{"op":"set_property","objectId":{0},"name":"x","value":70}},)"
        R"({{"op":"move_node_before","nodeId":{2},"beforeSibling":{0}}},{3},)"
        R"({{"op":"reparent_node","nodeId":{1},"newParentId":{2}}},)"
        R"({{"op":"remove_node","nodeId":{0}}},{{"op":"remove_node","nodeId":{2}}})",
        a, b, c, rectangle(page, "D", 50));
    if (undone) {
        apply(changes);
        ASSERT_EQ(history().size(), historyBefore.size() + 1);
        model.undo();
    } else {
        const CallAnswer answer = call("apply_changes", std::format(R"({{"changes":[{},{}]}})", changes, failing));
        ASSERT_TRUE(answer.isError());
        EXPECT_TRUE(answer.error().startsWith("Change 9 of 9 ('set_property') failed: ")) << answer.text().toStdString();
        EXPECT_EQ(history(), historyBefore);
    }

    EXPECT_EQ(canvasShows(!undone), canvasBefore);
    EXPECT_EQ(panelShows(), panelBefore);
    EXPECT_EQ(cX->value.value(), QVariant(30.0));
    EXPECT_TRUE(cX->exists.value());
    EXPECT_EQ(aX->value.value(), QVariant(0.0));
    EXPECT_EQ(aName->displayName.value(), "A");
    canvas.rebuild(NodeId{page});
    hierarchy.refresh();
    EXPECT_EQ(canvasShows(!undone), canvasBefore);
    EXPECT_EQ(panelShows(), panelBefore);
}

INSTANTIATE_TEST_SUITE_P(AgentViews, AgentEdits, ::testing::Values(false, true), [](const auto &info) {
    return info.param ? "Undone" : "Failed";
});

} // namespace
