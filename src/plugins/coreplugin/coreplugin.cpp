/*
 * Brings up the application frame and takes it down again. initialize() sets the theme, creates
 * the ActionManager and then the ICore object, in that order; extensionsInitialized() later
 * updates the context and announces the opening through ICore's signals. Remote commands and
 * requests to open a file meet in remoteCommand(), which waits for the plugin manager to finish
 * its initialization and then raises the main window. The action registration methods hand their
 * calls on to ActionManager.
 */
#include "coreplugin.h"

#include "actionmanager/actionmanager.h"
#include "coreplugintr.h"
#include "firstframe.h"
#include "globalvariables.h"
#include "icore.h"
#include "terminationrequest.h"
#include "themechooser.h"

#include <extensionsystem/pluginerroroverview.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <utils/environment.h>
#include <utils/id.h>
#include <utils/infobar.h>
#include <utils/key.h>
#include <utils/networkaccessmanager.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdlib>
#include <ctime>

namespace Core {

namespace {

// Blocks in exec() and returns true only if the user accepts; closing the dialog counts as
// declining.
bool askForTerms(ExtensionSystem::PluginSpec *spec)
{
    const std::optional<ExtensionSystem::PluginTermsAndConditions> terms = spec->termsAndConditions();
    QDialog dialog(ICore::parentWidgetForDialogs());
    dialog.setWindowTitle(Tr::tr("Terms and Conditions"));

    auto label = new QLabel(Tr::tr("The plugin %1 requires you to accept the following terms and conditions:")
                                .arg(spec->name()));
    auto textView = new QTextEdit;
    textView->setReadOnly(true);
    textView->setMarkdown(terms ? terms->text : QString());
    auto checkBox = new QCheckBox(Tr::tr("I have read and understood the terms above, and I am authorized to "
                                         "accept them on behalf of myself or my organization."));
    auto buttons = new QDialogButtonBox;
    QPushButton *accept = buttons->addButton(Tr::tr("Accept"), QDialogButtonBox::YesRole);
    QPushButton *decline = buttons->addButton(Tr::tr("Decline"), QDialogButtonBox::NoRole);
    // Accept stays disabled until the box is ticked, and Decline is the default button, so
    // pressing Enter by habit doesn't accept.
    accept->setEnabled(false);
    accept->setDefault(false);
    accept->setAutoDefault(false);
    decline->setDefault(true);
    decline->setAutoDefault(true);
    QObject::connect(checkBox, &QCheckBox::toggled, accept, &QPushButton::setEnabled);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(textView);
    layout->addWidget(checkBox);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

CorePlugin::CorePlugin()
{
    // The application object of the program announces files the desktop asks
    // it to open; a plain QApplication (tests) has no such signal.
    if (qApp && qApp->metaObject()->indexOfSignal("fileOpenRequest(QString)") >= 0)
        connect(qApp, SIGNAL(fileOpenRequest(QString)), this, SLOT(fileOpenRequest(QString)));

    // Registered so that values of these types can travel in queued connections and be found by
    // type name.
    qRegisterMetaType<Utils::Id>();
    qRegisterMetaType<Utils::Environment>();
    qRegisterMetaType<Utils::Key>();
    qRegisterMetaType<Utils::KeyList>();
    qRegisterMetaType<Core::Context>();
}

CorePlugin::~CorePlugin()
{
    delete m_core;
    m_core = nullptr;
    Internal::makeThemeCurrent(nullptr);
}

void CorePlugin::initialize(const QStringList &arguments)
{
    if (ExtensionSystem::PluginManager::instance())
        ExtensionSystem::PluginManager::setTermsCallback(&askForTerms);

    Utils::NetworkAccessManager *networkAccessManager = Utils::NetworkAccessManager::instance();
    connect(networkAccessManager, &QNetworkAccessManager::proxyAuthenticationRequired, networkAccessManager,
            &Utils::handleProxyAuthenticationRequired);

    // The exception ends initialize() before a theme is chosen and before the action manager and
    // the core object exist.
    if (Internal::themeFiles().isEmpty())
        throw ExtensionSystem::InitializationError(Tr::tr("No themes found in installation."));

    QColor overrideColor;
    bool presentationMode = false;
    Utils::Id themeId;
    // Options with a value step over it: for {"-color", "#ff0000", "-theme", "dark"}, i goes from
    // 0 to 1, then from 2 to 3. Past the end value() gives an empty string where at() would fail,
    // so an option in last place simply has no value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-color")) {
            overrideColor = QColor::fromString(arguments.value(i + 1));
            ++i;
        }
        if (arguments.value(i) == QLatin1String("-presentationMode"))
            presentationMode = true;
        if (arguments.value(i) == QLatin1String("-theme")) {
            themeId = Utils::Id::fromString(arguments.value(i + 1));
            ++i;
        }
    }

