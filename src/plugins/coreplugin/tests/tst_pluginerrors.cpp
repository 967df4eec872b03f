// The Core plugin shows the plugin error overview once all plugins are
// initialised, and only when an enabled plugin failed.
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/coreplugin.h>

#include <extensionsystem/pluginerroroverview.h>
#include <utils/fileutils.h>

#include <QApplication>
#include <QFileInfo>
#include <testsupport/treepaths.h>

namespace {

// Starts the Core plugin in the test process and counts the plugin error overviews that end up on
// screen. Both tests prepare the plugin manager through setSearchPaths() and check hasError()
// before start(), because the overview is decided on while the plugin starts. The plugin manager
// is reached through static calls, so its state does not belong to the fixture, which owns just
// the plugin.
class PluginErrorsTest : public CoreTest::CoreTestBase
{
protected:
    void TearDown() override
    {
        // The fixture holds no pointer to an overview, so it is found by its type; one left alive
        // would be counted by the next test. The loop runs over a returned list, which deleting a
        // widget does not change.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (dynamic_cast<ExtensionSystem::PluginErrorOverview *>(widget))
                delete widget;
        }
        m_plugin.reset();
        CoreTestBase::TearDown();
    }

    void start()
    {
        installProgramThemes();
        m_plugin = std::make_unique<Core::CorePlugin>();
        m_plugin->initialize({});
        m_plugin->extensionsInitialized();
    }

    static int overviews()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (dynamic_cast<ExtensionSystem::PluginErrorOverview *>(widget) && widget->isVisible())
                ++count;
        }
        return count;
    }

    std::unique_ptr<Core::CorePlugin> m_plugin;
};

} // namespace

TEST_F(PluginErrorsTest, NoOverviewWithoutErrors)
{
    ExtensionSystem::PluginManager::setSearchPaths({});
    ASSERT_FALSE(ExtensionSystem::PluginManager::hasError());
    start();
    EXPECT_EQ(overviews(), 0);
}

TEST_F(PluginErrorsTest, AFailedPluginOpensTheOverview)
{
    // The library's metadata is read without loading it.
    const QString plugins = m_dir.filePath("plugins");
    QDir().mkpath(plugins);
    ASSERT_TRUE(QFile::copy(TestSupport::buildPath(QStringLiteral(BROKEN_PLUGIN_FILE)),
                            plugins + '/' + QFileInfo(TestSupport::buildPath(QStringLiteral(BROKEN_PLUGIN_FILE))).fileName()));
    ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
    ExtensionSystem::PluginManager::setSearchPaths({Utils::toPath(plugins)});
    // The error is present as soon as the search paths are set, so a missing overview further down
    // points at start() and not at the copied library.
    ASSERT_TRUE(ExtensionSystem::PluginManager::hasError());
    start();
    EXPECT_EQ(overviews(), 1);
}
