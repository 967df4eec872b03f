#pragma once

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <projectmanagement/projectactivator.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/projectrepository.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <utils/fileutils.h>

#include <QDir>
#include <QString>

namespace ProjectManagementTest {

// Points HOME and the XDG folders below home, so the desktop trash, the
// caches and the settings are the test's own.
inline void useOwnHome(const QString &home)
{
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/cache").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
    QDir().mkpath(home + "/data");
}

// Gives up on every folder that cannot be reached.
class NoRetry : public ProjectManagement::FolderAccessQuestion
{
public:
    bool askRetry(const QString &, const QString &) override { return false; }
};

// A real project manager on the project folder <home>/Orvex, activating
// projects into a project model of its own.
class ProjectManagerStack
{
public:
    ProjectManagerStack(const QString &home, ProjectManagement::FolderAccessQuestion &answers)
        : repository{Utils::toPath(home) / "Orvex", answers}
    {
        Sqlite::LibraryInitializer::initialize();
        data.cacheFolder = Utils::toPath(home) / "cache";
        data.publishedStorage = &currentStorage;
        data.projectModel = &model;
        data.modelObservers = &modelObservers;
    }

    ~ProjectManagerStack() { manager.closeAllProjects(); }

    DesignerCore::ProjectStorageInterface *currentStorage = nullptr;
    DesignerCore::ProjectModelObservers modelObservers;
    DesignerCore::SceneHandOver handOver{nullptr};
    DesignerCore::ProjectModel model{&currentStorage, &modelObservers, &handOver, nullptr};
    ProjectManagement::ProjectRepository repository;
    ProjectManagement::ProjectActivatorData data;
    ProjectManagement::ProjectActivator activator{data};
    ProjectManagement::ProjectManager manager{repository, activator};
};

} // namespace ProjectManagementTest
