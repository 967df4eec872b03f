// get_instance_image shows what the real render puppet drew.
#include <designercore/testsupport/instancestesthelpers.h>
#include "mcptestsupport.h"
#include <designercore/testsupport/puppetroad.h>

#include <mcpserver/commands.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <format>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

// Stands in for the project manager: the tools are told that a project is open, while the storage
// is attached to the model directly by the fixture.
struct OpenProject final : Mcp::ProjectAccess
{
    bool isProjectOpen() const override { return true; }
};

// Collects the nodes whose image was reported. Nodes are never taken out, so the test can ask
// later than the report came.
struct ImageObserver final : ProjectModelObserver
{
    void instanceImageChanged(NodeId node, const QImage &) override { rendered.insert(node); }
    std::set<NodeId> rendered;
};

class PuppetImages : public PuppetRoad
{
protected:
    void SetUp() override
    {
        PuppetRoad::SetUp();
        // Registered before the project is attached, so that no image reported from then on is
        // missed.
        m_model.addObserver(&m_images);
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    void TearDown() override
    {
        PuppetRoad::TearDown();
        // The observer is a member of this class and the model belongs to a base, which is
        // destroyed later; without the removal the model would keep a pointer to a destroyed
        // observer.
        m_model.removeObserver(&m_images);
    }

    QJsonObject call(std::string_view tool, const std::string &arguments)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(Mcp::callTool(m_commands, tool, arguments))).object();
    }

    static QJsonObject resultOf(const QJsonObject &answer)
    {
        return QJsonDocument::fromJson(answer["content"].toArray()[0].toObject()["text"].toString().toUtf8()).object();
    }

    ImageObserver m_images;
    OpenProject m_access;
    // Holds a pointer to m_access and is therefore declared after it, so that it is built later
    // and destroyed earlier.
    Mcp::Commands m_commands{&m_access, &m_model};
};

TEST_F(PuppetImages, ARectangleMadeByTheToolsComesBackAsThePuppetDrewIt)
{
    const QJsonObject page = resultOf(call("create_page", R"({"displayName":"Home"})"));
    const int pageId = page["pageId"].toInt();
    ASSERT_GT(pageId, 0) << QJsonDocument(page).toJson().toStdString();
    const QJsonObject applied = resultOf(call(
        "apply_changes",
        std::format(R"({{"changes":[{{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RectangleShape",)"
                    R"("displayName":"Box","parentId":{},"properties":{{"width":120,"height":60,)"
                    R"("fillColor":"#ff2060c0","strokeWidth":0}}}}]}})",
                    pageId)));
    ASSERT_EQ(applied["created"].toArray().size(), 1) << QJsonDocument(applied).toJson().toStdString();
    const NodeId box{applied["created"].toArray()[0].toInt()};

    // The picture reaches the cache when the puppet's batch is stored,
    // which may be a little after the observers heard of it.
    QJsonObject answer;
    // hasImage false is a regular answer while the picture is on its way, so the tool is asked
    // again until the image is there or the wait gives up.
    ASSERT_TRUE(waitFor([&] {
        if (!m_images.rendered.contains(box))
            return false;
        answer = call("get_instance_image", std::format(R"({{"nodeId":{}}})", box.internalId()));
        return resultOf(answer)["hasImage"].toBool();
    })) << QJsonDocument(answer).toJson().toStdString();
    ASSERT_FALSE(answer["isError"].toBool()) << QJsonDocument(answer).toJson().toStdString();
    const QJsonObject result = resultOf(answer);
    const QJsonArray content = answer["content"].toArray();
    // The text with the result comes first, the PNG in base64 second.
    ASSERT_EQ(content.size(), 2);
    const QImage image = QImage::fromData(
        QByteArray::fromBase64(content[1].toObject()["data"].toString().toLatin1()), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), result["width"].toInt());
    // fillColor is written as alpha, red, green, blue: #ff2060c0 is opaque with 0x20, 0x60, 0xc0.
    // With no stroke, the centre shows the plain fill.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x20, 0x60, 0xc0));
}

} // namespace
