/*
 * Puts the project name field into a tile and connects it to a controller on the project manager.
 * initialize() builds the controller, then the widget that points to it, then the tile;
 * extensionsInitialized() prepares the engine and arranges the QML load. The private object holds
 * all three and takes them down in the reverse dependency order.
 */
#include "projectnameplugin.h"

#include "projectnamecontroller.h"

#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <qmlbackendintegration/qmlbackendintegrationplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QCoreApplication>
#include <QPointer>

namespace ProjectName {

class ProjectNamePluginPrivate
{
public:
    explicit ProjectNamePluginPrivate(const ExtensionSystem::PluginSpec &spec)
        : projectManagement(ProjectManagement::ProjectManagementPlugin::instance(spec))
        , tileManagement(ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec))
        , backendIntegration(ExtensionSystem::dependencyPlugin<QmlBackendIntegration::QmlBackendIntegrationPlugin>(spec))
        , controller(projectManagement->projectManager())
    {}

    // The tile goes first and takes the widget with it; the field's bindings
    // must not outlive the controller.
    ~ProjectNamePluginPrivate()
    {
        tile.reset();
        // The QPointer is null once the tile has deleted the widget, so this does nothing then and
        // only acts on a widget that is still alive.
        delete widget.data();
    }

    ProjectManagement::ProjectManagementPlugin *projectManagement;
    TileManagement::TileManagementPlugin *tileManagement;
    QmlBackendIntegration::QmlBackendIntegrationPlugin *backendIntegration;
    // Initialized from projectManagement, so it must stay declared after that member.
    ProjectNameController controller;
    std::unique_ptr<TileManagement::Tile> tile;
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> widget;
};

ProjectNamePlugin::ProjectNamePlugin() = default;

ProjectNamePlugin::~ProjectNamePlugin() = default;

void ProjectNamePlugin::initialize()
{
    auto data = std::make_unique<ProjectNamePluginPrivate>(ExtensionSystem::specOf(this));
    d = std::move(data);

    // Deleted by the guard if registration throws.
    std::unique_ptr<ZizIdozivez::ZizIdozivezQuickWidget> widget(new ZizIdozivez::ZizIdozivezQuickWidget);
    widget->setObjectName("ProjectNameWidget");
    widget->quickWidget()->setObjectName("ProjectNameQuickWidget");
    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget->setMinimumSize(1, 1);
    // A plain pointer into d, which is why d is set before the widget is made.
    widget->setInitialProperties({{"controller", QVariant::fromValue(&d->controller)}});
    d->widget = widget.get();

    d->tile = d->tileManagement->tileManager()->registerTile(
        QPointer<QWidget>(widget.get()), QStringLiteral("ProjectName"),
        QCoreApplication::translate("ProjectName::ProjectNamePlugin", "Project Name"), 0);
    // Given up only after registerTile has returned; from here the guard must not delete the
    // widget as well.
    widget.release();
}

void ProjectNamePlugin::extensionsInitialized()
{
    // The widget pointer is null if registration threw, since the guard deleted the widget while d
    // stayed set.
    if (!d || !d->widget)
        return;
    d->widget->prepareEngine();
    // Shown with a project only, never on the welcome page.
    d->widget->loadFromModuleWhenNeeded(QStringLiteral("ProjectName"), QStringLiteral("ProjectName"));
}

ProjectNameController *ProjectNamePlugin::controller() const
{
    return d ? &d->controller : nullptr;
}

QWidget *ProjectNamePlugin::widget() const
{
    return d ? d->widget.data() : nullptr;
}

} // namespace ProjectName
