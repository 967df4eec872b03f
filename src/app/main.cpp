/*
 * Runs the program from argv to exit code. main prepares what must be in place before the
 * application object exists (environment, settings, Qt attributes), creates that object, fills in
 * the application information and calls runPlugins. That function sets up the plugin manager,
 * parses the remaining options, answers help and version requests, passes the command line to a
 * running instance if asked, and otherwise loads the plugins and runs the event loop. RestartData
 * travels through both, so that a requested restart can repeat the original start.
 */
#include "applicationwithfreezerdetector.h"
#include "childenvironment.h"
#include "commandline.h"
#include "graphicswarmup.h"
#include "qtsingleapplication.h"

#include <app/appinfo.h>
#include <crashreporting/crashreporting.h>
#include <extensionsystem/pluginmanager.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <utils/accessibletextwidget.h>
#include <utils/applicationinfo.h>
#include <utils/environment.h>
#include <utils/fileutils.h>
#include <utils/processreaper.h>
#include <utils/settings.h>
#include <utils/temporarydirectory.h>

#include <QAccessible>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkProxyFactory>
#include <QPixmapCache>
#include <QProcess>
#include <QSettings>
#include <QTextCodec>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <memory>

using namespace ExtensionSystem;

Q_LOGGING_CATEGORY(extensionSystemLog, "zel.extensionsystem", QtWarningMsg)

namespace {

// What a restart needs. main fills in the executable and the working directory first thing,
// runPlugins adds the arguments once they are parsed, and the whole is used only after the event
// loop has ended.
struct RestartData
{
    QString executable;
    QStringList arguments;
    QString workingDirectory;
};

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Application)
};

// Used twice: by asksForHelpOrVersion on the raw arguments before the application exists, and by
// runPlugins for the plugin manager's parser. A spelling added here reaches both.
const QLatin1String HelpOptions[] = {QLatin1String("-h"), QLatin1String("-help"), QLatin1String("/h"),
                                     QLatin1String("--help")};
const QLatin1String VersionOptions[] = {QLatin1String("-version"), QLatin1String("--version")};
const QLatin1String ClientOption("-client");
const QLatin1String PidOption("-pid");
const QLatin1String BlockOption("-block");

bool isHelpOrVersion(const QString &argument)
{
    return std::ranges::find(HelpOptions, argument) != std::end(HelpOptions)
           || std::ranges::find(VersionOptions, argument) != std::end(VersionOptions);
}

// Asked for help or the version: answered without any dialog, so the
// crash-report question does not come first.
bool asksForHelpOrVersion(const App::StartupOptions &options)
{
    const auto &arguments = options.applicationArguments;
    return std::any_of(arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end(),
                       [](const char *argument) { return isHelpOrVersion(QString::fromLocal8Bit(argument)); });
}

// Qt wants the policy set before the application object exists, so main calls this ahead of
// createApplication.
void setHighDpiRoundingPolicyFromSettings(const Utils::Settings &settings)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        App::highDpiRoundingPolicy(settings.value(Utils::Key("Core/HighDpiScaleFactorRoundingPolicy"))));
}

// The application keeps the argc reference and the argv pointer, so both must outlive the returned
// object. QD_FREEZE_DETECTOR=250 picks the variant with freeze detection and a threshold of 250
// ms; an empty value, or one that is no integer, gives 100.
std::unique_ptr<SharedTools::QtSingleApplication> createApplication(const QString &appId, int &argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QD_FREEZE_DETECTOR"))
        return std::make_unique<SharedTools::QtSingleApplication>(appId, argc, argv);

    bool ok = false;
    int threshold = qEnvironmentVariableIntValue("QD_FREEZE_DETECTOR", &ok);
    if (!ok)
        threshold = 100;
    qDebug().noquote() << "QD_FREEZE_DETECTOR" << "evn var is set. The freezes of main thread, above"
                       << threshold << "ms, will be reported.";
    qDebug().noquote() << "Change the freeze detection threshold by setting the"
                       << "QD_FREEZE_DETECTOR" << "env var to a different numeric value (in ms).";
    return std::make_unique<SharedTools::ApplicationWithFreezerDetector>(appId, argc, argv, threshold);
}

