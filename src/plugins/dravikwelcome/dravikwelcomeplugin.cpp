/*
 * Connects the welcome page to the services of other plugins and gives it to the main window as a
 * tile. initialize() builds the private data, which looks those plugins up, then creates the page
 * and registers the tile; extensionsInitialized() prepares the page's QML engine and loads the
 * QML. The second step does nothing unless the first has made a page that still exists. On
 * destruction the private data gives up the tile first and then deletes the page if it is still
 * there.
 */
#include "dravikwelcomeplugin.h"

#include "projectpreviewimageprovider.h"
#include "usagestatisticcontext.h"
#include "welcomemodecontroller.h"
#include "welcomepage.h"

#include <coreplugin/firstframe.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectcommands/projectcommandsplugin.h>
#include <projectcommands/projecttransferdialog.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <projectthumbnails/projectthumbnailsplugin.h>
#include <sharedmenus/sharedmenusplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <uicomponents/designertheme.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>

#include <optional>

namespace DravikWelcome {

class DravikWelcomePluginPrivate
{
public:
    // Members are built in the order of their declaration: modeController is made from
    // projectManagement and tileManagement, so both must stay declared above it.
    explicit DravikWelcomePluginPrivate(const ExtensionSystem::PluginSpec &spec)
        : projectManagement(ProjectManagement::ProjectManagementPlugin::instance(spec))
        , sharedMenus(ExtensionSystem::dependencyPlugin<SharedMenus::SharedMenusPlugin>(spec))
        , tileManagement(ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec))
        , projectCommands(ExtensionSystem::dependencyPlugin<ProjectCommands::ProjectCommandsPlugin>(spec))
        , projectThumbnails(ExtensionSystem::dependencyPlugin<ProjectThumbnails::ProjectThumbnailsPlugin>(spec))
        , modeController(projectManagement->projectManager(), *tileManagement->tileManager())
    {}

    ~DravikWelcomePluginPrivate()
    {
        // The page's QML watches the project manager, which goes soon after
        // us: the page must not wait for the window to delete it.
        tile.reset();
        // If the page has already been deleted elsewhere, the QPointer is null and the delete does
        // nothing.
        delete page.data();
    }

    ProjectManagement::ProjectManagementPlugin *projectManagement;
    SharedMenus::SharedMenusPlugin *sharedMenus;
    TileManagement::TileManagementPlugin *tileManagement;
    ProjectCommands::ProjectCommandsPlugin *projectCommands;
    ProjectThumbnails::ProjectThumbnailsPlugin *projectThumbnails;
    WelcomeModeController modeController;
    std::unique_ptr<TileManagement::Tile> tile;
    // Turns null by itself when the page is deleted, which extensionsInitialized() and page() rely
    // on.
    QPointer<WelcomePage> page;
};

DravikWelcomePlugin::DravikWelcomePlugin() = default;

DravikWelcomePlugin::~DravikWelcomePlugin()
{
    // Runs while d still exists, since members are destroyed only after the destructor's body.
    UsageStatisticContext::storeUsageStatisticChoice();
}

void DravikWelcomePlugin::initialize()
{
    d = std::make_unique<DravikWelcomePluginPrivate>(ExtensionSystem::specOf(this));

    ProjectManagement::ProjectManager &manager = d->projectManagement->projectManager();
    auto page = new WelcomePage(manager, d->projectThumbnails->imageCache());
    page->setMinimumSize(640, 480);
    page->setObjectName("WelcomePageWidget");
    page->quickWidget()->setObjectName("WelcomePageQuickWidget");
    page->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // Has to come before loadFromModule(), which creates the root object with these values.
    // popupsReady starts as false and is switched on after the first frame.
    page->setInitialProperties(
        {{"projectManager", QVariant::fromValue(&manager)},
         {"projectTransferDialog", QVariant::fromValue(&d->projectCommands->transferDialog())},
         {"themeModel", QVariant::fromValue<QObject *>(d->sharedMenus->themeModel())},
         {"popupsReady", false}});
    d->page = page;

    d->tile = d->tileManagement->tileManager()->registerTile(
        QPointer<QWidget>(page), QStringLiteral("Welcome"),
        QCoreApplication::translate("DravikWelcome::DravikWelcomePlugin", "Welcome"), 1);
}

void DravikWelcomePlugin::extensionsInitialized()
{
    if (!d || !d->page)
        return;
    d->page->prepareEngine();
    QQmlEngine *engine = d->page->engine();
    // The engine takes ownership of the provider. Provider and import path are both set before the
    // load, so QML that needs them while it is being created finds them.
    engine->addImageProvider(QStringLiteral("project_preview"),
                             new ProjectPreviewImageProvider(d->page->imageCache()));
    engine->addImportPath(UIComponents::Theme::qmlSourcePath());
    // The projects are read before the page loads: its first frame then has
    // its rows, instead of a second frame for the rows its show would add.
    d->projectManagement->projectManager().refreshProjects();
    d->page->loadFromModule(QStringLiteral("ZizIdozivez.WelcomePage"), QStringLiteral("Main"));
    // Rows move under a still pointer when the list changes; the hover must
    // follow them, not stay with the old place.
    if (QObject *root = d->page->rootObject()) {
        if (QObject *view = root->findChild<QObject *>(QStringLiteral("recentProjectsView"))) {
            // A property that is missing or holds another type casts to null; the page then gets
            // no hover refresh.
            if (auto model = qvariant_cast<QAbstractItemModel *>(view->property("model")))
                d->page->refreshHoverOnModelChanges(model);
        }
    }
    // The page makes its hidden menus and dialog once the window is up.
    WelcomePage *page = d->page;
    // The root object is looked up when the callback runs, and the null check covers a page whose
    // QML did not load.
    Core::runAfterFirstFrame(page, [page] {
        if (QObject *root = page->rootObject())
            root->setProperty("popupsReady", true);
    });
}

QWidget *DravikWelcomePlugin::page() const
{
    // Null before initialize() and again once the page has been deleted.
    return d ? d->page.data() : nullptr;
}

} // namespace DravikWelcome
