#include "../stageharness.h"

#include <instances/base/objectnodeinstance.h>
#include <instances/quicknodeinstanceserver.h>

#include <testsupport/eventloop.h>

#include <QColor>
#include <QQuickItem>
#include <private/qquickitem_p.h>

#include <vector>

#include <malloc.h>

using namespace PuppetTesting;
using namespace QmlPuppetCommunication;
using ZizIdozivez::QuickRenderNodeInstanceServer;

namespace {

struct ImageCountingClient final : NodeInstanceClientInterface
{
    void informationChanged(const InformationChanged &) override {}
    void valuesChanged(const ValuesChanged &) override {}
    void imageRendered(std::int32_t id, const QImage &image) override
    {
        images += !image.isNull();
        if (id == keptId)
            kept = image;
    }
    void imageBatchStarted() override {}
    void imageBatchFinished() override {}
    void imageBatchCancelled() override {}
    void puppetAlive() override {}
    int images = 0;
    // Only one image is kept: the heap is measured around the others.
    std::int32_t keptId = 0;
    QImage kept;
};

// The render server in this process, so that its items can be looked at.
class RenderPasses : public ::testing::Test, protected RectangleIds
{
protected:
    QQuickItem *quickItem(int id)
    {
        const auto instance = server.instanceForId(id);
        return instance ? qobject_cast<QQuickItem *>(instance->object()) : nullptr;
    }

    static bool hasLayer(QQuickItem *item)
    {
        const QQuickItemPrivate *itemPrivate = QQuickItemPrivate::get(item);
        return itemPrivate->extra.isAllocated() && itemPrivate->extra->layer;
    }

    ImageCountingClient client;
    QuickRenderNodeInstanceServer server{&client};
    std::int32_t shape = builtInType("QtQuick.Shapes.DesignHelpers", "RectangleShape");
    std::int32_t layerEnabled = propertyOf(rectangle, "layer.enabled");
};

} // namespace

// Qt makes an item's layer when it is asked for one: the passes that look
// for layers, draw the images and capture the children make none.
TEST_F(RenderPasses, PassesMakeNoLayerForItemsThatHaveNone)
{
    SceneBuilder builder;
    builder.add(1, rectangle).add(2, rectangle, 1).add(3, shape).add(4, shape).add(5, rectangle);
    for (const int id : {1, 2, 3, 4, 5})
        builder.set(id, width, 20.0).set(id, height, 20.0).set(id, x, 30.0 * id);
    builder.set(5, layerEnabled, true);
    server.createScene(builder.scene);
    server.processPendingChanges();
    // A change of the parent, a shape and the layered item draws them again.
    server.changeValues({{entry(1, color, QColor(Qt::blue)), entry(3, width, 25.0), entry(5, color, QColor(Qt::red))}});
    server.processPendingChanges();
    server.processPendingChanges();

    for (const int id : {1, 2, 3, 4}) {
        ASSERT_NE(quickItem(id), nullptr) << id;
        EXPECT_FALSE(hasLayer(quickItem(id))) << id;
    }
    ASSERT_NE(quickItem(5), nullptr);
    EXPECT_TRUE(hasLayer(quickItem(5)));
    EXPECT_GE(client.images, 5);
}

namespace {

// Bytes of the heap in use, the large blocks malloc maps apart included.
double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

} // namespace

// The shared texture of a large batch, with its samples and depth tens of
// MB in the software rasterizer, and the shader compiler's built-ins go once
// the batch is done: the heap falls well below what it held once the scene
// was built and its first frames drawn. A text after that needs a shader
// the batch never compiled, and is drawn.
TEST_F(RenderPasses, ALargeBatchGivesItsCaptureTexturesBack)
{
    const int count = int(QuickRenderNodeInstanceServer::trimAfterImages) + 100;
    SceneBuilder builder;
    for (int id = 1; id <= count; ++id) {
        // Colours of their own, so that each is drawn.
        builder.add(id, rectangle).set(id, width, 60.0).set(id, height, 60.0);
        builder.set(id, color, QColor::fromRgb(QRgb(0xff000000u | unsigned(id) * 2654435761u)));
    }
    server.createScene(builder.scene);
    const double built = heapMiB();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return client.images >= count; }, 120000));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return heapMiB() < built - 25; }, 30000))
        << "the heap stayed at " << heapMiB() << " MiB after " << built << " MiB";

    const std::int32_t text = builtInType("QtQuick", "Text");
    const std::int32_t textId = count + 1;
    client.keptId = textId;
    server.addToScene({{{textId, text}},
                       {},
                       {entry(textId, propertyOf(text, "text"), std::string("Orvex")),
                        entry(textId, propertyOf(text, "font.pixelSize"), 40.0),
                        entry(textId, propertyOf(text, "color"), QColor(Qt::black))}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !client.kept.isNull(); }, 30000));
    const QImage image = client.kept.convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    int inked = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column)
            inked += qAlpha(image.pixel(column, row)) > 128 && qGray(image.pixel(column, row)) < 64;
    }
    EXPECT_GT(inked, 50) << "the text drew " << inked << " dark pixels in " << image.width() << "x" << image.height();
}