// Serves both checks in runPlugins: before loading, when the spec may be missing or disabled, and
// after it, when loading may have left an error. The null test must come first, as the other
// branches use the spec.
int reportCoreFailure(const PluginSpec *coreSpec, const App::StartupOptions &options)
{
    QString reason;
    if (!coreSpec) {
        QStringList paths;
        for (const QString &path : options.pluginPaths)
            paths << QDir::toNativeSeparators(path);
        reason = Tr::tr("Could not find Core plugin in %1").arg(paths.join(QLatin1Char(',')));
    } else if (!coreSpec->isEffectivelyEnabled()) {
        reason = Tr::tr("Core plugin is disabled.");
    } else {
        reason = coreSpec->errorString();
    }
    App::displayError(App::coreLoadFailureMessage(reason));
    return 1;
}

bool coreIsUsable(const PluginSpec *coreSpec)
{
    return coreSpec && coreSpec->isEffectivelyEnabled() && !coreSpec->hasError();
}

QString executableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

// Hands the command line to a running instance when asked to. Returns the
// exit code when this process is done, nothing when it starts on its own.
std::optional<int> forwardToRunningInstance(SharedTools::QtSingleApplication &app,
                                            const QMap<QString, QString> &foundAppOptions)
{
    // -1 stands for no particular process. A -pid value that is no number falls back to it and
    // then counts as if -pid had not been given.
    qint64 pid = -1;
    if (foundAppOptions.contains(PidOption)) {
        bool ok = false;
        pid = foundAppOptions.value(PidOption).toLongLong(&ok);
        if (!ok)
            pid = -1;
    }
    const bool block = foundAppOptions.contains(BlockOption);

    if (!app.isRunning())
        return std::nullopt;
    // A running instance alone is no reason to forward: without -client, -block or a usable -pid
    // this start goes on by itself.
    if (pid == -1 && !block && !foundAppOptions.contains(ClientOption))
        return std::nullopt;

    app.setBlock(block);
    const QString message = PluginManager::commandLineMessage();
    while (true) {
        if (app.sendMessage(message, pid))
            return 0;
        // The send failed. If the other instance has gone meanwhile, starting here needs no
        // question. Otherwise the user chooses: Retry sends again, No ends with -1, and Yes starts
        // a new instance.
        if (!app.isRunning(pid))
            return std::nullopt;
        const QMessageBox::StandardButton answer = App::askStartNewInstance();
        if (answer == QMessageBox::Retry)
            continue;
        if (answer == QMessageBox::No)
            return -1;
        return std::nullopt;
    }
}

