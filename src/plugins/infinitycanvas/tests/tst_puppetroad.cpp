// The canvas against real orvexstage processes: what the puppets render
// reaches the items through the model.
#include "instancestesthelpers.h"

#include <infinitycanvas/canvasmodelobserver.h>
#include <infinitycanvas/infinitycanvasscene.h>
#include <infinitycanvas/layeritem.h>

#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/model/projectmodel.h>
#include <designercore/model/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/xvfbdisplay.h>

#include <QApplication>
#include <QColor>
#include <QGraphicsView>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

QApplication &puppetApplication()
{
    // One application for the whole binary, whichever file asks first.
    if (auto existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char arg0[] = "tests";
    static char *argv[] = {arg0, nullptr};
    static QApplication app(argc, argv);
    return app;
}

class PuppetNotifier final : public ProjectModelInstanceNotifier
{
public:
    void loadScene(const SceneObjectStream &objects,
                   const ScenePropertyStream &properties,
                   const SceneAssetStream &assets) override
    {
        loadSceneInto(*server, *storage, *feeder, objects, properties, assets);
    }

    QmlPuppetCommunication::NodeInstanceServerInterface *server = nullptr;
    ProjectStorageInterface *storage = nullptr;
    AssetContentFeeder *feeder = nullptr;
};

class CanvasPuppetRoad : public ::testing::Test
{
protected:
    CanvasPuppetRoad()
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
        m_model.addObserver(&m_observer);
    }

    void TearDown() override
    {
        m_manager->shutDown();
        m_handler.setStore(nullptr);
        if (m_model.hasProject())
            m_model.detachProject();
        m_model.removeObserver(&m_observer);
    }

    QApplication &m_application = puppetApplication();
    QTemporaryDir m_dir;
    TestSupport::XvfbDisplay m_display;
    std::unique_ptr<Utils::Settings> m_settingsFile = std::make_unique<Utils::Settings>(
        m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ZizIdozivez::DesignerSettings m_settings{m_settingsFile.get()};
    ProjectActivationContext m_context{std::filesystem::path(m_dir.filePath(QStringLiteral("cache")).toStdString())};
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
    InfinityCanvas::InfinityCanvasScene m_scene{nullptr};
    InfinityCanvas::CanvasModelObserver m_observer{&m_model, &m_scene};
};

PropertyDeclarationId declaration(TypeId type, const char *name)
{
    return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(type.internalId(), name))};
}

TEST_F(CanvasPuppetRoad, AFrameHoldingARectangleShowsThePuppetsGeometryAndPixels)
{
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    ObjectId frame;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        ObjectCreationRequest request;
        request.typeId = rectangle;
        request.kind = 1;
        request.placement = Placement::under(page);
        request.properties = {{declaration(rectangle, "width"), 100.0},
                              {declaration(rectangle, "height"), 50.0},
                              {declaration(rectangle, "color"), QColor(Qt::red)}};
        ChildCreationRequest child;
        child.typeId = rectangle;
        child.properties = {{declaration(rectangle, "x"), 60.0},
                            {declaration(rectangle, "y"), 10.0},
                            {declaration(rectangle, "width"), 30.0},
                            {declaration(rectangle, "height"), 30.0},
                            {declaration(rectangle, "color"), QColor(Qt::green)}};
        request.children.push_back(child);
        frame = m_model.createObjects(request);
        m_model.setActivePage(page);
    }
    // Attaching again hands the stored scene to the puppets.
    m_model.detachProject();
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());

    const NodeId frameNode = frame;
    const NodeId child = m_resources->storage().childNodes(frameNode).front();
    ASSERT_TRUE(waitFor([&] {
        const auto *frameItem = m_scene.itemForNodeId(frameNode.internalId());
        const auto *childItem = m_scene.itemForNodeId(child.internalId());
        return frameItem && childItem && !frameItem->image().isNull() && !childItem->image().isNull()
               && childItem->sceneBoundingRect() == QRectF(60, 10, 30, 30);
    }));
    EXPECT_EQ(m_scene.itemForNodeId(frameNode.internalId())->sceneBoundingRect(), QRectF(0, 0, 100, 50));

    QGraphicsView view(&m_scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setSceneRect(QRectF(0, 0, 100, 50));
    view.resize(100, 50);
    const QImage grabbed = view.grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(view.mapFromScene(QPointF(20, 25))), QColor(Qt::red));
    EXPECT_EQ(grabbed.pixelColor(view.mapFromScene(QPointF(75, 25))), QColor(Qt::green));
}

} // namespace
