#include "stageharness.h"

#include <testsupport/fifo.h>
#include <testsupport/files.h>
#include <testsupport/imagebytes.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <set>
#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

#include <sys/stat.h>

using namespace PuppetTesting;
using namespace QmlPuppetCommunication;

namespace {

class RenderServer : public StageFixture, protected RectangleIds
{
protected:
    void SetUp() override { startStage(QStringLiteral("rendermode")); }

    // A 100 x 50 red rectangle (1) holding a 30 x 30 green one (2) at (60, 10).
    CreateScene redWithGreenChild()
    {
        SceneBuilder builder;
        builder.add(1, rectangle).add(2, rectangle, 1);
        builder.set(1, width, 100.0).set(1, height, 50.0).set(1, color, QColor(Qt::red));
        builder.set(2, x, 60.0).set(2, y, 10.0).set(2, width, 30.0).set(2, height, 30.0);
        builder.set(2, color, QColor(Qt::green));
        return builder.scene;
    }

    // Reads batches until each layer's latest image shows its colour at its
    // centre; false when the process stopped answering first.
    bool showsAll(std::size_t &from, std::map<std::int32_t, QColor> &shown,
                  const std::map<std::int32_t, QColor> &expected)
    {
        while (std::ranges::any_of(expected, [&](const auto &wanted) { return shown[wanted.first] != wanted.second; })) {
            const auto batch = nextBatch(from);
            if (!batch)
                return false;
            for (const ImageRendered &drawn : batch->images)
                shown[drawn.instanceId] = drawn.image.pixelColor(drawn.image.width() / 2, drawn.image.height() / 2);
        }
        return true;
    }
};

QColor pixel(const QImage &image, int px, int py)
{
    return image.pixelColor(px, py);
}

// The largest difference of one channel between two images of one size,
// and how many pixels differ at all.
std::pair<int, int> difference(const QImage &first, const QImage &second)
{
    int largest = 0;
    int pixels = 0;
    for (int py = 0; py < first.height(); ++py) {
        for (int px = 0; px < first.width(); ++px) {
            const QRgb a = first.pixel(px, py);
            const QRgb b = second.pixel(px, py);
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            largest = std::max(largest, most);
            pixels += most > 0;
        }
    }
    return {largest, pixels};
}

} // namespace

TEST_F(RenderServer, ASceneSendsOneBatchWithAnImageOfEachInstanceWithoutItsChildren)
{
    send(redWithGreenChild());

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    ASSERT_EQ(batch->images.size(), 2u);

    const ImageRendered *parent = batch->imageOf(1);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->image.size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(parent->image.devicePixelRatio(), 2.0);
    EXPECT_EQ(pixel(parent->image, 100, 50), QColor(Qt::red));
    // The child has an image of its own: the parent shows red where it lies.
    EXPECT_EQ(pixel(parent->image, 150, 50), QColor(Qt::red));

    const ImageRendered *child = batch->imageOf(2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->image.size(), QSize(60, 60));
    EXPECT_EQ(pixel(child->image, 30, 30), QColor(Qt::green));
}

TEST_F(RenderServer, AColourChangeRendersAgainAndAMoveAloneRendersNothing)
{
    send(redWithGreenChild());
    std::size_t from = 0;
    ASSERT_TRUE(nextBatch(from).has_value());

    send(ChangeValues{{entry(1, color, QColor(Qt::blue))}});
    auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    const ImageRendered *parent = batch->imageOf(1);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(pixel(parent->image, 100, 50), QColor(Qt::blue));

    // The move is dropped; the child's colour change that follows is the
    // only thing the next batch shows.
    send(ChangeValues{{entry(1, x, 30.0)}});
    send(ChangeValues{{entry(2, color, QColor(Qt::yellow))}});
    batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    ASSERT_EQ(batch->images.size(), 1u);
    EXPECT_EQ(batch->images.front().instanceId, 2);
    EXPECT_EQ(pixel(batch->images.front().image, 30, 30), QColor(Qt::yellow));

    // Every batch so far came framed by exactly one start and one finish.
    int open = 0;
    for (const MessageFrame &frame : frames()) {
        if (std::holds_alternative<ImageBatchStarted>(frame.message)) {
            EXPECT_EQ(open++, 0);
        } else if (std::holds_alternative<ImageBatchFinished>(frame.message)) {
            EXPECT_EQ(--open, 0);
        } else if (std::holds_alternative<ImageRendered>(frame.message)) {
            EXPECT_EQ(open, 1);
        }
    }
    EXPECT_EQ(open, 0);
}

TEST_F(RenderServer, ASingleNewInstanceGetsABatchOfOne)
{
    send(redWithGreenChild());
    std::size_t from = 0;
    ASSERT_TRUE(nextBatch(from).has_value());

    send(AddToScene{{{3, rectangle}}, {}, {entry(3, width, 10.0), entry(3, height, 10.0)}});
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    ASSERT_EQ(batch->images.size(), 1u);
    EXPECT_EQ(batch->images.front().instanceId, 3);
    EXPECT_EQ(batch->images.front().image.size(), QSize(20, 20));
    // Values come from the information process alone: this one never
    // reports the writes that follow, so a report of its own could arrive
    // after a newer one there and undo it.
    for (const MessageFrame &frame : frames()) {
        EXPECT_FALSE(std::holds_alternative<ValuesChanged>(frame.message));
        EXPECT_FALSE(std::holds_alternative<InformationChanged>(frame.message));
    }
}

// An id handed out again (a rolled-back layer's) or brought back by an undo
// and a redo, added while the instance removed under it waited to be drawn:
// the new instance is drawn.
TEST_F(RenderServer, AnInstanceAddedUnderTheIdOfOneRemovedBeforeItWasDrawnIsDrawn)
{
    send(redWithGreenChild());
    std::size_t from = 0;
    ASSERT_TRUE(nextBatch(from).has_value());

    // Stopped, the process reads all three at once, before any pass.
    const pid_t stage = pid_t(m_harness->process().processId());
    ASSERT_EQ(::kill(stage, SIGSTOP), 0);
    send(AddToScene{{{3, rectangle}}, {}, {entry(3, width, 10.0), entry(3, height, 10.0), entry(3, color, QColor(Qt::red))}});
    send(RemoveInstances{{3}});
    send(AddToScene{{{3, rectangle}}, {}, {entry(3, width, 20.0), entry(3, height, 10.0), entry(3, color, QColor(Qt::blue))}});
    ASSERT_EQ(::kill(stage, SIGCONT), 0);

    std::map<std::int32_t, QColor> shown;
    EXPECT_TRUE(showsAll(from, shown, {{3, QColor(Qt::blue)}})) << "the new instance was never drawn";
}

namespace {

class EditorServer : public StageFixture
{
protected:
    void SetUp() override { startStage(QStringLiteral("editormode")); }
};

} // namespace

TEST_F(EditorServer, AMoveSendsInformationThenTheValueInOnePassAndUnknownNamesAreSkipped)
{
    const std::int32_t rectangle = builtInType("QtQuick", "Rectangle");
    const std::int32_t x = propertyOf(rectangle, "x");
    const std::int32_t width = propertyOf(rectangle, "width");
    SceneBuilder builder;
    builder.add(1, rectangle).set(1, width, 100.0).set(1, propertyOf(rectangle, "height"), 50.0);
    send(builder.scene);
    // The scene's own record, then the first pass's for the item the build
    // moved under the canvas.
    const auto sceneInformation = waitFor<InformationChanged>(0);
    ASSERT_TRUE(sceneInformation.has_value());
    ASSERT_TRUE(waitFor<InformationChanged>(*sceneInformation + 1).has_value());
    const qint64 pid = m_harness->process().processId();

    std::size_t from = frames().size();
    send(ChangeValues{{entry(1, x, 30.0)}});
    const auto information = waitFor<InformationChanged>(from);
    ASSERT_TRUE(information.has_value());
    const auto *record = std::get_if<InformationChanged>(&frames()[*information].message);
    ASSERT_EQ(record->information.size(), 1u);
    EXPECT_EQ(record->information.front().instanceId, 1);
    EXPECT_EQ(record->information.front().information.position, QPointF(30, 0));
    EXPECT_EQ(record->information.front().information.size, QSizeF(100, 50));
    // The values of the same pass follow at once.
    ASSERT_TRUE(Harness::waitFor([&] { return frames().size() > *information + 1; }));
    const auto *values = std::get_if<ValuesChanged>(&frames()[*information + 1].message);
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->values.size(), 1u);
    EXPECT_EQ(values->values.front(), entry(1, x, 30.0));

    // A name the project defines is skipped with one warning; the known
    // value of the same message is applied and the puppet lives on.
    from = frames().size();
    send(ChangeValues{{entry(1, 0x100001, 1.0), entry(1, width, 80.0)}});
    const auto resized = waitFor<InformationChanged>(from);
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(std::get<InformationChanged>(frames()[*resized].message).information.front().information.size,
              QSizeF(80, 50));
    ASSERT_TRUE(synchronized());
    EXPECT_EQ(m_harness->process().state(), QProcess::Running);
    EXPECT_EQ(m_harness->process().processId(), pid);
    const QString errors = QString::fromLocal8Bit(m_harness->process().readAllStandardError());
    EXPECT_EQ(errors.count(QStringLiteral("1048577")), 1) << errors.toStdString();
}

