#include "stageharness.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <map>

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
constexpr std::int32_t otherAbsentComponent = 0x20000fe;
constexpr std::int32_t namelessAbsentComponent = 0x20000fd;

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

// Pixels of the placeholder's ink: its outline and its text.
int inkPixels(const ImageRendered *image)
{
    int count = 0;
    for (int py = 0; image && py < image->image.height(); ++py) {
        for (int px = 0; px < image->image.width(); ++px)
            count += image->image.pixelColor(px, py).alpha() > 200;
    }
    return count;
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

// Layers added to, moved out of, removed from and moved back into a
// component's tree: each shows in its instance, and in the instance of a
// component that holds one of its instances; an instance added later draws
// the component as it is then; removed, the component leaves them.
TEST_F(ComponentInstances, AnInstanceFollowsEveryChangeOfItsComponentsTree)
{
    constexpr std::int32_t blueChild = 0x2000020, holder = 0x2000030, heldCard = 0x2000031, holderInstance = 0x2000032;
    SceneBuilder builder = cardScene();
    builder.add(holder, item).set(holder, width, 40.0).set(holder, height, 30.0).set(holder, y, 300.0);
    builder.add(heldCard, card, holder);
    builder.add(holderInstance, holder).set(holderInstance, x, 300.0).set(holderInstance, y, 200.0);
    send(builder.scene);
    std::size_t from = 0;
    ASSERT_TRUE(nextBatch(from).has_value());

    // Both instances at once: their images as they are after the step.
    std::map<std::int32_t, QImage> shown;
    const auto showsWhat = [&](const std::function<bool(const QImage &)> &check) {
        return Harness::waitFor([&] {
            if (const auto next = nextBatch(from)) {
                for (const std::int32_t id : {cardInstance, holderInstance}) {
                    if (const ImageRendered *image = next->imageOf(id))
                        shown[id] = image->image;
                }
            }
            return shown.size() == 2 && check(shown[cardInstance]) && check(shown[holderInstance]);
        });
    };
    // An item that draws nothing comes as an empty image.
    const auto at = [](const QImage &image, int px, int py) {
        return image.valid(px, py) ? image.pixelColor(px, py) : QColor(Qt::transparent);
    };

    send(AddToScene{{{blueChild, rectangle}},
                    {{blueChild, 0, makePropertyKey(card, 0), 0}},
                    {entry(blueChild, width, 20.0), entry(blueChild, height, 30.0), entry(blueChild, color, QColor(Qt::blue))}});
    EXPECT_TRUE(showsWhat([&](const QImage &image) {
        return at(image, 20, 30) == QColor(Qt::blue) && at(image, 60, 30) == QColor(Qt::red);
    })) << "a layer added to the component";

    send(ReparentInstances{{{redChild, makePropertyKey(card, 0), 0, 0}}});
    EXPECT_TRUE(showsWhat([&](const QImage &image) {
        return at(image, 20, 30) == QColor(Qt::blue) && at(image, 60, 30).alpha() == 0;
    })) << "a layer moved out of the component";

    send(RemoveInstances{{blueChild}});
    EXPECT_TRUE(showsWhat([&](const QImage &image) { return at(image, 20, 30).alpha() == 0; }))
        << "a layer removed from the component";

    send(ReparentInstances{{{redChild, 0, makePropertyKey(card, 0), 0}}});
    EXPECT_TRUE(showsWhat([&](const QImage &image) { return at(image, 60, 30) == QColor(Qt::red); }))
        << "a layer moved into the component";

    // An instance added later, with no values of its own, draws the
    // component as it is now.
    constexpr std::int32_t laterInstance = 0x2000033;
    send(AddToScene{{{laterInstance, card}}, {}, {}});
    EXPECT_TRUE(Harness::waitFor([&] {
        const auto next = nextBatch(from);
        const ImageRendered *image = next ? next->imageOf(laterInstance) : nullptr;
        return image && at(image->image, 60, 30) == QColor(Qt::red) && at(image->image, 20, 30).alpha() == 0;
    })) << "an instance added later";

    // Removed, the component's layers leave its instances' pictures.
    send(RemoveInstances{{card}});
    EXPECT_TRUE(showsWhat([&](const QImage &image) { return at(image, 60, 30) != QColor(Qt::red); }))
        << "the component removed";
}

// A layer of the page moved, which no copy shows, and then moved into a
// component: its instance shows the layer where it was moved to.
TEST_F(ComponentInstances, ALayerMovedOnThePageAndThenIntoAComponentShowsWhereItWasMoved)
{
    constexpr std::int32_t blueLayer = 0x2000060;
    send(cardScene().scene);
    std::size_t from = 0;
    ASSERT_TRUE(nextBatch(from).has_value());
    send(AddToScene{{{blueLayer, rectangle}},
                    {},
                    {entry(blueLayer, width, 20.0), entry(blueLayer, height, 30.0), entry(blueLayer, x, 300.0),
                     entry(blueLayer, color, QColor(Qt::blue))}});
    send(ChangeValues{{entry(blueLayer, x, 0.0)}});
    send(ReparentInstances{{{blueLayer, 0, makePropertyKey(card, 0), 0}}});
    QColor shown;
    EXPECT_TRUE(Harness::waitFor([&] {
        const auto next = nextBatch(from);
        if (const ImageRendered *image = next ? next->imageOf(cardInstance) : nullptr)
            shown = pixel(image, 20, 30);
        return shown == QColor(Qt::blue);
    })) << shown.name().toStdString();
}

// A layer of a negative z lies beneath its component's own content in the
// instance too, also beside a hidden layer of a lower z: among Qt's items
// such a hidden sibling lifts it above its parent's content.
TEST_F(ComponentInstances, ALayerBeneathTheComponentsContentStaysBeneathItBesideAHiddenLowerOne)
{
    constexpr std::int32_t root = 0x2000050, beneath = 0x2000051, hidden = 0x2000052, rootInstance = 0x2000053;
    const std::int32_t z = propertyOf(rectangle, "z");
    const std::int32_t visible = propertyOf(rectangle, "visible");
    SceneBuilder builder;
    builder.add(rootInstance, root).set(rootInstance, x, 300.0);
    builder.add(root, rectangle).set(root, width, 40.0).set(root, height, 30.0).set(root, x, 500.0);
    builder.set(root, color, QColor(Qt::white));
    builder.add(beneath, rectangle, root).set(beneath, width, 20.0).set(beneath, height, 30.0);
    builder.set(beneath, color, QColor(Qt::red)).set(beneath, z, -1.0);
    builder.add(hidden, rectangle, root).set(hidden, width, 40.0).set(hidden, height, 30.0);
    builder.set(hidden, color, QColor(Qt::blue)).set(hidden, z, -3.0).set(hidden, visible, false);
    send(builder.scene);
    std::size_t from = 0;
    auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    const ImageRendered *instance = batch->imageOf(rootInstance);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(pixel(instance, 20, 30), QColor(Qt::white));
    EXPECT_EQ(pixel(instance, 60, 30), QColor(Qt::white));

}

// Components holding instances of one another multiply their depths, so
// the copies reach no deeper into the scene than a page's layers may: a red
// layer 97 levels inside a component shows in an instance at the top and in
// one inside a frame, where it lands at the deepest level, and not in one
// inside two frames; an instance held by another component counts the
// levels of both, and the green layer in a frame after it shows all the
// same.
TEST_F(ComponentInstances, CopiesReachNoDeeperIntoTheSceneThanTheDeepestLevel)
{
    constexpr std::int32_t deep = 0x2000040, deepRed = 0x2000041, holder = 0x2000042, held = 0x2000043;
    constexpr std::int32_t outer = 0x2000044, inner = 0x2000045, otherOuter = 0x2000046;
    constexpr std::int32_t greenFrame = 0x2000047, green = 0x2000048;
    constexpr std::int32_t chain = 0x2001000;
    constexpr int deepestSceneDepth = Ids::DeepestNestingLevel - 1;
    SceneBuilder builder;
    builder.add(deep, item).set(deep, width, 40.0).set(deep, height, 30.0).set(deep, y, 400.0);
    std::int32_t parent = deep;
    // The red layer sits at depth 98 of the component at the top level.
    for (int level = 2; level < deepestSceneDepth - 1; ++level) {
        builder.add(chain + level, item, parent);
        parent = chain + level;
    }
    builder.add(deepRed, rectangle, parent).set(deepRed, width, 20.0).set(deepRed, height, 30.0);
    builder.set(deepRed, color, QColor(Qt::red));
    builder.add(holder, item).set(holder, width, 40.0).set(holder, height, 30.0).set(holder, y, 200.0);
    builder.add(held, deep, holder).add(greenFrame, item, holder).add(green, rectangle, greenFrame);
    builder.set(green, x, 20.0);
    builder.set(green, width, 20.0).set(green, height, 30.0).set(green, color, QColor(Qt::green));
    builder.add(outer, item).add(inner, item, outer).add(otherOuter, item);

    const struct
    {
        const char *where;
        std::int32_t instance;
        std::int32_t component;
        std::int32_t parent;
        bool red;
    } cases[] = {
        {"at the top", 0x2000050, deep, 0, true},
        {"inside a frame", 0x2000051, deep, otherOuter, true},
        {"inside two frames", 0x2000052, deep, inner, false},
        {"held by a component, at the top", 0x2000053, holder, 0, true},
        {"held by a component, inside a frame", 0x2000054, holder, otherOuter, false},
    };
    for (const auto &entry : cases)
        builder.add(entry.instance, entry.component, entry.parent);
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    for (const auto &entry : cases) {
        const ImageRendered *image = batch->imageOf(entry.instance);
        ASSERT_NE(image, nullptr) << entry.where;
        EXPECT_EQ(image->image.size(), QSize(80, 60)) << entry.where;
        EXPECT_EQ(pixel(image, 20, 30) == QColor(Qt::red), entry.red) << entry.where;
        if (entry.component == holder) {
            EXPECT_EQ(pixel(image, 60, 30), QColor(Qt::green)) << entry.where;
        }
    }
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

// The placeholder names the component it stands for, from the instance's
// entry; without a name it says only what is wrong.
TEST_F(ComponentInstances, APlaceholderShowsTheNameOfTheMissingOrLoopingComponent)
{
    constexpr std::int32_t gone = 0x2000010, goneTwin = 0x2000011, elsewhere = 0x2000012, nameless = 0x2000013;
    constexpr std::int32_t loopC = 0x2000014, loopD = 0x2000015, namelessLoop = 0x2000016;
    SceneBuilder builder;
    builder.add(gone, absentComponent, 0, "Gone").add(goneTwin, absentComponent, 0, "Gone");
    builder.add(elsewhere, otherAbsentComponent, 0, "Elsewhere").add(nameless, namelessAbsentComponent);
    builder.add(loopA, loopB, 0, "LoopB").add(loopB, loopA, 0, "LoopA").add(loopInstance, loopA, 0, "LoopA");
    builder.add(loopC, loopD).add(loopD, loopC).add(namelessLoop, loopC);
    for (const std::int32_t id : {gone, goneTwin, elsewhere, nameless, loopInstance, namelessLoop})
        builder.set(id, width, 120.0).set(id, height, 60.0);
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    for (const std::int32_t id : {gone, goneTwin, elsewhere, nameless, loopInstance, namelessLoop}) {
        ASSERT_NE(batch->imageOf(id), nullptr) << id;
        EXPECT_EQ(batch->imageOf(id)->image.size(), QSize(240, 120)) << id;
    }
    const auto image = [&](std::int32_t id) { return batch->imageOf(id)->image; };
    // The same name and problem draw the same picture; another name, or
    // none, another one; a name adds a line of text.
    EXPECT_EQ(image(gone), image(goneTwin));
    EXPECT_NE(image(gone), image(elsewhere));
    EXPECT_NE(image(gone), image(nameless));
    EXPECT_GT(inkPixels(batch->imageOf(gone)), inkPixels(batch->imageOf(nameless)));
    EXPECT_NE(image(loopInstance), image(namelessLoop));
    EXPECT_GT(inkPixels(batch->imageOf(loopInstance)), inkPixels(batch->imageOf(namelessLoop)));
    // A loop and a missing component say different things.
    EXPECT_NE(image(nameless), image(namelessLoop));

    if (const QString shots = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        image(gone).save(shots + "/placeholder-missing.png");
        image(loopInstance).save(shots + "/placeholder-loop.png");
        image(nameless).save(shots + "/placeholder-missing-nameless.png");
    }
}

// A name from the file is text: markup in it draws as its characters, and a
// local image it names is never loaded into the placeholder.
TEST_F(ComponentInstances, APlaceholderDrawsAMarkupNameAsText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("blue.png"));
    QImage blue(200, 100, QImage::Format_ARGB32);
    blue.fill(QColor(Qt::blue));
    ASSERT_TRUE(blue.save(picture));
    const std::string markup = "<img src=\"" + QUrl::fromLocalFile(picture).toString().toStdString()
                               + "\" width=\"200\" height=\"100\">";
    constexpr std::int32_t marked = 0x2000020, plain = 0x2000021;
    SceneBuilder builder;
    builder.add(marked, absentComponent, 0, markup).add(plain, otherAbsentComponent, 0, "Plain");
    for (const std::int32_t id : {marked, plain})
        builder.set(id, width, 120.0).set(id, height, 60.0);
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    const ImageRendered *image = batch->imageOf(marked);
    ASSERT_NE(image, nullptr);
    int bluePixels = 0;
    for (int py = 0; py < image->image.height(); ++py) {
        for (int px = 0; px < image->image.width(); ++px) {
            const QColor colour = image->image.pixelColor(px, py);
            bluePixels += colour.blue() > 200 && colour.red() < 60 && colour.green() < 60;
        }
    }
    EXPECT_EQ(bluePixels, 0);
    // The markup's characters are many more than a short name's.
    EXPECT_GT(inkPixels(image), inkPixels(batch->imageOf(plain)));
    if (const QString shots = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        image->image.save(shots + "/placeholder-markup-name.png");
    }
}
