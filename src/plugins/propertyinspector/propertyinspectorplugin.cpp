/*
 * Builds the property inspector when the plugin manager initializes it and takes it down again at
 * shutdown. The set-up first resolves the plugins it depends on, then creates one private object
 * that holds the back end, its observer and the widgets. The back end reaches QML as a property of
 * the widget's engine, so it is set before the panel's QML is told to load. Project changes flow
 * from the project model through the observer to the back end, which the panel shows. The observer
 * is removed from the model once, either at shutdown or when the private object is destroyed.
 */
#include "propertyinspectorplugin.h"

#include "propertyinspectorbackend.h"
#include "variables/variableswidget.h"

#include <assets/assetsplugin.h>
#include <coreplugin/firstframe.h>
#include <designercore/projectmodel/projectmodel.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <qmlbackendintegration/qmlbackendintegrationplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <uicomponents/designertheme.h>
#include <zizidozivez/zizidozivezplugin.h>
#include <zizidozivezbase/zizidozivezbaseplugin.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>

namespace PropertyInspector {

namespace {

// Searches the plugin manager's specs for the instance whose meta object is exactly that of
// Plugin, so a derived class does not match and the static_cast is exact. A spec without an
// instance is passed over. It throws when nothing matches, so the caller can use the result
// without a null check.
template<typename Plugin>
Plugin *loadedPlugin()
{
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins()) {
        if (ExtensionSystem::IPlugin *plugin = spec->plugin(); plugin && plugin->metaObject() == &Plugin::staticMetaObject)
            return static_cast<Plugin *>(plugin);
    }
    throw ExtensionSystem::PluginDependenciesError();
}

// Hidden until asked for: its QML loads when first shown or soon after the
// main window's first frame.
Variables::VariablesWidget *createVariablesWidget(QQmlEngine *engine)
{
    auto widget = new Variables::VariablesWidget(engine,
                                                 QUrl(QStringLiteral("qrc:/qt/qml/Variables/VariablesPanel.qml")),
                                                 {UIComponents::Theme::qmlSourcePath()},
                                                 Variables::VariablesWidget::Loading::WhenShown);
    Core::runAfterFirstFrame(widget, [widget] { widget->loadSource(); });
    return widget;
}

} // namespace

class PropertyInspectorPluginPrivate
{
public:
    explicit PropertyInspectorPluginPrivate(DesignerCore::ProjectModel &model)
        : projectModel(&model)
    {}

    // The body runs before the members are destroyed, so the observer is off the model and the
    // widgets are gone while the back end still exists. The QPointers read null when something
    // else has already deleted a widget, and deleting null does nothing.
    ~PropertyInspectorPluginPrivate()
    {
        if (observing)
            projectModel->removeObserver(&observer);
        delete variablesWidget.data();
        variablesWidget.clear();
        tile.reset();
        delete widget.data();
    }

    ZizIdozivezBase::ZizIdozivezBasePlugin *basePlugin = nullptr;
    ZizIdozivez::ZizIdozivezPlugin *designerPlugin = nullptr;
    TileManagement::TileManagementPlugin *tilePlugin = nullptr;
    QmlBackendIntegration::QmlBackendIntegrationPlugin *backendIntegrationPlugin = nullptr;
    Assets::AssetsPlugin *assetsPlugin = nullptr;
    // Must stay declared above the back end: members are initialized in declaration order, and the
    // back end's initializer reads this pointer. The observer in turn takes the back end's
    // address.
    DesignerCore::ProjectModel *projectModel;
    PropertyInspectorBackend backend{projectModel};
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> widget = new ZizIdozivez::ZizIdozivezQuickWidget;
    PropertyInspectorObserver observer{&backend};
    std::unique_ptr<TileManagement::Tile> tile;
    QPointer<Variables::VariablesWidget> variablesWidget;
    // True while the observer is registered with the model; it keeps shutdown and the destructor
    // from both removing it.
    bool observing = false;
};

// Constructor and destructor are defaulted here because the private class is complete at this
// point, which the unique_ptr needs to delete it.
PropertyInspectorPlugin::PropertyInspectorPlugin() = default;

