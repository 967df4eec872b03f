/*
 * Tests the back end against a real project model: which panel and trait a selection gives, how it
 * follows selection, page and removal changes, and how its writes reach the selected objects.
 * Writes name a property of the first selected object, and the back end carries them over to the
 * others. The tests count history entries around a call, since one action of the user must be one
 * undo step, and read the values back from the model.
 */
#include "propertyinspectortesthelpers.h"

#include <propertyinspector/propertyinspectoraligndistribute.h>
#include <propertyinspector/propertyinspectorpaintmodel.h>

#include <QJSEngine>
#include <QTest>

using namespace PropertyInspectorTest;
using PropertyInspector::PropertyInspectorBackend;
using Trait = PropertyInspectorBackend::SelectionTrait;

namespace {

class Backend : public InspectorTest
{};

TEST_F(Backend, StartsWithoutSelectionAndReadsTheActivePageWhenAttached)
{
    const ObjectId rectangle = create(rectangleShapeType);
    select({rectangle});
    EXPECT_TRUE(backend.hasSelection());

    // Clears only the back end's view; the model keeps its selection, which is why attaching can
    // bring it back.
    backend.clearSelection();
    EXPECT_FALSE(backend.hasSelection());
    EXPECT_FALSE(backend.projectObject().isValid());

    inspectorObserver.projectAttached();
    EXPECT_TRUE(backend.hasSelection());
    EXPECT_EQ(backend.projectObject().objectId(), rectangle);
    EXPECT_EQ(backend.selectionUrl().toString(), "RectanglePanel.qml");
}

TEST_F(Backend, ChoosesThePanelAndTraitOfTheSelection)
{
    const ObjectId rectangle = create(rectangleShapeType);
    const ObjectId ellipse = create(ellipseShapeType);
    const ObjectId text = create(textType);
    const ObjectId image = create(imageType);
    const ObjectId frame1 = create(itemType, 1);
    const ObjectId frame2 = create(itemType, 1);
    const ObjectId gradientStop = create(gradientStopType);
    ObjectCreationRequest star;
    star.typeId = starShapeType;
    star.placement = Placement::under(page);
    star.componentName = "Spark";
    ComponentId component;
    {
        ProjectModelTransaction transaction{model, "Component"};
        component = model.createComponent(star);
    }
    // The component's id serves as a type id here, so this object is an instance of the component.
    const ObjectId spark = create(TypeId(component));

    // One selection with the panel file, trait and multi-selection flag that it must give.
    struct Case
    {
        std::vector<NodeId> ids;
        const char *file;
        Trait trait;
        bool multi;
    };
    // A single object gets the panel of its type, and an instance or a component that of its base
    // type, here the star. Several items share the item panel, even two of one type such as the
    // frames. A frame beside a rectangle has no common trait. A page or a gradient stop has no
    // panel, and one gradient stop makes a mixed selection invalid too.
    const Case cases[] = {
        {{NodeId{page}}, "InvalidPanel.qml", Trait::None, false},
        {{rectangle}, "RectanglePanel.qml", Trait::Object, false},
        {{rectangle, ellipse}, "ItemPanel.qml", Trait::Object, true},
        {{text, image}, "ItemPanel.qml", Trait::Object, true},
        {{spark}, "StarPanel.qml", Trait::Object, false},
        {{component}, "StarPanel.qml", Trait::Component, false},
        {{frame1, frame2}, "ItemPanel.qml", Trait::Frame, true},
        {{frame1, rectangle}, "ItemPanel.qml", Trait::None, true},
        {{gradientStop}, "InvalidPanel.qml", Trait::Object, false},
        {{rectangle, gradientStop}, "InvalidPanel.qml", Trait::Object, true},
    };
    for (const Case &each : cases) {
        // Passed straight to the back end, without changing the model's selection, so a page and a
        // component can be tried as well.
        backend.rebuild(each.ids);
        SCOPED_TRACE(each.file);
        EXPECT_TRUE(backend.hasSelection());
        EXPECT_EQ(backend.selectionUrl().toString(), each.file);
        EXPECT_EQ(backend.selectionTrait(), each.trait);
        EXPECT_EQ(backend.isMultiSelection(), each.multi);
    }
    // A page counts as a selection but gives no project object to edit.
    backend.rebuild(std::vector<NodeId>{NodeId{page}});
    EXPECT_FALSE(backend.projectObject().isValid());
}

TEST_F(Backend, FollowsTheCanvasSelectionOfTheActivePageOnly)
{
    const ObjectId rectangle = create(rectangleShapeType);
    const PageId other = createPage("Other");
    select({rectangle});
    EXPECT_EQ(backend.selectedIds(), std::vector<ObjectId>{rectangle});

    {
        ProjectModelTransaction transaction{model, "Select elsewhere"};
        // Empties the selection of a page that is not active; the panel must not take this for its
        // own.
        model.replaceSelection(other, {});
    }
    EXPECT_EQ(backend.selectedIds(), std::vector<ObjectId>{rectangle});

    {
        ProjectModelTransaction transaction{model, "Activate other"};
        model.setActivePage(other);
    }
    // The newly active page has nothing selected, so the rectangle selected on the first page no
    // longer counts.
    EXPECT_FALSE(backend.hasSelection());
    EXPECT_EQ(backend.activePage(), NodeId{other});
}

TEST_F(Backend, ResetOfThreeObjectsIsOneHistoryEntry)
{
    const ObjectId a = create(rectangleShapeType);
    const ObjectId b = create(rectangleShapeType);
    const ObjectId c = create(rectangleShapeType);
    for (ObjectId object : {a, b, c})
        write(object, "opacity", 0.5);
    select({a, b, c});
    const int before = historyCount();

    // Only the property of a is named, yet the opacity of all three has to go in the one entry.
    backend.resetToAllSelectedItems("Reset opacity", property(a, "opacity"));

    EXPECT_EQ(historyCount(), before + 1);
    EXPECT_EQ(history().back(), std::format("{} Reset opacity", before + 1));
    // Reset means removed: std::monostate says that nothing is stored, not that a default was
    // written.
    for (ObjectId object : {a, b, c})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(value(object, "opacity")));
}