// The records of one pass come in page order, whatever order the changes
// were sent in, and only for the items that changed.
TEST_F(EditorServer, ChangedItemsAreReportedInPageOrder)
{
    const RectangleIds ids;
    SceneBuilder builder;
    builder.add(1, ids.rectangle).add(2, ids.rectangle).add(3, ids.rectangle).add(4, ids.rectangle, 2);
    for (const int id : {1, 2, 3, 4})
        builder.set(id, ids.width, 10.0).set(id, ids.height, 10.0);
    send(builder.scene);
    const auto sceneInformation = waitFor<InformationChanged>(0);
    ASSERT_TRUE(sceneInformation.has_value());
    ASSERT_TRUE(waitFor<InformationChanged>(*sceneInformation + 1).has_value());

    const std::size_t from = frames().size();
    send(ChangeValues{{entry(3, ids.x, 40.0), entry(2, ids.width, 30.0)}});
    const auto information = waitFor<InformationChanged>(from);
    ASSERT_TRUE(information.has_value());
    std::vector<std::int32_t> reported;
    for (const auto &record : std::get<InformationChanged>(frames()[*information].message).information)
        reported.push_back(record.instanceId);
    EXPECT_EQ(reported, (std::vector<std::int32_t>{2, 3}));
}

// Numbers a hand-edited or generated project can hold: Qt's path
// triangulation crashes on a corner radius of 1e18 and a width of 1e9 keeps
// the render process busy for good. Neither is drawn; the scene renders, and
// sane values written later render again.
TEST_F(RenderServer, HugeNumbersAreNotDrawnAndSaneOnesRenderAgain)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    ASSERT_GT(shape, 0);
    const std::int32_t shapeWidth = propertyOf(shape, "width");
    const std::int32_t shapeHeight = propertyOf(shape, "height");
    const std::int32_t fill = propertyOf(shape, "fillColor");
    const std::int32_t corner = propertyOf(shape, "topLeftRadius");
    const std::int32_t sides = propertyOf(builtInType("QtQuick.Shapes.DesignHelpers", "RegularPolygonShape"),
                                          "sideCount");
    SceneBuilder builder;
    builder.add(1, shape).add(2, shape).add(3, builtInType("QtQuick.Shapes.DesignHelpers", "RegularPolygonShape"));
    for (const int id : {1, 2, 3})
        builder.set(id, shapeWidth, 40.0).set(id, shapeHeight, 20.0).set(id, fill, QColor(Qt::red));
    builder.set(1, corner, 1e18);
    builder.set(2, shapeWidth, 1e9);
    // Wider than an int: written to the int property it would wrap around
    // to more than a billion sides.
    builder.set(3, sides, std::int64_t(-1000000000000000000));
    send(builder.scene);

    std::size_t from = 0;
    auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    for (const int id : {1, 2, 3})
        EXPECT_NE(batch->imageOf(id), nullptr) << id;

    send(ChangeValues{{entry(1, corner, 4.0), entry(2, shapeWidth, 60.0), entry(3, sides, std::int64_t(5))}});
    // The new sizes can come a pass after the values.
    std::optional<ImageRendered> wide;
    while (!wide || wide->image.size() != QSize(120, 40)) {
        batch = nextBatch(from);
        ASSERT_TRUE(batch.has_value());
        if (const ImageRendered *image = batch->imageOf(2))
            wide = *image;
    }
    EXPECT_EQ(pixel(wide->image, 60, 20), QColor(Qt::red));
    EXPECT_EQ(m_harness->process().state(), QProcess::Running);
}

// A side or point count far beyond what the inspector offers, as a
// generated or hand-edited file can hold: Qt builds a path of that many
// corners on every change, which kept the render process busy for minutes.
// The shape is drawn, as the round outline such a count makes, and a later
// edit renders at once.
TEST_F(RenderServer, HugeCornerCountsAreDrawnBoundedAndEditsRenderAfterThem)
{
    const std::int32_t polygon = builtInType("QtQuick.Shapes.DesignHelpers", "RegularPolygonShape");
    const std::int32_t star = builtInType("QtQuick.Shapes.DesignHelpers", "StarShape");
    ASSERT_GT(polygon, 0);
    ASSERT_GT(star, 0);
    const std::int32_t sides = propertyOf(polygon, "sideCount");
    const std::int32_t points = propertyOf(star, "pointCount");
    SceneBuilder builder;
    builder.add(1, polygon).add(2, star);
    for (const auto &[id, type] : {std::pair{1, polygon}, std::pair{2, star}}) {
        builder.set(id, propertyOf(type, "width"), 100.0).set(id, propertyOf(type, "height"), 100.0);
        builder.set(id, propertyOf(type, "fillColor"), QColor(Qt::red));
        builder.set(id, propertyOf(type, "strokeColor"), QColor(Qt::transparent));
    }
    builder.set(1, sides, std::int64_t(10000000)).set(2, points, std::int64_t(10000000));
    send(builder.scene);

    // The outline can come a pass after the first image.
    std::size_t from = 0;
    std::map<int, QImage> shown;
    const auto filled = [&](int id) {
        return shown.contains(id) && pixel(shown[id], 100, 100) == QColor(Qt::red);
    };
    while (!filled(1) || !filled(2)) {
        const auto batch = nextBatch(from);
        ASSERT_TRUE(batch.has_value());
        for (const ImageRendered &image : batch->images)
            shown[image.instanceId] = image.image;
    }
    // Round: filled just inside the middle of each edge, empty in the
    // corners of the bounds.
    EXPECT_EQ(pixel(shown[1], 100, 6), QColor(Qt::red));
    EXPECT_EQ(pixel(shown[1], 6, 100), QColor(Qt::red));
    for (const int id : {1, 2})
        EXPECT_EQ(pixel(shown[id], 8, 8).alpha(), 0) << id;

    send(ChangeValues{{entry(1, sides, std::int64_t(4)), entry(2, points, std::int64_t(20000000))}});
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    const ImageRendered *square = batch->imageOf(1);
    ASSERT_NE(square, nullptr);
    // A square standing on a corner: its side midpoints lie in, the bounds'
    // corners out.
    EXPECT_EQ(pixel(square->image, 100, 100), QColor(Qt::red));
    EXPECT_EQ(pixel(square->image, 20, 20).alpha(), 0);
    EXPECT_EQ(m_harness->process().state(), QProcess::Running);
}

// Texts Qt lays out for minutes, as an agent or a file can give: tables each
// in the one before (Qt lays a table out again for each table it stands in:
// 30 of them in 450 bytes), 8,000 lists each in the one before, a line
// changing format 50,000 times, rich or styled (70,000 times as markdown), a
// picture a data address holds that draws a billion squares, and a word of
// a megabyte wrapped at words or anywhere. Each held the render process, and
// nothing after it was drawn. Each text is drawn, its deepest tables or
// lists taken apart, its further changes of format left out, such a picture
// missing and the long word breakable, and what follows is drawn. (Styled
// lists, which an agent's text is shown as, are drawn in the whole program's
// test: taken apart they make a layer of 8,000 lines, as tall as a layer is
// drawn, whose drawing alone costs this test a second.)
struct SlowText
{
    const char *name;
    const char *part;
    int times;
    // None for the styled text every agent's text is shown as.
    const char *format;
    // Wrapped at words or anywhere, 20 wide: a layer taller than a layer is
    // drawn, drawn smaller, whose letters no pixel shows.
    bool wrapped = false;
};

