/*
 * Builds the main window with the docking system inside it and carries the window through start
 * and shutdown. The first phase creates window, dock manager, back end and tile manager, with new
 * tiles held back. The second, when the other plugins have registered their tiles, applies the
 * style sheet, opens the workspaces and queues the showing of the window. Shutdown stores the
 * geometry that the next start reads, and the destructor takes the parts down in reverse order of
 * dependence.
 */
#include "tilemanagementplugin.h"

#include "mainwindow.h"
#include "mainwindowobserver.h"
#include "tabbarbridge.h"
#include "tilebackend.h"
#include "tilemanager.h"

#include <advanceddockingsystem/dockmanager.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <coreplugin/windowsupport.h>
#include <designercore/settings/designersettings.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <qmlbackendintegration/qmlbackendintegrationplugin.h>
#include <uicomponents/designertheme.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace TileManagement {

namespace {

const char mainWindowContext[] = "TileManagement.MainWindow";
// Written at shutdown and read at the next start; both must use the same key.
const char geometryKey[] = "Tiles/MainWindow/WindowGeometry";

// restoreGeometry assumes a title bar above the window and moves a window
// whose frame touched the screen's top edge down by that much (and one
// pixel in): without a window manager, where there is no frame, a window
// left at (0, 0) came back at (1, 25). When the stored frame lay wholly on
// the screen it was stored from, the window goes back exactly where it was.
void placeAsStored(QWidget *window, const QByteArray &geometry)
{
    QDataStream stream(geometry);
    // QWidget::saveGeometry writes in this stream format, so the fields must be read with it and
    // in the same order.
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    qint32 screenNumber = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    qint32 screenWidth = 0;
    QRect stored;
    stream >> magic >> major >> minor;
    // The last rectangle, the window without its frame, is stored only from major version 3 on.
    // Older or foreign data leaves the window as restoreGeometry put it.
    if (magic != 0x1D9D0CB || major < 3)
        return;
    stream >> frame >> normal >> screenNumber >> maximized >> fullScreen >> screenWidth >> stored;
    if (stream.status() != QDataStream::Ok || maximized || fullScreen || !stored.isValid())
        return;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // A screen may be gone since: index 1 with one screen left fails here, as 1 >= 1.
    if (screenNumber < 0 || screenNumber >= screens.size())
        return;
    // With a screen of 1920 x 1080 and both frame and window stored as (0, 0, 1260, 700), both
    // tests hold and the window goes to (0, 0). If a panel now takes the top 30 rows, the frame is
    // no longer inside the available area and the result of restoreGeometry stays.
    if (screens.at(screenNumber)->availableGeometry().contains(frame) && frame.contains(stored))
        window->setGeometry(stored);
}

void configureDocking()
{
    // Replaces the whole set of flags, so the single flags below must come after it.
    ADS::DockManager::setConfigFlags(ADS::ConfigFlags(0x4c813));
    ADS::DockManager::setConfigFlag(ADS::FocusTracking, true);
    ADS::DockManager::setConfigFlag(ADS::AreaHasCloseButton, false);
    ADS::DockManager::setConfigFlag(ADS::AreaHasDetachButton, false);
    ADS::DockManager::setConfigFlag(ADS::AreaHasTabsMenuButton, false);
    ADS::DockManager::setConfigFlag(ADS::OpaqueSplitterResize, true);
    ADS::DockManager::setConfigFlag(ADS::AllTabsHaveCloseButton, false);
    ADS::DockManager::setConfigFlag(ADS::TabCloseButtonKeepsSpace, true);
    ADS::DockManager::setConfigFlag(ADS::NoTabContextMenu, true);
}

QString dockStyleSheet()
{
    QFile file(":/zizidozivez/dockwidgets.css");
    // Without the resource the style sheet is empty and the docks keep their plain look.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return UIComponents::Theme::substituteStyleSheetTokens(QString::fromUtf8(file.readAll()));
}

void registerDockIcons()
{
    const Utils::Theme *theme = Utils::mavrenTheme();
    if (!theme)
        return;
    const QString font = ZizIdozivez::controlIconFontFamily();
    const QColor titleBar = theme->color(Utils::Theme::DSdockWidgetTitleBar);
    const QColor text = theme->color(Utils::Theme::DStitleBarText);
    const QString close = QString(QChar(0x0076));
    ADS::IconProvider &icons = ADS::DockManager::iconProvider();
    // The same glyph and colour for three modes, so the close sign doesn't change when its tab
    // becomes active or selected.
    icons.registerCustomIcon(ADS::TabCloseIcon,
                             Utils::StyleHelper::fontIcon(font, {{close, titleBar, {28, 28}, QIcon::Normal},
                                                                 {close, titleBar, {28, 28}, QIcon::Active},
                                                                 {close, titleBar, {28, 28}, QIcon::Selected}}));
    icons.registerCustomIcon(ADS::FloatingCloseIcon, Utils::StyleHelper::fontIcon(font, {{close, text, {17, 17}}}));
    icons.registerCustomIcon(ADS::FloatingMaximizeIcon,
                             Utils::StyleHelper::fontIcon(font, {{QString(QChar(0x0101)), text, {17, 17}}}));
    icons.registerCustomIcon(ADS::FloatingRestoreIcon,
                             Utils::StyleHelper::fontIcon(font, {{QString(QChar(0x0106)), text, {17, 17}}}));
}

} // namespace

