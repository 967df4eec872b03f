/*
 * Checks that a design looks the same after its project is closed and opened again. The fixture
 * registers a recorder on the model; its maps of images and property values, keyed by internal id,
 * are the only evidence the first test compares. That test builds a small design per table row,
 * waits until the recorder holds the finished result, takes a snapshot, reopens, empties the
 * recorder and waits for an equal snapshot. The second test bypasses the recorder after the reopen
 * and reads images straight from the cache storage. Model edits go through small helpers that each
 * open their own transaction.
 */
#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <format>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

// Names the stored alternative explicitly, so false is held as a bool and 0.0 as a double with no
// conversion between them. The optional matches what value() returns, so a property that was never
// reported compares unequal to any expected value.
template<typename Value>
std::optional<QmlPuppetCommunication::PropertyValue> puppetValue(Value value)
{
    return QmlPuppetCommunication::PropertyValue{std::in_place_type<Value>, value};
}

// Looks the name up in the QtQuick module only, so types of other modules cannot be had through
// it.
TypeId quickType(const char *name)
{
    return TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), name))};
}

class ReopenRender : public PuppetRoad
{
protected:
    void SetUp() override
    {
        // The base must run first because m_resources is dereferenced below. The observer is added
        // before the project is attached, so that whatever the model reports while attaching is
        // recorded too.
        PuppetRoad::SetUp();
        m_model.addObserver(&m_rendered);
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    void TearDown() override
    {
        // The model is still used after the base TearDown. The recorder has to be unregistered
        // here at the latest, since members of this class are destroyed before the base part of
        // the fixture.
        PuppetRoad::TearDown();
        m_model.removeObserver(&m_rendered);
    }

    PageId createPage(const std::string &name)
    {
        // The transaction stays open while the return expression is evaluated and ends as the
        // function returns, so the caller gets the id once the edit is over.
        ProjectModelTransaction transaction{m_model, "Page"};
        return m_model.createPage(PageCreationRequest{NodeId{}, false, name, {}});
    }

    ObjectId create(ObjectCreationRequest request)
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        return m_model.createObjects(request);
    }

    // Resolves the name against Rectangle, so node has to be a Rectangle, or the declaration would
    // not belong to it.
    void set(NodeId node, const char *name, const PropertyValue &value)
    {
        ProjectModelTransaction transaction{m_model, "Set"};
        m_model.setProperty(PropertyId(node, declaration(rectangle, name)), value);
    }

    // Last recorded value of a Rectangle property, or nullopt if none has been recorded since
    // m_rendered was last emptied.
    std::optional<QmlPuppetCommunication::PropertyValue> value(NodeId node, const char *name) const
    {
        const auto found = m_rendered.values.find(PropertyId(node, declaration(rectangle, name)).internalId());
        if (found == m_rendered.values.end())
            return std::nullopt;
        return found->second;
    }

    // A null image stands for "nothing recorded yet"; allRendered() relies on that.
    QImage image(NodeId node) const
    {
        const auto found = m_rendered.images.find(node.internalId());
        return found == m_rendered.images.end() ? QImage{} : found->second;
    }

    // The order matters: snapshot() appends values in this order for each node, and differences()
    // turns a flat index back into a name by it.
    static constexpr const char *drawingValues[] = {"visible", "opacity", "clip", "z"};

    // The images of the nodes and the drawing values the canvas applies.
    struct Snapshot
    {
        std::vector<QImage> images;
        // One flat list, node after node: two nodes give two images and eight values. A value that
        // was not reported is kept as nullopt, so the positions never shift.
        std::vector<std::optional<QmlPuppetCommunication::PropertyValue>> values;
        // Exact comparison without tolerance: one differing pixel or a value present on one side
        // only makes two snapshots unequal.
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    Snapshot snapshot(const std::vector<NodeId> &nodes) const
    {
        Snapshot result;
        for (NodeId node : nodes) {
            result.images.push_back(image(node));
            for (const char *name : drawingValues)
                result.values.push_back(value(node, name));
        }
        return result;
    }

    static std::string describe(const std::optional<QmlPuppetCommunication::PropertyValue> &value)
    {
        if (!value)
            return "none";
        return QmlPuppetCommunication::toQVariant(*value).toString().toStdString();
    }

    // Which value of which node differs, for the failure message.
    static std::string differences(const Snapshot &live, const Snapshot &reopened)
    {
        std::string text;
        for (std::size_t index = 0; index < std::min(live.values.size(), reopened.values.size()); ++index) {
            // With four names per node, index 5 is node 5 / 4 = 1 and name 5 % 4 = 1, hence
            // "opacity" of the second node.
            if (live.values[index] != reopened.values[index])
                text += std::format("node {} {}: live {}, reopened {}; ", index / std::size(drawingValues), drawingValues[index % std::size(drawingValues)],
                                    describe(live.values[index]), describe(reopened.values[index]));
        }
        return text;
    }

