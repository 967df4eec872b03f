#include "assetsplugin.h"

#include "assetsbackend.h"
#include "assetsmodel.h"
#include "connectmodelchanges.h"

#include <coreplugin/icontext.h>
#include <designercore/model/projectmodel.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>

namespace Assets {

namespace {

TileRegistrar &tileRegistrar()
{
    static TileRegistrar registrar;
    return registrar;
}

const ExtensionSystem::PluginSpec &specOf(const ExtensionSystem::IPlugin *plugin)
{
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins()) {
        if (spec->plugin() == plugin)
            return *spec;
    }
    throw ExtensionSystem::PluginDependenciesError();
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

class AssetsPluginPrivate
{
public:
    explicit AssetsPluginPrivate(DesignerCore::ProjectModel &projectModel)
        : projectModel(&projectModel)
    {}

    ~AssetsPluginPrivate()
    {
        tile.reset();
        // No tile took the widget.
        delete unplacedWidget.data();
    }

    DesignerCore::ProjectModel *projectModel;
    AssetsModel model{projectModel};
    AssetsBackend backend{projectModel, &model};
    AssetsModelObserver observer{&backend, &model};
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> widget;
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> unplacedWidget;
    TileRegistration tile;
    bool observing = false;
};

AssetsPlugin::AssetsPlugin() = default;

AssetsPlugin::~AssetsPlugin() = default;

void AssetsPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = specOf(this);
    DesignerCore::ProjectModel &projectModel = ProjectManagement::ProjectManagementPlugin::instance(spec)->projectModel();
    d = std::make_unique<AssetsPluginPrivate>(projectModel);
    d->backend.registerCommands();
    projectModel.addObserver(&d->observer);
    d->observing = true;

    const QString title = QCoreApplication::translate("Assets::AssetsPlugin", "Assets");
    auto *widget = new ZizIdozivez::ZizIdozivezQuickWidget;
    d->widget = widget;
    widget->engine()->setProperty("_assetsBackend", QVariant::fromValue(&d->backend));
    d->backend.setPanelWidget(widget);
    widget->engine()->addImageProvider(QStringLiteral("assets"), new AssetsImageProvider(&d->backend.contentReader()));
    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget->setMinimumWidth(240);
    widget->loadFromModule(QStringLiteral("ZizIdozivez.Assets"), QStringLiteral("Main"));
    connectModelChanges(widget, &d->model);
    Core::IContext::attach(widget, Core::Context("Assets::Panel"));
    if (tileRegistrar())
        d->tile = tileRegistrar()(widget, QStringLiteral("Assets"), title, 0);
    else
        d->unplacedWidget = widget;
}

ExtensionSystem::IPlugin::ShutdownFlag AssetsPlugin::aboutToShutdown()
{
    if (d && d->observing) {
        d->projectModel->removeObserver(&d->observer);
        d->observing = false;
    }
    return SynchronousShutdown;
}

AssetsPlugin *AssetsPlugin::instance()
{
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins()) {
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
