#include "instancestesthelpers.h"

#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/model/projectmodel.h>
#include <designercore/model/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/xvfbdisplay.h>

#include <QColor>
#include <QImage>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

// The rendering side of the model: the scene goes through the real
// hand-over, changed values straight to the puppets.
class PuppetNotifier final : public ProjectModelInstanceNotifier
{
public:
    void loadScene(const SceneObjectStream &objects,
                   const ScenePropertyStream &properties,
                   const SceneAssetStream &assets) override
    {
        loadSceneInto(*server, *storage, *feeder, objects, properties, assets);
    }
    void propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override
    {
        server->changeValues({{{property.internalId(), value}}});
    }

    QmlPuppetCommunication::NodeInstanceServerInterface *server = nullptr;
    ProjectStorageInterface *storage = nullptr;
    AssetContentFeeder *feeder = nullptr;
};

struct AnswerObserver final : ProjectModelObserver
{
    void instanceImageChanged(NodeId node, const QImage &image) override { images.emplace_back(node, image); }
    void instanceInformationChanged(NodeId node, const QmlPuppetCommunication::Information &information) override
    {
        information_.emplace_back(node, information);
    }

    std::vector<std::pair<NodeId, QImage>> images;
    std::vector<std::pair<NodeId, QmlPuppetCommunication::Information>> information_;
};

PropertyDeclarationId declaration(TypeId type, const char *name)
{
    return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(type.internalId(), name))};
}

class MainRoad : public ::testing::Test
{
protected:
    MainRoad()
    {
        Sqlite::LibraryInitializer::initialize();
        Utils::applicationInfo().helperDirectory = ORVEX_PUPPET_DIRECTORY;
        Utils::applicationInfo().crashReportDirectory = m_dir.filePath(QStringLiteral("crashes")).toStdString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_display.start()) << "Xvfb is needed for rendering";
        m_resources = std::make_unique<ProjectResources>(m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(),
                                                         &m_observers, &m_notifier, m_context);
        m_currentStorage = &m_resources->storage();
        m_feeder = std::make_unique<AssetContentFeeder>(m_resources->storage(), QList<QByteArray>{"image/png"});
        m_notifier.server = &m_proxy;
        m_notifier.storage = &m_resources->storage();
        m_notifier.feeder = m_feeder.get();
        m_handler.setStore(&m_resources->cacheStorage());
        m_handler.setModel(&m_model);
        m_manager = std::make_unique<Instances::ConnectionManager>(&m_settings, &m_proxy, m_display.environment());
        m_proxy.setConnectionManager(m_manager.get());
        m_manager->setUp();
        m_model.addObserver(&m_answers);
    }

    void TearDown() override
    {
        m_manager->shutDown();
        m_handler.setStore(nullptr);
        if (m_model.hasProject())
            m_model.detachProject();
        m_model.removeObserver(&m_answers);
    }

    const QImage *lastImageOf(NodeId node) const
    {
        for (auto it = m_answers.images.rbegin(); it != m_answers.images.rend(); ++it) {
            if (it->first == node)
                return &it->second;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    int m_argc = 1;
    char m_arg0[8] = "tests";
    char *m_argv[2] = {m_arg0, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
    TestSupport::XvfbDisplay m_display;
    std::unique_ptr<Utils::Settings> m_settingsFile = std::make_unique<Utils::Settings>(
        m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ZizIdozivez::DesignerSettings m_settings{m_settingsFile.get()};
    ProjectActivationContext m_context{std::filesystem::path(m_dir.filePath(QStringLiteral("cache")).toStdString())};
    AnswerObserver m_answers;
    ProjectModelObservers m_observers;
    PuppetNotifier m_notifier;
    ProjectStorageInterface *m_currentStorage = nullptr;
    SceneHandOver m_sceneHandOver{&m_notifier};
    ProjectModel m_model{&m_currentStorage, &m_observers, &m_sceneHandOver, &m_notifier};
    std::unique_ptr<ProjectResources> m_resources;
    std::unique_ptr<AssetContentFeeder> m_feeder;
    Instances::PuppetAnswerHandler m_handler;
    Instances::NodeInstanceServerProxy m_proxy{&m_handler};
    std::unique_ptr<Instances::ConnectionManager> m_manager;
};

} // namespace

TEST_F(MainRoad, AStoredPageRendersAndReportsIntoTheCacheAndTheObservers)
{
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    const auto width = declaration(rectangle, "width");
    const auto height = declaration(rectangle, "height");
    const auto color = declaration(rectangle, "color");
    const auto x = declaration(rectangle, "x");
    const auto y = declaration(rectangle, "y");

    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    ObjectId red;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        ObjectCreationRequest request;
        request.typeId = rectangle;
        // Only a frame holds hierarchy children.
        request.kind = 1;
        request.placement = Placement::under(page);
        request.properties = {{width, 100.0}, {height, 50.0}, {color, QColor(Qt::red)}};
        ChildCreationRequest child;
        child.typeId = rectangle;
        child.properties = {{x, 60.0}, {y, 10.0}, {width, 30.0}, {height, 30.0}, {color, QColor(Qt::green)}};
        request.children.push_back(child);
        red = m_model.createObjects(request);
    }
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
