/*
 * Checks the model that presents an object's colour property and gradient property as one paint,
 * either solid or gradient. Edits go in through the paint model and its nested gradient model, and
 * the results are read back from project storage with the fixture's helpers. Changes also travel
 * the other way, from the project or the render process to the model, and there the history count
 * shows that displaying a value does not write it. Coordinates are fractions in the model but are
 * stored multiplied by the object's size.
 */
#include "propertyinspectortesthelpers.h"

#include <propertyinspector/propertyinspectorpaintmodel.h>

#include <designercore/projectstorage/projectcachestorage.h>

#include <QTest>

using namespace PropertyInspectorTest;
using PropertyInspector::PropertyInspectorPaintModel;
using QmlComponents::GradientModel;
using QmlComponents::PaintModel;

namespace {

class PaintModelTest : public InspectorTest
{
protected:
    PropertyInspectorPaintModel *fill() { return backend.paintModel("fillColor", "fillGradient"); }

    // The storage call returns the gradient together with the nodes below it. The gradient itself
    // is the node whose parent is the property; its stops have the gradient as parent. Returns an
    // invalid id when the property holds no object, which is how the tests see that a gradient is
    // gone.
    ObjectId gradientOf(ObjectId object)
    {
        const PropertyId gradient = property(object, "fillGradient");
        for (NodeId node : storage().propertyObjectSubtrees(std::span(&gradient, 1))) {
            if (storage().fetchNode(node).parent == gradient.packed())
                return ObjectId{node.internalId()};
        }
        return {};
    }

    std::vector<NodeId> stopsOf(ObjectId gradient)
    {
        const NodeIds children = storage().childNodes(gradient);
        return std::vector<NodeId>(children.begin(), children.end());
    }

