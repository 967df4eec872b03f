#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <sqlite/sqliteexception.h>

#include <sqlite3.h>

#include <csignal>

#include <QColor>
#include <QImage>
#include <QThread>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

struct AnswerObserver final : ProjectModelObserver
{
    void instanceImageChanged(NodeId node, const QImage &image) override { images.emplace_back(node, image); }
    void instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information) override
    {
        information_.emplace_back(node, information);
    }

    void instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override
    {
        values.emplace_back(property, value);
    }

    std::vector<std::pair<NodeId, QImage>> images;
    std::vector<std::pair<NodeId, QmlPuppetCommunication::Information>> information_;
    std::vector<std::pair<PropertyId, QmlPuppetCommunication::PropertyValue>> values;
};

class MainRoad : public PuppetRoad
{
protected:
    void SetUp() override
    {
        PuppetRoad::SetUp();
        m_model.addObserver(&m_answers);
    }

    void TearDown() override
    {
        PuppetRoad::TearDown();
        m_model.removeObserver(&m_answers);
    }

    // A page holding a red 100 x 50 frame (only a frame holds hierarchy
    // children), made as one step.
    static TypeId rectangle()
    {
        return TypeId{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    }

    // A rectangle frame on the page, inside the caller's transaction.
    ObjectId createFrame(PageId page, PropertyAssignments properties, std::vector<ChildCreationRequest> children = {})
    {
        ObjectCreationRequest request;
        request.typeId = rectangle();
        request.kind = 1;
        request.placement = Placement::under(page);
        request.properties = std::move(properties);
        request.children = std::move(children);
        return m_model.createObjects(request);
    }

    ObjectId createRedFrame(std::vector<ChildCreationRequest> children = {}, PageId *madePage = nullptr)
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        if (madePage)
            *madePage = page;
        return createFrame(page,
                           {{declaration(rectangle(), "width"), 100.0},
                            {declaration(rectangle(), "height"), 50.0},
                            {declaration(rectangle(), "color"), QColor(Qt::red)}},
                           std::move(children));
    }

    const QImage *lastImageOf(NodeId node) const
    {
        for (auto it = m_answers.images.rbegin(); it != m_answers.images.rend(); ++it) {
            if (it->first == node)
                return &it->second;
        }
        return nullptr;
    }

    AnswerObserver m_answers;
};

} // namespace

TEST_F(MainRoad, AStoredPageRendersAndReportsIntoTheCacheAndTheObservers)
{
    const auto width = declaration(rectangle(), "width");
    const auto height = declaration(rectangle(), "height");
    const auto color = declaration(rectangle(), "color");
    const auto x = declaration(rectangle(), "x");
    const auto y = declaration(rectangle(), "y");

    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    ChildCreationRequest child;
    child.typeId = rectangle();
    child.properties = {{x, 60.0}, {y, 10.0}, {width, 30.0}, {height, 30.0}, {color, QColor(Qt::green)}};
    const ObjectId red = createRedFrame({child});
    ASSERT_TRUE(red.isValid());

    // Attaching again hands the stored scene over to both puppets.
    m_model.detachProject();
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());

    const NodeId node = red;
    ASSERT_TRUE(waitFor([&] { return lastImageOf(node) != nullptr; }));
    const QImage image = *lastImageOf(node);
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::red));
    // The child instance is left out of its parent's image.
    EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::red));

    ASSERT_TRUE(waitFor([&] {
        return std::ranges::any_of(m_answers.information_, [&](const auto &record) { return record.first == node; });
    }));
    const QmlPuppetCommunication::Information cached = m_resources->cacheStorage().fetchInstanceInfo(node);
    EXPECT_EQ(cached.size, QSizeF(100, 50));
    EXPECT_EQ(cached.position, QPointF(0, 0));

    // A change of the model's colour shows in the next image.
    {
        ProjectModelTransaction transaction{m_model, "Set property"};
        m_model.setProperty(PropertyId(node, color), QColor(Qt::blue));
    }
    ASSERT_TRUE(waitFor([&] {
        const QImage *latest = lastImageOf(node);
        return latest && latest->pixelColor(100, 50) == QColor(Qt::blue);
    }));
}

// The render process hears of an undo while it is applied, before its COMMIT;
// when the COMMIT fails, the file keeps the edit and so must the scene.
TEST_F(MainRoad, AnUndoWhoseCommitFailsLeavesTheRenderedSceneAsTheFileHoldsIt)
{
    const auto width = declaration(rectangle(), "width");
    const auto color = declaration(rectangle(), "color");

    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    const NodeId node = createRedFrame();
    const auto latestIs = [&](QSize size, QColor colour) {
        const QImage *latest = lastImageOf(node);
        return latest && latest->size() == size && latest->pixelColor(100, 50) == colour;
    };
    {
        ProjectModelTransaction transaction{m_model, "Colour"};
        m_model.setProperty(PropertyId(node, color), QColor(Qt::blue));
    }
    ASSERT_TRUE(waitFor([&] { return latestIs(QSize(200, 100), QColor(Qt::blue)); }));

    sqlite3 *handle = m_resources->projectDatabase().sqliteDatabaseHandle();
    sqlite3_commit_hook(handle, [](void *) { return 1; }, nullptr); // the COMMIT becomes a ROLLBACK
    EXPECT_THROW(m_model.undo(), Sqlite::Exception);
    sqlite3_commit_hook(handle, nullptr, nullptr);
    ASSERT_EQ(m_model.propertyValue(PropertyId(node, color)), PropertyValue(QColor(Qt::blue)));

    // A later edit's image shows that the render process handled all it was
    // told before; its colour is the file's.
    {
        ProjectModelTransaction transaction{m_model, "Width"};
        m_model.setProperty(PropertyId(node, width), 120.0);
    }
    ASSERT_TRUE(waitFor([&] {
        const QImage *latest = lastImageOf(node);
        return latest && latest->width() == 240;
    }));
    EXPECT_EQ(lastImageOf(node)->pixelColor(100, 50), QColor(Qt::blue));
}

