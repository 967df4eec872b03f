/*
 * Finds plugins in the search paths and among the static ones, then takes them together through
 * loading, initialising, running, stopping and deletion. The static functions of PluginManager
 * mostly forward to one private object, which holds the specs, the settings and the state of
 * startup and shutdown. Pending removals and installs from the settings are carried out before any
 * spec exists; setting the search paths then reads the settings and builds the specs. Loading
 * walks the specs in dependency order, one life cycle stage at a time, and a timer then starts the
 * delayed initialisation, which ends the startup. Shutdown stops the plugins in dependency order,
 * waits for unfinished work and deletes them in reverse.
 */
#include "pluginmanager.h"

#include "extensionsystem_p.h"
#include "optionsparser.h"
#include "pluginmanager_p.h"
#include "pluginspec_p.h"

#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <utils/futuresynchronizer.h>
#include <utils/settings.h>
#include <utils/shutdownguard.h>
#include <utils/softassert.h>

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <system_error>

namespace ExtensionSystem {

using namespace Internal;
namespace fs = std::filesystem;

namespace {

PluginManager *m_instance = nullptr;
// Valid only between the constructor and the destructor of the manager. Most static functions
// dereference it unchecked, so a PluginManager must exist before they are called; requiredIid()
// and dispatchCommandLineMessage() also cope with null.
PluginManagerPrivate *d = nullptr;

// The first key holds a list of paths, the second an array of "src" and "dest" pairs. Both are
// work lists: they are removed from the settings once processed, whether or not each entry
// succeeded.
const char pluginsToRemoveKey[] = "PluginsToRemove";
const char pluginsToInstallKey[] = "PluginsToInstall";
// The next two lists hold only deviations from a plugin's default: ignored ids switch off plugins
// that are on by default, force-enabled ids switch on those that are off by default.
const char ignoredPluginsKey[] = "Plugins/Ignored";
const char forceEnabledPluginsKey[] = "Plugins/ForceEnabled";
const char acceptedTermsKey[] = "Plugins/TermsAndConditionsAccepted";

QString errorText(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

// Pending installs and removals come from the settings file: they may only
// touch what lies below the user's plugin install folder (the folder itself
// excluded). Links are followed first, so none leads outside.
bool isInsidePluginFolder(const fs::path &path)
{
    // An unset folder or a relative path is refused outright, since a relative one would depend on
    // the current directory.
    const fs::path folder = Utils::applicationInfo().userPluginDirectory;
    if (folder.empty() || path.empty() || !path.is_absolute())
        return false;
    std::error_code error;
    // The weakly canonical form also works for a path whose last parts do not exist yet, which an
    // install destination needs. Any error while resolving counts as outside.
    const fs::path resolvedFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false;
    // Compares whole path elements, not characters. With the folder /home/u/plugins, the path
    // /home/u/plugins/foo matches every element and leaves "foo", so it is inside;
    // /home/u/plugins2 differs in its last element and is refused, although it starts with the
    // same text.
    auto inner = resolved.begin();
    for (auto outer = resolvedFolder.begin(); outer != resolvedFolder.end(); ++outer, ++inner) {
        if (outer->empty())
            continue; // a trailing separator of the folder
        if (inner == resolved.end() || *inner != *outer)
            return false;
    }
    // At least one element must remain after the folder's own. For the folder itself nothing
    // remains, so it can be neither removed nor replaced as a whole.
    return inner != resolved.end() && !inner->empty();
}

} // namespace

// Null before the manager is constructed and after it is destroyed.
PluginManagerPrivate *pluginManagerPrivate()
{
    return d;
}

// PluginManager

PluginManager::PluginManager()
{
    qRegisterMetaType<ExtensionSystem::PluginSpec *>();
    m_instance = this;
    d = new PluginManagerPrivate(this);
    Utils::shutdownGuard();
}

PluginManager::~PluginManager()
{
    // The specs are destroyed in here while both pointers are still set, so code that runs during
    // their destruction can still reach the manager. The pointers are cleared only afterwards.
    delete d;
    d = nullptr;
    m_instance = nullptr;
}

PluginManager *PluginManager::instance() { return m_instance; }

void PluginManager::setRequiredIid(const QString &iid) { d->requiredIid = iid; }

QString PluginManager::requiredIid() { return d ? d->requiredIid : QString(); }

// Takes ownership: the previous settings are deleted and the new ones become a child of the
// private object. Null is accepted and leaves the manager without settings; the functions that
// read or write them then skip that part. Call it before setSearchPaths(), which reads the enabled
// and disabled ids.
void PluginManager::setSettings(Utils::Settings *settings)
{
    delete d->settings;
    d->settings = settings;
    if (settings)
        settings->setParent(d);
}

Utils::Settings *PluginManager::settings() { return d->settings; }

void PluginManager::startProfilingTimer() { d->startProfilingTimer(); }

int PluginManager::profilingVerbosity() { return d->profilingVerbosity; }

void PluginManager::removePendingPlugins() { d->removePendingPlugins(); }

void PluginManager::installPendingPlugins() { d->installPendingPlugins(); }

void PluginManager::setSearchPaths(const QList<fs::path> &searchPaths) { d->setSearchPaths(searchPaths); }

QList<fs::path> PluginManager::searchPaths() { return d->searchPaths; }

QList<PluginSpec *> PluginManager::plugins() { return d->pluginSpecs; }

PluginSpec *PluginManager::specById(const QString &id) { return d->specById(id); }

QList<PluginSpec *> PluginManager::dependencyOrder() { return d->dependencyOrder(); }

void PluginManager::refreshIndirectEnabling() { d->refreshIndirectEnabling(); }

bool PluginManager::hasError() { return d->hasError(); }

QStringList PluginManager::freeArguments() { return d->freeArguments; }

QStringList PluginManager::restartArguments() { return d->restartArguments; }

bool PluginManager::isInitializationDone() { return d->initDone; }

bool PluginManager::isShuttingDown() { return d->shuttingDown; }

void PluginManager::setTermsCallback(const std::function<bool(PluginSpec *)> &callback)
{
    d->termsCallback = callback;
}

Result PluginManager::parseOptions(const QStringList &arguments,
                                   const QMap<QString, bool> &appOptions,
                                   QMap<QString, QString> *foundAppOptions)
{
    OptionsParser parser(arguments, appOptions, foundAppOptions, d);
    return parser.parse();
}

// Writes one help entry with the description starting at column 34. A name of 5 characters with
// the parameter "plugin" leaves 34 - 4 - 5 = 25, minus 6 + 3 for the parameter with its space and
// angle brackets, so 16 spaces of padding.
void PluginManager::formatOption(QTextStream &stream, const QString &name,
                                 const QString &parameter, const QString &description)
{
    constexpr int descriptionColumn = 34;
    constexpr int indentation = 4;
    stream << QString(indentation, ' ') << name;
    qsizetype remaining = descriptionColumn - indentation - name.size();
    if (!parameter.isEmpty()) {
        stream << " <" << parameter << '>';
        remaining -= parameter.size() + 3;
    }
    // The name reached the description column, so the description moves to a line of its own,
    // indented by the full 34. The entry for running a plugin's tests does this: its suffix alone
    // takes 38 characters, more than the 30 available.
    if (remaining < 1) {
        stream << '\n';
        remaining = descriptionColumn;
    }
    stream << QString(remaining, ' ') << description << '\n';
}

void PluginManager::formatOptions(QTextStream &stream)
{
    const QString load = QLatin1StringView(OptionsParser::loadOption);
    const QString noLoad = QLatin1StringView(OptionsParser::noLoadOption);
    const QString test = QLatin1StringView(OptionsParser::testOption);
    formatOption(stream, load, "plugin", "Load <plugin> and all plugins that it requires");
    formatOption(stream, load + " all", {}, "Load all available plugins");
    formatOption(stream, noLoad, "plugin", "Do not load <plugin> and all plugins that require it");
    formatOption(stream, noLoad + " all", {},
                 QString("Do not load any plugin (useful when followed by one or more \"%1\" "
                         "arguments)")
                     .arg(load));
    formatOption(stream, QLatin1StringView(OptionsParser::profileOption), {},
                 "Profile plugin loading");
    formatOption(stream, QLatin1StringView(OptionsParser::traceOption), "file",
                 "Write trace file (CTF) for plugin loading");
    formatOption(stream, test + " <plugin>[,testfunction[:testdata]]...", {},
                 "Run plugin's tests (by default a separate settings path is used)");
    formatOption(stream, test + " all", {}, "Run tests from all plugins");
    formatOption(stream, QLatin1StringView(OptionsParser::noTestOption), "plugin",
                 "Exclude all of the plugin's tests from the test run");
    formatOption(stream, QLatin1StringView(OptionsParser::scenarioOption), "scenarioname",
                 "Run given scenario");
}

void PluginManager::loadPlugins() { d->loadPlugins(); }

void PluginManager::shutdown() { d->shutdown(); }

void PluginManager::delayedInitialize() { d->delayedInitialize(); }

// Packs the command line into one string for dispatchCommandLineMessage(). Fields are joined by
// '|', and a field starting with ':' opens a section. A plugin "core" with the argument "-x",
// started in /tmp with the free argument a.txt, gives ":core|-x|:pwd|/tmp|:arguments|a.txt". Both
// functions must agree on this format.
QString PluginManager::commandLineMessage()
{
    QStringList fields;
    for (const PluginSpec *spec : std::as_const(d->pluginSpecs)) {
        const QStringList arguments = spec->arguments();
        if (arguments.isEmpty())
            continue;
        fields << ':' + spec->id() << arguments;
    }
    fields << QStringLiteral(":pwd") << QDir::currentPath();
    if (!d->freeArguments.isEmpty())
        fields << QStringLiteral(":arguments") << d->freeArguments;
    return fields.join('|');
}

// Takes over the socket in every case: it is either deleted here or handed to a plugin's object.
// The caller must not use it afterwards unless it knows which of the two happened.
void PluginManager::dispatchCommandLineMessage(const QString &message, QObject *socket)
{
    // The connection ends here unless a plugin keeps it, also for a message
    // that is not passed on: otherwise every such message leaves a socket.
    if (!d || d->shuttingDown || message.isEmpty()) {
        delete socket;
        return;
    }

    const QStringList fields = message.split('|');
    // Returns the fields between a section key and the next field that starts with ':'. For
    // ":core|-x|:pwd|/tmp" the key ":core" gives "-x". A missing section gives an empty list, the
    // same as an empty section.
    const auto subList = [&fields](const QString &key) {
        QStringList result;
        const qsizetype start = fields.indexOf(key);
        if (start < 0)
            return result;
        for (qsizetype i = start + 1; i < fields.size() && !fields.at(i).startsWith(':'); ++i)
            result.append(fields.at(i));
        return result;
    };
    const QStringList pwd = subList(QStringLiteral(":pwd"));
    const QString workingDirectory = pwd.isEmpty() ? QString() : pwd.first();
    const QStringList arguments = subList(QStringLiteral(":arguments"));

    bool socketTaken = false;
    // Every running plugin is called, also one without a section of its own, because the working
    // directory and the free arguments concern all of them.
    for (PluginSpec *spec : std::as_const(d->pluginSpecs)) {
        if (spec->state() != PluginSpec::Running || !spec->plugin())
            continue;
        QObject *keeper = spec->plugin()->remoteCommand(subList(':' + spec->id()),
                                                        workingDirectory, arguments);
        // The first plugin that returns an object gets the socket. Later plugins still receive the
        // command, but the objects they return no longer change the owner.
        if (keeper && !socketTaken) {
            // The keeper decides from now on when the connection closes.
            if (socket)
                socket->setParent(keeper);
            socketTaken = true;
        }
    }
    if (!socketTaken)
        delete socket;
}

// PluginManagerPrivate

PluginManagerPrivate::PluginManagerPrivate(PluginManager *manager) : q(manager)
{
    // Single shot with a short interval: loadPlugins() can return to the event loop before the
    // delayed initialisation begins, and shutdown() can still cancel it by stopping the timer.
    delayedInitTimer.setSingleShot(true);
    delayedInitTimer.setInterval(20);
    connect(&delayedInitTimer, &QTimer::timeout, q, &PluginManager::delayedInitialize);
}

PluginManagerPrivate::~PluginManagerPrivate()
{
    // The private object owns all specs. The category lists hold the same pointers, so they are
    // emptied too and must never delete anything themselves.
    qDeleteAll(pluginSpecs);
    pluginSpecs.clear();
    specsByCategory.clear();
}

void PluginManagerPrivate::removePendingPlugins()
{
    if (!settings)
        return;
    // An entry that fails is logged and dropped, not kept for another attempt, because the whole
    // list is removed after the loop.
    const QVariantList entries = settings->value(pluginsToRemoveKey).toList();
    for (const QVariant &entry : entries) {
        const fs::path path = toPath(entry.toString());
        if (!isInsidePluginFolder(path)) {
            qCWarning(managerLog) << "Not removing" << Utils::toNativePath(path)
                                  << ": it is outside the plugin folder"
                                  << Utils::toNativePath(Utils::applicationInfo().userPluginDirectory);
            continue;
        }
        std::error_code error;
        if (fs::is_regular_file(path, error))
            fs::remove(path, error);
        else if (fs::is_directory(path, error))
            fs::remove_all(path, error);
        else
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        if (error)
            qCWarning(managerLog) << "Failed to remove" << Utils::toNativePath(path) << ":" << errorText(error);
    }
    settings->remove(pluginsToRemoveKey);
}

// Carries out the installs noted in the settings. It belongs before setSearchPaths(), so that the
// scan finds the new files and no spec already refers to a file that is replaced here.
void PluginManagerPrivate::installPendingPlugins()
{
    SOFT_CHECK(pluginSpecs.isEmpty());
    if (!settings)
        return;

    // The array is read completely and closed first, so that the settings are no longer inside the
    // array group when the key is removed at the end.
    QList<std::pair<fs::path, fs::path>> installs;
    const int count = settings->beginReadArray(QLatin1StringView(pluginsToInstallKey));
    for (int i = 0; i < count; ++i) {
        settings->setArrayIndex(i);
        installs.append({toPath(settings->value("src").toString()),
                         toPath(settings->value("dest").toString())});
    }
    settings->endArray();

    for (const auto &[source, destination] : std::as_const(installs)) {
        // The source is removed once it is installed, so it must lie inside
        // the folder as well as the destination.
        if (!isInsidePluginFolder(source) || !isInsidePluginFolder(destination)) {
            qCWarning(managerLog) << "Not installing" << Utils::toNativePath(source) << "to"
                                  << Utils::toNativePath(destination) << ": it is outside the plugin folder"
                                  << Utils::toNativePath(Utils::applicationInfo().userPluginDirectory);
            continue;
        }
        std::error_code error;
        if (!fs::exists(source, error)) {
            qCWarning(managerLog) << "Cannot install source " << Utils::toNativePath(source)
                                  << ", it does not exist";
            continue;
        }

        const bool sourceIsDirectory = fs::is_directory(source, error);
        // A directory install replaces the destination directory. A single
        // file goes into the destination directory and replaces only the
        // entry of its own name there; the directory's other files stay.
        const fs::path target = sourceIsDirectory || fs::is_regular_file(destination, error)
                                    ? destination
                                    : destination / source.filename();
        if (fs::is_directory(target, error))
            fs::remove_all(target, error);
        else if (fs::exists(fs::symlink_status(target, error)))
            fs::remove(target, error);
        if (error) {
            qCWarning(managerLog) << "Failed to remove" << Utils::toNativePath(target) << ":"
                                  << errorText(error);
            continue;
        }

        // For a single file the destination is a directory, which is created together with its
        // missing parents. A directory install needs no such step here, as the recursive copy
        // creates its own target.
        if (fs::is_regular_file(source, error)) {
            fs::create_directories(destination, error);
            if (error) {
                qCWarning(managerLog) << "Cannot install file" << Utils::toNativePath(source) << "to"
                                      << Utils::toNativePath(destination)
                                      << "because the destination directory cannot be created";
                continue;
            }
        }

        if (sourceIsDirectory) {
            fs::copy(source, destination,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        } else {
            fs::copy_file(source, destination / source.filename(),
                          fs::copy_options::overwrite_existing, error);
        }
        if (error) {
            qCWarning(managerLog) << "Failed to install" << Utils::toNativePath(source) << "to"
                                  << Utils::toNativePath(destination) << ":" << errorText(error);
            continue;
        }

        // The source goes only after a successful copy; every earlier failure skips this step, so
        // the files are not lost. Failing to remove it is only logged, since the plugin is
        // installed by then.
        if (sourceIsDirectory)
            fs::remove_all(source, error);
        else
            fs::remove(source, error);
        if (error) {
            qCWarning(managerLog) << "Failed to remove the source file in" << Utils::toNativePath(source)
                                  << ":" << errorText(error);
        }
    }
    settings->remove(pluginsToInstallKey);
}

// The settings must be read before the specs are built, because loadPluginSpecs() applies the
// disabled and force-enabled ids to each new spec.
void PluginManagerPrivate::setSearchPaths(const QList<fs::path> &paths)
{
    searchPaths = paths;
    readSettings();
    loadPluginSpecs();
}

void PluginManagerPrivate::readSettings()
{
    if (!settings)
        return;
    // Ids are matched in lower case, the form in which specById() looks them up, so entries stored
    // with capitals still apply.
    const auto lowerCased = [](QStringList list) {
        for (QString &id : list)
            id = id.toLower();
        return list;
    };
    disabledIds = lowerCased(settings->value(ignoredPluginsKey).toStringList());
    forceEnabledIds = lowerCased(settings->value(forceEnabledPluginsKey).toStringList());
    acceptedTermsIds = settings->value(acceptedTermsKey).toStringList();
    acceptedTermsIds.removeDuplicates();
}

// Scans the search paths and the static plugins and adds a spec for each one with readable meta
// data. It can run again with other paths: existing specs stay, and only new ids are added.
void PluginManagerPrivate::loadPluginSpecs()
{
    // Plugin libraries in the search paths, breadth first.
    QList<fs::path> pluginFiles;
    QList<fs::path> queue = searchPaths;
    while (!queue.isEmpty()) {
        const QDir dir(Utils::toQString(queue.takeFirst()));
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks,
                                                      QDir::Unsorted);
        for (const QFileInfo &file : files) {
            if (QLibrary::isLibrary(file.fileName()))
                pluginFiles.append(toPath(file.filePath()));
        }
        // Linked directories are left out too: a link loop would never end.
        const QFileInfoList subdirectories
            = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                QDir::Unsorted);
        for (const QFileInfo &subdirectory : subdirectories)
            queue.append(toPath(subdirectory.filePath()));
    }

