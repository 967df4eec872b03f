/*
 * Provides three GoogleTest fixtures, each built on the one before: a temporary installation with
 * a plugin manager, then the program's plugins started in a home of their own, then the same with
 * a display for rendering. SetUp() of a derived fixture runs its base's SetUp(), and TearDown()
 * likewise passes on to the base. Plugins do not start by themselves: a test calls startPlugins()
 * after SetUp(), and the m_started flag tells TearDown() whether there is something to shut down.
 */
#pragma once

// An application object, a plugin manager with its own settings file and an
// installation with the program's themes for each test.

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <testsupport/files.h>
#include <testsupport/messagecapture.h>
#include <testsupport/treepaths.h>
#include <testsupport/xvfbdisplay.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace CoreTest {

class CoreTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvex"));

        ASSERT_TRUE(m_dir.isValid());
        // The application info is shared by the whole process, so its paths are pointed at this
        // test's folder before the manager is created.
        Utils::ApplicationInfo &info = Utils::applicationInfo();
        info.resourceDirectory = (m_dir.path() + "/share").toStdString();
        info.userResourceDirectory = (m_dir.path() + "/user").toStdString();
        info.crashReportDirectory = (m_dir.path() + "/crashes").toStdString();
        // Project management starts the built puppets.
        info.helperDirectory = TestSupport::buildPath(QStringLiteral("libexec/zizidozivez")).toStdString();
        // mkpath() also creates the parents share and user. Both theme folders start empty;
        // installProgramThemes() fills the first.
        QDir().mkpath(m_dir.path() + "/share/themes");
        QDir().mkpath(m_dir.path() + "/user/themes");

        m_pluginManager = std::make_unique<ExtensionSystem::PluginManager>();
        ExtensionSystem::PluginManager::setSettings(new Utils::Settings(settingsPath(), QSettings::IniFormat));
    }

    void TearDown() override
    {
        // The manager goes first, while the theme is still set; after that the current theme is
        // cleared for the next test.
        m_pluginManager.reset();
        Utils::setMavrenTheme(nullptr);
    }

    QString settingsPath() const { return m_dir.filePath("settings/orvex.ini"); }
    QString installThemesPath() const { return m_dir.path() + "/share/themes"; }
    QString userThemesPath() const { return m_dir.path() + "/user/themes"; }

    // The program's own theme files, as installed.
    void installProgramThemes()
    {
        // QFile::copy() does not overwrite, so a theme of the same name that a test has already
        // put there stays.
        const QDir source(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        for (const QString &file : source.entryList({"*.theme"}, QDir::Files))
            QFile::copy(source.filePath(file), installThemesPath() + '/' + file);
    }

    // Declared before the manager so that the folder outlives it when members are destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<ExtensionSystem::PluginManager> m_pluginManager;
};

// Every plugin of the program started as orvex starts them, with a home of
// the test's own.
class ProgramTestBase : public CoreTestBase
{
protected:
    void SetUp() override
    {
        // The home is switched before the base sets up, so code that looks it up from there on
        // finds the test's folder.
        TestSupport::useHome(m_home.path());
        CoreTestBase::SetUp();
        installProgramThemes();
    }

    void TearDown() override
    {
        if (m_started)
            ExtensionSystem::PluginManager::shutdown();
        CoreTestBase::TearDown();
    }

    void startPlugins()
    {
        ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
        ExtensionSystem::PluginManager::setSearchPaths({});
        ExtensionSystem::PluginManager::loadPlugins();
        // Set before the specs are checked: if an assertion below leaves the function, TearDown()
        // still shuts the loaded plugins down.
        m_started = true;
        for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins())
            ASSERT_FALSE(spec->hasError()) << spec->id().toStdString() << ": " << spec->errorString().toStdString();
    }

    template<typename Plugin>
    static Plugin *startedPlugin(const char *id)
    {
        const ExtensionSystem::PluginSpec *spec = ExtensionSystem::PluginManager::specById(QString::fromLatin1(id));
        // Null covers an unknown id, a spec without a plugin object and a plugin of another type.
        return spec ? qobject_cast<Plugin *>(spec->plugin()) : nullptr;
    }

    QTemporaryDir m_home;
    bool m_started = false;
};

// The program's plugins with render processes that draw: OpenGL, which the
// offscreen platform does not give them, they get on a display of their
// own, while this process stays offscreen.
class RenderingProgramTestBase : public ProgramTestBase
{
protected:
    void SetUp() override
    {
        ProgramTestBase::SetUp();
        ASSERT_TRUE(m_display.start()) << "Xvfb is needed for rendering";
        const QProcessEnvironment display = m_display.environment();
        // Processes started later inherit these variables. This process has already chosen its
        // platform, so the change does not move it to the new display.
        for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM", "LIBGL_ALWAYS_SOFTWARE"}) {
            // An unset variable is kept apart from an empty one, so that TearDown() can unset it
            // again instead of leaving it empty.
            m_savedEnvironment.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                                  : std::nullopt);
            qputenv(name, display.value(QString::fromLatin1(name)).toLocal8Bit());
        }
    }

    void TearDown() override
    {
        // Plugins shut down while the variables still name the test's display; the old values
        // return afterwards.
        ProgramTestBase::TearDown();
        for (const auto &[name, value] : m_savedEnvironment) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    TestSupport::XvfbDisplay m_display;
    // The names point to string literals, which stay valid after the loop that stored them.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_savedEnvironment;
};

} // namespace CoreTest