    // True for an empty list as well, so callers must pass the nodes they mean to wait for.
    bool allRendered(const std::vector<NodeId> &nodes) const
    {
        return std::ranges::all_of(nodes, [&](NodeId node) { return !image(node).isNull(); });
    }

    // Set while the fixture is constructed, before SetUp() runs, so the type lookup cannot depend
    // on the attached project.
    const TypeId rectangle = quickType("Rectangle");
    Rendered m_rendered;
};

ObjectCreationRequest rectangleOn(PageId page, TypeId rectangle, QColor color, double width = 100, double height = 50)
{
    ObjectCreationRequest request;
    request.typeId = rectangle;
    request.kind = 1;
    request.placement = Placement::under(page);
    request.properties = {{declaration(rectangle, "width"), width},
                          {declaration(rectangle, "height"), height},
                          {declaration(rectangle, "color"), color}};
    return request;
}

struct Case
{
    const char *name;
    // Makes the design; returns the nodes to compare.
    std::function<std::vector<NodeId>(PageId)> make;
    // Holds once the live edit has fully rendered.
    std::function<bool(const std::vector<NodeId> &)> done;
    // A hidden or fully transparent item's image is not drawn, and the puppet
    // need not render one.
    bool images = true;
};

} // namespace

// The canvas after a reopen (a new scene handed over from the file) gets
// the same images and drawing values as it had from the live edit.
TEST_F(ReopenRender, AReopenedPageRendersAsItDidBeforeClosing)
{
    const TypeId rectangleType = rectangle;
    const std::vector<Case> cases{
        {"gradient fill",
         [&](PageId page) -> std::vector<NodeId> {
             // The red colour is there to be covered: a gradient takes precedence over color in a
             // Rectangle, and its single blue stop fills the whole area. A blue centre pixel
             // therefore proves the gradient was drawn, while a red one means the picture is not
             // final yet.
             ObjectCreationRequest request = rectangleOn(page, rectangleType, Qt::red);
             const TypeId gradient = quickType("Gradient");
             const TypeId stop = quickType("GradientStop");
             ChildCreationRequest fill;
             fill.typeId = gradient;
             fill.propertyDeclaration = declaration(rectangleType, "gradient");
             ChildCreationRequest blue;
             blue.typeId = stop;
             blue.propertyDeclaration = declaration(gradient, "stops");
             blue.properties = {{declaration(stop, "position"), 0.0}, {declaration(stop, "color"), QColor(Qt::blue)}};
             fill.children.push_back(blue);
             request.children.push_back(fill);
             return {create(request)};
         },
         [&](const std::vector<NodeId> &nodes) {
             const QImage picture = image(nodes.front());
             return !picture.isNull() && picture.pixelColor(picture.width() / 2, picture.height() / 2) == QColor(Qt::blue);
         }},
        {"hidden layer",
         [&](PageId page) -> std::vector<NodeId> {
             const ObjectId layer = create(rectangleOn(page, rectangleType, Qt::green));
             set(layer, "visible", false);
             return {layer};
         },
         [&](const std::vector<NodeId> &nodes) {
             // An item is visible by default, so a first report may still say true; only false
             // shows that the edit has arrived.
             return value(nodes.front(), "visible") == puppetValue(false);
         },
         false},
        {"opacity",
         [&](PageId page) -> std::vector<NodeId> {
             const ObjectId faded = create(rectangleOn(page, rectangleType, Qt::green));
             set(faded, "opacity", 0.5);
             return {faded};
         },
         [&](const std::vector<NodeId> &nodes) {
             return value(nodes.front(), "opacity") == puppetValue(0.5);
         }},
        {"fully transparent layer",
         [&](PageId page) -> std::vector<NodeId> {
             const ObjectId transparent = create(rectangleOn(page, rectangleType, Qt::green));
             set(transparent, "opacity", 0.0);
             return {transparent};
         },
         [&](const std::vector<NodeId> &nodes) {
             return value(nodes.front(), "opacity") == puppetValue(0.0);
         },
         false},
        {"clip",
         [&](PageId page) -> std::vector<NodeId> {
             ObjectCreationRequest request = rectangleOn(page, rectangleType, Qt::red);
             request.properties.push_back({declaration(rectangleType, "clip"), true});
             ChildCreationRequest outside;
             outside.typeId = rectangleType;
             // The child spans x from 80 to 140 in a frame 100 wide, so 40 units stick out on the
             // right for clip to cut off.
             outside.properties = {{declaration(rectangleType, "x"), 80.0},
                                   {declaration(rectangleType, "width"), 60.0},
                                   {declaration(rectangleType, "height"), 20.0},
                                   {declaration(rectangleType, "color"), QColor(Qt::green)}};
             request.children.push_back(outside);
             const ObjectId frame = create(request);
             // create() returns only the id of the outermost object, so the child has to be looked
             // up in the storage afterwards.
             const NodeId child = m_resources->storage().childNodes(frame).front();
             return {frame, child};
         },
         [&](const std::vector<NodeId> &nodes) {
             return value(nodes[0], "clip") == puppetValue(true);
         }},
        {"nested child",
         [&](PageId page) -> std::vector<NodeId> {
             ObjectCreationRequest request = rectangleOn(page, rectangleType, Qt::red);
             ChildCreationRequest child;
             child.typeId = rectangleType;
             child.isFrame = true;
             child.properties = {{declaration(rectangleType, "x"), 10.0},
                                 {declaration(rectangleType, "width"), 40.0},
                                 {declaration(rectangleType, "height"), 30.0},
                                 {declaration(rectangleType, "color"), QColor(Qt::green)}};
             ChildCreationRequest grandchild;
             grandchild.typeId = rectangleType;
             // The grandchild covers only the top left 10 by 10 of the 40 by 30 child, so the
             // child's centre at (20, 15) stays green whether or not the grandchild is part of its
             // image.
             grandchild.properties = {{declaration(rectangleType, "width"), 10.0},
                                      {declaration(rectangleType, "height"), 10.0},
                                      {declaration(rectangleType, "color"), QColor(Qt::blue)}};
             child.children.push_back(grandchild);
             request.children.push_back(child);
             const ObjectId frame = create(request);
             const NodeId inner = m_resources->storage().childNodes(frame).front();
             return {frame, inner, m_resources->storage().childNodes(inner).front()};
         },
         [&](const std::vector<NodeId> &nodes) {
             const QImage inner = image(nodes[1]);
             return !inner.isNull() && inner.pixelColor(inner.width() / 2, inner.height() / 2) == QColor(Qt::green);
         }},
    };

    // Each case on a page of its own; every reopen hands the whole file over.
    int pageNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case recorded, so that its results cannot count for this one.
        m_rendered = {};
        const std::vector<NodeId> nodes = c.make(createPage(std::format("Case{}", ++pageNumber)));
        const auto comparable = [&] { return !c.images || allRendered(nodes); };
        // Values come from the information process, images from the render
        // process: under load either may arrive first, and every item's
        // visible and opacity are among the values it reports.
        const auto informed = [&] {
            return std::ranges::all_of(nodes, [&](NodeId node) { return value(node, "visible") && value(node, "opacity"); });
        };
        // A failure here ends the whole test, and the remaining cases do not run; the expectations
        // further down let the loop go on.
        ASSERT_TRUE(waitFor([&] { return comparable() && informed() && c.done(nodes); }))
            << "all rendered: " << comparable() << ", all informed: " << informed();
        Snapshot live = snapshot(nodes);
        // Both snapshots must drop their images in the same way, or the comparison below could
        // never hold for a case without images.
        if (!c.images)
            live.images.clear();

        reopen();
        // Emptied after the reopen, so values left from the live edit cannot satisfy the wait. The
        // same node ids are looked up again, so they have to survive the reopen.
        m_rendered = {};
        // The scene comes from the file now; wait until it shows the same,
        // or long enough that it plainly does not.
        const auto reopenedSnapshot = [&] {
            Snapshot now = snapshot(nodes);
            if (!c.images)
                now.images.clear();
            return now;
        };
        // The result is ignored on purpose: after a timeout the expectations below report which
        // image or value differs. Equality also implies that visible and opacity have arrived, as
        // the live snapshot contains them.
        waitFor([&] { return comparable() && reopenedSnapshot() == live; }, 20000);
        const Snapshot reopened = reopenedSnapshot();
        for (std::size_t index = 0; index < live.images.size(); ++index)
            EXPECT_EQ(reopened.images[index], live.images[index]) << "image of node " << index;
        EXPECT_TRUE(reopened.values == live.values) << "the drawing values differ: " << differences(live, reopened);
    }
}

