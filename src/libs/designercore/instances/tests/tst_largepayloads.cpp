/*
 * Checks that a payload too big for the command ring still ends up as rendered pixels, once as an
 * imported asset and once as a property value. The fixture attaches the project and makes one
 * page, and both tests place a red item on it. An observer keeps the newest image reported for
 * each node, and the tests poll it until the item's centre is red. The second test also reopens
 * the project, so the whole stored scene has to be sent again.
 */
#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <testsupport/imagebytes.h>

#include <QColor>
#include <QImage>

#include <map>
#include <string>
#include <string_view>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

constexpr qsizetype ringCapacity = 32 * 1024 * 1024;

// Payloads larger than the 32 MiB command ring: they reach the puppets and
// come back rendered.
class LargePayloads : public PuppetRoad
{
protected:
    void SetUp() override
    {
        PuppetRoad::SetUp();
        m_model.addObserver(&m_images);
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
        ProjectModelTransaction transaction{m_model, "Page"};
        m_page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
    }

    void TearDown() override
    {
        // The base goes first, so the observer is still registered for whatever is reported while
        // it shuts down.
        PuppetRoad::TearDown();
        m_model.removeObserver(&m_images);
    }

    static TypeId quickType(const char *name)
    {
        return TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), name))};
    }

    bool renderedIn(NodeId node, QColor colour)
    {
        // Reads the centre pixel of the newest image: one of 200 x 200 is read at (100, 100). An
        // empty image yields an invalid colour, so the wait goes on.
        return waitFor([&] {
            const auto found = m_images.images.find(node.internalId());
            return found != m_images.images.end()
                   && found->second.pixelColor(found->second.width() / 2, found->second.height() / 2) == colour;
        });
    }

    struct Images final : ProjectModelObserver
    {
        void instanceImageChanged(NodeId node, const QImage &image) override { images[node.internalId()] = image; }
        std::map<int, QImage> images;
    };

    Images m_images;
    PageId m_page;
};

} // namespace

TEST_F(LargePayloads, AnImageLargerThanTheCommandRingIsShown)
{
    // Uncompressed, so that the file is as large as its pixels.
    QImage pixels(3400, 3400, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    const QByteArray png = TestSupport::imageFileBytes(pixels, "PNG", 100);
    // 3400 x 3400 pixels of 4 bytes are 46,240,000 bytes, above the 41,943,040 required here.
    // Should the encoder compress after all, the test stops instead of passing with a small file.
    ASSERT_GT(png.size(), ringCapacity + ringCapacity / 4);

    const TypeId image = quickType("Image");
    ObjectId shown;
    {
        ProjectModelTransaction transaction{m_model, "Import"};
        const AssetId asset = m_model.addAsset({"image", "png", std::as_bytes(std::span(png)), "Large"});
        ObjectCreationRequest request;
        request.typeId = image;
        request.placement = Placement::under(m_page);
        request.properties = {{declaration(image, "width"), 100.0},
                              {declaration(image, "height"), 100.0},
                              {declaration(image, "source"), asset}};
        shown = m_model.createObjects(request);
    }
    // An Image item has no fill of its own, so red can only come from the asset's pixels.
    EXPECT_TRUE(renderedIn(shown, Qt::red));
}

TEST_F(LargePayloads, AProjectWhoseSceneIsLargerThanTheCommandRingOpens)
{
    const TypeId rectangle = quickType("Rectangle");
    // This one string, 33,555,456 characters, exceeds the ring by itself.
    const std::string name(ringCapacity + 1024, 'n');
    ObjectId red;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        ObjectCreationRequest request;
        request.typeId = rectangle;
        request.placement = Placement::under(m_page);
        request.properties = {{declaration(rectangle, "width"), 50.0},
                              {declaration(rectangle, "height"), 50.0},
                              {declaration(rectangle, "color"), QColor(Qt::red)},
                              {declaration(rectangle, "objectName"), Utils::ShortString(std::string_view(name))}};
        red = m_model.createObjects(request);
    }
    ASSERT_TRUE(renderedIn(red, Qt::red));

    reopen();
    // Without this, the red image from before the reopen would end the wait at once.
    m_images.images.clear();
    EXPECT_TRUE(renderedIn(red, Qt::red));
    EXPECT_TRUE(m_model.hasProject());
}