TEST_F(Backend, SetWritesEveryObjectAndRemovesUndefinedValues)
{
    const ObjectId a = create(rectangleShapeType);
    const ObjectId b = create(rectangleShapeType);
    write(a, "opacity", 0.5);
    write(b, "opacity", 0.5);
    select({a, b});
    const int before = historyCount();
    QmlModelIntegration::PropertySetValue opacity;
    opacity.setProperty(backend.projectObject().property("opacity"));
    // An undefined value from script asks for the property's removal, while a number in the same
    // call is written.
    opacity.setValue(QJSValue(QJSValue::UndefinedValue));
    QmlModelIntegration::PropertySetValue x;
    x.setProperty(backend.projectObject().property("x"));
    x.setValue(QJSValue(12.5));

    backend.set("Set both", {opacity, x});

    // Two properties on two objects are four changes, and still one entry.
    EXPECT_EQ(historyCount(), before + 1);
    for (ObjectId object : {a, b}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(value(object, "opacity")));
        EXPECT_EQ(value(object, "x"), PropertyValue(12.5));
    }
}

TEST_F(Backend, MergedWritesJoinThePreviousEntry)
{
    const ObjectId a = create(rectangleShapeType);
    const ObjectId b = create(rectangleShapeType);
    select({a, b});
    const PropertyId x = property(a, "x");
    const int before = historyCount();

    // The first write opens the entry. The following ones pass true as the last argument and join
    // it, so a whole drag is undone in one step.
    backend.setPropertyValueToAllSelectedItems("Drag x", x, 1.0);
    for (double step : {2.0, 3.0, 4.0})
        backend.setPropertyValueToAllSelectedItems("Drag x", x, step, true);

    EXPECT_EQ(historyCount(), before + 1);
    // Read from b, the object not named in the call, which shows that merged writes also reach the
    // whole selection.
    EXPECT_EQ(value(b, "x"), PropertyValue(4.0));
}