PropertyInspectorPlugin::~PropertyInspectorPlugin() = default;

void PropertyInspectorPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    auto *basePlugin = ExtensionSystem::dependencyPlugin<ZizIdozivezBase::ZizIdozivezBasePlugin>(spec);
    auto *designerPlugin = ExtensionSystem::dependencyPlugin<ZizIdozivez::ZizIdozivezPlugin>(spec);
    auto *tilePlugin = ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec);
    auto *backendIntegrationPlugin = ExtensionSystem::dependencyPlugin<QmlBackendIntegration::QmlBackendIntegrationPlugin>(spec);
    auto *assetsPlugin = Assets::AssetsPlugin::instance();
    // The lookups come before the private object is made: if one throws, the current state in d is
    // untouched.
    DesignerCore::ProjectModel &projectModel = loadedPlugin<ProjectManagement::ProjectManagementPlugin>()->projectModel();

    auto data = std::make_unique<PropertyInspectorPluginPrivate>(projectModel);
    data->basePlugin = basePlugin;
    data->designerPlugin = designerPlugin;
    data->tilePlugin = tilePlugin;
    data->backendIntegrationPlugin = backendIntegrationPlugin;
    data->assetsPlugin = assetsPlugin;
    // After the swap, data holds the state of an earlier set-up, if there was one. Resetting it
    // runs that state's destructor while d already points to the new one.
    std::swap(d, data);
    data.reset();

    ZizIdozivez::ZizIdozivezQuickWidget *widget = d->widget;
    QQmlEngine *engine = widget->engine();
    // PropertyInspectorBackendForeign::create reads this property when QML asks for the singleton;
    // unset, QML would get null.
    engine->setProperty("propertyInspectorBackend", QVariant::fromValue(&d->backend));
    d->backend.setPanelWidget(widget);
    // The panels share one engine and so one "assets" provider: a second
    // one would replace the assets panel's, whose reader follows the project,
    // by this one, which serves nothing while no page is active.
    if (!engine->imageProvider(QStringLiteral("assets")))
        engine->addImageProvider(QStringLiteral("assets"), new Assets::AssetsImageProvider(&d->backend.contentReader()));

    if (QQmlEngine *sharedEngine = ZizIdozivezBase::ZizIdozivezBasePlugin::qmlEngine()) {
        Variables::VariablesWidget *variables = createVariablesWidget(sharedEngine);
        delete d->variablesWidget.data();
        d->variablesWidget = variables;
    }

    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget->loadFromModuleWhenNeeded(QStringLiteral("ZizIdozivez.PropertyInspector"), QStringLiteral("Main"));
    widget->setObjectName(QStringLiteral("PropertyInspectorWidget"));
    widget->quickWidget()->setObjectName(QStringLiteral("PropertyInspectorQuickWidget"));

    projectModel.addObserver(&d->observer);
    // Set only once the model has the observer, so the clean-up never removes one that was not
    // added.
    d->observing = true;
    d->backend.clearSelection();

    const QString title = QCoreApplication::translate("PropertyInspector::PropertyInspectorPlugin", "Property Inspector");
    // Without a tile manager no tile is made, and the private object still deletes the widget.
    if (TileManagement::TileManager *tiles = tilePlugin->tileManager())
        d->tile = tiles->registerTile(QPointer<QWidget>(widget), QStringLiteral("PropertyInspector"), title, 0);
}

ExtensionSystem::IPlugin::ShutdownFlag PropertyInspectorPlugin::aboutToShutdown()
{
    // d is null when the set-up never ran or threw before the swap.
    if (d && d->observing) {
        d->projectModel->removeObserver(&d->observer);
        d->observing = false;
    }
    return SynchronousShutdown;
}

PropertyInspectorBackend *PropertyInspectorPlugin::backend() const
{
    return d ? &d->backend : nullptr;
}

QWidget *PropertyInspectorPlugin::variablesWidget() const
{
    // Null before the set-up, when there was no shared engine, and once the widget has been
    // destroyed.
    return d ? d->variablesWidget.data() : nullptr;
}

} // namespace PropertyInspector
