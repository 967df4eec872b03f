/*
 * Builds the shell's two horizontal strips, a tool bar and a status bar, and wires one toggle
 * action to the tile manager's left and right panel actions. UiShellPluginPrivate looks up the
 * plugins it depends on, holds the widgets and keeps the observer that is told about mode changes.
 * initialize() creates and places the widgets but loads no QML; extensionsInitialized() then
 * arranges the loading, so it needs initialize() to have run. The accessors give null until
 * initialize() has stored the private object.
 */
#include "uishellplugin.h"

#include "panelstoggleaction.h"

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/commandbuilder.h>
#include <coreplugin/icore.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <propertyinspector/propertyinspectorplugin.h>
#include <qmlbackendintegration/qmlbackendintegrationplugin.h>
#include <sharedmenus/sharedmenusplugin.h>
#include <tilemanagement/mainwindow.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QLayout>

namespace UiShell {

namespace {

// Both strips get a fixed height and a width that stretches from 200 pixels up, and
// SizeRootObjectToView makes the QML root follow the widget's size. The widget is returned without
// a parent, so the caller has to see to its lifetime.
ZizIdozivez::ZizIdozivezQuickWidget *stripWidget(const char *name, const char *quickName, int height)
{
    auto widget = new ZizIdozivez::ZizIdozivezQuickWidget;
    widget->setObjectName(name);
    widget->quickWidget()->setObjectName(quickName);
    widget->setFixedHeight(height);
    widget->setMinimumWidth(200);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    return widget;
}

} // namespace

class UiShellPluginPrivate
{
public:
    // Members are initialized in the order of their declaration, so tileManagementPlugin must stay
    // declared ahead of panelsToggleAction, whose arguments are read through it.
    explicit UiShellPluginPrivate(const ExtensionSystem::PluginSpec &spec)
        : tileManagementPlugin(ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec))
        , backendIntegrationPlugin(
              ExtensionSystem::dependencyPlugin<QmlBackendIntegration::QmlBackendIntegrationPlugin>(spec))
        , propertyInspectorPlugin(ExtensionSystem::dependencyPlugin<PropertyInspector::PropertyInspectorPlugin>(spec))
        , sharedMenusPlugin(ExtensionSystem::dependencyPlugin<SharedMenus::SharedMenusPlugin>(spec))
        , panelsToggleAction(tileManagementPlugin->tileManager()->leftPanelAction,
                             tileManagementPlugin->tileManager()->rightPanelAction)
    {}

    ~UiShellPluginPrivate()
    {
        // The tile manager was given the address of modeObserver, so the observer is unregistered
        // before that member goes away.
        if (TileManagement::TileManager *tiles = tileManagementPlugin->tileManager())
            tiles->removeObserver(&modeObserver);
        delete statusBar.data();
        delete toolBar.data();
    }

    TileManagement::TileManagementPlugin *tileManagementPlugin;
    QmlBackendIntegration::QmlBackendIntegrationPlugin *backendIntegrationPlugin;
    PropertyInspector::PropertyInspectorPlugin *propertyInspectorPlugin;
    SharedMenus::SharedMenusPlugin *sharedMenusPlugin;
    PanelsToggleAction panelsToggleAction;
    // A QPointer turns null when its widget is destroyed elsewhere, for example along with a
    // parent, and the deletes in the destructor then do nothing.
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> toolBar;
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> statusBar;
    BarsModeObserver modeObserver;
};

UiShellPlugin::UiShellPlugin() = default;

// Defined here because std::unique_ptr needs the complete UiShellPluginPrivate to delete it, and
// the header only declares that type.
UiShellPlugin::~UiShellPlugin() = default;

