#pragma once

#include <extensionsystem/pluginmanager.h>
#include <testsupport/designtheme.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

// The program's static plugins loaded as orvex loads them, with resource,
// theme, crash and settings folders below the given one.
inline std::unique_ptr<ExtensionSystem::PluginManager> startProgramPlugins(const QString &folder,
                                                                            const QString &themesDirectory)
{
    Utils::ApplicationInfo &info = Utils::applicationInfo();
    info.resourceDirectory = (folder + "/share").toStdString();
    info.userResourceDirectory = (folder + "/user").toStdString();
    info.crashReportDirectory = (folder + "/crashes").toStdString();
    QDir().mkpath(folder + "/share/themes");
    QDir().mkpath(folder + "/user/themes");
    const QDir themes(themesDirectory);
    for (const QString &file : themes.entryList({"*.theme"}, QDir::Files))
        QFile::copy(themes.filePath(file), folder + "/share/themes/" + file);
    auto manager = std::make_unique<ExtensionSystem::PluginManager>();
    ExtensionSystem::PluginManager::setSettings(
        new Utils::Settings(folder + "/settings/orvex.ini", QSettings::IniFormat));
    ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
    ExtensionSystem::PluginManager::setSearchPaths({});
    ExtensionSystem::PluginManager::loadPlugins();
    return manager;
}

// The program's plugins, loaded in a folder of their own for as long as this
// lives: what a Qt Quick test's fixture stands on when its QML reaches the
// commands or menus of Core's action manager.
class ProgramPlugins
{
public:
    explicit ProgramPlugins(const QString &themesDirectory)
        : m_manager(startProgramPlugins(m_folder.path(), themesDirectory))
    {}

    // The design theme made the program's theme first, as a panel's QML
    // reads its tokens.
    static ProgramPlugins underTheDesignTheme(const QString &themesDirectory)
    {
        useDesignTheme(themesDirectory);
        return ProgramPlugins(themesDirectory);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ExtensionSystem::PluginManager> m_manager;
};

} // namespace TestSupport