class SlowTexts : public RenderServer, public ::testing::WithParamInterface<SlowText>
{};

// A picture a data address holds, an SVG drawing a billion squares.
const char *dataPicture()
{
    static const std::string markup = "<img src=\"data:image/svg+xml;base64,"
                                      + TestSupport::multiplyingSvg(9, 10).toBase64().toStdString() + "\">";
    return markup.c_str();
}

TEST_P(SlowTexts, AreDrawnAndWhatFollowsIsDrawn)
{
    const std::int32_t text = builtInType("QtQuick", "Text");
    std::string markup;
    for (int time = 0; time < GetParam().times; ++time)
        markup += GetParam().part;
    SceneBuilder builder;
    builder.add(1, text).set(1, propertyOf(text, "text"), markup + "deep words");
    builder.set(1, propertyOf(text, "color"), QColor(Qt::red));
    if (GetParam().format)
        builder.set(1, propertyOf(text, "textFormat"), enumeratorOf("QtQuick", "Text.TextFormat", GetParam().format));
    if (GetParam().wrapped) {
        builder.set(1, propertyOf(text, "width"), 20.0);
        builder.set(1, propertyOf(text, "wrapMode"), enumeratorOf("QtQuick", "Text.WrapMode", "Wrap"));
    }
    builder.add(2, rectangle).set(2, width, 10.0).set(2, height, 10.0).set(2, color, QColor(Qt::green));
    send(builder.scene);
    std::size_t from = 0;
    std::map<std::int32_t, QImage> shown;
    while (!shown.contains(2)) {
        // Each text takes Qt minutes or longer without the look, and about a
        // second with it, which two busy cores can stretch past a minute.
        const auto batch = nextBatch(from, std::chrono::seconds(110));
        ASSERT_TRUE(batch.has_value());
        for (const ImageRendered &image : batch->images)
            shown[image.instanceId] = image.image;
    }
    ASSERT_TRUE(shown.contains(1));
    const QImage &words = shown[1];
    bool red = false;
    for (int py = 0; py < words.height() && !red; ++py) {
        for (int px = 0; px < words.width() && !red; ++px)
            red = words.pixelColor(px, py).red() > 200 && words.pixelColor(px, py).green() < 80;
    }
    EXPECT_TRUE(red || GetParam().wrapped) << words.width() << " x " << words.height();
    EXPECT_EQ(m_harness->process().state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Markup, SlowTexts,
                         ::testing::Values(SlowText{"Tables", "<table border=1><tr><td>", 30, "RichText"},
                                           SlowText{"RichLists", "<ul><li>", 8000, "RichText"},
                                           SlowText{"RichFormats", "<i>a</i>b", 50000, "RichText"},
                                           SlowText{"StyledFormats", "<i>a</i>b", 50000, nullptr},
                                           SlowText{"MarkdownFormats", "*a* b ", 70000, "MarkdownText"},
                                           SlowText{"DataPicture", dataPicture(), 1, "RichText"},
                                           SlowText{"WrappedWord", "a", 1000000, "PlainText", true}),
                         [](const ::testing::TestParamInfo<SlowText> &info) { return std::string(info.param.name); });

// A shader effect's grid of a file's resolution: Qt makes its points for
// each drawing, and 60000 by 60000 ended the render process. It is drawn
// bounded, and what follows it is drawn; a grid the bound holds draws as
// before.
TEST_F(RenderServer, AHugeGridIsDrawnBoundedAndWhatFollowsIsDrawn)
{
    const std::int32_t effect = builtInType("QtQuick", "ShaderEffect");
    const std::int32_t mesh = builtInType("QtQuick", "GridMesh");
    SceneBuilder builder;
    for (const auto &[id, side] : {std::pair{1, 60000.0}, std::pair{3, 10.0}}) {
        builder.add(id, effect).set(id, width, 40.0).set(id, height, 20.0).set(id, x, 50.0 * id);
        builder.scene.instances.push_back({id + 1, mesh, {}});
        builder.scene.reparents.push_back({id + 1, 0, makePropertyKey(id, propertyOf(effect, "mesh")), 0});
        builder.set(id + 1, propertyOf(mesh, "resolution"), QSizeF(side, side));
    }
    builder.add(5, rectangle).set(5, width, 10.0).set(5, height, 10.0).set(5, color, QColor(Qt::green));
    send(builder.scene);
    std::size_t from = 0;
    std::set<std::int32_t> shown;
    while (!shown.contains(5)) {
        const auto batch = nextBatch(from);
        ASSERT_TRUE(batch.has_value());
        for (const ImageRendered &image : batch->images) {
            shown.insert(image.instanceId);
            if (image.instanceId == 5)
                EXPECT_EQ(pixel(image.image, 5, 5), QColor(Qt::green));
        }
    }
    EXPECT_TRUE(shown.contains(1) && shown.contains(3));
    EXPECT_EQ(m_harness->process().state(), QProcess::Running);
}

// A shape's path, and with it its bounding rectangle, follows its stroke
// width: the image that comes with the scene, as when a project opens, is
// the one an edit to the same width renders.
TEST_F(RenderServer, AShapeWithItsStrokeFromTheSceneLooksAsAfterAnEdit)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t strokeWidth = propertyOf(shape, "strokeWidth");
    SceneBuilder builder;
    builder.add(1, shape).set(1, propertyOf(shape, "width"), 200.0).set(1, propertyOf(shape, "height"), 150.0);
    builder.set(1, propertyOf(shape, "radius"), 0);
    builder.set(1, propertyOf(shape, "fillColor"), QColor(Qt::red));
    builder.set(1, propertyOf(shape, "strokeColor"), QColor(Qt::black));
    builder.set(1, strokeWidth, 24.0);
    send(builder.scene);

    std::size_t from = 0;
    const auto imageAfter = [&]() -> QImage {
        const auto batch = nextBatch(from);
        const ImageRendered *shown = batch ? batch->imageOf(1) : nullptr;
        return shown ? shown->image : QImage();
    };
    const QImage fromScene = imageAfter();
    ASSERT_FALSE(fromScene.isNull());
    send(ChangeValues{{entry(1, strokeWidth, 20.0)}});
    ASSERT_FALSE(imageAfter().isNull());
    send(ChangeValues{{entry(1, strokeWidth, 24.0)}});
    const QImage edited = imageAfter();
    ASSERT_FALSE(edited.isNull());

    EXPECT_EQ(fromScene.size(), edited.size());
    EXPECT_TRUE(fromScene == edited);
    // The edited image is the inside stroke: black along the edge, red within.
    const QPoint centre(edited.width() / 2, edited.height() / 2);
    EXPECT_EQ(edited.pixelColor(centre), QColor(Qt::red));
    EXPECT_EQ(edited.pixelColor(centre.x(), int(edited.height() - 12 * edited.devicePixelRatio())),
              QColor(Qt::black));
}

// An undo of a change of gradient type places the old gradient into the
// property before it takes out the new one: taking that out leaves the
// property to the object now in it.
TEST_F(RenderServer, AnObjectTakenOutOfAPropertyLeavesTheOneThatReplacedIt)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t gradient = builtInType("QtQuick.Shapes", "LinearGradient");
    const std::int32_t stop = builtInType("QtQuick", "GradientStop");
    const std::int32_t fillGradient = propertyOf(shape, "fillGradient");
    SceneBuilder builder;
    builder.add(1, shape).set(1, propertyOf(shape, "width"), 100.0).set(1, propertyOf(shape, "height"), 50.0);
    builder.set(1, propertyOf(shape, "radius"), 0);
    builder.set(1, propertyOf(shape, "strokeWidth"), 0.0);
    builder.set(1, propertyOf(shape, "fillColor"), QColor(Qt::red));
    send(builder.scene);
    std::size_t from = 0;
    const auto centreAfter = [&]() -> QColor {
        const auto batch = nextBatch(from);
        const ImageRendered *shown = batch ? batch->imageOf(1) : nullptr;
        return shown ? shown->image.pixelColor(shown->image.width() / 2, shown->image.height() / 2) : QColor();
    };
    ASSERT_EQ(centreAfter(), QColor(Qt::red));

    // A gradient of one colour, its stop the next id.
    const auto gradientOf = [&](std::int32_t id, QColor colour) {
        AddToScene add;
        add.instances = {{id, gradient}, {id + 1, stop}};
        add.reparents = {{id, 0, makePropertyKey(1, fillGradient), 0}, {id + 1, 0, makePropertyKey(id, 0), 0}};
        add.values = {entry(id, propertyOf(gradient, "x2"), 100.0), entry(id + 1, propertyOf(stop, "color"), colour)};
        return add;
    };
    send(gradientOf(2, Qt::blue));
    ASSERT_EQ(centreAfter(), QColor(Qt::blue));

    send(gradientOf(4, Qt::green));
    send(RemoveInstances{{2, 3}});
    EXPECT_EQ(centreAfter(), QColor(Qt::green));
    send(ChangeValues{{entry(1, propertyOf(shape, "width"), 80.0)}});
    EXPECT_EQ(centreAfter(), QColor(Qt::green));
}

