/*
 * Builds the assets panel at start-up and joins it to the open project and the main window.
 * initialize() creates the private object with model, back end and observer, registers the
 * commands and the observer, then prepares the QML widget and places it through the tile manager
 * or, without one, the registrar set beforehand. aboutToShutdown() stops the notifications, and
 * destruction gives up the placement before the widget.
 */
#include "assetsplugin.h"

#include "assetsbackend.h"
#include "assetsmodel.h"
#include "connectmodelchanges.h"

#include <coreplugin/icontext.h>
#include <designercore/projectmodel/projectmodel.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>

namespace Assets {

namespace {

// Created on first use, so setTileRegistrar() works even before the plugin exists.
TileRegistrar &tileRegistrar()
{
    static TileRegistrar registrar;
    return registrar;
}

} // namespace

void setTileRegistrar(TileRegistrar registrar)
{
    tileRegistrar() = std::move(registrar);
}

void connectModelChanges(ZizIdozivez::ZizIdozivezQuickWidget *receiver, QAbstractItemModel *model)
{
    receiver->refreshHoverOnModelChanges(model);
}

// The order of the members counts: the back end takes the model's address and the observer takes
// both, so each is built after what it points to and destroyed before it.
class AssetsPluginPrivate
{
public:
    explicit AssetsPluginPrivate(DesignerCore::ProjectModel &projectModel)
        : projectModel(&projectModel)
    {}

    ~AssetsPluginPrivate()
    {
        tile.reset();
        registration.reset();
        // Unless the window took it down with its dock widgets.
        delete widget.data();
    }

    DesignerCore::ProjectModel *projectModel;
    AssetsModel model{projectModel};
    AssetsBackend backend{projectModel, &model};
    AssetsModelObserver observer{&backend, &model};
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> widget;
    std::unique_ptr<TileManagement::Tile> tile;
    TileRegistration registration;
    bool observing = false;
};

AssetsPlugin::AssetsPlugin() = default;

AssetsPlugin::~AssetsPlugin() = default;

void AssetsPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    auto *tiles = ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec);
    DesignerCore::ProjectModel &projectModel = ProjectManagement::ProjectManagementPlugin::instance(spec)->projectModel();
    d = std::make_unique<AssetsPluginPrivate>(projectModel);
    d->backend.registerCommands();
    projectModel.addObserver(&d->observer);
    d->observing = true;

    const QString title = QCoreApplication::translate("Assets::AssetsPlugin", "Assets");
    auto *widget = new ZizIdozivez::ZizIdozivezQuickWidget;
    d->widget = widget;
    // Set before the QML module is loaded, because AssetsBackendForeign::create() looks the back
    // end up here.
    widget->engine()->setProperty("_assetsBackend", QVariant::fromValue(&d->backend));
    d->backend.setPanelWidget(widget);
    // The engine owns the provider, which is given the back end's reader; the destructor therefore
    // deletes the widget in its body, while the back end still exists.
    widget->engine()->addImageProvider(QStringLiteral("assets"), new AssetsImageProvider(&d->backend.contentReader()));
    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget->setMinimumWidth(240);
    widget->loadFromModuleWhenNeeded(QStringLiteral("ZizIdozivez.Assets"), QStringLiteral("Main"));
    connectModelChanges(widget, &d->model);
    Core::IContext::attach(widget, Core::Context(PanelContext));
    if (TileManagement::TileManager *tileManager = tiles->tileManager())
        d->tile = tileManager->registerTile(QPointer<QWidget>(widget), QStringLiteral("Assets"), title, 0);
    else if (tileRegistrar())
        d->registration = tileRegistrar()(widget, QStringLiteral("Assets"), title, 0);
}

ExtensionSystem::IPlugin::ShutdownFlag AssetsPlugin::aboutToShutdown()
{
    // d is null if initialize() never ran, and the flag keeps a second call from removing the
    // observer twice.
    if (d && d->observing) {
        d->projectModel->removeObserver(&d->observer);
        d->observing = false;
    }
    return SynchronousShutdown;
}

AssetsPlugin *AssetsPlugin::instance()
{
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins()) {
        // Comparing meta objects demands exactly this class, which makes the static_cast valid;
        // specs without a plugin object are passed over.
        if (ExtensionSystem::IPlugin *plugin = spec->plugin();
            plugin && plugin->metaObject() == &AssetsPlugin::staticMetaObject) {
            return static_cast<AssetsPlugin *>(plugin);
        }
    }
    throw ExtensionSystem::PluginDependenciesError();
}

AssetsBackend *AssetsPlugin::backend() const
{
    return d ? &d->backend : nullptr;
}

AssetsModel *AssetsPlugin::model() const
{
    return d ? &d->model : nullptr;
}

QWidget *AssetsPlugin::panelWidget() const
{
    return d ? d->widget.data() : nullptr;
}

} // namespace Assets