    QList<PluginSpec *> newSpecs;
    for (const fs::path &file : std::as_const(pluginFiles)) {
        // The unique pointer frees the spec on each path that ignores the plugin. Ownership passes
        // to the raw pointer list only through release().
        auto spec = std::make_unique<NativePluginSpec>();
        std::error_code error;
        fs::path absolute = fs::absolute(file, error);
        if (error)
            absolute = file;
        spec->setLibrary(absolute);
        // An empty loader file name means that the library could not be taken up, so its meta data
        // is not even read. Such files are logged and skipped without becoming a plugin with an
        // error.
        Result result = spec->loaderFileName().isEmpty()
                            ? Result(std::unexpected(Tr::tr("Cannot open file")))
                            : spec->readMetaData(spec->loaderMetaData());
        if (!result) {
            qCInfo(managerLog).noquote() << QString("Ignoring plugin \"%1\" because: %2")
                                                .arg(Utils::toNativePath(absolute), result.error());
            continue;
        }
        newSpecs.append(spec.release());
    }

    const QList<QStaticPlugin> staticPlugins = QPluginLoader::staticPlugins();
    for (const QStaticPlugin &staticPlugin : staticPlugins) {
        // The program's QML modules register static plugins of Qt's own kind.
        if (staticPlugin.metaData().value(QLatin1StringView("IID")).toString()
            == QLatin1StringView("org.qt-project.Qt.QQmlEngineExtensionInterface")) {
            continue;
        }
        qCDebug(managerLog) << "\nReading meta data of static plugin";
        auto spec = std::make_unique<NativePluginSpec>();
        spec->setStaticPlugin(staticPlugin);
        const Result result = spec->readMetaData(staticPlugin.metaData());
        if (!result) {
            qCInfo(managerLog).noquote()
                << QString("Ignoring static plugin because: %2").arg(result.error());
            continue;
        }
        newSpecs.append(spec.release());
    }