// Stops removed together, from one gradient and from another, leave each
// gradient its other stops in their order: an undo of an agent's call takes
// thousands out of one list at once.
TEST_F(RenderServer, StopsRemovedTogetherLeaveEachGradientItsOthersInOrder)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t gradient = builtInType("QtQuick.Shapes", "LinearGradient");
    const std::int32_t stop = builtInType("QtQuick", "GradientStop");
    SceneBuilder builder;
    const std::tuple<double, QColor> bands[] = {{0.0, Qt::red},   {0.2, Qt::red},  {0.4, Qt::green},
                                                {0.6, Qt::green}, {0.8, Qt::blue}, {1.0, Qt::blue}};
    for (const int id : {1, 2}) {
        builder.add(id, shape).set(id, propertyOf(shape, "width"), 100.0).set(id, propertyOf(shape, "height"), 50.0);
        builder.set(id, propertyOf(shape, "x"), 120.0 * id);
        builder.set(id, propertyOf(shape, "radius"), 0).set(id, propertyOf(shape, "strokeWidth"), 0.0);
        const int gradientId = 10 * id;
        builder.scene.instances.push_back({gradientId, gradient});
        builder.scene.reparents.push_back({gradientId, 0, makePropertyKey(id, propertyOf(shape, "fillGradient")), 0});
        builder.set(gradientId, propertyOf(gradient, "y2"), 50.0);
        for (int index = 0; index < int(std::size(bands)); ++index) {
            const auto &[position, colour] = bands[index];
            builder.add(gradientId + 1 + index, stop, gradientId);
            builder.set(gradientId + 1 + index, propertyOf(stop, "position"), position);
            builder.set(gradientId + 1 + index, propertyOf(stop, "color"), colour);
        }
    }
    send(builder.scene);
    std::size_t from = 0;
    const auto colourAt = [](const ImageRendered &shown, double height) {
        return shown.image.pixelColor(shown.image.width() / 2, int(shown.image.height() * height));
    };
    const auto first = nextBatch(from);
    ASSERT_TRUE(first && first->imageOf(1) && first->imageOf(2));
    ASSERT_GT(colourAt(*first->imageOf(1), 0.5).green(), 200);

    // The green stops of the first gradient and one of the second, at once.
    send(RemoveInstances{{13, 14, 23}});
    const auto removed = nextBatch(from);
    ASSERT_TRUE(removed && removed->imageOf(1) && removed->imageOf(2));
    for (const ImageRendered *shown : {removed->imageOf(1), removed->imageOf(2)}) {
        EXPECT_GT(colourAt(*shown, 0.05).red(), 200);
        EXPECT_GT(colourAt(*shown, 0.95).blue(), 200);
    }
    const QColor middle = colourAt(*removed->imageOf(1), 0.5);
    EXPECT_LT(middle.green(), 60) << middle.name().toStdString();
    EXPECT_GT(middle.red() + middle.blue(), 200) << middle.name().toStdString();
    EXPECT_GT(colourAt(*removed->imageOf(2), 0.6).green(), 200);

    // One more on its own, as before.
    send(RemoveInstances{{24}});
    const auto alone = nextBatch(from);
    ASSERT_TRUE(alone && alone->imageOf(2));
    EXPECT_LT(colourAt(*alone->imageOf(2), 0.6).green(), 60);
}

// Changes come in page order, whatever order they were sent in, and every
// batch ends with the items drawn through a layer of their own, also after
// layers were switched on and off.
TEST_F(RenderServer, ChangedItemsComeInPageOrderAndLayeredItemsLast)
{
    const std::int32_t layered = propertyOf(rectangle, "layer.enabled");
    ASSERT_GT(layered, 0);
    SceneBuilder builder;
    for (const int id : {1, 2, 3, 4}) {
        builder.add(id, rectangle);
        builder.set(id, x, 20.0 * id).set(id, width, 10.0).set(id, height, 10.0).set(id, color, QColor(Qt::red));
    }
    builder.set(3, layered, true);
    send(builder.scene);
    std::size_t from = 0;
    ASSERT_TRUE(nextBatch(from).has_value());

    struct Step
    {
        ChangeValues change;
        std::vector<std::int32_t> ids;
    };
    const std::vector<Step> steps{
        {ChangeValues{{entry(4, color, QColor(Qt::blue)), entry(1, color, QColor(Qt::blue))}}, {1, 4, 3}},
        {ChangeValues{{entry(2, layered, true)}}, {2, 3}},
        {ChangeValues{{entry(1, color, QColor(Qt::green))}}, {1, 2, 3}},
        {ChangeValues{{entry(3, layered, false)}}, {3, 2}},
        {ChangeValues{{entry(4, color, QColor(Qt::green))}}, {4, 2}},
    };
    for (const Step &step : steps) {
        send(step.change);
        const auto batch = nextBatch(from);
        ASSERT_TRUE(batch.has_value());
        std::vector<std::int32_t> ids;
        for (const ImageRendered &image : batch->images)
            ids.push_back(image.instanceId);
        EXPECT_EQ(ids, step.ids) << "after the change of " << ids.size() << " images";
    }
}

// Shapes without child items share one frame; an item with a child item is
// captured on its own. Both look the same, the right way up, and the shapes
// of one frame do not draw into each other's images.
TEST_F(RenderServer, AShapeCapturedWithOthersLooksAsOneCapturedAlone)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t gradient = builtInType("QtQuick.Shapes", "LinearGradient");
    const std::int32_t stop = builtInType("QtQuick", "GradientStop");
    SceneBuilder builder;
    // 1 and 3 red at the top, blue at the bottom; 3 holds a child item
    // outside its bounds; 2 plain green between them.
    for (const int id : {1, 2, 3}) {
        builder.add(id, shape).set(id, propertyOf(shape, "width"), 100.0).set(id, propertyOf(shape, "height"), 50.0);
        builder.set(id, propertyOf(shape, "x"), 120.0 * id);
        builder.set(id, propertyOf(shape, "radius"), 0).set(id, propertyOf(shape, "strokeWidth"), 0.0);
        builder.set(id, propertyOf(shape, "fillColor"), QColor(Qt::green));
    }
    for (const int id : {1, 3}) {
        const int gradientId = 10 * id;
        builder.scene.instances.push_back({gradientId, gradient});
        builder.scene.reparents.push_back({gradientId, 0, makePropertyKey(id, propertyOf(shape, "fillGradient")), 0});
        builder.set(gradientId, propertyOf(gradient, "y2"), 50.0);
        for (const auto &[offset, position, colour] : {std::tuple{1, 0.0, QColor(Qt::red)}, {2, 1.0, QColor(Qt::blue)}}) {
            builder.add(gradientId + offset, stop, gradientId);
            builder.set(gradientId + offset, propertyOf(stop, "position"), position);
            builder.set(gradientId + offset, propertyOf(stop, "color"), colour);
        }
    }
    builder.add(4, rectangle, 3).set(4, x, 300.0).set(4, width, 10.0).set(4, height, 10.0);
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    const ImageRendered *together = batch->imageOf(1);
    const ImageRendered *plain = batch->imageOf(2);
    const ImageRendered *alone = batch->imageOf(3);
    ASSERT_TRUE(together && plain && alone);
    ASSERT_EQ(together->image.size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(together->image.devicePixelRatio(), 2.0);
    EXPECT_TRUE(together->image == alone->image);
    const QColor top = together->image.pixelColor(100, 2);
    const QColor bottom = together->image.pixelColor(100, 97);
    EXPECT_GT(top.red(), 200) << top.name().toStdString();
    EXPECT_GT(bottom.blue(), 200) << bottom.name().toStdString();
    EXPECT_EQ(plain->image.pixelColor(100, 50), QColor(Qt::green));
}

