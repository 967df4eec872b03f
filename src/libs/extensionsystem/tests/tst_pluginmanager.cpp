/*
 * Takes PluginManager through its life: finding static and on-disk plugins, applying settings,
 * ordering and failing dependencies, carrying out queued removals and installs, and passing
 * command-line messages to running plugins. The fixture supplies a temporary directory with its
 * own settings file. Tests that read plugins register the static ones first, then call
 * setSearchPaths() to read and resolve them, and call loadPlugins() where plugins have to run.
 * Outcomes are read from the specs, from events and commands the test plugins record, and from
 * captured log messages.
 */
#include "extensionsystemtestsupport.h"

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginmanager_p.h>
#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <utils/settings.h>

#include <testsupport/files.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <testsupport/treepaths.h>

using namespace ExtensionSystem;
namespace fs = std::filesystem;

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

fs::path path(const QString &text)
{
    return Utils::toPath(text);
}

// Keeps order and duplicates, so comparing the result checks both.
QStringList ids(const QList<PluginSpec *> &specs)
{
    QStringList result;
    for (const PluginSpec *spec : specs)
        result << spec->id();
    return result;
}

} // namespace

// Gives the manager a settings object whose file lies in the temporary directory. The fixture does
// not delete that object itself; the QPointer turns null if it is deleted elsewhere.
class PluginManagerTest : public ManagerTest
{
protected:
    PluginManagerTest()
    {
        EXPECT_TRUE(dir.isValid());
        settings = new Utils::Settings(dir.path() + "/settings/ZIZIdozivez.ini",
                                       QSettings::IniFormat);
        PluginManager::setSettings(settings);
    }
    // The manager writes its settings when it lets them go: before the
    // folder goes, which they would make again otherwise.
    ~PluginManagerTest() override { PluginManager::setSettings(nullptr); }

    // Points the user's plugin install folder below the test's directory.
    QString usePluginFolder()
    {
        const QString root = dir.path() + "/userplugins";
        QDir().mkpath(root);
        // Pending removals and installs are confined to this folder, so it has to be set before
        // either is run.
        Utils::applicationInfo().userPluginDirectory = path(root);
        return root;
    }

    QPointer<Utils::Settings> settings;
    QTemporaryDir dir;
};