TEST_F(Backend, EnumeratorWithoutEntryWritesNothing)
{
    const ObjectId image = create(imageType);
    select({image});
    const int before = historyCount();
    const PropertyId fillMode = property(image, "fillMode");

    // Invalid stands for no enumerator, so the call must return without even an empty history
    // entry.
    backend.setEnumeratorToAllSelectedObject(fillMode, QmlModelIntegration::QmlEnumerations::Enumerator::Invalid);
    EXPECT_EQ(historyCount(), before);

    backend.setEnumeratorToAllSelectedObject(fillMode, QmlModelIntegration::QmlEnumerations::Enumerator::ImageTile);
    EXPECT_EQ(historyCount(), before + 1);
    // The caller gives no description here, so the entry is named after the property's id text.
    EXPECT_EQ(history().back(), std::format("{} Set property {}", before + 1, QmlModelIntegration::propertyIdText(fillMode)));
}

TEST_F(Backend, RemovingTheFirstSelectedObjectDropsTheSelection)
{
    const ObjectId a = create(rectangleShapeType);
    const ObjectId b = create(rectangleShapeType);
    select({a, b});

    {
        ProjectModelTransaction transaction{model, "Delete"};
        const NodeId nodes[] = {a};
        model.removeNodes(nodes);
    }

    // The panel shows the first selected object, so its removal empties the selection although b
    // still exists. The panel file stays as it was.
    EXPECT_FALSE(backend.hasSelection());
    EXPECT_EQ(backend.selectionUrl().toString(), "RectanglePanel.qml");
    EXPECT_TRUE(backend.selectedIds().empty());

    // Undone, the removal gives the panel its selection back.
    model.undo();
    EXPECT_TRUE(backend.hasSelection());
    // Both objects return in their old order, so a is the first again and the one shown.
    EXPECT_EQ(backend.selectedIds(), (std::vector<ObjectId>{a, b}));
    EXPECT_EQ(backend.projectObject().objectId(), a);
}

// Before, the removed later object stayed selected and every write to all
// selected objects failed on it.
TEST_F(Backend, RemovingALaterSelectedObjectKeepsTheOthersWritable)
{
    const ObjectId a = create(rectangleShapeType);
    const ObjectId b = create(rectangleShapeType);
    const ObjectId c = create(rectangleShapeType);
    select({a, b, c});
    {
        ProjectModelTransaction transaction{model, "Delete"};
        const NodeId nodes[] = {b};
        model.removeNodes(nodes);
    }
    // The first object remains, so the selection only loses b and keeps the order of the rest.
    EXPECT_EQ(backend.selectedIds(), (std::vector<ObjectId>{a, c}));
    const int before = historyCount();

    backend.setPropertyValueToAllSelectedItems("Move", property(a, "x"), 7.0);

    EXPECT_EQ(historyCount(), before + 1);
    EXPECT_EQ(value(a, "x"), PropertyValue(7.0));
    EXPECT_EQ(value(c, "x"), PropertyValue(7.0));
}

// Before, a property that only the first object of a mixed selection has
// was refused on the others, and the whole change with it: nothing moved.
// Two objects of different types take the same path as three.
TEST_F(Backend, WritesToAllSelectedPassOverObjectsWithoutTheProperty)
{
    // The second round adds a frame, to cover both selection sizes.
    for (const bool withFrame : {false, true}) {
        SCOPED_TRACE(withFrame ? "three objects" : "two objects");
        const ObjectId rectangle = create(rectangleShapeType);
        const ObjectId text = create(textType);
        std::vector<ObjectId> others{text};
        if (withFrame)
            others.push_back(create(itemType, 1));
        if (withFrame)
            select({rectangle, text, others.back()});
        else
            select({rectangle, text});
        ASSERT_EQ(backend.selectionUrl().toString(), "ItemPanel.qml");
        const PropertyId radius = property(rectangle, "radius");
        // Counts the stored rows for the rectangle's radius declaration directly. Going through
        // value() would look the name up on the other object's type, which need not have it.
        const auto holdsRadius = [&](ObjectId object) {
            return rows(std::format("SELECT COUNT(*) FROM properties WHERE node_id={} AND property_declaration_id={}",
                                    object.internalId(), radius.declarationId().internalId()))
                   != std::vector<std::string>{"0"};
        };
        QmlModelIntegration::PropertySetValue radiusSet;
        radiusSet.setProperty(backend.projectObject().property("radius"));
        radiusSet.setValue(QJSValue(6.0));
        QmlModelIntegration::PropertySetValue xSet;
        xSet.setProperty(backend.projectObject().property("x"));
        xSet.setValue(QJSValue(12.0));
        const int before = historyCount();

        backend.setPropertyValueToAllSelectedItems("Radius", radius, 8.0);
        // Written as 8.0 but stored as the integer 8, so the property's type decides the form of
        // the value.
        EXPECT_EQ(value(rectangle, "radius"), PropertyValue(8LL));
        backend.setPropertyValueToAllSelectedItems("Radius", radius, 9.0, true);
        backend.set("Radius and x", {radiusSet, xSet});

        // The first radius write makes one entry, the merged one joins it, and the combined set
        // makes the second.
        EXPECT_EQ(historyCount(), before + 2);
        EXPECT_EQ(value(rectangle, "radius"), PropertyValue(6LL));
        for (ObjectId object : others) {
            EXPECT_FALSE(holdsRadius(object));
            // Passing over the radius must not cost these objects the x of the same call.
            EXPECT_EQ(value(object, "x"), PropertyValue(12.0));
        }
    }
}