// Many shapes share one frame and lie in rows, at odd sizes, with round
// corners, strokes, gradients and opacity: each looks as its twin with a
// child item, which is captured on its own. Drawn elsewhere in the shared
// texture, an antialiased edge may round one step otherwise, no more.
TEST_F(RenderServer, ShapesSharingAFrameInRowsLookAsEachCapturedAlone)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t gradient = builtInType("QtQuick.Shapes", "LinearGradient");
    const std::int32_t stop = builtInType("QtQuick", "GradientStop");
    struct Variant
    {
        double width;
        double height;
        int radius;
        double stroke;
        double opacity;
        bool gradient;
    };
    const std::vector<Variant> variants{
        {150, 80, 0, 0, 1, true},     {151.3, 77.7, 20, 3, 1, false}, {90, 90, 45, 0, 0.5, false},
        {0.3, 40, 0, 0, 1, false},    {300, 20, 10, 1.5, 1, true},    {7, 333, 2, 0, 1, false},
        {63.7, 41.1, 12, 2.5, 0.8, true},
    };
    SceneBuilder builder;
    auto addShape = [&](int id, const Variant &variant, QColor colour) {
        builder.add(id, shape).set(id, propertyOf(shape, "x"), double(id % 100) * 10);
        builder.set(id, propertyOf(shape, "width"), variant.width).set(id, propertyOf(shape, "height"), variant.height);
        builder.set(id, propertyOf(shape, "radius"), variant.radius);
        builder.set(id, propertyOf(shape, "strokeWidth"), variant.stroke);
        builder.set(id, propertyOf(shape, "strokeColor"), QColor(Qt::black));
        builder.set(id, propertyOf(shape, "opacity"), variant.opacity);
        builder.set(id, propertyOf(shape, "fillColor"), colour);
        if (!variant.gradient)
            return;
        const int gradientId = 1000 + id;
        builder.scene.instances.push_back({gradientId, gradient});
        builder.scene.reparents.push_back({gradientId, 0, makePropertyKey(id, propertyOf(shape, "fillGradient")), 0});
        builder.set(gradientId, propertyOf(gradient, "y2"), variant.height);
        builder.set(gradientId, propertyOf(gradient, "x2"), variant.width / 3);
        builder.add(gradientId + 2000, stop, gradientId).set(gradientId + 2000, propertyOf(stop, "color"), QColor(Qt::red));
        builder.add(gradientId + 4000, stop, gradientId).set(gradientId + 4000, propertyOf(stop, "position"), 1.0);
        builder.set(gradientId + 4000, propertyOf(stop, "color"), QColor(Qt::blue));
    };
    // Wide shapes first, so that the variants lie in later rows.
    for (int id = 1; id <= 12; ++id)
        addShape(id, {260, 100, 0, 0, 1, false}, QColor(Qt::yellow));
    for (std::size_t index = 0; index < variants.size(); ++index) {
        addShape(100 + int(index), variants[index], QColor(Qt::green));
        addShape(200 + int(index), variants[index], QColor(Qt::green));
        builder.add(300 + int(index), rectangle, 200 + int(index)).set(300 + int(index), x, 500.0);
        builder.set(300 + int(index), width, 10.0).set(300 + int(index), height, 10.0);
    }
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    for (std::size_t index = 0; index < variants.size(); ++index) {
        const ImageRendered *together = batch->imageOf(100 + int(index));
        const ImageRendered *alone = batch->imageOf(200 + int(index));
        ASSERT_TRUE(together && alone) << "variant " << index;
        EXPECT_FALSE(together->image.isNull()) << "variant " << index;
        ASSERT_EQ(together->image.size(), alone->image.size()) << "variant " << index;
        EXPECT_EQ(together->image.devicePixelRatio(), alone->image.devicePixelRatio()) << "variant " << index;
        const auto [largest, pixels] = difference(together->image, alone->image);
        EXPECT_LE(largest, 1) << "variant " << index;
        EXPECT_LE(pixels * 200, together->image.width() * together->image.height()) << "variant " << index;
    }
    const ImageRendered *wide = batch->imageOf(12);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->image.pixelColor(260, 100), QColor(Qt::yellow));
    EXPECT_EQ(wide->image.pixelColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(wide->image.pixelColor(518, 198), QColor(Qt::yellow));
}

// A texture has a largest side (16384 pixels with the software rasterizer),
// which a long layer at twice its size passes: a line of 20,000, a width of
// 65,535 or a grid of lines whose images, set side by side in one frame,
// stack past it. Each such layer is drawn smaller, and the layers drawn in
// the same frame are drawn all the same. Two long lines, one across and one
// down, would share a frame of some 16,000 by 16,000 pixels, nearly all of
// it empty: they are drawn in frames of their own.
TEST_F(RenderServer, LayersLongerThanATextureTakesAreDrawnSmallerAndTheirNeighboursAsEver)
{
    struct Layer
    {
        int id;
        double width;
        double height;
        QColor colour;
    };
    std::vector<Layer> layers{
        {1, 20000, 10, Qt::red},    {2, 10, 20000, Qt::blue},      {3, 65535, 4, Qt::green},
        {4, 30000, 30, Qt::yellow}, {5, 10, 10, Qt::black},        {6, 40, 40, Qt::magenta},
        {8, 8000, 4, Qt::darkRed},  {9, 4, 8000, Qt::darkBlue},
    };
    // A grid's lines, made one down and one across in turn, each of its own
    // length, so that each takes a row of the shared frame.
    for (int line = 0; line < 20; ++line) {
        const double length = 1024 + line;
        layers.push_back({10 + line, line % 2 ? length : 1.0, line % 2 ? 1.0 : length, Qt::cyan});
    }
    SceneBuilder builder;
    for (const Layer &layer : layers) {
        // The fifth lies in the fourth, which a child draws in a frame of its own.
        builder.add(layer.id, rectangle, layer.id == 5 ? 4 : 0);
        builder.set(layer.id, width, layer.width).set(layer.id, height, layer.height);
        builder.set(layer.id, color, layer.colour);
    }
    send(builder.scene);

    // An image of the layer's colour, of the size its scale gives.
    const auto drawnAsItIs = [](const QImage &image, const Layer &layer) {
        const double scale = image.devicePixelRatio();
        return !image.isNull() && scale <= 2.0
               && image.size() == QSize(std::max(1, int(scale * layer.width)), std::max(1, int(scale * layer.height)))
               && image.pixelColor(image.width() / 2, image.height() / 2) == layer.colour;
    };
    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    for (const Layer &layer : layers) {
        const ImageRendered *rendered = batch->imageOf(layer.id);
        ASSERT_NE(rendered, nullptr) << layer.id;
        EXPECT_TRUE(drawnAsItIs(rendered->image, layer)) << layer.id << ": " << rendered->image.width() << " x "
                                                        << rendered->image.height();
    }

    // Grown long by a write, with a layer beside it changed in the same pass.
    const Layer grown{6, 20000, 40, Qt::magenta};
    const Layer beside{8, 8000, 4, Qt::darkGreen};
    send(ChangeValues{{entry(grown.id, width, grown.width), entry(beside.id, color, beside.colour)}});
    std::map<int, QImage> latest;
    while (!drawnAsItIs(latest[grown.id], grown) || !drawnAsItIs(latest[beside.id], beside)) {
        const auto next = nextBatch(from);
        ASSERT_TRUE(next.has_value()) << "grown " << latest[grown.id].width() << ", beside "
                                      << latest[beside.id].isNull();
        for (const ImageRendered &rendered : next->images)
            latest[rendered.instanceId] = rendered.image;
    }
}

