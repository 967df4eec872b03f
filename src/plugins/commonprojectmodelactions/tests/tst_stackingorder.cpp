/*
 * Runs bringToFront and sendToBack on a small page and checks the resulting child order, the
 * properties written and the history text. The fixture builds the tree, and tests that depend on
 * geometry first store placements in the cache, standing in for the renderer. After the call they
 * read the result back from storage, from the log of model notifications or from the history.
 * Among a parent's children the last one is the frontmost.
 */
#include <commonprojectmodelactions/modelactions.h>
#include <commonprojectmodelactions/stackingorder.h>

#include <designercore/testsupport/projectmodeltesthelpers.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <systemstorage/builtinids.h>

#include <QApplication>

#include <cmath>

using namespace ProjectModelTest;
using namespace CommonProjectModelActions;
using testing::ElementsAre;

namespace {

constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;
constexpr PropertyDeclarationId rotationDeclaration = BuiltinIds::Property::Item::rotation;
constexpr PropertyDeclarationId scaleDeclaration = BuiltinIds::Property::Item::scale;
constexpr PropertyDeclarationId xDeclaration = BuiltinIds::Property::Item::x;
constexpr PropertyDeclarationId yDeclaration = BuiltinIds::Property::Item::y;

// An item's placement in its parent with its origin at the centre, as the
// renderer reports it.
QTransform itemTransform(double x, double y, double w, double h, double rotation, double scale)
{
    QTransform transform;
    // QTransform applies the last call first to a point: the centre moves to the origin, is scaled
    // and rotated, then moves to its place in the parent. For x 10, y 20, size 40 by 30 and no
    // rotation or scaling, the corner (0, 0) goes to (-20, -15) and then to (10, 20).
    transform.translate(x + w / 2, y + h / 2);
    transform.rotate(rotation);
    transform.scale(scale, scale);
    transform.translate(-w / 2, -h / 2);
    return transform;
}

// Anything but a double, an unset property included, becomes NaN. EXPECT_NEAR fails on NaN, so a
// missing write cannot pass for a zero.
double number(const PropertyValue &value)
{
    if (const double *real = std::get_if<double>(&value))
        return *real;
    return std::nan("");
}

// The page holds back, frame and front in that order, and frame holds first and second. The nested
// pair lets tests move nodes out of a parent as well as among siblings.
class StackingOrderTest : public ModelTest
{
protected:
    StackingOrderTest()
    {
        page = createPage("Home");
        ProjectModelTransaction transaction{model, "Set up"};
        model.activateAndSelectPage(page);
        back = create(rectangleType, page);
        frame = create(itemType, page, 1);
        front = create(rectangleType, page);
        first = create(rectangleType, frame);
        second = create(rectangleType, frame);
    }

    ObjectId create(TypeId type, NodeId parent, std::uint32_t kind = 0)
    {
        ObjectCreationRequest request;
        request.typeId = type;
        request.kind = kind;
        request.placement = Placement::under(parent);
        return model.createObjects(request);
    }

    // Fills only the cached render information and writes no property. A test that needs a stored
    // rotation has to set it as well.
    void place(NodeId node, double x, double y, double w, double h, double rotation, double scale = 1)
    {
        QmlPuppetCommunication::Information information;
        information.position = {x, y};
        information.size = {w, h};
        // As the render process reports an item: its own placement is the
        // parent transform; no plain items lie between it and its parent.
        information.parentTransform = itemTransform(x, y, w, h, rotation, scale);
        resources->cacheStorage().storeInstanceInfo(node, information);
    }

    std::vector<NodeId> topLevel()
    {
        const auto children = storage().childNodes(page);
        return {children.begin(), children.end()};
    }

    PropertyValue value(NodeId node, PropertyDeclarationId declaration)
    {
        return storage().fetchPropertyValue(PropertyId(node, declaration));
    }

    // The log also holds what happened during set-up, so clear it before the action whose writes
    // are to be counted.
    std::size_t propertyWrites()
    {
        return std::size_t(std::ranges::count_if(log, [](const std::string &entry) {
            return entry.starts_with("propertyChanged");
        }));
    }