    // Specs whose id was known before this scan are deleted. Two new specs with the same id both
    // pass, since neither is in pluginSpecs yet; the check for multiple versions further down
    // deals with them.
    QList<PluginSpec *> added;
    for (PluginSpec *spec : std::as_const(newSpecs)) {
        if (specById(spec->id())) {
            delete spec;
            continue;
        }
        added.append(spec);
    }
    if (added.isEmpty())
        return;
    pluginSpecs.append(added);

    for (PluginSpec *spec : std::as_const(added)) {
        // A setting counts only if it differs from the plugin's default. For a plugin that is off
        // by default, an entry in the ignored list changes nothing.
        if (spec->isEnabledByDefault() && disabledIds.contains(spec->id()))
            spec->setEnabledBySettings(false);
        else if (!spec->isEnabledByDefault() && forceEnabledIds.contains(spec->id()))
            spec->setEnabledBySettings(true);
        specsByCategory[spec->category()].append(spec);
    }

    // All specs are resolved again, not just the added ones, because an older spec may depend on a
    // plugin found only now. Indirect enabling follows the resolved dependencies and therefore has
    // to come after this loop.
    for (PluginSpec *spec : std::as_const(pluginSpecs))
        spec->resolveDependencies(pluginSpecs);

    refreshIndirectEnabling();

