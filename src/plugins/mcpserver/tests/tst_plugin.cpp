// The plugin as the plugin manager starts it, with the Core's action manager.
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

class Plugin : public ::testing::Test, private WithApplication
{
protected:
    Plugin()
    {
        ExtensionSystem::PluginManager::setSettings(new Utils::Settings(dir.filePath("orvex.ini"), QSettings::IniFormat));
        Core::ActionManager::createMenuBar(Core::Constants::MENU_BAR)->appendGroup(Core::Constants::G_TOOLS);
    }

    QString url() const { return qApp->property(HttpUrlProperty).toString(); }
    QList<QAction *> mcpMenuActions() const
    {
        return Core::ActionManager::actionContainer("McpServer.Menu")->menu()->actions();
    }

    QTemporaryDir dir;
    ExtensionSystem::PluginManager pluginManager;
    Core::ActionManager actionManager;
    McpServerPlugin plugin;
};

TEST_F(Plugin, ServesAndOffersItsSwitchInTheAiMenu)
{
    plugin.initialize();
    EXPECT_TRUE(url().startsWith("http://127.0.0.1:267")) << url().toStdString();

    QMenu *ai = Core::ActionManager::actionContainer("Ai.Menu")->menu();
    EXPECT_EQ(ai->title(), "&AI");
    ASSERT_EQ(ai->actions().size(), 1);
    EXPECT_EQ(ai->actions().front()->text(), "MCP Server");

    const QList<QAction *> actions = mcpMenuActions();
    ASSERT_EQ(actions.size(), 2);
    QAction *enable = actions[0];
    QAction *status = actions[1];
    EXPECT_EQ(enable->text(), "Enable MCP Server");
    EXPECT_TRUE(enable->isCheckable() && enable->isChecked());
    EXPECT_FALSE(status->isEnabled());
    EXPECT_TRUE(status->text().startsWith("Server is running (port 267"));
    EXPECT_NE(Core::ActionManager::command("McpServer.EnableServer"), nullptr);
    EXPECT_NE(Core::ActionManager::command("McpServer.Status"), nullptr);

    enable->setChecked(false);
    EXPECT_TRUE(url().isEmpty());
    EXPECT_EQ(status->text(), "Server is stopped");
    EXPECT_FALSE(ExtensionSystem::PluginManager::settings()->value("McpServer/Enabled").toBool());

    enable->setChecked(true);
    EXPECT_FALSE(url().isEmpty());
    EXPECT_TRUE(status->text().startsWith("Server is running"));

    plugin.aboutToShutdown();
    EXPECT_TRUE(url().isEmpty());
}

// The status dot: half the small icon size, centred, in the theme's colour
// for a running or a stopped server. With ORVEX_SHOT_DIR set, the menu is
// also saved there as an image to look at.
TEST_F(Plugin, TheStatusDotTakesTheThemesColour)
{
    QSettings themeFile(ORVEX_THEMES_DIR "/design.theme", QSettings::IniFormat);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    theme->readSettings(themeFile);
    Utils::setMavrenTheme(theme);
    plugin.initialize();

    QAction *enable = mcpMenuActions().at(0);
    QAction *status = mcpMenuActions().at(1);
    const auto dot = [&] {
        const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
        return status->icon().pixmap(QSize(size, size), QIcon::Disabled).toImage();
    };
    QImage image = dot();
    ASSERT_FALSE(image.isNull());
    const QPoint centre(image.width() / 2, image.height() / 2);
    EXPECT_EQ(image.pixelColor(centre).rgb(), theme->color(Utils::Theme::Token_Notification_Success_Default).rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(image.width() / 8, image.height() / 2).alpha(), 0) << "the dot is half as wide";

    if (const QByteArray shots = qgetenv("ORVEX_SHOT_DIR"); !shots.isEmpty()) {
        QMenu *menu = Core::ActionManager::actionContainer("McpServer.Menu")->menu();
        menu->adjustSize();
        menu->grab().save(QString::fromLocal8Bit(shots) + "/mcp-menu-running.png");
    }

    enable->setChecked(false);
    image = dot();
    EXPECT_EQ(image.pixelColor(centre).rgb(), theme->color(Utils::Theme::Token_Text_Muted).rgb());
    if (const QByteArray shots = qgetenv("ORVEX_SHOT_DIR"); !shots.isEmpty()) {
        QMenu *menu = Core::ActionManager::actionContainer("McpServer.Menu")->menu();
        menu->adjustSize();
        menu->grab().save(QString::fromLocal8Bit(shots) + "/mcp-menu-stopped.png");
    }
    Utils::setMavrenTheme(nullptr);
}

TEST_F(Plugin, SwitchedOffInTheSettingsItDoesNotListen)
{
    ExtensionSystem::PluginManager::settings()->setValue("McpServer/Enabled", false);
    plugin.initialize();
    EXPECT_TRUE(url().isEmpty());
    EXPECT_FALSE(mcpMenuActions().at(0)->isChecked());
    EXPECT_EQ(mcpMenuActions().at(1)->text(), "Server is stopped");
}

TEST(PluginWithoutCore, RefusesToStartInsteadOfServing)
{
    testApplication();
    McpServerPlugin plugin;
    EXPECT_THROW(plugin.initialize(), ExtensionSystem::PluginDependenciesError);
    EXPECT_TRUE(qApp->property(HttpUrlProperty).toString().isEmpty());
    EXPECT_EQ(plugin.aboutToShutdown(), ExtensionSystem::IPlugin::SynchronousShutdown);
}

} // namespace
