// Test runs requested with "-test": which objects and functions run, and the
// total of failed tests the manager reports.
#include "extensionsystemtestsupport.h"

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginmanager_p.h>

#include <QSignalSpy>

using namespace ExtensionSystem;

namespace Extra {

// A test object that a plugin contributes through the registry.
class NamedTests : public QObject
{
    Q_OBJECT

public:
    static int &runs()
    {
        static int count = 0;
        return count;
    }

private slots:
    void testCounts() { ++runs(); }
    void testFails() { QFAIL("on purpose"); }
};

} // namespace Extra

namespace {

class PluginTestRunTest : public ManagerTest
{
protected:
    // Starts the core test plugin with the arguments, gives it the extra test
    // object and waits for the run's result.
    int run(const QStringList &arguments, bool withTestObject)
    {
        registerStaticTestPlugins({"core"});
        PluginManager::setSearchPaths({});
        EXPECT_TRUE(PluginManager::parseOptions(QStringList{"orvex"} + arguments, {}, nullptr));
        PluginManager::loadPlugins();
        QObject *plugin = PluginManager::specById("core")->plugin();
        EXPECT_TRUE(plugin);
        if (withTestObject)
            testObjectRegistry()[plugin].append([] { return new Extra::NamedTests; });
        QSignalSpy finished(&manager, &PluginManager::testsFinished);
        if (!finished.wait(30000))
            return -1;
        return finished.constFirst().constFirst().toInt();
    }
};

} // namespace

TEST_F(PluginTestRunTest, APluginWithoutTestFunctionsPassesWithNothingRun)
{
    Extra::NamedTests::runs() = 0;
    EXPECT_EQ(run({"-test", "core"}, false), 0);
    EXPECT_EQ(Extra::NamedTests::runs(), 0);
}

TEST_F(PluginTestRunTest, TestObjectsAreFoundByClassNameWithoutNamespace)
{
    Extra::NamedTests::runs() = 0;
    EXPECT_EQ(run({"-test", "core,NamedTests"}, true), 1) << "testFails failed";
    EXPECT_EQ(Extra::NamedTests::runs(), 1);
}

TEST_F(PluginTestRunTest, PatternsSelectFunctionsOfTestObjects)
{
    Extra::NamedTests::runs() = 0;
    EXPECT_EQ(run({"-test", "core,testCou*"}, true), 0);
    EXPECT_EQ(Extra::NamedTests::runs(), 1);
}

#include "tst_plugintestrun.moc"