// What a session rendered is in the cache's table when the project opens
// again, before any puppet answered; a removed node's image is not.
TEST_F(ReopenRender, RenderedImagesWaitInTheCacheForTheNextOpen)
{
    const PageId page = createPage("Home");
    const ObjectId red = create(rectangleOn(page, rectangle, Qt::red));
    const ObjectId green = create(rectangleOn(page, rectangle, Qt::green, 30, 30));
    const ObjectId removed = create(rectangleOn(page, rectangle, Qt::blue, 20, 20));
    const std::vector<NodeId> nodes{red, green, removed};
    // The node to be removed must have been rendered as well; otherwise its missing image at the
    // end would prove nothing.
    ASSERT_TRUE(waitFor([&] { return allRendered(nodes); }));
    // Copies taken before the reopen serve as the expected pictures.
    const QImage redImage = image(red);
    const QImage greenImage = image(green);
    {
        ProjectModelTransaction transaction{m_model, "Remove"};
        m_model.removeNode(removed);
    }

    reopen(false);
    // Fetched through m_resources only after the reopen, and read without any wait, so the images
    // have to be there already.
    const ProjectCacheStorage &cache = m_resources->cacheStorage();
    EXPECT_EQ(cache.fetchInstanceImage(red), redImage);
    EXPECT_EQ(cache.fetchInstanceImage(green), greenImage);
    EXPECT_TRUE(cache.fetchInstanceImage(removed).isNull());
}