// Members die in reverse order of declaration, so the tile manager goes before the back end it
// points to, and both before the window.
class TileManagementPluginPrivate
{
public:
    // This and the next pointer are borrowed from the plugin manager and not deleted here.
    Core::CorePlugin *corePlugin = nullptr;
    QmlBackendIntegration::QmlBackendIntegrationPlugin *backendIntegrationPlugin = nullptr;
    QString presetDirectory;
    // Declared first so that it dies last, after the tile manager and back end.
    std::unique_ptr<MainWindow> mainWindow;
    MainWindowObserver observer;
    std::unique_ptr<TileBackend> backend;
    std::unique_ptr<TileManager> tileManager;
    std::unique_ptr<Core::Internal::WindowSupport> windowSupport;
};

TileManagementPlugin::TileManagementPlugin() = default;

TileManagementPlugin::~TileManagementPlugin()
{
    // Empty when initialize never ran.
    if (!d)
        return;
    d->windowSupport.reset();
    d->tileManager.reset();
    d->backend.reset();
    // The observer lets go of the window while it still exists.
    d->observer.detach();
    d->mainWindow.reset();
}

void TileManagementPlugin::initialize()
{
    const std::filesystem::path presets = Utils::applicationInfo().resourceDirectory / "zizidozivez/workspacePresets/";

    d = std::make_unique<TileManagementPluginPrivate>();
    d->presetDirectory = QString::fromStdString(presets.generic_string());
    const ExtensionSystem::PluginSpec &spec = ExtensionSystem::specOf(this);
    d->corePlugin = ExtensionSystem::dependencyPlugin<Core::CorePlugin>(spec);
    d->backendIntegrationPlugin = ExtensionSystem::dependencyPlugin<QmlBackendIntegration::QmlBackendIntegrationPlugin>(spec);

    d->mainWindow = std::make_unique<MainWindow>();
    d->observer.setWindow(d->mainWindow.get());
    MainWindowObserver::setCurrent(&d->observer);
    Utils::Settings *settings = Core::ICore::settings();

    // The flags are static and have to be set before the first dock manager is created.
    configureDocking();
    // A child of the main window, which deletes it; the back end only works with it.
    auto dockManager = new ADS::DockManager(d->mainWindow.get());
    d->backend = std::make_unique<TileBackend>(dockManager);
    d->backend->setUpWorkspaceSession(d->presetDirectory);
    registerDockIcons();

    const ZizIdozivez::DesignerSettings designerSettings(settings);
    const bool contentMinimum = designerSettings.value(ZizIdozivez::DesignerSettingsKey::EnableDockWidgetContentMinSize, true).toBool();
    d->backend->setMinimumSizeHintMode(contentMinimum ? 3 : 0);
    // Holds until initializeWorkspaces clears it in the second phase.
    d->backend->setTilesWaitForTheFirstLayout(true);

    TileBackend *backend = d->backend.get();
    // Connected before any workspace opens, so the first one gets its tab bars too. Being direct,
    // the call has installed them by the time the signal returns.
    connect(dockManager, &ADS::DockManager::workspaceLoaded, dockManager,
            [backend](const QString &) { installQuickTabBars(*backend); }, Qt::DirectConnection);

    d->mainWindow->contentArea()->layout()->addWidget(dockManager);
    d->tileManager = std::make_unique<TileManager>(backend);
}

void TileManagementPlugin::extensionsInitialized()
{
    // Set once every plugin has registered its tiles: under a style sheet each
    // placing of a tile restyles the areas it passes through.
    d->backend->dockManager()->setStyleSheet(dockStyleSheet());
    const Core::Context context(mainWindowContext);
    Core::ICore::updateAdditionalContexts(Core::Context(), context, 0);
    Core::ICore::setMainWindow(d->mainWindow.get());
    d->windowSupport = std::make_unique<Core::Internal::WindowSupport>(d->mainWindow.get(), context);
    // An action's shortcut works in the window only once the action is added to it. Commands
    // without an action are passed over.
    for (Core::Command *command : Core::ActionManager::commands()) {
        if (QAction *action = command->action())
            d->mainWindow->addAction(action);
    }
    d->tileManager->initializeWorkspaces();

    const QByteArray geometry = Core::ICore::settings()->value(geometryKey).toByteArray();
    // Queued, so the window appears once the event loop runs and the current start-up step is
    // over. With the window as context, the call is dropped if the window is destroyed first,
    // which keeps the captured pointer valid.
    QMetaObject::invokeMethod(
        d->mainWindow.get(),
        [window = d->mainWindow.get(), geometry] {
            // On a first start the geometry is empty, restoreGeometry returns false and the window
            // gets 1260 x 700. The exact placing has to follow restoreGeometry, which would
            // otherwise move the window again.
            if (window->restoreGeometry(geometry))
                placeAsStored(window, geometry);
            else
                window->resize(1260, 700);
            // Shown last, so it first appears at its final place and size.
            window->show();
        },
        Qt::QueuedConnection);
}

ExtensionSystem::IPlugin::ShutdownFlag TileManagementPlugin::aboutToShutdown()
{
    // Takes back the context that extensionsInitialized added; the first argument is removed, the
    // second added.
    Core::ICore::updateAdditionalContexts(Core::Context(mainWindowContext), Core::Context());
    // The geometry has to be saved here, while the window still exists; the destructor deletes it.
    if (d && d->mainWindow)
        Core::ICore::settings()->setValue(geometryKey, d->mainWindow->saveGeometry());
    return SynchronousShutdown;
}

MainWindow *TileManagementPlugin::mainWindow() const
{
    // Null before initialize has run.
    return d ? d->mainWindow.get() : nullptr;
}

TileManager *TileManagementPlugin::tileManager() const
{
    return d ? d->tileManager.get() : nullptr;
}

} // namespace TileManagement