void UiShellPlugin::initialize()
{
    // Stays a local until the bars exist and the observer is registered, so d goes straight from
    // null to a filled object.
    auto data = std::make_unique<UiShellPluginPrivate>(ExtensionSystem::specOf(this));
    TileManagement::TileManager *tiles = data->tileManagementPlugin->tileManager();
    QAction *left = tiles->leftPanelAction;
    QAction *right = tiles->rightPanelAction;
    PanelsToggleAction *toggle = &data->panelsToggleAction;

    Core::CommandBuilder(this, "UiShell.TogglePanelsAction")
        .adoptContextAction(toggle)
        .setCommandDescription(tr("Toggle Panels"));
    connect(toggle, &QAction::triggered, toggle, &PanelsToggleAction::toggle);
    connect(left, &QAction::toggled, toggle, &PanelsToggleAction::updateChecked);
    connect(right, &QAction::toggled, toggle, &PanelsToggleAction::updateChecked);
    connect(left, &QAction::visibleChanged, toggle, &PanelsToggleAction::updateVisible);
    connect(right, &QAction::visibleChanged, toggle, &PanelsToggleAction::updateVisible);
    connect(left, &QAction::enabledChanged, toggle, &PanelsToggleAction::updateEnabled);
    connect(right, &QAction::enabledChanged, toggle, &PanelsToggleAction::updateEnabled);
    // The signals connected above report only later changes, so the starting state is worked out
    // once by hand.
    toggle->updateChecked();
    toggle->updateEnabled();
    toggle->updateVisible();

    // Initial properties take effect when the QML root is created, so they are set here, ahead of
    // the load requests in extensionsInitialized(). Without a property inspector, variablesPanel
    // is passed as a null object.
    data->toolBar = stripWidget("TopToolBarWidget", "TopToolBarQuickWidget", 40);
    // The tool bar shows the variables button only in developer builds.
    data->toolBar->setInitialProperties(
        {{"variablesPanel", QVariant::fromValue<QObject *>(
                               data->propertyInspectorPlugin ? data->propertyInspectorPlugin->variablesWidget() : nullptr)},
         {"themeModel", QVariant::fromValue<QObject *>(data->sharedMenusPlugin->themeModel())},
         {"developerBuild", false}});
    data->statusBar = stripWidget("StatusBarWidget", "StatusBarQuickWidget", 32);

    // The observer needs its widgets before it can react. It is then called once with the current
    // mode, so the bars don't have to wait for the first change.
    data->modeObserver.setUp(tiles, data->toolBar, data->statusBar);
    data->modeObserver.modeChanged(tiles->mode());
    tiles->addObserver(&data->modeObserver);
    d = std::move(data);

    // The bars' commands act on the canvas or the layers the designer was in.
    Core::ICore::keepContextOnFocus(d->toolBar);
    Core::ICore::keepContextOnFocus(d->statusBar);

    TileManagement::MainWindow *window = d->tileManagementPlugin->mainWindow();
    window->insertTopAreaWidget(d->toolBar, 1);
    window->bottomArea()->layout()->addWidget(d->statusBar);

    const Core::Context global(Utils::Id("Global Context"));
    Core::ActionManager::registerAction(left, "UiShell.LeftPanelAction", global);
    Core::ActionManager::registerAction(right, "UiShell.RightPanelAction", global);
}

void UiShellPlugin::extensionsInitialized()
{
    // The welcome page hides both bars: they load when a mode shows them.
    d->toolBar->prepareEngine();
    d->toolBar->loadFromModuleWhenNeeded("UiShell", "ToolBar");
    d->statusBar->prepareEngine();
    d->statusBar->loadFromModuleWhenNeeded("UiShell", "StatusBar");
}

PanelsToggleAction *UiShellPlugin::panelsToggleAction() const
{
    // Null until initialize() has moved the private object into d, so early callers must check the
    // result.
    return d ? &d->panelsToggleAction : nullptr;
}

QWidget *UiShellPlugin::toolBarWidget() const
{
    return d ? d->toolBar.data() : nullptr;
}

QWidget *UiShellPlugin::statusBarWidget() const
{
    return d ? d->statusBar.data() : nullptr;
}

} // namespace UiShell