// A captured shape lets its drawing go. Every later change draws it again
// exactly as a new shape with the same values is drawn: a colour, a size, a
// path, a stroke, a change that leaves the shape's paths alone, a child
// item (after which it is captured on its own), a layer of its own and
// changes after those.
TEST_F(RenderServer, AShapeDrawnAgainAfterEachChangeLooksAsANewOneWithItsValues)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    ASSERT_GT(propertyOf(shape, "smooth"), 0);
    ASSERT_GT(propertyOf(shape, "layer.enabled"), 0);
    std::vector<PropertyEntry> values;
    auto set = [&](std::int32_t id, const char *name, const PropertyValue &value) {
        return entry(id, propertyOf(shape, name), value);
    };
    auto valuesFor = [&](std::int32_t id) {
        std::vector<PropertyEntry> copied;
        for (const PropertyEntry &each : values)
            copied.push_back({makePropertyKey(id, propertyNameIdOf(each.key)), each.value});
        return copied;
    };
    SceneBuilder builder;
    builder.add(1, shape);
    for (const auto &[name, value] : std::vector<std::pair<const char *, PropertyValue>>{
             {"width", 120.0}, {"height", 80.0}, {"radius", 0}, {"strokeWidth", 3.0},
             {"strokeColor", QColor(Qt::black)}, {"fillColor", QColor(Qt::red)}})
        values.push_back(set(1, name, value));
    builder.scene.values = values;
    send(builder.scene);
    std::size_t from = 0;
    ASSERT_TRUE(nextBatch(from).has_value());

    auto imageOf = [&](std::int32_t id) -> QImage {
        const auto batch = nextBatch(from);
        const ImageRendered *shown = batch ? batch->imageOf(id) : nullptr;
        return shown ? shown->image : QImage();
    };
    bool withChild = false;
    auto expectAsNew = [&](const QImage &changed, std::int32_t twin, const char *step) {
        ASSERT_FALSE(changed.isNull()) << step;
        AddToScene add;
        add.instances = {{twin, shape}};
        add.values = valuesFor(twin);
        if (withChild) {
            add.instances.push_back({twin + 1, rectangle});
            add.reparents = {{twin + 1, 0, makePropertyKey(twin, 0), 0}};
            add.values.push_back(entry(twin + 1, x, 200.0));
        }
        send(add);
        const QImage fresh = imageOf(twin);
        ASSERT_EQ(changed.size(), fresh.size()) << step;
        EXPECT_TRUE(changed == fresh) << step;
    };
    auto change = [&](const char *name, const PropertyValue &value) {
        std::erase_if(values, [&](const PropertyEntry &each) { return propertyNameIdOf(each.key) == propertyOf(shape, name); });
        values.push_back(set(1, name, value));
        send(ChangeValues{{set(1, name, value)}});
        return imageOf(1);
    };

    expectAsNew(change("fillColor", QColor(Qt::blue)), 100, "colour");
    expectAsNew(change("width", 90.5), 110, "size");
    expectAsNew(change("radius", 20), 120, "path");
    expectAsNew(change("strokeWidth", 9.0), 130, "stroke");
    // A change the shape itself does not follow.
    expectAsNew(change("smooth", false), 135, "smoothness");
    send(AddToScene{{{2, rectangle}}, {{2, 0, makePropertyKey(1, 0), 0}}, {entry(2, x, 200.0)}});
    ASSERT_FALSE(imageOf(2).isNull());
    withChild = true;
    expectAsNew(change("fillColor", QColor(Qt::green)), 140, "colour with a child");
    expectAsNew(change("height", 60.0), 150, "size with a child");
    // Its layer draws it beside the captures, from then on.
    expectAsNew(change("layer.enabled", true), 160, "layer");
    expectAsNew(change("fillColor", QColor(Qt::yellow)), 170, "colour with a layer");
}

// A page of more shapes than one frame holds: the shapes of later frames,
// captured after the first frames' images were taken, look as a twin
// captured on its own after all of them.
TEST_F(RenderServer, ShapesOfLaterFramesLookAsATwinCapturedAloneAfterThem)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    constexpr int count = 300;
    const std::vector<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    SceneBuilder builder;
    auto addShape = [&](int id, int index) {
        builder.add(id, shape).set(id, propertyOf(shape, "x"), double(index % 20) * 20);
        builder.set(id, propertyOf(shape, "y"), double(index / 20) * 20);
        builder.set(id, propertyOf(shape, "width"), 10.0 + index % 7).set(id, propertyOf(shape, "height"), 12.0);
        builder.set(id, propertyOf(shape, "radius"), index % 3 * 2);
        builder.set(id, propertyOf(shape, "strokeWidth"), 1.0).set(id, propertyOf(shape, "strokeColor"), QColor(Qt::black));
        builder.set(id, propertyOf(shape, "fillColor"), colours[std::size_t(index) % colours.size()]);
    };
    for (int index = 0; index < count; ++index)
        addShape(1 + index, index);
    // The twin of the last shape holds a child item, so it is captured on
    // its own, after the others.
    addShape(1000, count - 1);
    builder.add(1001, rectangle, 1000).set(1001, x, 300.0).set(1001, width, 5.0).set(1001, height, 5.0);
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = sceneImages(from, builder.scene.instances.size());
    ASSERT_TRUE(batch.has_value());
    for (int index = 0; index < count; ++index) {
        const ImageRendered *shown = batch->imageOf(1 + index);
        ASSERT_TRUE(shown) << "shape " << index;
        ASSERT_FALSE(shown->image.isNull()) << "shape " << index;
        const QImage &image = shown->image;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), colours[std::size_t(index) % colours.size()])
            << "shape " << index;
    }
    const ImageRendered *last = batch->imageOf(count);
    const ImageRendered *twin = batch->imageOf(1000);
    ASSERT_TRUE(last && twin);
    ASSERT_EQ(last->image.size(), twin->image.size());
    // Drawn elsewhere in the shared texture, an edge may round one step otherwise.
    const auto [largest, pixels] = difference(last->image, twin->image);
    EXPECT_LE(largest, 1);
    EXPECT_LE(pixels * 20, last->image.width() * last->image.height());
}

// Many shapes of a page look alike: each shape, over more frames than one,
// looks as a twin of its own kind captured alone, also where kinds differ
// only in a stroke, a colour, a corner, an opacity, a gradient stop or a
// width that gives the same pixel size.
TEST_F(RenderServer, ShapesAlikeAndShapesDifferingInOneValueEachLookAsTheirTwinCapturedAlone)
{
    const std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    const std::int32_t gradient = builtInType("QtQuick.Shapes", "LinearGradient");
    const std::int32_t stop = builtInType("QtQuick", "GradientStop");
    struct Kind
    {
        double width = 30;
        int radius = 0;
        double stroke = 0;
        QColor strokeColour = Qt::black;
        QColor fill = Qt::red;
        double opacity = 1;
        QColor gradientEnd; // no gradient when invalid
    };
    const std::vector<Kind> kinds{
        {},
        {.stroke = 2},
        {.stroke = 2, .strokeColour = Qt::green},
        {.fill = Qt::blue},
        {.opacity = 0.4},
        {.radius = 6},
        {.width = 30.3},
        {.gradientEnd = Qt::blue},
        {.gradientEnd = Qt::green},
    };
    SceneBuilder builder;
    auto addShape = [&](int id, const Kind &kind) {
        builder.add(id, shape).set(id, propertyOf(shape, "x"), double(id % 40) * 40);
        builder.set(id, propertyOf(shape, "y"), double(id / 40 % 40) * 30);
        builder.set(id, propertyOf(shape, "width"), kind.width).set(id, propertyOf(shape, "height"), 20.0);
        builder.set(id, propertyOf(shape, "radius"), kind.radius);
        builder.set(id, propertyOf(shape, "strokeWidth"), kind.stroke);
        builder.set(id, propertyOf(shape, "strokeColor"), kind.strokeColour);
        builder.set(id, propertyOf(shape, "fillColor"), kind.fill);
        builder.set(id, propertyOf(shape, "opacity"), kind.opacity);
        if (!kind.gradientEnd.isValid())
            return;
        const int gradientId = 100000 + id;
        builder.scene.instances.push_back({gradientId, gradient});
        builder.scene.reparents.push_back({gradientId, 0, makePropertyKey(id, propertyOf(shape, "fillGradient")), 0});
        builder.set(gradientId, propertyOf(gradient, "y2"), 20.0);
        builder.add(gradientId + 100000, stop, gradientId);
        builder.set(gradientId + 100000, propertyOf(stop, "color"), QColor(Qt::red));
        builder.add(gradientId + 200000, stop, gradientId).set(gradientId + 200000, propertyOf(stop, "position"), 1.0);
        builder.set(gradientId + 200000, propertyOf(stop, "color"), kind.gradientEnd);
    };
    // More shapes than one frame holds, the kinds taking turns.
    constexpr int rounds = 40;
    const int count = rounds * int(kinds.size());
    for (int index = 0; index < count; ++index)
        addShape(1 + index, kinds[std::size_t(index) % kinds.size()]);
    // Each kind's twin holds a child item, so it is captured on its own.
    constexpr int twins = 50000;
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        const int id = twins + 10 * int(kind);
        addShape(id, kinds[kind]);
        builder.add(id + 1, rectangle, id).set(id + 1, x, 300.0).set(id + 1, width, 5.0).set(id + 1, height, 5.0);
    }
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = sceneImages(from, builder.scene.instances.size());
    ASSERT_TRUE(batch.has_value());
    for (int index = 0; index < count; ++index) {
        const std::size_t kind = std::size_t(index) % kinds.size();
        const ImageRendered *shown = batch->imageOf(1 + index);
        const ImageRendered *twin = batch->imageOf(twins + 10 * int(kind));
        ASSERT_TRUE(shown && twin) << "shape " << index;
        ASSERT_FALSE(shown->image.isNull()) << "shape " << index;
        ASSERT_EQ(shown->image.size(), twin->image.size()) << "shape " << index;
        EXPECT_EQ(shown->image.devicePixelRatio(), twin->image.devicePixelRatio()) << "shape " << index;
        // Drawn elsewhere in the shared texture, an edge may round one step otherwise.
        const auto [largest, pixels] = difference(shown->image, twin->image);
        EXPECT_LE(largest, 1) << "shape " << index << " of kind " << kind;
        EXPECT_LE(pixels * 20, shown->image.width() * shown->image.height())
            << "shape " << index << " of kind " << kind;
    }
}