// From the Qt runtime check to the end of the event loop; the plugin manager
// lives exactly as long as this function runs.
int runPlugins(SharedTools::QtSingleApplication &app,
               const App::StartupOptions &options,
               std::unique_ptr<Utils::Settings> settings,
               RestartData &restart)
{
    if (const auto checked = App::checkQtQuickControls(Utils::applicationInfo()); !checked) {
        App::displayError(checked.error());
        return 1;
    }

    PluginManager pluginManager;
    PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
    // release hands over the raw pointer and leaves the unique_ptr null, so from here on the
    // settings are reached through PluginManager::settings().
    PluginManager::setSettings(settings.release());
    PluginManager::startProfilingTimer();

    const QByteArray codecName = PluginManager::settings()
                                     ->value(Utils::Key("General/OverrideCodecForLocale"))
                                     .toByteArray();
    if (!codecName.isEmpty()) {
        if (QTextCodec *codec = QTextCodec::codecForName(codecName))
            QTextCodec::setCodecForLocale(codec);
    }

    QGuiApplication::setDesktopFileName(QStringLiteral("tarnwick.zizidozivez"));
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    PluginManager::removePendingPlugins();
    PluginManager::installPendingPlugins();

    QList<std::filesystem::path> searchPaths;
    for (const QString &path : options.pluginPaths)
        searchPaths.append(std::filesystem::path(path.toStdString()));
    searchPaths.append(defaultPluginSearchPaths());
    QStringList nativePaths;
    for (const std::filesystem::path &path : std::as_const(searchPaths))
        nativePaths << Utils::toNativePath(path);
    qCDebug(extensionSystemLog) << "Plugin search paths:" << nativePaths;
    qCDebug(extensionSystemLog) << "Required IID:" << PluginManager::requiredIid();
    PluginManager::setSearchPaths(searchPaths);

    QMap<QString, QString> foundAppOptions;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        // The flag tells the parser whether an option takes a value; here only -pid does. Options
        // consumed by parseCommandLine no longer appear in the arguments, but -tcs and its long
        // form do, and so they are listed.
        QMap<QString, bool> appOptions;
        for (const QLatin1String &option : HelpOptions)
            appOptions.insert(option, false);
        for (const QLatin1String &option : VersionOptions)
            appOptions.insert(option, false);
        appOptions.insert(ClientOption, false);
        appOptions.insert(PidOption, true);
        appOptions.insert(BlockOption, false);
        appOptions.insert(QStringLiteral("-temporarycleansettings"), false);
        appOptions.insert(QStringLiteral("-tcs"), false);
        if (const Result parsed = PluginManager::parseOptions(arguments, appOptions, &foundAppOptions);
            !parsed) {
            App::displayError(parsed.error());
            App::printHelp(executableName());
            return -1;
        }
    }

    // The plugin manager never sees the options that parseCommandLine took out, so they are put
    // back here; otherwise a restart would lose, say, its -settingspath.
    restart.arguments = options.handledArguments + PluginManager::restartArguments();
    if (PluginManager::specById(QStringLiteral("projectexplorer")))
        restart.arguments << QStringLiteral("-lastsession");

    PluginSpec *coreSpec = PluginManager::specById(QStringLiteral("core"));
    // Must precede the version output, which reads the version and the rights notice from this
    // spec.
    if (!coreIsUsable(coreSpec))
        return reportCoreFailure(coreSpec, options);

    const auto found = [&foundAppOptions](const auto &names) {
        return std::ranges::any_of(names, [&](const QLatin1String &name) { return foundAppOptions.contains(name); });
    };
    // With both kinds given, the version wins. Either way the process ends before the plugins are
    // loaded and before a running instance is contacted.
    if (found(VersionOptions)) {
        App::printVersion(coreSpec);
        return 0;
    }
    if (found(HelpOptions)) {
        App::printHelp(executableName());
        return 0;
    }

    if (const std::optional<int> forwarded = forwardToRunningInstance(app, foundAppOptions))
        return *forwarded;

    // Joined before the plugins and the application go.
    const App::GraphicsWarmUp graphicsWarmUp;
    try {
        PluginManager::loadPlugins();
    } catch (const std::exception &error) {
        // A plugin that cannot work at all (an unusable project folder)
        // stops the start with its reason.
        App::displayError(QString::fromUtf8(error.what()));
        return 1;
    }
    if (coreSpec->hasError())
        return reportCoreFailure(coreSpec, options);

    // Connected after loading, so that a message from another start is dispatched once the plugins
    // are there. With the plugin manager as context object, the connection ends when it is
    // destroyed.
    QObject::connect(&app, &SharedTools::QtSingleApplication::messageReceived, &pluginManager,
                     [](const QString &message, QObject *socket) {
                         PluginManager::dispatchCommandLineMessage(message, socket);
                     });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &pluginManager, &PluginManager::shutdown);

    const int exitCode = QApplication::exec();

    if (app.property("restart").toBool())
        QProcess::startDetached(restart.executable, restart.arguments, restart.workingDirectory);

    CrashReporting::setEnabled(false);
    return exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    // Taken first, as argv[0] may be relative to the directory the program was started in.
    RestartData restart{QString::fromLocal8Bit(argv[0]), {}, QDir::currentPath()};

    // Capture the environment child processes inherit before anything changes it.
    (void) Utils::Environment::systemEnvironment();

    App::StartupOptions options = App::parseCommandLine(argc, argv);
    App::restoreChildProcessEnvironment(options.userLibraryPath);

    // The JS collector runs whole, before any engine exists: run in steps
    // between events, it missed live objects and freed them, and a panel's
    // control then lost its properties under it.
    if (!qEnvironmentVariableIsSet("QV4_GC_TIMELIMIT"))
        qputenv("QV4_GC_TIMELIMIT", "0");

    if (qEnvironmentVariableIsSet("QD_DISABLE_NATIVE_MENUBAR")
        || qEnvironmentVariable("XDG_CURRENT_DESKTOP").startsWith(QLatin1String("Unity"))) {
        QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    }

    Utils::TemporaryDirectory::setMasterTemporaryDirectory(QDir::tempPath() + QLatin1String("/ZIZIdozivez-XXXXXX"));

    std::unique_ptr<Utils::TemporaryDirectory> testSettingsDirectory;
    // An explicit -settingspath wins over -test and -tcs; only without one do these get a
    // temporary directory, which keeps the user's own settings out of the run. The directory
    // object is held to the end of main, since the settings path points into it.
    if (options.settingsPath.isEmpty() && (options.testMode || options.cleanSettings)) {
        testSettingsDirectory = std::make_unique<Utils::TemporaryDirectory>(QStringLiteral("zel-test-settings"));
        if (!testSettingsDirectory->isValid())
            return 1;
        options.settingsPath = QString::fromStdString(testSettingsDirectory->path().string());
    }
    // QSettings applies a path only to objects made later, so this has to come before
    // Settings::create.
    if (!options.settingsPath.isEmpty())
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, options.settingsPath);
    QSettings::setDefaultFormat(QSettings::IniFormat);

    QAccessible::installFactory(&Utils::accessibleFactory);

    // The one settings object of the run, made at the first read of the
    // file: only the first object on a file learns that it cannot be read.
    std::unique_ptr<Utils::Settings> settings(Utils::Settings::create());
    // Before anything writes it over.
    settings->keepInvalidFile();

    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR_ROUNDING_POLICY"))
        setHighDpiRoundingPolicyFromSettings(*settings);

    Sqlite::LibraryInitializer::initialize();

    // Has to be set before the application object is made; without it GraphicsWarmUp starts no
    // thread.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // Help and the version only print: they must work in a terminal without a display.
    if (asksForHelpOrVersion(options))
        qputenv("QT_QPA_PLATFORM", "minimal");

    // Covers just the construction of the application, where a platform plugin that cannot load
    // ends the program with a fatal message and no window to show it in.
    auto messageCollector = std::make_unique<App::MessageCollector>();
    const QString appId = QLatin1String("Orvex") + options.clientId;
    std::vector<char *> appArgv = options.applicationArguments;
    // Counted before the terminating null is added: orvex and a.txt give an argc of 2 and an array
    // of three. The vector must not grow after createApplication, as the application keeps a
    // pointer into it.
    int appArgc = int(appArgv.size());
    appArgv.push_back(nullptr);
    std::unique_ptr<SharedTools::QtSingleApplication> app = createApplication(appId, appArgc, appArgv.data());
    messageCollector.reset();

    QCoreApplication::setApplicationName(QStringLiteral("ZIZIdozivez"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.6.0"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvex"));

    App::setupQmlDiskCache();

    // A pixmap's memory grows with the square of the pixel ratio. At 1.5 the cache limit is
    // multiplied by 2.25; at 3 the factor 9 is clamped to 4.
    const qreal ratio = qGuiApp->devicePixelRatio();
    QPixmapCache::setCacheLimit(int(QPixmapCache::cacheLimit() * std::clamp(ratio * ratio, 1.0, 4.0)));

    App::loadApplicationFonts(QCoreApplication::applicationDirPath());

    // Doubles the thread limit with a floor of 4: 8 becomes 16, 1 becomes 4.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::max(2 * pool->maxThreadCount(), 4));

    App::fillApplicationInfo(Utils::applicationInfo(),
                             std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
                                 .lexically_normal(),
                             settings->fileName());
    if (const QString revision = App::revisionText(Utils::applicationInfo()); !revision.isEmpty())
        qInfo().noquote() << revision;

    CrashReporting::setDsn(CrashReporting::dsnFromSettings(*settings));
    CrashReporting::removeStalePuppetCrashRuns();
    // Off unless the key is set. Also skipped for test runs, for starts with -client, -pid or
    // -block, which may only pass on a message, and for help and version requests.
    if (settings->value(Utils::Key("CrashReportingEnabled"), false).toBool() && !options.testMode
        && !options.connectToRunningInstance && !asksForHelpOrVersion(options)) {
        CrashReporting::setUpAtStartup();
    }

    const int exitCode = runPlugins(*app, options, std::move(settings), restart);

    CrashReporting::unlockSession();
    Utils::ProcessReaper::shutdown();
    // The application goes only after runPlugins has destroyed the plugin manager, and the
    // temporary settings directory goes after the application.
    app.reset();
    testSettingsDirectory.reset();
    return exitCode;
}
