/*
 * Checks the positions that aligning and distributing write for the selected items, and that a
 * change is one named history entry. The items get their geometry through the instance cache,
 * while x and y stay unset until the tool writes them. An expected value is therefore proof of a
 * write, even for an item that did not have to move.
 */
#include "propertyinspectortesthelpers.h"

#include <propertyinspector/propertyinspectoraligndistribute.h>

#include <designercore/projectstorage/projectcachestorage.h>

using namespace PropertyInspectorTest;
using PropertyInspector::PropertyInspectorAlignDistribute;

namespace {

class AlignDistribute : public InspectorTest
{
protected:
    // Stores the rectangle as the instance's position and size in the cache, in a transaction of
    // the cache's own. No property of the object is set, and the project history gets no entry
    // from it.
    ObjectId item(QRectF rect, NodeId parent = {}, TypeId type = rectangleShapeType, std::uint32_t kind = 0)
    {
        const ObjectId object = create(type, kind, parent);
        QmlPuppetCommunication::Information information;
        information.position = rect.topLeft();
        information.size = rect.size();
        ProjectCacheTransaction transaction{resources->cacheStorage()};
        resources->cacheStorage().storeInstanceInfo(object, information);
        return object;
    }

    PropertyValue x(ObjectId object) { return value(object, "x"); }
};

TEST_F(AlignDistribute, AlignsRightEdgesInOneStep)
{
    const ObjectId wide = item({0, 0, 100, 10});
    const ObjectId narrow = item({200, 0, 50, 10});
    select({wide, narrow});
    PropertyInspectorAlignDistribute *tool = backend.alignDistribute();
    EXPECT_TRUE(tool->canAlign());
    EXPECT_FALSE(tool->canDistribute());
    const int before = historyCount();

    tool->align(PropertyInspectorAlignDistribute::Right);

    EXPECT_EQ(historyCount(), before + 1);
    // A history row starts with its number, so the new last row carries before + 1.
    EXPECT_EQ(history().back(), std::format("{} Align right", before + 1));
    // The common right edge is max(0 + 100, 200 + 50) = 250, so the wide item goes to 250 - 100 =
    // 150. The narrow one stays at 200 but gets the value written.
    EXPECT_EQ(x(wide), PropertyValue(150.0));
    EXPECT_EQ(x(narrow), PropertyValue(200.0));
}

// Every target on a pair of different widths and heights: A 0,0 100x20 and
// B 200,50 50x40, bounds 0,0 250x90.
TEST_F(AlignDistribute, EachTargetMovesBothItemsInOneNamedStep)
{
    using Tool = PropertyInspectorAlignDistribute;
    struct Case
    {
        Tool::AlignTarget target;
        const char *description;
        const char *property;
        double a;
        double b;
    };
    // The horizontal centre is 125, which gives 125 - 50 = 75 for A and 125 - 25 = 100 for B. The
    // vertical centre is 45, which gives 45 - 10 = 35 and 45 - 20 = 25. The bottom edge is 90,
    // which gives 90 - 20 = 70 and 90 - 40 = 50.
    const Case cases[] = {
        {Tool::Left, "Align left", "x", 0, 0},
        {Tool::CenterH, "Align horizontal center", "x", 75, 100},
        {Tool::Right, "Align right", "x", 150, 200},
        {Tool::Top, "Align top", "y", 0, 0},
        {Tool::CenterV, "Align vertical center", "y", 35, 25},
        {Tool::Bottom, "Align bottom", "y", 70, 50},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.description);
        // Fresh items each round, so a value written for one target cannot satisfy the check of
        // the next.
        const ObjectId a = item({0, 0, 100, 20});
        const ObjectId b = item({200, 50, 50, 40});
        select({a, b});
        const int before = historyCount();
        backend.alignDistribute()->align(each.target);
        EXPECT_EQ(historyCount(), before + 1);
        EXPECT_EQ(history().back(), std::format("{} {}", before + 1, each.description));
        EXPECT_EQ(value(a, each.property), PropertyValue(each.a));
        EXPECT_EQ(value(b, each.property), PropertyValue(each.b));
    }
}

TEST_F(AlignDistribute, DistributesByCentreOrder)
{
    using Tool = PropertyInspectorAlignDistribute;
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        const auto at = [&](double start) { return horizontal ? QRectF(start, 0, 10, 10) : QRectF(0, start, 10, 10); };
        const ObjectId first = item(at(0));
        const ObjectId last = item(at(100));
        const ObjectId middle = item(at(40));
        // The middle item is selected last, so a result that followed the selection order instead
        // of the centres 5, 45 and 105 would fail below.
        select({first, last, middle});

        backend.alignDistribute()->distributeSpacing(horizontal ? Tool::Horizontal : Tool::Vertical);

        EXPECT_EQ(history().back(), std::format("{} Distribute {} spacing", historyCount(),
                                                horizontal ? "horizontal" : "vertical"));
        const char *property = horizontal ? "x" : "y";
        EXPECT_EQ(value(first, property), PropertyValue(0.0));
        // The span runs from 0 to 110 and the three items fill 30 of it, which leaves two gaps of
        // 40. The middle item thus starts at 10 + 40 = 50, and the outer two keep their places.
        EXPECT_EQ(value(middle, property), PropertyValue(50.0));
        EXPECT_EQ(value(last, property), PropertyValue(100.0));
    }
}

TEST_F(AlignDistribute, ItemsUnderAnotherParentStay)
{
    const ObjectId a = item({10, 0, 10, 10}, {}, itemType, 1);
    const ObjectId b = item({30, 0, 10, 10}, {}, itemType, 1);
    // The child lies inside a, so its position is relative to a and not comparable with those of a
    // and b under the page.
    const ObjectId child = item({50, 0, 10, 10}, a);
    select({a, b, child});
    PropertyInspectorAlignDistribute *tool = backend.alignDistribute();
    // True with three objects selected, although the child will not take part.
    EXPECT_TRUE(tool->canDistribute());

    tool->align(PropertyInspectorAlignDistribute::Left);
    // The left edge of a and b is 10, so b moves there from 30; the child's x stays unset.
    EXPECT_EQ(x(b), PropertyValue(10.0));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(x(child)));

    // Only two take part: nothing to distribute.
    const int before = historyCount();
    tool->distributeSpacing(PropertyInspectorAlignDistribute::Horizontal);
    EXPECT_EQ(historyCount(), before);
}

} // namespace