// A large scene's images come a slice at a time in the order of its list: a
// change sent with the scene is drawn before the page's last image, and the
// changed layer's image is not drawn again with its old look after it.
// Both ways a large page comes: as one scene, or as a scene of the layers
// the canvas shows with the rest added to it.
TEST_F(RenderServer, AChangeDuringALargeScenesImagesIsDrawnBeforeTheRestOfThePage)
{
    // Many more than a fast machine draws in the first slice of the images
    // (some 2,000), after which the change is read.
    constexpr int count = 20000;
    constexpr int shown = 20;
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "added to a scene of the shown" : "one scene");
        // The scene before is gone, and so are its answers.
        ASSERT_TRUE(synchronized());
        SceneBuilder lead;
        SceneBuilder rest;
        for (int id = 1; id <= count; ++id) {
            SceneBuilder &builder = added && id > shown ? rest : lead;
            builder.add(id, rectangle);
            builder.set(id, x, double(id % 50 * 12)).set(id, y, double(id / 50 * 12));
            builder.set(id, width, 10.0).set(id, height, 10.0).set(id, color, QColor::fromHsv(id % 360, 200, 220));
        }
        std::size_t from = frames().size();
        send(lead.scene);
        if (added)
            send(AddToScene{rest.scene.instances, rest.scene.reparents, rest.scene.values});
        send(ChangeValues{{entry(count, color, QColor(Qt::blue))}});

        std::vector<std::int32_t> order;
        std::set<std::int32_t> seen;
        std::size_t changedAt = 0;
        while (seen.size() < std::size_t(count)) {
            const auto batch = nextBatch(from);
            ASSERT_TRUE(batch.has_value()) << seen.size() << " images came";
            for (const ImageRendered &image : batch->images) {
                if (image.instanceId == count) {
                    EXPECT_EQ(pixel(image.image, 10, 10), QColor(Qt::blue));
                    changedAt = order.size();
                }
                order.push_back(image.instanceId);
                seen.insert(image.instanceId);
            }
        }
        EXPECT_LT(changedAt, order.size() - 1);
        EXPECT_EQ(std::ranges::count(order, count), 1);
        // The others in the scene's order, the shown ones first.
        std::erase(order, count);
        EXPECT_TRUE(std::ranges::is_sorted(order));
        EXPECT_EQ(order.size(), std::size_t(count - 1));
    }
}

// The process ends at once, its page left to the system; the main program
// sees the end as before: the end message answered, exit code zero.
TEST_F(RenderServer, WithAPageBuiltTheEndMessageAndAClosedSocketEachEndTheProcessWithZero)
{
    constexpr int count = 400;
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "socket closed" : "end message");
        if (closed)
            startProcess(QStringLiteral("rendermode"));
        SceneBuilder page;
        for (int id = 1; id <= count; ++id) {
            page.add(id, rectangle);
            page.set(id, x, double(id % 20 * 12)).set(id, y, double(id / 20 * 12));
            page.set(id, width, 10.0).set(id, height, 10.0).set(id, color, QColor::fromHsv(id % 360, 200, 220));
        }
        send(page.scene);
        std::size_t from = 0;
        ASSERT_TRUE(sceneImages(from, count).has_value());

        if (closed)
            m_harness->disconnect();
        else
            send(EndPuppet{});
        ASSERT_TRUE(m_harness->waitForFinished());
        EXPECT_EQ(m_harness->process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_harness->process().exitCode(), 0);
        if (!closed) {
            ASSERT_FALSE(frames().empty());
            EXPECT_TRUE(std::holds_alternative<EndPuppet>(frames().back().message));
        }
    }
}

// A waiting main program learns that an empty scene is done.
TEST_F(RenderServer, AnEmptySceneIsAnsweredWithAnEmptyBatch)
{
    send(CreateScene{});
    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    EXPECT_TRUE(batch->images.empty());
}


// A local file shown by layers is shown anew, by every layer and copy that
// shows it, whichever way another program changes it: written over,
// replaced by a save, removed and written again. Only the first layer was
// watched, and it was given Qt Quick's kept picture of the old file again.
TEST_F(RenderServer, ALocalFileChangedByAnotherProgramShowsAnewInEveryLayerShowingIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shared = folder.filePath(QStringLiteral("shared.png"));
    const QString other = folder.filePath(QStringLiteral("other.png"));
    const auto writePng = [](const QString &path, Qt::GlobalColor colour, bool replaced) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        if (!replaced) {
            QFile inPlace(path);
            return inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate) && image.save(&inPlace, "PNG");
        }
        QSaveFile out(path);
        return out.open(QIODevice::WriteOnly) && image.save(&out, "PNG") && out.commit();
    };
    ASSERT_TRUE(writePng(shared, Qt::red, false));
    ASSERT_TRUE(writePng(other, Qt::cyan, false));

    constexpr std::int32_t first = 1, second = 2, component = 0x2000001, inComponent = 0x2000002,
                           instance = 0x2000003;
    const std::int32_t image = builtInType("QtQuick", "Image");
    const std::int32_t source = propertyOf(image, "source");
    SceneBuilder builder;
    builder.add(first, image).add(second, image).set(second, x, 40.0);
    builder.add(component, item).set(component, x, 80.0).set(component, width, 20.0).set(component, height, 20.0);
    builder.add(inComponent, image, component).add(instance, component).set(instance, x, 120.0);
    for (const std::int32_t id : {first, second, inComponent}) {
        builder.set(id, propertyOf(image, "width"), 20.0).set(id, propertyOf(image, "height"), 20.0);
        builder.set(id, source, QUrl::fromLocalFile(shared));
    }
    send(builder.scene);

    std::size_t from = 0;
    std::map<std::int32_t, QColor> shown;
    const auto each = [&](QColor colour) {
        return std::map<std::int32_t, QColor>{{first, colour}, {second, colour}, {inComponent, colour}, {instance, colour}};
    };
    ASSERT_TRUE(showsAll(from, shown, each(Qt::red)));

    const QColor gone(0, 0, 0, 0);
    const struct
    {
        const char *way;
        std::function<bool()> change;
        QColor colour;
    } ways[] = {
        {"written over", [&] { return writePng(shared, Qt::green, false); }, Qt::green},
        {"replaced by a save", [&] { return writePng(shared, Qt::blue, true); }, Qt::blue},
        {"written over after a save", [&] { return writePng(shared, Qt::yellow, false); }, Qt::yellow},
        {"removed", [&] { return QFile::remove(shared); }, gone},
        {"written again", [&] { return writePng(shared, Qt::magenta, false); }, Qt::magenta},
        {"written over once back", [&] { return writePng(shared, Qt::white, false); }, Qt::white},
    };
    for (const auto &way : ways) {
        ASSERT_TRUE(way.change()) << way.way;
        EXPECT_TRUE(showsAll(from, shown, each(way.colour)))
            << way.way << ": " << shown[first].name(QColor::HexArgb).toStdString() << " "
            << shown[second].name(QColor::HexArgb).toStdString() << " "
            << shown[inComponent].name(QColor::HexArgb).toStdString() << " "
            << shown[instance].name(QColor::HexArgb).toStdString();
    }

    // A layer that leaves the file leaves the others watching it.
    send(ChangeValues{{entry(second, source, QUrl::fromLocalFile(other))}});
    ASSERT_TRUE(showsAll(from, shown, {{second, QColor(Qt::cyan)}}));
    ASSERT_TRUE(writePng(shared, Qt::darkGreen, false));
    EXPECT_TRUE(showsAll(from, shown, {{first, QColor(Qt::darkGreen)}, {inComponent, QColor(Qt::darkGreen)},
                          {instance, QColor(Qt::darkGreen)}}));
    EXPECT_EQ(shown[second], QColor(Qt::cyan));
}

