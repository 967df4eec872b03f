// The welcome page's project list over 1,000 project files: the model
// behind the page's sorting proxy, re-sorted on a time refresh and read for
// every role the cards and rows show, beside reading each file's two times
// once with QFileInfo. The ratio is printed at the end.

#include <dravikwelcome/projectslistmodel.h>

#include <designercore/projectstorage/projectresources.h>
#include <projectmanagement/projectactivator.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/projectrepository.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Used both to create the files and to check that the proxy shows all of them.
constexpr int projectCount = 1000;

// Declines a retry at once, so no question about folder access can hold up the run.
class NeverRetry : public ProjectManagement::FolderAccessQuestion
{
public:
    bool askRetry(const QString &, const QString &) override { return false; }
};

// A project folder of 1,000 files of different ages, the project manager
// over it and the page's model chain: list model and sorting proxy.
class ProjectList
{
public:
    ProjectList()
    {
        const QDateTime now = QDateTime::currentDateTime();
        for (int index = 0; index < projectCount; ++index) {
            QFile file(folder.filePath(QStringLiteral("Project %1.orvex").arg(index)));
            // setFileTime() works only on an open file, which is why the file is opened although
            // nothing is written to it.
            file.open(QIODevice::WriteOnly);
            // Each file is 97 seconds older than the one before: index 10 gives -970, index 999
            // gives -96903, a little under 27 hours. The product is formed before the remainder,
            // which changes nothing at this count. The modification times are therefore all
            // different, and the files are created in the order the proxy sorts them.
            file.setFileTime(now.addSecs(-97 * index % 700000), QFileDevice::FileModificationTime);
            paths.append(file.fileName());
        }
        repository = std::make_unique<ProjectManagement::ProjectRepository>(folder.path().toStdString(), question);
        activator = std::make_unique<ProjectManagement::ProjectActivator>(activatorData);
        manager = std::make_unique<ProjectManagement::ProjectManager>(*repository, *activator);
        manager->refreshProjects();
        model.setProjectManager(manager.get());

        // The QML text below finds the model by this name, so the property has to be set before
        // the component creates its object.
        engine.rootContext()->setContextProperty(QStringLiteral("projectsListModel"), &model);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml.Models
            SortFilterProxyModel {
                model: projectsListModel
                sorters: [
                    RoleSorter { roleName: "fileModificationTime"; sortOrder: Qt.DescendingOrder; priority: 0 },
                    RoleSorter { roleName: "fileBirthTime"; sortOrder: Qt.DescendingOrder; priority: 1 }
                ]
            })",
                          QUrl());
        // create() returns null when the text can't be compiled or a type is missing. Otherwise
        // the caller owns the object, hence the smart pointer.
        proxyObject.reset(component.create());
        // A second, typed pointer to the object that proxyObject owns. It stays null if creation
        // failed, and the benchmark checks for that.
        proxy = qobject_cast<QAbstractItemModel *>(proxyObject.get());
        if (!proxy)
            std::fprintf(stderr, "no sorting proxy: %s\n", qPrintable(component.errorString()));
        // Role names are turned into numbers once here, because key() searches the whole hash and
        // would otherwise weigh on the timed reads. For a name the model doesn't have, key()
        // returns 0.
        const QHash<int, QByteArray> names = model.roleNames();
        for (const char *role : {"projectName", "projectIndex", "previewUrl", "lastEditedTimeText", "createdTimeText",
                                 "projectDirectory", "fileBaseName"})
            viewRoles.append(names.key(role));
    }

    QTemporaryDir folder;
    QStringList paths;
    // The order of the members carries their lifetimes. The question and the activator data come
    // before the objects built with them, the manager before the model that gets a bare pointer to
    // it, and the engine before the object created in it, so destruction in reverse order takes
    // the users first.
    NeverRetry question;
    ProjectManagement::ProjectActivatorData activatorData;
    std::unique_ptr<ProjectManagement::ProjectRepository> repository;
    std::unique_ptr<ProjectManagement::ProjectActivator> activator;
    std::unique_ptr<ProjectManagement::ProjectManager> manager;
    DravikWelcome::ProjectsListModel model;
    QQmlEngine engine;
    std::unique_ptr<QObject> proxyObject;
    QAbstractItemModel *proxy = nullptr;
    QList<int> viewRoles;
};

ProjectList &projectList()
{
    // Creating the files and compiling the QML happen once, at the first call and outside the
    // timed loops. Both benchmarks then work on the same 1,000 files.
    static ProjectList list;
    return list;
}

void modelBehindSortingProxy(benchmark::State &state)
{
    ProjectList &list = projectList();
    // An empty or incomplete proxy would be read very quickly and give a ratio that looks good but
    // means nothing, so the count is checked first.
    if (!list.proxy || list.proxy->rowCount() != projectCount) {
        // SkipWithError() only marks the run as failed; leaving the function needs the return.
        state.SkipWithError("the proxy does not show the projects");
        return;
    }
    for (auto _ : state) {
        // What the page's minute timer does: the time roles change, the
        // proxy sorts again, the views read their roles.
        list.model.reloadPeripheralData();
        // Seven roles for 1,000 rows make 7,000 data() calls per iteration, each going through the
        // proxy to the list model.
        for (int row = 0; row < list.proxy->rowCount(); ++row) {
            const QModelIndex index = list.proxy->index(row, 0);
            for (int role : list.viewRoles)
                benchmark::DoNotOptimize(list.proxy->data(index, role));
        }
    }
}
BENCHMARK(modelBehindSortingProxy)->Unit(benchmark::kMillisecond);

void fileTimesAlone(benchmark::State &state)
{
    ProjectList &list = projectList();
    for (auto _ : state) {
        for (const QString &path : list.paths) {
            // QFileInfo keeps what it has read, so a new object is made per path and iteration; a
            // reused one would answer from memory instead of from the file system.
            const QFileInfo info(path);
            benchmark::DoNotOptimize(info.fileTime(QFileDevice::FileModificationTime));
            benchmark::DoNotOptimize(info.fileTime(QFileDevice::FileBirthTime));
        }
    }
}
BENCHMARK(fileTimesAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The last two arguments must match the names of the benchmark functions, as BENCHMARK
    // registers them under those names.
    reporter.printRatio("1000 projects, sorted list read by the views / two file times read once",
                        "modelBehindSortingProxy", "fileTimesAlone");
    return reporter.exitCode();
}