    // Gives -1 when no double is held. The tests expect no negative number, so a missing value
    // cannot pass for a stored 0.
    double stored(ObjectId object, std::string_view name)
    {
        const PropertyValue held = value(object, name);
        return std::holds_alternative<double>(held) ? std::get<double>(held) : -1;
    }
};

TEST_F(PaintModelTest, AnObjectWithoutTheColourPropertyShowsTransparentAndWritesNothing)
{
    const ObjectId item = create(itemType);
    select({item});
    PropertyInspectorPaintModel *paint = fill();
    const int before = historyCount();

    EXPECT_FALSE(paint->available());
    EXPECT_FALSE(paint->exists());
    EXPECT_EQ(paint->paintType(), PaintModel::Solid);
    EXPECT_EQ(paint->color(), QColor(Qt::transparent));

    paint->setColor(Qt::red, false);
    paint->setPaintType(PaintModel::Gradient);
    EXPECT_EQ(historyCount(), before);
}

TEST_F(PaintModelTest, SolidToGradientToSolidKeepsTheSelectedStopColour)
{
    const ObjectId rectangle = create(rectangleShapeType);
    write(rectangle, "fillColor", QColor(Qt::blue));
    select({rectangle});
    PropertyInspectorPaintModel *paint = fill();
    ASSERT_TRUE(paint->available());
    EXPECT_TRUE(paint->exists());
    EXPECT_EQ(paint->color(), QColor(Qt::blue));
    const int before = historyCount();

    paint->setPaintType(PaintModel::Gradient);

    EXPECT_EQ(history().back(), std::format("{} create gradient", before + 1));
    const ObjectId gradient = gradientOf(rectangle);
    ASSERT_TRUE(gradient.isValid());
    const auto stops = stopsOf(gradient);
    ASSERT_EQ(stops.size(), 2u);
    // The first stop takes over the solid colour, so switching to a gradient does not lose it.
    EXPECT_EQ(value(ObjectId{stops[0].internalId()}, "color"), PropertyValue(QColor(Qt::blue)));
    GradientModel *stopsModel = paint->gradientModel();
    EXPECT_EQ(stopsModel->data(stopsModel->index(1), GradientModel::ObjectIdRole).toInt(), stops[1].internalId());

    // The selected stop decides which colour survives the return to solid: stop 1 is made green
    // while stop 0 stays blue, and green is what must end up in fillColor.
    stopsModel->setSelectedIndex(1);
    stopsModel->setStopColor(1, Qt::green);
    EXPECT_EQ(history().back(), std::format("{} update gradient stop", before + 2));
    EXPECT_EQ(value(ObjectId{stops[1].internalId()}, "color"), PropertyValue(QColor(Qt::green)));

    paint->setPaintType(PaintModel::Solid);

    EXPECT_EQ(history().back(), std::format("{} switch to solid color", before + 3));
    EXPECT_EQ(paint->color(), QColor(Qt::green));
    EXPECT_EQ(value(rectangle, "fillColor"), PropertyValue(QColor(Qt::green)));
    // Going back to solid also removes the gradient object, not just its display.
    EXPECT_FALSE(gradientOf(rectangle).isValid());
}

TEST_F(PaintModelTest, CoordinatesScaleByTheStoredSizeButTheAngleDoesNot)
{
    const ObjectId rectangle = create(rectangleShapeType);
    write(rectangle, "width", 200.0);
    write(rectangle, "height", 100.0);
    select({rectangle});
    PropertyInspectorPaintModel *paint = fill();
    GradientModel *gradient = paint->gradientModel();

    paint->setPaintType(PaintModel::Gradient);
    // The end point lies at the full width: 1 * 200 = 200.
    EXPECT_EQ(stored(gradientOf(rectangle), "x2"), 200.0);

    gradient->setGradientType(QGradient::ConicalGradient);
    const ObjectId conical = gradientOf(rectangle);
    // The centre starts at one half in both directions: 0.5 * 200 = 100 and 0.5 * 100 = 50.
    // Setting centerY to 0.25 below stores 0.25 * 100 = 25, while the angle of 45 is stored as it
    // is.
    EXPECT_EQ(stored(conical, "centerX"), 100.0);
    EXPECT_EQ(stored(conical, "centerY"), 50.0);
    gradient->conical()->setAngle(45);
    gradient->conical()->setCenterY(0.25);
    EXPECT_EQ(stored(conical, "angle"), 45.0);
    EXPECT_EQ(stored(conical, "centerY"), 25.0);

    // The reverse direction: values written straight to the project are divided on reading, 150 /
    // 200 = 0.75, and the angle again stays unscaled.
    write(conical, "centerX", 150.0);
    write(conical, "angle", 90.0);
    EXPECT_DOUBLE_EQ(gradient->conical()->centerX(), 0.75);
    EXPECT_DOUBLE_EQ(gradient->conical()->angle(), 90.0);
}

TEST_F(PaintModelTest, WithoutAStoredSizeTheRenderedSizeScales)
{
    const ObjectId rectangle = create(rectangleShapeType);
    {
        // Puts a width into the cache of rendered values only; the project itself holds none. It
        // is there before select(), so the model can use it from the moment it binds.
        ProjectCacheTransaction transaction{resources->cacheStorage()};
        resources->cacheStorage().storeInstanceProperty(property(rectangle, "width"), 300.0);
    }
    select({rectangle});
    PropertyInspectorPaintModel *paint = fill();

    paint->setPaintType(PaintModel::Gradient);

    const ObjectId gradient = gradientOf(rectangle);
    EXPECT_EQ(stored(gradient, "x2"), 300.0);
    // No height anywhere: every vertical coordinate is 0.
    paint->gradientModel()->linear()->setY2(0.5);
    // 0.5 * 0 = 0, and it has to be really stored, since stored() would return -1 for a missing
    // value.
    EXPECT_EQ(stored(gradient, "y2"), 0.0);
}

TEST_F(PaintModelTest, AnUnsetColourShowsWhatTheItemDraws)
{
    const ObjectId rectangle = create(rectangleShapeType);
    {
        ProjectCacheTransaction transaction{resources->cacheStorage()};
        resources->cacheStorage().storeInstanceProperty(property(rectangle, "fillColor"), QColor(Qt::white));
    }
    select({rectangle});
    PropertyInspectorPaintModel *paint = fill();
    const int before = historyCount();

    EXPECT_EQ(paint->color(), QColor(Qt::white));
    // A reported colour is shown but does not count as a value the object holds.
    EXPECT_FALSE(paint->exists());

    // A later report from the render process moves the shown colour, and
    // showing it writes nothing.
    model.instanceValueChanged(property(rectangle, "fillColor"), QColor(Qt::yellow));
    EXPECT_EQ(paint->color(), QColor(Qt::yellow));
    EXPECT_EQ(historyCount(), before);

    // A stored colour wins over what is reported.
    write(rectangle, "fillColor", QColor(Qt::blue));
    model.instanceValueChanged(property(rectangle, "fillColor"), QColor(Qt::yellow));
    EXPECT_EQ(paint->color(), QColor(Qt::blue));
}

TEST_F(PaintModelTest, AStopDragIsOneHistoryEntry)
{
    const ObjectId rectangle = create(rectangleShapeType);
    select({rectangle});
    PropertyInspectorPaintModel *paint = fill();
    paint->setPaintType(PaintModel::Gradient);
    GradientModel *gradient = paint->gradientModel();
    // Makes the history entry that the merged moves below join. The count is taken after it, so
    // the moves to 0.8, 0.7 and 0.6 must leave the count unchanged and only the last position
    // stored.
    gradient->setStopPosition(1, 0.9);
    const int before = historyCount();

    for (double position : {0.8, 0.7, 0.6})
        gradient->setStopPositionMerged(1, position);

    EXPECT_EQ(historyCount(), before);
    EXPECT_EQ(history().back(), std::format("{} change gradient stop", before));
    const ObjectId stop{gradient->data(gradient->index(1), GradientModel::ObjectIdRole).toInt()};
    EXPECT_EQ(stored(stop, "position"), 0.6);
}

TEST_F(PaintModelTest, FollowsOutsideChangesWithoutWritingBack)
{
    const ObjectId rectangle = create(rectangleShapeType);
    select({rectangle});
    PropertyInspectorPaintModel *paint = fill();
    paint->setPaintType(PaintModel::Gradient);
    const ObjectId gradient = gradientOf(rectangle);
    const int before = historyCount();

    ObjectCreationRequest stop;
    stop.typeId = gradientStopType;
    stop.placement = Placement::under(gradient);
    stop.properties = {{declarationOf(storage(), gradientStopType, "position"), 0.5},
                       {declarationOf(storage(), gradientStopType, "color"), QColor(Qt::red)}};
    {
        ProjectModelTransaction transaction{model, "Outside stop"};
        model.createObjects(stop);
    }
    write(rectangle, "fillColor", QColor(Qt::yellow));

    EXPECT_EQ(paint->gradientModel()->rowCount(), 3);
    // Created last, the stop is still expected at row 1 of 3, as its position 0.5 puts it between
    // the two stops the gradient started with.
    EXPECT_EQ(paint->gradientModel()->data(paint->gradientModel()->index(1), GradientModel::ColorRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(paint->color(), QColor(Qt::yellow));
    // One entry for the added stop and one for the colour; a third would mean the model had
    // written something back.
    EXPECT_EQ(historyCount(), before + 2);
}

// An editor signal that fails must not throw through the signal: before,
// the model's exception left the slot.
TEST_F(PaintModelTest, AWriteRefusedByTheModelIsReportedNotThrown)
{
    const ObjectId rectangle = create(rectangleShapeType);
    select({rectangle});
    PropertyInspectorPaintModel *paint = fill();

    // Tries to set a colour from inside the notification about a rename, a moment at which the
    // project model refuses writes.
    class Meddler : public ProjectModelObserver
    {
    public:
        void displayNameChanged(NodeId, std::string_view) override
        {
            EXPECT_NO_THROW(paint->setColor(Qt::magenta, false));
        }
        // A local class cannot use the enclosing function's local variables, so the paint model is
        // handed in through this member.
        PropertyInspectorPaintModel *paint = nullptr;
    } meddler;
    meddler.paint = paint;
    model.addObserver(&meddler);
    const int before = historyCount();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write"));
    {
        ProjectModelTransaction transaction{model, "Rename"};
        model.setDisplayName(rectangle, "Box");
    }
    // The observer lives on the stack and is registered by address, so it has to be removed before
    // the test returns.
    model.removeObserver(&meddler);

    EXPECT_EQ(historyCount(), before + 1);
    // The single new entry is the rename; fillColor still holds no value, so nothing of the
    // refused write remained.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value(rectangle, "fillColor")));
}

} // namespace