// An SVG that draws a billion elements (a few hundred bytes of uses of
// uses) is drawn as a missing picture, and the process goes on drawing the
// rest: decoding it held this process for some twenty minutes, past the
// program's patience, and every restart met it again.
// Plain, compressed or embedded under any type, as Qt reads each; an SVG
// whose picture names a FIFO, which Qt would open and wait on for good; and
// one whose filter blurs the whole of a large drawing a thousand times, or
// whose masks lay it over itself twenty thousand times, or that holds forty
// pictures of 4000 by 4000.
TEST_F(RenderServer, AnSvgDrawingPastTheLimitIsMissingAndTheSceneIsDrawnBesideIt)
{
    const QByteArray multiplying = TestSupport::multiplyingSvg(9, 10);
    const QByteArray embedded = TestSupport::picturingSvg("data:image/png;base64," + multiplying.toBase64());
    QTemporaryDir folder;
    const QByteArray fifo = QFile::encodeName(folder.filePath("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const struct
    {
        QByteArray bytes;
        bool drawn;
    } pictures[] = {
        {multiplying, false},
        {TestSupport::gzipped(multiplying), false},
        {embedded, false},
        {TestSupport::picturingSvg(fifo), false},
        {TestSupport::filteringSvg(1000, QSize(2000, 2000)), false},
        {TestSupport::maskingSvg(20000, QSize(2000, 2000)), false},
        {TestSupport::maskingSvg(10), true},
        {TestSupport::picturesSvg(TestSupport::pictureAddress(QSize(4000, 4000)), 40), false},
        {TestSupport::picturesSvg(TestSupport::pictureAddress(QSize(40, 40)), 2), true},
        {TestSupport::filteringSvg(20), true},
        {TestSupport::multiplyingSvg(2, 10), true},
        {TestSupport::gzipped(TestSupport::multiplyingSvg(2, 10)), true},
    };
    const std::int32_t image = builtInType("QtQuick", "Image");
    SceneBuilder builder;
    for (std::int32_t id = 1; id <= std::int32_t(std::size(pictures)); ++id) {
        send(AddImage{id + 100, pictures[id - 1].bytes});
        builder.add(id, image);
        builder.set(id, propertyOf(image, "width"), 20.0).set(id, propertyOf(image, "height"), 20.0);
        builder.set(id, propertyOf(image, "source"), QUrl(QStringLiteral("image://assets/%1").arg(id + 100)));
    }
    builder.add(99, rectangle).set(99, width, 20.0).set(99, height, 20.0).set(99, color, QColor(Qt::green));
    send(builder.scene);

    std::size_t from = 0;
    const auto batch = nextBatch(from);
    ASSERT_TRUE(batch.has_value());
    for (std::int32_t id = 1; id <= std::int32_t(std::size(pictures)); ++id) {
        const ImageRendered *picture = batch->imageOf(id);
        ASSERT_TRUE(picture) << id;
        // A blur rounds its red down by a step or so.
        const QColor shown = picture->image.pixelColor(20, 20);
        if (pictures[id - 1].drawn)
            EXPECT_TRUE(shown.red() >= 250 && shown.alpha() >= 250 && shown.green() == 0 && shown.blue() == 0) << id;
        else
            EXPECT_EQ(shown, QColor(Qt::transparent)) << id;
    }
    const ImageRendered *square = batch->imageOf(99);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->image.pixelColor(20, 20), QColor(Qt::green));
}

// A picture's address may name a FIFO, a device or an SVG drawing a billion
// squares (a file from elsewhere, a picture another program replaced): Qt
// Quick would read it on the render process's only thread, and nothing after
// it was drawn.
TEST_F(RenderServer, APictureWhoseAddressHoldsItsReaderIsMissingAndTheSceneIsDrawnBesideIt)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    TestSupport::FifoStandIn standIn(QFile::encodeName(fifo).toStdString());
    ASSERT_TRUE(standIn.created());
    const QString red = folder.filePath(QStringLiteral("red.png"));
    const QString replaced = folder.filePath(QStringLiteral("replaced.png"));
    for (const QString &path : {red, replaced})
        ASSERT_TRUE(TestSupport::writeFile(path, TestSupport::imageFileBytes(QSize(20, 20), Qt::red)));
    const QString multiplying = folder.filePath(QStringLiteral("multiplying.svg"));
    ASSERT_TRUE(TestSupport::writeFile(multiplying, TestSupport::multiplyingSvg(9, 10)));
    const struct
    {
        QmlPuppetCommunication::PropertyValue address;
        bool drawn;
    } pictures[] = {
        {QUrl::fromLocalFile(fifo), false},
        {fifo.toStdString(), false},
        {QUrl::fromLocalFile(QStringLiteral("/dev/stdin")), false},
        {QUrl::fromLocalFile(multiplying), false},
        {QUrl::fromLocalFile(red), true},
        {QUrl::fromLocalFile(replaced), true},
    };
    const std::int32_t image = builtInType("QtQuick", "Image");
    SceneBuilder builder;
    for (std::int32_t id = 1; id <= std::int32_t(std::size(pictures)); ++id) {
        builder.add(id, image).set(id, x, 30.0 * id);
        builder.set(id, propertyOf(image, "width"), 20.0).set(id, propertyOf(image, "height"), 20.0);
        builder.set(id, propertyOf(image, "source"), pictures[id - 1].address);
    }
    builder.add(99, rectangle).set(99, width, 20.0).set(99, height, 20.0).set(99, color, QColor(Qt::green));
    send(builder.scene);

    std::size_t from = 0;
    std::map<std::int32_t, QColor> shown;
    std::map<std::int32_t, QColor> expected{{99, QColor(Qt::green)}};
    for (std::int32_t id = 1; id <= std::int32_t(std::size(pictures)); ++id)
        expected[id] = pictures[id - 1].drawn ? QColor(Qt::red) : QColor(Qt::transparent);
    EXPECT_TRUE(showsAll(from, shown, expected));

    // Another program puts a FIFO where a shown picture was, then a picture
    // again: the layer keeps the one it shows until the new one comes.
    const QByteArray swapped = QFile::encodeName(folder.filePath(QStringLiteral("swapped")));
    ASSERT_EQ(::mkfifo(swapped.constData(), 0600), 0);
    ASSERT_EQ(::rename(swapped.constData(), QFile::encodeName(replaced).constData()), 0);
    // A change sent after the swap is drawn once the swap's news is handled.
    send(ChangeValues{{entry(99, color, QColor(Qt::blue))}});
    EXPECT_TRUE(showsAll(from, shown, {{99, QColor(Qt::blue)}, {6, QColor(Qt::red)}}));
    ASSERT_TRUE(TestSupport::writeFile(QString::fromUtf8(swapped), TestSupport::imageFileBytes(QSize(20, 20), Qt::green)));
    ASSERT_EQ(::rename(swapped.constData(), QFile::encodeName(replaced).constData()), 0);
    EXPECT_TRUE(showsAll(from, shown, {{6, QColor(Qt::green)}}));
    EXPECT_FALSE(standIn.done()) << "the render process opened the FIFO";
}
