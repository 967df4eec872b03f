// The plugin started outside the plugin manager: it refuses to start. Its
// running start is tested with the program's plugins (tst_programtools.cpp).
#include "mcptestsupport.h"

#include <coreplugin/actionmanager/actioncontainer.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/coreconstants.h>
#include <extensionsystem/pluginmanager.h>
#include <mcpserver/mcpserver.h>
#include <mcpserver/mcpserverplugin.h>
#include <utils/settings.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QStyle>

#include <utils/theme/theme.h>
#include <QTemporaryDir>

using namespace Mcp;

namespace {

// With the Core's action manager but none of the plugins it works on (run
// outside the plugin manager), the start ends with the dependency error and
// nothing is served or offered.
TEST(PluginWithoutProjectManagement, RefusesToStartInsteadOfServing)
{
    QTemporaryDir dir;
    ExtensionSystem::PluginManager pluginManager;
    ExtensionSystem::PluginManager::setSettings(new Utils::Settings(dir.filePath("orvex.ini"), QSettings::IniFormat));
    Core::ActionManager actionManager;
    McpServerPlugin plugin;
    EXPECT_THROW(plugin.initialize(), ExtensionSystem::PluginDependenciesError);
    EXPECT_TRUE(qApp->property(HttpUrlProperty).toString().isEmpty());
    EXPECT_EQ(Core::ActionManager::actionContainer("McpServer.Menu"), nullptr);
    EXPECT_EQ(Core::ActionManager::command("McpServer.EnableServer"), nullptr);
    EXPECT_EQ(plugin.aboutToShutdown(), ExtensionSystem::IPlugin::SynchronousShutdown);
}

TEST(PluginWithoutCore, RefusesToStartInsteadOfServing)
{
    McpServerPlugin plugin;
    EXPECT_THROW(plugin.initialize(), ExtensionSystem::PluginDependenciesError);
    EXPECT_TRUE(qApp->property(HttpUrlProperty).toString().isEmpty());
    EXPECT_EQ(plugin.aboutToShutdown(), ExtensionSystem::IPlugin::SynchronousShutdown);
}

} // namespace
