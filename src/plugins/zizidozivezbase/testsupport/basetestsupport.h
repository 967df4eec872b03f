#pragma once

// The Core and ZizIdozivezBase plugins started by a plugin manager, on an
// offscreen platform with two screens side by side.

#include <coreplugin/testsupport/coretestsupport.h>

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <testsupport/testmain.h>
#include <zizidozivezbase/zizidozivezbaseplugin.h>

#include <QFile>
#include <QTemporaryDir>

namespace BaseTest {

// Two screens side by side on the offscreen platform, given to it before
// the test main makes the application.
inline void useTwoScreens()
{
    static QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "right", "x": 1280, "y": 0, "width": 640, "height": 480, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
}

inline const bool twoScreensRegistered = (TestSupport::beforeApplication().push_back(&useTwoScreens), true);

class BaseTestBase : public CoreTest::CoreTestBase
{
protected:
    void SetUp() override
    {
        CoreTestBase::SetUp();
        installProgramThemes();
        ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
        ExtensionSystem::PluginManager::setSearchPaths({});
        ExtensionSystem::PluginManager::loadPlugins();
        const ExtensionSystem::PluginSpec *spec = ExtensionSystem::PluginManager::specById("zizidozivezbase");
        ASSERT_TRUE(spec);
        ASSERT_FALSE(spec->hasError()) << spec->errorString().toStdString();
        ASSERT_NE(ZizIdozivezBase::ZizIdozivezBasePlugin::qmlEngine(), nullptr);
    }

    // The plugins go at the end of each test, as at quit: what they hold
    // (the tile manager's workspace folder, say) goes with them.
    void TearDown() override
    {
        ExtensionSystem::PluginManager::shutdown();
        CoreTestBase::TearDown();
    }
};

} // namespace BaseTest
