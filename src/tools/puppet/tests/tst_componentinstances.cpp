#include "stageharness.h"

#include <QColor>
#include <QImage>

using namespace PuppetTesting;
using namespace QmlPuppetCommunication;

namespace {

// Ids of the project's own range: a component's id is also the type id of
// its instances.
constexpr std::int32_t card = 0x2000001;
constexpr std::int32_t redChild = 0x2000002;
constexpr std::int32_t cardInstance = 0x2000003;
constexpr std::int32_t missingInstance = 0x2000004;
constexpr std::int32_t loopA = 0x2000005;
constexpr std::int32_t loopB = 0x2000006;
constexpr std::int32_t loopInstance = 0x2000007;
constexpr std::int32_t selfHolding = 0x2000008;
constexpr std::int32_t selfInstance = 0x2000009;
constexpr std::int32_t absentComponent = 0x20000ff;

class ComponentInstances : public StageFixture, protected RectangleIds
{
protected:
    void SetUp() override { startStage(QStringLiteral("rendermode")); }

    // The instance comes before its component, as a page listed earlier
    // would bring it.
    SceneBuilder cardScene()
    {
        SceneBuilder builder;
        builder.add(cardInstance, card).set(cardInstance, x, 300.0).set(cardInstance, y, 10.0);
        builder.add(card, item).set(card, width, 40.0).set(card, height, 30.0).set(card, x, 500.0);
        builder.add(redChild, rectangle, card).set(redChild, width, 20.0).set(redChild, height, 30.0);
        builder.set(redChild, x, 20.0).set(redChild, color, QColor(Qt::red));
        return builder;
    }
};

QColor pixel(const ImageRendered *image, int px, int py)
{
    return image ? image->image.pixelColor(px, py) : QColor();
}

} // namespace

TEST_F(ComponentInstances, AnInstanceIsDrawnAsItsComponentAndFollowsIt)
{
    send(cardScene().scene);
    std::size_t from = 0;
    auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());

    // The component's size and red right half, at the device pixel ratio 2.
    const ImageRendered *instance = batch->imageOf(cardInstance);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->image.size(), QSize(80, 60));
    EXPECT_EQ(pixel(instance, 60, 30), QColor(Qt::red));
    EXPECT_EQ(pixel(instance, 20, 30).alpha(), 0);
    // The component itself keeps its child out of its image, as every parent.
    EXPECT_EQ(pixel(batch->imageOf(card), 60, 30).alpha(), 0);

    // An edit of the component's child shows in the instance; a value of
    // the instance's own wins over the component's.
    send(ChangeValues{{entry(redChild, color, QColor(Qt::blue)), entry(cardInstance, width, 60.0)}});
    ASSERT_TRUE(Harness::waitFor([&] {
        const auto next = nextBatch(from);
        const ImageRendered *image = next ? next->imageOf(cardInstance) : nullptr;
        return image && image->image.width() == 120 && pixel(image, 60, 30) == QColor(Qt::blue);
    }));
    // A move inside the component moves the copy, though the render process
    // draws no image again for a move alone.
    send(ChangeValues{{entry(redChild, x, 0.0)}});
    ASSERT_TRUE(Harness::waitFor([&] {
        const auto next = nextBatch(from);
        const ImageRendered *image = next ? next->imageOf(cardInstance) : nullptr;
        return image && pixel(image, 20, 30) == QColor(Qt::blue) && pixel(image, 60, 30).alpha() == 0;
    }));
}

TEST_F(ComponentInstances, MissingAndSelfContainingComponentsDrawAPlaceholder)
{
    SceneBuilder builder = cardScene();
    builder.add(missingInstance, absentComponent).set(missingInstance, width, 80.0).set(missingInstance, height, 40.0);
    // Two components based on each other, and one that holds an instance
    // of itself.
    builder.add(loopA, loopB).add(loopB, loopA).add(loopInstance, loopA);
    builder.set(loopInstance, width, 50.0).set(loopInstance, height, 50.0);
    builder.add(selfHolding, rectangle).set(selfHolding, width, 50.0).set(selfHolding, height, 50.0);
    builder.set(selfHolding, color, QColor(Qt::green));
    builder.add(selfInstance, selfHolding, selfHolding);
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    for (const std::int32_t id : {missingInstance, loopInstance}) {
        SCOPED_TRACE(id);
        const ImageRendered *image = batch->imageOf(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->image.width(), id == missingInstance ? 160 : 100);
        // Outlined and tinted, never empty.
        EXPECT_GT(pixel(image, 1, 1).alpha(), 200);
        EXPECT_GT(pixel(image, image->image.width() / 2, 4).alpha(), 0);
    }
    // The self-holding component's instance is green, holding a placeholder
    // of its default size where it would hold itself.
    const ImageRendered *nested = batch->imageOf(selfInstance);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->image.size(), QSize(200, 200));
    EXPECT_GT(pixel(nested, 50, 50).green(), 150);
    EXPECT_GT(pixel(nested, 150, 150).alpha(), 0);
    EXPECT_LT(pixel(nested, 150, 150).green(), 100);
    // The cards are drawn all the same.
    EXPECT_EQ(pixel(batch->imageOf(cardInstance), 60, 30), QColor(Qt::red));
}
