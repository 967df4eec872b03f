/*
 * Builds the components panel's parts when the plugin starts and holds them in one private block
 * that d owns. Initialisation fills the block, registers its two actions as commands, subscribes
 * the observer to the project model and puts the QML widget into a tile. The QML side reaches the
 * back end through a property on the widget's engine. Shutdown takes the observer off again, while
 * the block itself lives until the plugin is destroyed. Until initialisation has set d, the
 * accessors return null.
 */
#include "componentsplugin.h"

#include "componentsbackend.h"
#include "componentsmodel.h"

#include <assets/connectmodelchanges.h>
#include <coreplugin/actionmanager/commandbuilder.h>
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

namespace Components {

class ComponentsPluginPrivate
{
public:
    explicit ComponentsPluginPrivate(DesignerCore::ProjectModel &projectModel)
        : projectModel(&projectModel)
    {}

    ~ComponentsPluginPrivate()
    {
        // The destructor body runs before the members are destroyed, so the tile goes first, then
        // the widget, while the backend its engine points to still exists.
        tile.reset();
        // Unless the window took it down with its dock widgets.
        delete widget.data();
    }

    // Stays first: members are initialised in declaration order, and model and
    // goToMainComponentAction read this pointer.
    DesignerCore::ProjectModel *projectModel;
    ComponentsModel model{projectModel};
    InsertInstanceAction insertInstanceAction;
    GoToMainComponentAction goToMainComponentAction{projectModel};
    ComponentsBackend backend{&model, &goToMainComponentAction};
    ComponentsModelObserver observer{&model};
    // Becomes null by itself when the widget is destroyed elsewhere, which makes the delete above
    // a no-op and panelWidget() null.
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> widget;
    std::unique_ptr<TileManagement::Tile> tile;
    // True exactly between addObserver and removeObserver.
    bool observing = false;
};

ComponentsPlugin::ComponentsPlugin() = default;

// Defaulted here because unique_ptr needs the complete ComponentsPluginPrivate to delete it.
ComponentsPlugin::~ComponentsPlugin() = default;

void ComponentsPlugin::initialize(const QStringList &)
{
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    auto *tiles = ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec);
    DesignerCore::ProjectModel &projectModel = ProjectManagement::ProjectManagementPlugin::instance(spec)->projectModel();
    auto block = std::make_unique<ComponentsPluginPrivate>(projectModel);

    {
        Core::CommandBuilder builder(nullptr, "Components.InsertInstance");
        builder.adoptContextAction(&block->insertInstanceAction)
            .setText(QCoreApplication::translate("Zel::Components", "Insert Instance"));
        block->insertInstanceAction.command = builder.command();
    }
    {
        GoToMainComponentAction *action = &block->goToMainComponentAction;
        Core::CommandBuilder builder(nullptr, "Components.GoToMainComponent");
        builder.adoptContextAction(action).setText(
            QCoreApplication::translate("Zel::Components", "Go to Main Component"));
        QObject::connect(action, &QAction::triggered, action, &GoToMainComponentAction::goToMainComponent);
        action->command = builder.command();
    }

    // Only ownership moves; the block keeps its heap address, so the action pointers handed out
    // above stay valid.
    d = std::move(block);
    projectModel.addObserver(&d->observer);
    d->observing = true;

    const QString title = QCoreApplication::translate("Components::ComponentsPlugin", "Components");
    auto *widget = new ZizIdozivez::ZizIdozivezQuickWidget;
    d->widget = widget;
    // Set before the QML module is loaded, since the ComponentsBackend singleton reads this
    // property when it is created.
    widget->engine()->setProperty("_componentsBackend", QVariant::fromValue(&d->backend));
    // The engine takes ownership of the provider.
    widget->engine()->addImageProvider(QStringLiteral("components"), new ComponentPreviewProvider);
    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget->setMinimumWidth(240);
    widget->loadFromModuleWhenNeeded(QStringLiteral("ZizIdozivez.ComponentsView"), QStringLiteral("Main"));
    Assets::connectModelChanges(widget, &d->model);
    // Without a tile manager no tile is made, and the block's destructor still deletes the widget.
    if (TileManagement::TileManager *tileManager = tiles->tileManager())
        d->tile = tileManager->registerTile(QPointer<QWidget>(widget), QStringLiteral("Components"), title, 0);
}

ExtensionSystem::IPlugin::ShutdownFlag ComponentsPlugin::aboutToShutdown()
{
    // Does nothing when initialize() never set d or when the observer is already off, so a second
    // call is harmless.
    if (d && d->observing) {
        d->projectModel->removeObserver(&d->observer);
        d->observing = false;
    }
    return SynchronousShutdown;
}

ComponentsBackend *ComponentsPlugin::backend() const
{
    return d ? &d->backend : nullptr;
}

ComponentsModel *ComponentsPlugin::model() const
{
    return d ? &d->model : nullptr;
}

GoToMainComponentAction *ComponentsPlugin::goToMainComponentAction() const
{
    return d ? &d->goToMainComponentAction : nullptr;
}

QWidget *ComponentsPlugin::panelWidget() const
{
    return d ? d->widget.data() : nullptr;
}

} // namespace Components