TEST_F(PluginManagerTest, StaticPluginsAreReadSortedByIdAndForeignOnesDropped)
{
    registerStaticTestPlugins({"core", "wrongiid", "beta", "nometadata", "alpha"});
    // The spy must exist before the plugins are read, or the signal would be missed.
    QSignalSpy changed(&manager, &PluginManager::pluginsChanged);
    PluginManager::setSearchPaths({});

    // Five plugins are registered and four remain. The one with the wrong IID is only logged,
    // while the one without meta data keeps a spec with an empty id, which sorts first and carries
    // the error.
    EXPECT_EQ(ids(PluginManager::plugins()), QStringList({"", "alpha", "beta", "core"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(capturedFrom("zel.extensionsystem")
                    .contains("Ignoring static plugin because: Expected IID "
                              "\"tarnwick.ZizIdozivezPlugin\", but found \"other.Interface\""));
    const PluginSpec *withoutRecord = PluginManager::plugins().first();
    EXPECT_EQ(withoutRecord->errorString(), "Plugin meta data not found");
    EXPECT_TRUE(PluginManager::hasError());

    EXPECT_EQ(PluginManager::specById("beta")->state(), PluginSpec::Resolved);
    EXPECT_EQ(PluginManager::specById("nosuch"), nullptr);
    // An id with capitals still finds its plugin, but a failed check is logged: callers are
    // expected to pass lower case.
    EXPECT_EQ(PluginManager::specById("Core"), PluginManager::specById("core"));
    EXPECT_TRUE(capturedFrom("default").last().contains("\"id.isLower()\""));

    // Reading again adds nothing new: no duplicates, no signal.
    PluginManager::setSearchPaths({});
    EXPECT_EQ(PluginManager::plugins().size(), 4);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PluginManagerTest, SettingsSwitchPluginsOffAndOnByLowerCasedId)
{
    // Written before setSearchPaths(), so that the values are there when the plugins are read. The
    // capitals show that the stored ids are lowered before they are compared.
    settings->setValue("Plugins/Ignored", QStringList{"ALPHA", "Gamma"});
    settings->setValue("Plugins/ForceEnabled", QStringList{"Experimental"});
    registerStaticTestPlugins({"core", "alpha", "beta", "gamma", "experimental"});
    PluginManager::setSearchPaths({});

    const PluginSpec *alpha = PluginManager::specById("alpha");
    EXPECT_FALSE(alpha->isEnabledBySettings());
    EXPECT_TRUE(alpha->isEnabledIndirectly()); // beta requires it
    EXPECT_TRUE(alpha->isEffectivelyEnabled());
    // gamma is on the same ignore list as alpha, but no enabled plugin pulls it back in.
    EXPECT_FALSE(PluginManager::specById("gamma")->isEffectivelyEnabled());
    const PluginSpec *experimental = PluginManager::specById("experimental");
    // Forcing a plugin on leaves its default untouched: it is still off by default, yet
    // effectively enabled.
    EXPECT_FALSE(experimental->isEnabledByDefault());
    EXPECT_TRUE(experimental->isEffectivelyEnabled());
}

TEST_F(PluginManagerTest, LoadOrderIsDepthFirstInIdOrderWithDependenciesInRecordOrder)
{
    registerStaticTestPlugins({"mid", "app", "zed", "core", "alpha"});
    PluginManager::setSearchPaths({});
    // The walk starts at alpha, the lowest id, and puts core before it. Next comes app, which
    // brings in zed and mid ahead of itself; zed precedes mid although it sorts after it. Plugins
    // already placed are not added again when their own turn comes.
    EXPECT_EQ(ids(PluginManager::dependencyOrder()),
              QStringList({"core", "alpha", "zed", "mid", "app"}));
}

TEST_F(PluginManagerTest, CircularDependencyFailsBothPlugins)
{
    registerStaticTestPlugins({"core", "cyclea", "cycleb"});
    PluginManager::setSearchPaths({});
    // The two plugins of the circle drop out of the order; core is not affected.
    EXPECT_EQ(ids(PluginManager::dependencyOrder()), QStringList{"core"});

    const QString circle = "Reason: Circular dependency detected:\n"
                           "Cycleb (0.6.0) depends on\n"
                           "Cyclea (0.6.0) depends on\n"
                           "Cycleb (0.6.0)";
    const QString cycleA = PluginManager::specById("cyclea")->errorString();
    const QString cycleB = PluginManager::specById("cycleb")->errorString();
    // A failure wraps the message of the dependency that caused it behind "Reason:". cyclea wraps
    // the circle once; cycleb wraps cyclea's whole message, so the circle appears one level
    // deeper.
    EXPECT_EQ(cycleA, "Cannot load plugin because dependency failed to load: Cycleb (0.6.0)\n" + circle);
    EXPECT_EQ(cycleB, "Cannot load plugin because dependency failed to load: Cyclea (0.6.0)\n"
                      "Reason: Cannot load plugin because dependency failed to load: Cycleb (0.6.0)\n"
                          + circle);
}

TEST_F(PluginManagerTest, MissingDependenciesAreRecordedOnTheSpec)
{
    registerStaticTestPlugins({"core", "missing"});
    PluginManager::setSearchPaths({});
    PluginSpec *missing = PluginManager::specById("missing");
    // Resolving does not stop at the first failure: both unresolved dependencies are listed, one
    // per line.
    EXPECT_EQ(missing->errorString(), "Could not resolve dependency 'nosuch(1.0)'\n"
                                      "Could not resolve dependency 'nothere(2.1)'");
    // The state stays at Read, whereas a plugin whose dependencies are found moves on to Resolved.
    EXPECT_EQ(missing->state(), PluginSpec::Read);
    EXPECT_TRUE(PluginManager::hasError());
    // Only the enabled state changes here, and that is enough for hasError() to turn false.
    missing->setForceDisabled(true);
    EXPECT_FALSE(PluginManager::hasError());
}

TEST_F(PluginManagerTest, PluginLibrariesAreFoundBreadthFirstInTheSearchPaths)
{
    const QString root = dir.path() + "/plugins";
    QDir().mkpath(root + "/nested/deeper");
    // Placed two levels below the search path, so it is found only if subdirectories are searched
    // as well.
    ASSERT_TRUE(QFile::copy(TestSupport::buildPath(QStringLiteral(TST_DISKPLUGIN_FILE)), root + "/nested/deeper/libtst_diskplugin.so"));
    // Has the name of a library but cannot be loaded as one: it gets a log entry and no spec.
    ASSERT_TRUE(writeFile(root + "/libbroken.so", "not a library"));
    ASSERT_TRUE(writeFile(root + "/readme.txt", "not a library either"));
    registerStaticTestPlugins({"core"});

    PluginManager::setSearchPaths({path(root)});

    EXPECT_EQ(ids(PluginManager::plugins()), QStringList({"core", "disk"}));
    const PluginSpec *disk = PluginManager::specById("disk");
    EXPECT_EQ(disk->filePath(), path(root) / "nested" / "deeper" / "libtst_diskplugin.so");
    EXPECT_EQ(disk->location(), path(root) / "nested" / "deeper");
    EXPECT_EQ(disk->state(), PluginSpec::Resolved);
    const QStringList infos = capturedFrom("zel.extensionsystem");
    const QString ignored = "Ignoring plugin \"" + QDir::toNativeSeparators(root + "/libbroken.so")
                            + "\" because: ";
    // Only the beginning of the message is compared; the reason after "because: " is left open.
    EXPECT_TRUE(std::any_of(infos.cbegin(), infos.cend(),
                            [&](const QString &line) { return line.startsWith(ignored); }))
        << infos.join('\n').toStdString();

    PluginManager::loadPlugins();
    EXPECT_EQ(disk->state(), PluginSpec::Running) << disk->errorString().toStdString();
    // core is initialized before the disk plugin. At shutdown the order is reversed, so a plugin
    // is deleted before the one it was started after.
    EXPECT_EQ(testEvents().mid(0, 2), QStringList({"core:initialize", "disk:initialize"}));
    PluginManager::shutdown();
    EXPECT_EQ(testEvents().mid(testEvents().size() - 2),
              QStringList({"disk:deleted", "core:deleted"}));
}

TEST_F(PluginManagerTest, APluginLibraryFoundTwiceLoadsNeither)
{
    // The same library in two folders yields two specs with one id.
    for (const QString sub : {"/a", "/b"}) {
        QDir().mkpath(dir.path() + sub);
        ASSERT_TRUE(QFile::copy(TestSupport::buildPath(QStringLiteral(TST_DISKPLUGIN_FILE)), dir.path() + sub + "/libtst_diskplugin.so"));
    }
    registerStaticTestPlugins({"core"});
    PluginManager::setSearchPaths({path(dir.path() + "/a"), path(dir.path() + "/b")});

    const QList<PluginSpec *> specs = PluginManager::plugins();
    ASSERT_EQ(ids(specs), QStringList({"core", "disk", "disk"}));
    // Neither copy is preferred: both specs stay in the list and both carry the error.
    EXPECT_EQ(specs.at(1)->errorString(), "Multiple versions of the same plugin have been found.");
    EXPECT_EQ(specs.at(2)->errorString(), "Multiple versions of the same plugin have been found.");
    // Specs with equal ids keep the order of the search paths, so the copy from /a comes first.
    EXPECT_EQ(specs.at(1)->location(), path(dir.path() + "/a"));

    PluginManager::loadPlugins();
    // No event at all from the disk plugin shows that neither copy was started, while core runs as
    // usual.
    EXPECT_EQ(testEvents().filter("disk:"), QStringList());
    EXPECT_EQ(PluginManager::specById("core")->state(), PluginSpec::Running);
    PluginManager::shutdown();
}

TEST_F(PluginManagerTest, PendingRemovalsAreCarriedOutAndForgotten)
{
    const QString root = usePluginFolder();
    const QString file = root + "/old/libold.so";
    const QString directory = root + "/olddir";
    const QString absent = root + "/gone";
    // Removing a file must leave its parent folder in place, whereas a queued directory goes
    // together with its contents. The absent path was never created and stands for a removal that
    // fails.
    ASSERT_TRUE(writeFile(file, "x"));
    ASSERT_TRUE(writeFile(directory + "/inner/libx.so", "x"));
    // The settings file is outside input: nothing outside the plugin folder
    // is removed, whatever the spelling.
    const QString outside = dir.path() + "/documents/keep.txt";
    ASSERT_TRUE(writeFile(outside, "keep"));
    // The link lies inside the plugin folder but points out of it, so comparing path prefixes
    // alone would let it through.
    ASSERT_TRUE(QFile::link(dir.path() + "/documents", root + "/link"));
    // Five spellings to refuse: a plain outside path, one that starts with the plugin folder but
    // leaves it through "..", the link, the plugin folder itself and a relative path.
    const QStringList refused{outside, root + "/../documents", root + "/link", root, "relative/libx.so"};
    settings->setValue("PluginsToRemove", QStringList{file, directory, absent} + refused);

    PluginManager::removePendingPlugins();

    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(root + "/old"));
    EXPECT_FALSE(QFileInfo::exists(directory));
    EXPECT_EQ(readFile(outside), "keep");
    // The refusal covers the link too: neither its target nor the link itself is removed.
    EXPECT_TRUE(QFileInfo(root + "/link").isSymLink());
    // Log lines follow the order of the queue. The two removals that succeed log nothing, so the
    // absent path comes first and the refused ones after it.
    QStringList expected{"Failed to remove \"" + QDir::toNativeSeparators(absent)
                         + "\" : \"No such file or directory\""};
    for (const QString &path : refused) {
        expected << "Not removing \"" + QDir::toNativeSeparators(path) + "\" : it is outside the plugin folder \""
                        + QDir::toNativeSeparators(root) + "\"";
    }
    EXPECT_EQ(capturedFrom("zel.extensionsystem"), expected);
    // The queue is cleared even though some entries failed or were refused, so they are not tried
    // again.
    EXPECT_FALSE(settings->contains("PluginsToRemove"));
}

TEST_F(PluginManagerTest, PendingInstallOfOneFileKeepsTheOtherFilesOfTheDestination)
{
    const QString root = usePluginFolder();
    const QString destination = root + "/plugins";
    ASSERT_TRUE(writeFile(destination + "/libother.so", "other"));
    // Shares its name with the downloaded file, to show that an existing file is overwritten.
    ASSERT_TRUE(writeFile(destination + "/libnew.so", "old version"));
    ASSERT_TRUE(writeFile(root + "/download/libnew.so", "new version"));

    const QString packDestination = destination + "/pack";
    // Present only in the old directory: it must vanish, because a directory install replaces its
    // destination and does not merge with it.
    ASSERT_TRUE(writeFile(packDestination + "/stale.so", "stale"));
    ASSERT_TRUE(writeFile(root + "/downloadpack/libpack.so", "pack"));
    ASSERT_TRUE(writeFile(root + "/downloadpack/sub/data.txt", "data"));

    ASSERT_TRUE(writeFile(root + "/elsewhere/keep.txt", "keep"));
    ASSERT_TRUE(writeFile(dir.path() + "/outside/libevil.so", "evil"));

    // The queue is a QSettings array, which keeps its length under "PluginsToInstall/size".
    // endArray() has to come before the manager reads the entries, or later keys would be resolved
    // inside this array.
    settings->beginWriteArray("PluginsToInstall");
    // In turn: a file, a directory, a source that does not exist, a source outside the plugin
    // folder and a destination outside it. The last entry names the file that the first one has
    // already moved away, yet it is reported as outside, so the folder check comes before the
    // check for existence.
    const QList<std::pair<QString, QString>> entries{
        {root + "/download/libnew.so", destination},
        {root + "/downloadpack", packDestination},
        {root + "/vanished/libgone.so", root + "/elsewhere"},
        {dir.path() + "/outside/libevil.so", destination},
        {root + "/download/libnew.so", dir.path() + "/outside"}};
    for (int i = 0; i < entries.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue("src", entries.at(i).first);
        settings->setValue("dest", entries.at(i).second);
    }
    settings->endArray();

    PluginManager::installPendingPlugins();

    // The single file replaced only its namesake.
    EXPECT_EQ(readFile(destination + "/libnew.so"), "new version");
    EXPECT_EQ(readFile(destination + "/libother.so"), "other");
    // The source is gone afterwards: installing moves it and leaves no copy behind.
    EXPECT_FALSE(QFileInfo::exists(root + "/download/libnew.so"));
    // The directory replaced only its own directory.
    EXPECT_FALSE(QFileInfo::exists(packDestination + "/stale.so"));
    EXPECT_EQ(readFile(packDestination + "/libpack.so"), "pack");
    EXPECT_EQ(readFile(packDestination + "/sub/data.txt"), "data");
    EXPECT_FALSE(QFileInfo::exists(root + "/downloadpack"));
    // A vanished source leaves the destination alone.
    EXPECT_EQ(readFile(root + "/elsewhere/keep.txt"), "keep");
    // Entries reaching outside the plugin folder are dropped untouched.
    EXPECT_EQ(readFile(dir.path() + "/outside/libevil.so"), "evil");
    EXPECT_FALSE(QFileInfo::exists(destination + "/libevil.so"));
    const auto refused = [&](const QString &source, const QString &target) {
        return "Not installing \"" + QDir::toNativeSeparators(source) + "\" to \"" + QDir::toNativeSeparators(target)
               + "\" : it is outside the plugin folder \"" + QDir::toNativeSeparators(root) + "\"";
    };
    // One line per entry that was not installed, in queue order; the two successful installs log
    // nothing.
    EXPECT_EQ(capturedFrom("zel.extensionsystem"),
              QStringList({"Cannot install source  \"" + QDir::toNativeSeparators(root + "/vanished/libgone.so")
                               + "\" , it does not exist",
                           refused(dir.path() + "/outside/libevil.so", destination),
                           refused(root + "/download/libnew.so", dir.path() + "/outside")}));
    // Both the length and the group must be gone, so that no entry, refused ones included, is
    // picked up by a later run.
    EXPECT_FALSE(settings->contains("PluginsToInstall/size"));
    EXPECT_TRUE(settings->childGroups().isEmpty());
}

TEST_F(PluginManagerTest, CommandLineMessageGoesToTheRunningPlugins)
{
    registerStaticTestPlugins({"core", "alpha"});
    PluginManager::setSearchPaths({});
    ASSERT_TRUE(PluginManager::parseOptions({"orvex", "-color", "red", "a.txt"}, {}, nullptr));
    // Fields are separated by "|" and a leading ":" opens a section. core gets a section for its
    // two arguments and alpha, which has none, gets no section; the working directory and the free
    // arguments follow.
    EXPECT_EQ(PluginManager::commandLineMessage(),
              ":core|-color|red|:pwd|" + QDir::currentPath() + "|:arguments|a.txt");

    // An empty message closes its connection, and so does one that no
    // plugin takes (none runs yet).
    QPointer<QObject> empty = new QObject;
    // The connection counts as closed when its object is deleted, which the QPointer shows by
    // turning null.
    PluginManager::dispatchCommandLineMessage({}, empty);
    EXPECT_TRUE(empty.isNull());
    QPointer<QObject> unanswered = new QObject;
    PluginManager::dispatchCommandLineMessage(":core|-x", unanswered);
    EXPECT_TRUE(testRemoteCommands().isEmpty());
    EXPECT_TRUE(unanswered.isNull());

    PluginManager::loadPlugins();
    QPointer<QObject> socket = new QObject;
    // The empty field after "a.txt" is kept as an empty argument, so the joined text reads
    // "a.txt," with a trailing comma. ":x" opens a section for an id that is not registered, so
    // "b" reaches no plugin and does not end up among the arguments.
    PluginManager::dispatchCommandLineMessage(
        ":core|-color|red|:pwd|/home/user/work|:arguments|a.txt||:x|b", socket);
    EXPECT_EQ(testRemoteCommands().value("core"),
              QStringList({"-color,red", "/home/user/work", "a.txt,"}));
    // alpha is called although the message has no section for it: its options are empty, but it
    // gets the same directory and arguments as core.
    EXPECT_EQ(testRemoteCommands().value("alpha"), QStringList({"", "/home/user/work", "a.txt,"}));
    // The alpha test plugin keeps the connection.
    ASSERT_FALSE(socket.isNull());
    // By making itself the parent the plugin takes ownership, which keeps the connection open
    // after the dispatch returns.
    EXPECT_EQ(socket->parent(), PluginManager::specById("alpha")->plugin());

    PluginManager::shutdown();
    // Shutdown deletes the plugin and, as its child, the connection with it.
    EXPECT_TRUE(socket.isNull());
    // After shutdown has begun nothing reaches a plugin; the connection closes.
    QPointer<QObject> late = new QObject;
    PluginManager::dispatchCommandLineMessage(":pwd|/", late);
    EXPECT_TRUE(late.isNull());
}

TEST(PluginSearchPaths, InstallationFirstThenUserDirectoriesPerPatchLevel)
{
    // Works without the fixture because the paths are computed from the application info alone;
    // the directories need not exist.
    Utils::ApplicationInfo &info = Utils::applicationInfo();
    info.pluginDirectory = "/opt/x/lib/zizidozivez/plugins";
    info.userPluginDirectory = "/home/u/.local/share/data/Tarnwick/zizidozivez/plugins/0.6.0";
    info.versionText = "0.6.0";
    EXPECT_EQ(defaultPluginSearchPaths(),
              QList<fs::path>({"/opt/x/lib/zizidozivez/plugins",
                               "/home/u/.local/share/data/Tarnwick/zizidozivez/plugins/0.6.0"}));
    // The patch level comes from versionText, although userPluginDirectory still ends in 0.6.0.
    // From 0.6.2 the list counts down to 0.6.0, newest first, so plugins installed under an
    // earlier patch level are still found; with 0.6.0 there is just one user directory.
    info.versionText = "0.6.2";
    EXPECT_EQ(defaultPluginSearchPaths(),
              QList<fs::path>({"/opt/x/lib/zizidozivez/plugins",
                               "/home/u/.local/share/data/Tarnwick/zizidozivez/plugins/0.6.2",
                               "/home/u/.local/share/data/Tarnwick/zizidozivez/plugins/0.6.1",
                               "/home/u/.local/share/data/Tarnwick/zizidozivez/plugins/0.6.0"}));
}