    PageId page;
    ObjectId back;
    ObjectId frame;
    ObjectId front;
    ObjectId first;
    ObjectId second;
};

TEST_F(StackingOrderTest, ANestedRotatedNodeKeepsItsSceneTransform)
{
    place(frame, 100, 50, 200, 100, 30, 1.5);
    place(first, 10, 20, 40, 30, 15);
    {
        ProjectModelTransaction transaction{model, "Rotate"};
        model.setProperty(PropertyId(first, rotationDeclaration), 15.0);
    }
    // Taken before the move, while the node still hangs under frame.
    const QTransform before = sceneTransformOf(model, first);
    const NodeId selection[] = {first};

    bringToFront(model, selection, page);

    EXPECT_EQ(topLevel().back(), NodeId{first});
    const double x = number(value(first, xDeclaration));
    const double y = number(value(first, yDeclaration));
    const double rotation = number(value(first, rotationDeclaration));
    const double scale = number(value(first, scaleDeclaration));
    // The new parent is the page, so the node takes over what frame contributed: 30 + 15 = 45
    // degrees and 1.5 * 1 = 1.5 in scale.
    EXPECT_NEAR(rotation, 45, 1e-9);
    EXPECT_NEAR(scale, 1.5, 1e-9);
    // Rebuilt from the stored properties, since the cached placement put in by place() still
    // describes the node inside frame.
    const QTransform after = itemTransform(x, y, 40, 30, rotation, scale);
    for (auto [a, b] : {std::pair{after.m11(), before.m11()}, {after.m12(), before.m12()}, {after.m21(), before.m21()},
                        {after.m22(), before.m22()}, {after.dx(), before.dx()}, {after.dy(), before.dy()}})
        EXPECT_NEAR(a, b, 1e-9);
    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Bring 1 nodes to front");
}

TEST_F(StackingOrderTest, UnderAPlainParentOnlyThePositionIsWritten)
{
    place(frame, 100, 50, 200, 100, 0);
    place(first, 10, 20, 40, 30, 0);
    log.clear();
    const NodeId selection[] = {first};

    bringToFront(model, selection, page);

    EXPECT_EQ(propertyWrites(), 2u);
    // With frame neither rotated nor scaled, its position is simply added: 100 + 10 = 110 and 50 +
    // 20 = 70.
    EXPECT_NEAR(number(value(first, xDeclaration)), 110, 1e-9);
    EXPECT_NEAR(number(value(first, yDeclaration)), 70, 1e-9);
    // A monostate means the property has no value at all; an explicit rotation of 0 would fail
    // here.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value(first, rotationDeclaration)));
}

TEST_F(StackingOrderTest, TwoNodesKeepTheirOrderWhateverTheSelectionOrder)
{
    // Listed against the tree order on purpose: second lies in frame, which is above back, so back
    // must still end up below second.
    const NodeId selection[] = {second, back};

    bringToFront(model, selection, page);

    EXPECT_THAT(topLevel(), ElementsAre(NodeId{frame}, NodeId{front}, NodeId{back}, NodeId{second}));

    // Again reversed: frame is below front at this point, so its child first has to land beneath
    // front.
    const NodeId toBack[] = {front, first};
    sendToBack(model, toBack, page);

    EXPECT_THAT(topLevel(), ElementsAre(NodeId{first}, NodeId{front}, NodeId{frame}, NodeId{back}, NodeId{second}));
}

TEST_F(StackingOrderTest, SendToBackWithEveryTopLevelNodeSelectedUsesTheFrontMove)
{
    // No unselected sibling remains to move behind. The tree order must survive the shuffled
    // selection, and the history text must still name the action asked for.
    const NodeId selection[] = {front, frame, back};

    sendToBack(model, selection, page);

    EXPECT_THAT(topLevel(), ElementsAre(NodeId{back}, NodeId{frame}, NodeId{front}));
    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1), "Send 3 nodes to back");
}

TEST_F(StackingOrderTest, NothingSelectedRecordsNoStep)
{
    // Set-up may already have recorded steps, so the count is compared instead of expecting an
    // empty history.
    const auto before = history().size();

    bringToFront(model, {}, page);
    sendToBack(model, {}, page);

    EXPECT_EQ(history().size(), before);
}

} // namespace