// A layer made in a transaction that is rolled back leaves its id to the
// next layer made. What the information process reported of the first before
// it read its removal may still wait in the ring when the next one has the
// id: it must not become the new layer's value, in the cache or for the
// canvas. The new layer never sets the value, so nothing would replace it.
TEST_F(MainRoad, AReportOfARolledBackLayerNeverBecomesTheValueOfTheLayerMadeNextWithItsId)
{
    const auto z = declaration(rectangle(), "z");
    const auto width = declaration(rectangle(), "width");
    const auto height = declaration(rectangle(), "height");
    const auto color = declaration(rectangle(), "color");
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    PageId page;
    const NodeId frame = createRedFrame({}, &page);
    const auto made = [&](PropertyAssignments properties) { return NodeId(createFrame(page, std::move(properties))); };
    const auto reported = [&](PropertyId property, double value) {
        return std::ranges::any_of(m_answers.values, [&](const auto &entry) {
            return entry.first == property && entry.second == QmlPuppetCommunication::PropertyValue(value);
        });
    };
    const auto &information = *std::ranges::find(m_manager->connections(), QStringLiteral("Editor"),
                                                 &Instances::PuppetConnection::name);
    ASSERT_TRUE(information.channel);
    // The information process has answered the frame, and nothing waits.
    ASSERT_TRUE(waitFor([&] {
        return reported(PropertyId(frame, width), 100.0) && !information.channel->incomingRing().nextEntry();
    }));

    m_model.beginTransaction();
    const NodeId rolledBack = made({{z, -3.0}, {width, 20.0}, {height, 10.0}, {color, QColor(Qt::green)}});
    // The information process answers a pass as a whole before it reads
    // what comes after: once its first answer is in the ring, so is the
    // value. Nothing here reads the ring meanwhile.
    const QDeadlineTimer answered(60000);
    while (!information.channel->incomingRing().nextEntry() && !answered.hasExpired())
        QThread::msleep(1);
    ASSERT_FALSE(answered.hasExpired()) << "the information process never answered";
    m_model.rollbackTransaction();
    NodeId next;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        next = made({{width, 30.0}, {height, 10.0}, {color, QColor(Qt::blue)}});
    }
    ASSERT_EQ(next, rolledBack);

    // The new layer's own answers come after whatever was sent before.
    ASSERT_TRUE(waitFor([&] {
        const QImage *latest = lastImageOf(next);
        return latest && latest->width() == 60 && reported(PropertyId(next, width), 30.0);
    })) << "the new layer was never drawn";
    EXPECT_FALSE(reported(PropertyId(next, z), -3.0)) << "the canvas was given the rolled-back layer's z";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        m_resources->cacheStorage().fetchInstanceProperty(PropertyId(next, z))))
        << "the cache holds the rolled-back layer's z";
}

// An undo and a redo bring a layer back under its own id: when the image
// process reads its making, its removal and its return at once, before it
// drew the layer, the layer is drawn all the same.
TEST_F(MainRoad, ALayerUndoneAndRedoneBeforeItWasDrawnIsDrawn)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    PageId page;
    const NodeId frame = createRedFrame({}, &page);
    ASSERT_TRUE(waitFor([&] { return lastImageOf(frame) != nullptr; }));
    const auto &render = *std::ranges::find(m_manager->connections(), QStringLiteral("Render"),
                                            &Instances::PuppetConnection::name);
    ASSERT_TRUE(render.process);
    const auto stage = pid_t(render.process->processId());

    // Stopped, the image process reads all three at once, before any pass.
    ASSERT_EQ(::kill(stage, SIGSTOP), 0);
    NodeId layer;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        layer = createFrame(page,
                            {{declaration(rectangle(), "width"), 20.0},
                             {declaration(rectangle(), "height"), 10.0},
                             {declaration(rectangle(), "color"), QColor(Qt::green)}});
    }
    m_model.undo();
    m_model.redo();
    ASSERT_EQ(::kill(stage, SIGCONT), 0);

    EXPECT_TRUE(waitFor([&] {
        const QImage *latest = lastImageOf(layer);
        return latest && latest->width() == 40 && latest->pixelColor(20, 10) == QColor(Qt::green);
    })) << "the layer brought back was never drawn";
}
