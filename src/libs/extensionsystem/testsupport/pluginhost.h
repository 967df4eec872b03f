#pragma once

#include <extensionsystem/pluginmanager.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>

#include <QDir>
#include <QFile>
#include <QString>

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

} // namespace TestSupport
