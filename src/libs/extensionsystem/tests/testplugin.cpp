/*
 * Implements the test plugin that records the calls it gets and acts as a test has told it to, and
 * hands out the static plugins by id. A test fills testBehaviours before starting the manager; the
 * overrides read it when called and append "id:call" to testEvents, which the test then compares.
 * These containers are shared by all test plugins of the process and are not emptied here, so a
 * test that wants only later events clears the list itself.
 */
#include "testplugin.h"

#include "staticplugins.h"

#include <QTimer>
#include <QtPlugin>

QHash<QString, TestBehaviour> &testBehaviours()
{
    static QHash<QString, TestBehaviour> behaviours;
    return behaviours;
}

QStringList &testEvents()
{
    static QStringList events;
    return events;
}

QHash<QString, QStringList> &testArguments()
{
    static QHash<QString, QStringList> arguments;
    return arguments;
}

QHash<QString, QStringList> &testRemoteCommands()
{
    static QHash<QString, QStringList> commands;
    return commands;
}

TestPlugin::TestPlugin(const QString &id) : m_id(id) {}

// Makes the order of deletion visible to the tests.
TestPlugin::~TestPlugin()
{
    testEvents() << m_id + ":deleted";
}

// Records the call and its arguments before any throw, so a plugin that fails still shows up as
// having been called. If both error flags are set, the initialization error wins.
void TestPlugin::initialize(const QStringList &arguments)
{
    testEvents() << m_id + ":initialize";
    testArguments().insert(m_id, arguments);
    // A plugin without an entry gets the defaults, all false, and value() does not add one.
    const TestBehaviour behaviour = testBehaviours().value(m_id);
    if (behaviour.throwInitializationError)
        throw ExtensionSystem::InitializationError("No themes found in installation.");
    if (behaviour.throwDependenciesError)
        throw ExtensionSystem::PluginDependenciesError();
}

void TestPlugin::extensionsInitialized()
{
    testEvents() << m_id + ":extensionsInitialized";
}

bool TestPlugin::delayedInitialize()
{
    testEvents() << m_id + ":delayedInitialize";
    if (!testBehaviours().value(m_id).delayedResult)
        return false;
    // Work that a true answer lets run before the next plugin's turn.
    QMetaObject::invokeMethod(
        this, [this] { testEvents() << m_id + ":queuedEvent"; }, Qt::QueuedConnection);
    return true;
}

// Answers at once or, if the test wants it, reports the end later. The zero timer fires from the
// event loop, so the signal comes after the manager has received the flag; with this as context it
// is dropped if the plugin is deleted first.
ExtensionSystem::IPlugin::ShutdownFlag TestPlugin::aboutToShutdown()
{
    testEvents() << m_id + ":aboutToShutdown";
    if (!testBehaviours().value(m_id).asynchronousShutdown)
        return SynchronousShutdown;
    QTimer::singleShot(0, this, [this] {
        testEvents() << m_id + ":asynchronousShutdownFinished";
        emit asynchronousShutdownFinished();
    });
    return AsynchronousShutdown;
}

QObject *TestPlugin::remoteCommand(const QStringList &options, const QString &workingDirectory,
                                   const QStringList &arguments)
{
    // Keeps the latest command as three strings; the options "-a" and "-b" are stored as "-a,-b".
    testRemoteCommands().insert(m_id, QStringList{options.join(','), workingDirectory,
                                                  arguments.join(',')});
    return m_id == "alpha" ? this : nullptr;
}

// Declares the function that moc generates for a static plugin and wraps it in a lambda.
// Q_IMPORT_PLUGIN would register the plugin at program start, whereas here a test chooses which
// ones Qt knows.
#define STATIC_TEST_PLUGIN(Class, id) \
    {QStringLiteral(id), [] { \
         extern const QStaticPlugin qt_static_plugin_##Class(); \
         return qt_static_plugin_##Class(); \
     }}

QStaticPlugin staticTestPlugin(const QString &id)
{
    static const QHash<QString, QStaticPlugin (*)()> plugins = {
        STATIC_TEST_PLUGIN(CoreTestPlugin, "core"),
        STATIC_TEST_PLUGIN(AlphaTestPlugin, "alpha"),
        STATIC_TEST_PLUGIN(BetaTestPlugin, "beta"),
        STATIC_TEST_PLUGIN(GammaTestPlugin, "gamma"),
        STATIC_TEST_PLUGIN(SoftTestPlugin, "soft"),
        STATIC_TEST_PLUGIN(TermsTestPlugin, "terms"),
        STATIC_TEST_PLUGIN(CycleATestPlugin, "cyclea"),
        STATIC_TEST_PLUGIN(CycleBTestPlugin, "cycleb"),
        STATIC_TEST_PLUGIN(MissingTestPlugin, "missing"),
        STATIC_TEST_PLUGIN(ExperimentalTestPlugin, "experimental"),
        STATIC_TEST_PLUGIN(WrongIidTestPlugin, "wrongiid"),
        STATIC_TEST_PLUGIN(NoMetaDataTestPlugin, "nometadata"),
        STATIC_TEST_PLUGIN(AppTestPlugin, "app"),
        STATIC_TEST_PLUGIN(ZedTestPlugin, "zed"),
        STATIC_TEST_PLUGIN(MidTestPlugin, "mid"),
        STATIC_TEST_PLUGIN(NotAPluginTestPlugin, "notaplugin"),
    };
    // Precondition: for an id outside the table, value() would return a null function pointer.
    Q_ASSERT(plugins.contains(id));
    return plugins.value(id)();
}

// Qt has no call to take a registration back, so the plugins stay known for the rest of the
// process.
void registerStaticTestPlugins(const QStringList &ids)
{
    for (const QString &id : ids)
        qRegisterStaticPluginFunction(staticTestPlugin(id));
}