// Before, the model's exception left the call and crossed the QML engine or
// the event loop.
TEST_F(Backend, AFailedWriteRollsBackAndIsReportedNotThrown)
{
    const ObjectId a = create(rectangleShapeType);
    const ObjectId b = create(rectangleShapeType);
    select({a, b});
    write(a, "x", 3.0);
    const int before = historyCount();

    // Announced before the call, because the warning comes while the call runs. The write fails
    // because x does not take a url.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write.*url"));
    EXPECT_NO_THROW(backend.setPropertyValueToAllSelectedItems("Bad", property(a, "x"), QUrl("file:///a.png")));

    EXPECT_EQ(historyCount(), before);
    // The failed transaction must be closed too, or the next change would run inside it.
    EXPECT_FALSE(model.isInTransaction());
    EXPECT_EQ(value(a, "x"), PropertyValue(3.0));
}

// A width bound to x shows what x is written: the inspector's write of a
// value the width would refuse is refused as a whole, named, and reported.
TEST_F(Backend, AWriteThatABoundPropertyWouldRefuseIsReportedAndNothingChanges)
{
    const ObjectId a = create(rectangleShapeType);
    const ObjectId b = create(rectangleShapeType);
    const ObjectId bound = create(rectangleShapeType);
    write(a, "x", 3.0);
    write(b, "x", 4.0);
    // A value that holds a property id is a binding, so from here the width of this object follows
    // the x of a.
    write(bound, "width", PropertyValue{property(a, "x")});
    select({a, b});
    const int before = historyCount();

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("could not write.*'width' of .* is bound to it\\. Cannot set 'width' to "
                                            "-20: it takes a number from 0 to 65535"));
    // As an x, -20 is acceptable; it fails only because the bound width takes 0 to 65535. That
    // refuses the write to b as well, though nothing is bound to b.
    EXPECT_NO_THROW(backend.setPropertyValueToAllSelectedItems("Move", property(a, "x"), -20.0));

    EXPECT_EQ(historyCount(), before);
    EXPECT_EQ(value(a, "x"), PropertyValue(3.0));
    EXPECT_EQ(value(b, "x"), PropertyValue(4.0));
    // The binding itself must survive, not be replaced by the number it last showed.
    EXPECT_EQ(value(bound, "width"), PropertyValue{property(a, "x")});
}

TEST_F(Backend, PaintModelsAreCachedByTheirPairOfNames)
{
    PropertyInspector::PropertyInspectorPaintModel *fill = backend.paintModel("fillColor", "fillGradient");
    EXPECT_EQ(backend.paintModel("fillColor", "fillGradient"), fill);
    // One differing name is enough for another model, so both names belong to the key.
    EXPECT_NE(backend.paintModel("strokeColor", "fillGradient"), fill);
    // Cached models are handed to QML again and again; with C++ ownership the script engine's
    // garbage collector leaves them alone.
    EXPECT_EQ(QJSEngine::objectOwnership(fill), QJSEngine::CppOwnership);
}

} // namespace
