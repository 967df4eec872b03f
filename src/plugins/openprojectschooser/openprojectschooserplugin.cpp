/*
 * Builds the strip in two steps. initialize() looks up the plugins it needs, creates the widget
 * with their managers and places it in the main window; extensionsInitialized() then loads the QML
 * into that widget. Both work through the private object d, which is null until initialize() has
 * created the widget.
 */
#include "openprojectschooserplugin.h"

#include "openprojectschooserwidget.h"

#include <extensionsystem/pluginspec.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <qmlbackendintegration/qmlbackendintegrationplugin.h>
#include <tilemanagement/mainwindow.h>
#include <tilemanagement/tilemanagementplugin.h>

#include <QPointer>

namespace OpenProjectsChooser {

class OpenProjectsChooserPluginPrivate
{
public:
    explicit OpenProjectsChooserPluginPrivate(const ExtensionSystem::PluginSpec &spec)
        : projectManagement(ProjectManagement::ProjectManagementPlugin::instance(spec))
        , tileManagement(ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec))
        , backendIntegration(ExtensionSystem::dependencyPlugin<QmlBackendIntegration::QmlBackendIntegrationPlugin>(spec))
    {}

    // The strip's model watches the project manager, which goes after us.
    ~OpenProjectsChooserPluginPrivate() { delete widget.data(); }

    ProjectManagement::ProjectManagementPlugin *projectManagement;
    TileManagement::TileManagementPlugin *tileManagement;
    QmlBackendIntegration::QmlBackendIntegrationPlugin *backendIntegration;
    // A parent widget may delete the strip first; the pointer then turns null, and the delete in
    // the destructor does nothing.
    QPointer<OpenProjectsChooserWidget> widget;
};

OpenProjectsChooserPlugin::OpenProjectsChooserPlugin() = default;

// Defined here, where the private class is complete, since unique_ptr cannot delete an incomplete
// type.
OpenProjectsChooserPlugin::~OpenProjectsChooserPlugin() = default;

void OpenProjectsChooserPlugin::initialize()
{
    // Held locally until the widget exists: if something throws before that, d stays null and
    // extensionsInitialized() returns early.
    auto data = std::make_unique<OpenProjectsChooserPluginPrivate>(ExtensionSystem::specOf(this));
    data->widget = new OpenProjectsChooserWidget(&data->projectManagement->projectManager(),
                                                 data->tileManagement->tileManager());
    d = std::move(data);
    // Without a main window the strip is simply not inserted, and the private object still deletes
    // it.
    if (TileManagement::MainWindow *window = d->tileManagement->mainWindow())
        window->insertTopAreaWidget(d->widget, 0);
}

void OpenProjectsChooserPlugin::extensionsInitialized()
{
    if (!d || !d->widget)
        return;
    d->widget->prepareEngine();
    d->widget->loadFromModule(QStringLiteral("ZizIdozivez.OpenProjectsChooser"), QStringLiteral("OpenProjectsChooser"));
}

// Null before initialize() and again once the widget is gone; the caller does not own the result.
QWidget *OpenProjectsChooserPlugin::chooserWidget() const
{
    return d ? d->widget.data() : nullptr;
}

} // namespace OpenProjectsChooser