    QHash<QString, PluginSpec *> seen;
    for (PluginSpec *spec : std::as_const(pluginSpecs)) {
        if (spec->id().isEmpty())
            continue;
        PluginSpec *first = seen.value(spec->id());
        if (!first) {
            seen.insert(spec->id(), spec);
            continue;
        }
        // Duplicates are an error only if both would be loaded, so a second version may be present
        // as long as one of them is disabled. This needs the final enabled state, including the
        // indirect one, hence its place after refreshIndirectEnabling().
        if (first->isEffectivelyEnabled() && spec->isEffectivelyEnabled()) {
            const QString error = Tr::tr("Multiple versions of the same plugin have been found.");
            first->setError(error);
            spec->setError(error);
        }
    }

    // The directory scan is unsorted. Sorting by id makes the walk in dependencyOrder(), and with
    // it the load order, independent of the file system.
    std::stable_sort(pluginSpecs.begin(), pluginSpecs.end(),
                     [](const PluginSpec *a, const PluginSpec *b) { return a->id() < b->id(); });
    emit q->pluginsChanged();
}

// Searches linearly and returns null for an unknown id. With several specs of the same id the
// first in the list is returned.
PluginSpec *PluginManagerPrivate::specById(const QString &id) const
{
    QString lookup = id;
    SOFT_ASSERT(id.isLower(), lookup = id.toLower());
    const auto it = std::find_if(pluginSpecs.cbegin(), pluginSpecs.cend(),
                                 [&lookup](const PluginSpec *spec) { return spec->id() == lookup; });
    return it == pluginSpecs.cend() ? nullptr : *it;
}

bool PluginManagerPrivate::containsTestSpec(PluginSpec *spec) const
{
    return std::any_of(testRuns.cbegin(), testRuns.cend(),
                       [spec](const TestSpec &run) { return run.pluginSpec == spec; });
}

// Enables the plugins that enabled ones require. If A is enabled and requires B, which requires C,
// the queue starts with A, then takes B and then C. Calling it again after a change is fine, since
// the first loop drops all earlier results.
void PluginManagerPrivate::refreshIndirectEnabling()
{
    for (PluginSpec *spec : std::as_const(pluginSpecs))
        spec->setEnabledIndirectly(false);

    QList<PluginSpec *> queue;
    for (PluginSpec *spec : std::as_const(pluginSpecs)) {
        if (spec->isEffectivelyEnabled())
            queue.append(spec);
    }
    while (!queue.isEmpty()) {
        PluginSpec *spec = queue.takeFirst();
        // A dependency marked below may still count as disabled for another reason. It then must
        // not pull in its own dependencies.
        if (!spec->isEffectivelyEnabled())
            continue;
        const bool tested = containsTestSpec(spec);
        const auto dependencies = spec->dependencySpecs();
        for (auto it = dependencies.cbegin(); it != dependencies.cend(); ++it) {
            const PluginDependency::Type type = it.key().type;
            // Test dependencies count only if this plugin's tests are going to run. Optional
            // dependencies never enable a plugin.
            if (type != PluginDependency::Required && !(type == PluginDependency::Test && tested))
                continue;
            PluginSpec *dependency = it.value();
            // Only dependencies that are not yet enabled are queued, so plugins that require each
            // other do not keep the loop going.
            if (!dependency->isEffectivelyEnabled()) {
                dependency->setEnabledIndirectly(true);
                queue.append(dependency);
            }
        }
    }
}

// Sorts the specs depth first, so that a plugin comes after the plugins it depends on. It also
// sets errors on specs in a cycle or with a failed dependency, although it is const.
QList<PluginSpec *> PluginManagerPrivate::dependencyOrder() const
{
    QList<PluginSpec *> result;

    const std::function<bool(PluginSpec *, QList<PluginSpec *> &)> visit =
        [&](PluginSpec *spec, QList<PluginSpec *> &visiting) -> bool {
        // This check has to precede the one for cycles: finished specs stay in the visiting list.
        // If A depends on B and C, and both depend on D, the second visit to D would otherwise be
        // reported as a cycle.
        if (result.contains(spec))
            return true;
        // The spec is met again before it was finished. With A depending on B and B on A, the
        // message names A, B and then A again.
        if (const qsizetype first = visiting.indexOf(spec); first >= 0) {
            QString message = Tr::tr("Circular dependency detected:") + '\n';
            for (qsizetype i = first; i < visiting.size(); ++i) {
                message += Tr::tr("%1 (%2) depends on")
                               .arg(visiting.at(i)->name(), visiting.at(i)->version())
                           + '\n';
            }
            message += Tr::tr("%1 (%2)").arg(spec->name(), spec->version());
            spec->setError(message);
            return false;
        }
        visiting.append(spec);
        // A spec that was never resolved is still listed, but false is returned so that the plugin
        // depending on it gets an error.
        if (spec->state() == PluginSpec::Invalid || spec->state() == PluginSpec::Read) {
            result.append(spec);
            return false;
        }
        // Dependencies in the order of the record, so that the load order
        // does not depend on hashing.
        const QHash<PluginDependency, PluginSpec *> resolved = spec->dependencySpecs();
        for (const PluginDependency &dependency : spec->dependencies()) {
            // Test dependencies do not influence the order, so two plugins may use each other in
            // their tests without forming a cycle.
            if (dependency.type == PluginDependency::Test)
                continue;
            PluginSpec *dependencySpec = resolved.value(dependency);
            // An unresolved dependency, such as an optional one that is not installed, has no spec
            // and puts no demand on the order.
            if (!dependencySpec)
                continue;
            if (!visit(dependencySpec, visiting)) {
                spec->setError(Tr::tr("Cannot load plugin because dependency failed to load: "
                                      "%1 (%2)\nReason: %3")
                                   .arg(dependencySpec->name(), dependencySpec->version(),
                                        dependencySpec->errorString()));
                return false;
            }
        }
        result.append(spec);
        return true;
    };

    for (PluginSpec *spec : pluginSpecs) {
        QList<PluginSpec *> visiting;
        visit(spec, visiting);
    }
    return result;
}

// Errors of disabled plugins do not count, because those are not going to be loaded.
bool PluginManagerPrivate::hasError() const
{
    const QList<PluginSpec *> specs = pluginSpecs;
    return std::any_of(specs.cbegin(), specs.cend(), [](const PluginSpec *spec) {
        return spec->hasError() && spec->isEffectivelyEnabled();
    });
}

// Life cycle

void PluginManagerPrivate::loadPlugins()
{
    if (profilingVerbosity > 0)
        qDebug() << "Profiling started";

    const QList<PluginSpec *> queue = dependencyOrder();
    for (PluginSpec *spec : queue)
        loadPlugin(spec, PluginSpec::Loaded);
    for (PluginSpec *spec : queue)
        loadPlugin(spec, PluginSpec::Initialized);
    // This stage runs backwards: a plugin extends the ones it depends on before those initialise
    // their extensions. Specs that did not make it to Running, also disabled ones, are killed. The
    // queue for the delayed initialisation gets the same reversed order.
    for (auto it = queue.crbegin(); it != queue.crend(); ++it) {
        PluginSpec *spec = *it;
        loadPlugin(spec, PluginSpec::Running);
        if (spec->state() == PluginSpec::Running)
            delayedInitQueue.enqueue(spec);
        else
            spec->kill();
    }
    emit q->pluginsChanged();
    delayedInitTimer.start();
}

// Returns true at once for plugins without terms or with terms accepted earlier. Otherwise the
// callback decides: consent is stored immediately, while a refusal becomes an error of the plugin,
// which keeps it from all later stages and from being asked about again.
bool PluginManagerPrivate::acceptTerms(PluginSpec *spec)
{
    if (!spec->termsAndConditions() || acceptedTermsIds.contains(spec->id()))
        return true;
    if (!termsCallback) {
        spec->setError(Tr::tr("No callback set to accept terms and conditions"));
        return false;
    }
    if (!termsCallback(spec)) {
        spec->setError(Tr::tr("You did not accept the terms and conditions"));
        return false;
    }
    acceptedTermsIds.append(spec->id());
    if (settings)
        settings->setValue(acceptedTermsKey, acceptedTermsIds);
    return true;
}

void PluginManagerPrivate::loadPlugin(PluginSpec *spec, PluginSpec::State targetState)
{
    // A spec moves exactly one state at a time. If one stage fails, the state no longer fits and
    // all later stages skip the spec without further checks.
    if (spec->hasError() || spec->state() != targetState - 1)
        return;
    // Checked before the terms, so that nobody is asked to accept the terms of a disabled plugin.
    if (targetState == PluginSpec::Loaded && !spec->isEffectivelyEnabled())
        return;
    if (!acceptTerms(spec))
        return;

    PerformanceData &performance = spec->d->performanceData;
    // Running and Deleted are handled before the dependency check because they go through the
    // plugins in reverse. If A requires B, A comes first while B is still one state behind, and
    // the check below would reject it.
    if (targetState == PluginSpec::Running) {
        profilingReport(">initializeExtensions", spec);
        spec->initializeExtensions();
        profilingReport("<initializeExtensions", spec, &performance.extensionsInitialized);
        return;
    }
    if (targetState == PluginSpec::Deleted) {
        profilingReport(">delete", spec);
        spec->kill();
        profilingReport("<delete", spec);
        return;
    }

    // In the stages walked in dependency order, required plugins must already have reached the
    // target state. The error carries the dependency's own error text, so the cause is passed
    // along a chain of plugins. Soft loadable plugins are exempt.
    if (!spec->isSoftLoadable()) {
        const auto dependencies = spec->dependencySpecs();
        for (auto it = dependencies.cbegin(); it != dependencies.cend(); ++it) {
            if (it.key().type != PluginDependency::Required)
                continue;
            PluginSpec *dependency = it.value();
            if (dependency->state() != targetState) {
                spec->setError(Tr::tr("Cannot load plugin because dependency failed to load: "
                                      "%1(%2)\nReason: %3")
                                   .arg(dependency->name(), dependency->version(),
                                        dependency->errorString()));
                return;
            }
        }
    }

    switch (targetState) {
    case PluginSpec::Loaded:
        profilingReport(">loadLibrary", spec);
        spec->loadLibrary();
        profilingReport("<loadLibrary", spec, &performance.load);
        break;
    case PluginSpec::Initialized:
        profilingReport(">initializePlugin", spec);
        spec->initializePlugin();
        profilingReport("<initializePlugin", spec, &performance.initialize);
        break;
    case PluginSpec::Stopped:
        profilingReport(">stop", spec);
        // The plugin goes on stopping after this call. It stays in the pending set until it emits
        // its signal, and shutdown() waits for the set to become empty.
        if (spec->stop() == IPlugin::AsynchronousShutdown) {
            pendingAsyncShutdowns.insert(spec);
            connect(spec->plugin(), &IPlugin::asynchronousShutdownFinished, this,
                    [this, spec] { asyncShutdownFinished(spec); });
        }
        profilingReport("<stop", spec);
        break;
    default:
        break;
    }
}

void PluginManagerPrivate::startProfilingTimer()
{
    profileClock = std::make_unique<QElapsedTimer>();
    profileClock->start();
    lastProfileMs = 0;
}

// Measures the time since the previous report, whatever that was about. The report with '>'
// therefore matters too, as it resets the mark: with '>' at 120 ms and '<' at 150 ms, 30 ms are
// stored in the target. Without a started clock nothing is measured or printed.
void PluginManagerPrivate::profilingReport(const char *what, const PluginSpec *spec,
                                           qint64 *target)
{
    if (!profileClock)
        return;
    const qint64 now = profileClock->elapsed();
    const qint64 delta = now - lastProfileMs;
    lastProfileMs = now;
    if (profilingVerbosity > 0) {
        qDebug("%-22s %-40s %8lldms (%8lldms)", what, spec->id().toLocal8Bit().constData(),
               static_cast<long long>(now), static_cast<long long>(delta));
    }
    if (target)
        *target = delta;
}

void PluginManagerPrivate::delayedInitialize()
{
    // Finishes the startup one plugin at a time. A plugin that returns true lets pending events be
    // handled before the next one is due; user input is held back, as not all plugins are ready.
    while (!delayedInitQueue.isEmpty()) {
        PluginSpec *spec = delayedInitQueue.dequeue();
        profilingReport(">delayedInitialize", spec);
        const bool needsEvents = spec->delayedInitialize();
        profilingReport("<delayedInitialize", spec, &spec->d->performanceData.delayedInitialize);
        if (needsEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Set before the signal, so that receivers asking isInitializationDone() already get true.
    initDone = true;
    if (profileClock)
        totalStartupMs = profileClock->elapsed();
    if (profilingVerbosity > 0)
        qDebug().noquote().nospace() << startupSummary();
    emit q->initializationDone();
    // Tests take precedence: a requested scenario starts only if no test run was asked for.
    if (!testRuns.empty())
        runPluginTests();
    else if (!requestedScenario.isEmpty())
        startRequestedScenario();
}

// Lists the enabled plugins from the fastest to the slowest with their share of the total. A
// plugin with 30 ms out of 120 ms is shown with 25.00%. The total adds up all specs, also the
// disabled ones that are not listed.
QString PluginManagerPrivate::startupSummary() const
{
    QList<PluginSpec *> sorted = pluginSpecs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PluginSpec *a, const PluginSpec *b) {
        return a->performanceData().total() < b->performanceData().total();
    });
    int total = 0;
    for (const PluginSpec *spec : std::as_const(sorted))
        total += int(spec->performanceData().total());

    QString summary;
    for (const PluginSpec *spec : std::as_const(sorted)) {
        if (!spec->isEffectivelyEnabled())
            continue;
        const PerformanceData data = spec->performanceData();
        const qint64 sum = data.total();
        // Nothing measurable at all: every share is 0 rather than "nan".
        const double percent = total == 0 ? 0.0 : double(sum) * 100.0 / total;
        summary += QString("%1 %2ms   ( %3% ) (%4)\n")
                       .arg(spec->id(), -34)
                       .arg(sum, 8)
                       .arg(percent, 5, 'f', 2)
                       .arg(QString("l: %1ms, i: %2ms, x: %3ms, d: %4ms")
                                .arg(data.load, 3)
                                .arg(data.initialize, 3)
                                .arg(data.extensionsInitialized, 3)
                                .arg(data.delayedInitialize, 3));
    }
    summary += QString("Total plugins: %1ms\n").arg(total, 8);
    summary += QString("Total startup: %1ms\n").arg(totalStartupMs, 8);
    return summary;
}

void PluginManagerPrivate::asyncShutdownFinished(PluginSpec *spec)
{
    // The loop exists only while shutdown() waits. If a plugin finishes before that, it just
    // leaves the set, and with an empty set shutdown() does not start the loop at all. With two
    // plugins pending, only the second signal ends it.
    pendingAsyncShutdowns.remove(spec);
    if (pendingAsyncShutdowns.isEmpty() && shutdownLoop)
        shutdownLoop->exit();
}

void PluginManagerPrivate::shutdown()
{
    // Set first, so that command line messages arriving during the wait below are discarded
    // instead of reaching stopped plugins. Stopping the timer keeps it from starting a delayed
    // initialisation late.
    shuttingDown = true;
    delayedInitTimer.stop();

    // One order serves both walks. Plugins stop after those they require, as the dependency check
    // in loadPlugin() demands, and are deleted the other way round, so that a plugin goes before
    // the ones it uses.
    const QList<PluginSpec *> order = dependencyOrder();
    for (PluginSpec *spec : order)
        loadPlugin(spec, PluginSpec::Stopped);

    // Signals of the stopping plugins need a running event loop to be handled. The pointer is
    // reset right after, because the loop is a local object.
    if (!pendingAsyncShutdowns.isEmpty()) {
        QEventLoop loop;
        shutdownLoop = &loop;
        loop.exec();
        shutdownLoop = nullptr;
    }

    // Background work has to end before the plugins are deleted, as it may still use their
    // objects. If waiting does not cancel the futures by itself, they are cancelled explicitly
    // first.
    if (Utils::FutureSynchronizer *synchronizer = Utils::futureSynchronizer()) {
        SOFT_ASSERT(Utils::futureSynchronizer()->isCancelOnWait(),
                    synchronizer->cancelAllFutures());
        synchronizer->waitForFinished();
    }

    Utils::triggerShutdownGuard();

    for (auto it = order.crbegin(); it != order.crend(); ++it)
        loadPlugin(*it, PluginSpec::Deleted);

    if (scenarioRunning && requestedScenario == "TestModelManagerInterface") {
        qDebug() << "Point 2: Expect the next call to Point 3 triggers a crash";
        QThread::sleep(5);
    }

    // By now the plugins are deleted and should have taken their objects out of the pool. What
    // remains is only printed, not deleted.
    if (!objectPool.isEmpty()) {
        qDebug() << "There are" << objectPool.size() << "objects left in the plugin manager pool.";
        qDebug() << "The following objects left in the plugin manager pool:" << objectPool;
    }
}

} // namespace ExtensionSystem
