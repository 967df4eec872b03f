// Render processes whose scene takes longer to build than the kill timeout
// are not taken for hung: they say so while they build.
#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <QColor>

#include <algorithm>
#include <vector>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

constexpr int killTimeoutMs = 4000;
constexpr int instanceDelayMs = 300;
// Enough instances that each scene takes about twice the kill timeout.
constexpr int rectangles = 2 * killTimeoutMs / instanceDelayMs;

class SlowSceneBuild : public PuppetRoad
{
protected:
    SlowSceneBuild()
        : PuppetRoad(killTimeoutMs)
    {
        m_puppetVariables = {{QStringLiteral("QML_PUPPET_INSTANCE_DELAY_MS"), QString::number(instanceDelayMs)}};
    }

    void SetUp() override
    {
        PuppetRoad::SetUp();
        m_manager->setCrashCallback([this] { ++m_crashes; });
        m_model.addObserver(&m_rendered);
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    void TearDown() override
    {
        PuppetRoad::TearDown();
        m_model.removeObserver(&m_rendered);
    }

    bool allRendered(const std::vector<NodeId> &nodes) const
    {
        return std::ranges::all_of(nodes, [&](NodeId node) {
            const auto found = m_rendered.images.find(node.internalId());
            return found != m_rendered.images.end() && !found->second.isNull();
        });
    }

    Rendered m_rendered;
    int m_crashes = 0;
};

TEST_F(SlowSceneBuild, RenderProcessesBuildingLongerThanTheKillTimeoutAreNotRestarted)
{
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    std::vector<NodeId> nodes;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        ObjectCreationRequest request;
        request.typeId = rectangle;
        request.placement = Placement::under(page);
        request.properties = {{declaration(rectangle, "width"), 20.0},
                              {declaration(rectangle, "height"), 20.0},
                              {declaration(rectangle, "color"), QColor(Qt::red)}};
        for (int index = 0; index < rectangles; ++index)
            nodes.push_back(m_model.createObjects(request));
        m_model.setActivePage(page);
    }
    // The new objects come as one addition, built as slowly as a scene.
    ASSERT_TRUE(waitFor([&] { return allRendered(nodes); }, 90000));
    EXPECT_EQ(m_crashes, 0);

    // The whole scene again, as on every open.
    m_rendered.images.clear();
    reopen();
    ASSERT_TRUE(waitFor([&] { return allRendered(nodes); }, 90000));
    EXPECT_EQ(m_crashes, 0);
}

} // namespace
