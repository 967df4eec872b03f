#include "propertyinspectortesthelpers.h"

#include <propertyinspector/propertyinspectoraligndistribute.h>

#include <designercore/projectstorage/projectcachestorage.h>

using namespace PropertyInspectorTest;
using PropertyInspector::PropertyInspectorAlignDistribute;

namespace {

class AlignDistribute : public InspectorTest
{
protected:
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
    EXPECT_EQ(history().back(), std::format("{} Align right", before + 1));
    EXPECT_EQ(x(wide), PropertyValue(150.0));
    EXPECT_EQ(x(narrow), PropertyValue(200.0));
}

TEST_F(AlignDistribute, DistributesByCentreOrder)
{
    const ObjectId first = item({0, 0, 10, 10});
    const ObjectId last = item({100, 0, 10, 10});
    const ObjectId middle = item({40, 0, 10, 10});
    select({first, last, middle});

    backend.alignDistribute()->distributeSpacing(PropertyInspectorAlignDistribute::Horizontal);

    EXPECT_EQ(history().back(), std::format("{} Distribute horizontal spacing", historyCount()));
    EXPECT_EQ(x(first), PropertyValue(0.0));
    EXPECT_EQ(x(middle), PropertyValue(50.0));
    EXPECT_EQ(x(last), PropertyValue(100.0));
}

TEST_F(AlignDistribute, ItemsUnderAnotherParentStay)
{
    const ObjectId a = item({10, 0, 10, 10}, {}, itemType, 1);
    const ObjectId b = item({30, 0, 10, 10}, {}, itemType, 1);
    const ObjectId child = item({50, 0, 10, 10}, a);
    select({a, b, child});
    PropertyInspectorAlignDistribute *tool = backend.alignDistribute();
    EXPECT_TRUE(tool->canDistribute());

    tool->align(PropertyInspectorAlignDistribute::Left);
    EXPECT_EQ(x(b), PropertyValue(10.0));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(x(child)));

    // Only two take part: nothing to distribute.
    const int before = historyCount();
    tool->distributeSpacing(PropertyInspectorAlignDistribute::Horizontal);
    EXPECT_EQ(historyCount(), before);
}

} // namespace