    Utils::Theme *theme = Internal::chooseTheme(themeId, ICore::settings());
    Internal::platformPalette();
    Internal::makeThemeCurrent(theme);

    Utils::InfoBar::initialize(ICore::settings());

    // The static ActionManager calls work on this one instance, so it has to exist before
    // presentation mode is switched on.
    new ActionManager(this);
    if (presentationMode)
        ActionManager::setPresentationModeEnabled(true);

    if (overrideColor.isValid())
        Internal::setOverrideBaseColor(overrideColor);

    m_core = new ICore;
    Internal::watchFirstFrame(this);
    Internal::watchTerminationRequests(this);

    // The seed has a resolution of one second: two starts within the same second get the same
    // std::rand() sequence.
    std::srand(unsigned(std::time(nullptr)));

    Internal::registerGlobalVariables();
}

void CorePlugin::extensionsInitialized()
{
    ICore::loadCustomColors();
    ICore::updateContext();
    emit m_core->coreAboutToOpen();
    connect(m_core, &ICore::coreOpened, this, [] { Internal::firstFrameCoreOpened(); });
    // Queued, so coreOpened() is emitted from the event loop and not directly here; the connection
    // above is in place by then. With m_core as the context object, the call is dropped if m_core
    // is destroyed first.
    QMetaObject::invokeMethod(m_core, [core = m_core] { emit core->coreOpened(); }, Qt::QueuedConnection);
    if (ExtensionSystem::PluginManager::instance() && ExtensionSystem::PluginManager::hasError()) {
        auto overview = new ExtensionSystem::PluginErrorOverview;
        overview->show();
    }
    ICore::settingsErrorDialog();
}

bool CorePlugin::delayedInitialize()
{
    return true;
}

ExtensionSystem::IPlugin::ShutdownFlag CorePlugin::aboutToShutdown()
{
    ICore::stopFocusTracking();
    return SynchronousShutdown;
}

QObject *CorePlugin::remoteCommand(const QStringList &options, const QString &workingDirectory,
                                   const QStringList &arguments)
{
    Q_UNUSED(options)
    if (!ExtensionSystem::PluginManager::isInitializationDone()) {
        // Too early to act, so the call is repeated once initializationDone() fires. The options
        // are left out because this method doesn't use them.
        connect(ExtensionSystem::PluginManager::instance(), &ExtensionSystem::PluginManager::initializationDone,
                this, [this, workingDirectory, arguments] { remoteCommand({}, workingDirectory, arguments); });
        return nullptr;
    }
    ICore::bringWindowToFront(ICore::mainWindow());
    return nullptr;
}

void CorePlugin::fileOpenRequest(const QString &fileName)
{
    // remoteCommand() needs the plugin manager, also as the sender to wait for during startup, so
    // a request without one or during shutdown is dropped.
    if (!ExtensionSystem::PluginManager::instance() || ExtensionSystem::PluginManager::isShuttingDown())
        return;
    remoteCommand({}, {}, {fileName});
}

Command *CorePlugin::registerAction(QAction *action, Utils::Id id, const Context &context)
{
    // ActionRegistryInterface has no scriptable flag, so actions registered this way are marked as
    // not scriptable.
    return ActionManager::registerAction(action, id, context, false);
}

Command *CorePlugin::command(Utils::Id id) const
{
    return ActionManager::command(id);
}

} // namespace Core
