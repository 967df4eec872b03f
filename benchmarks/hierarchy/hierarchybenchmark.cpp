// The hierarchy observer's pass at the end of a transaction on a page of
// 5000 layers, after selecting 100 of them and after moving 100, beside the
// same selection and move writes without the hierarchy listening. The
// ratios are printed at the end.

#include <hierarchy/hierarchymanager.h>
#include <hierarchy/hierarchywidget.h>

#include <designercore/model/projectmodel.h>
#include <designercore/model/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>

#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <utils/theme/theme.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <format>
#include <memory>
#include <vector>

namespace {

using namespace DesignerCore;

constexpr int layerCount = 5000;
constexpr int firstObject = 0x2000001;
constexpr int changed = 100;

class Project
{
public:
    Project()
    {
        resources = std::make_unique<ProjectResources>(directory.filePath("Bench.orvex").toStdString(), &observers,
                                                       &notifier, context);
        current = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
        {
            ProjectModelTransaction transaction{model, "Set up"};
            page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            model.setActivePage(NodeId{page.internalId()});
        }
        Sqlite::DatabaseLockGuard lock{resources->projectDatabase()};
        resources->projectDatabase().execute("BEGIN");
        for (int index = 0; index < layerCount; ++index) {
            const int id = firstObject + index;
            resources->projectDatabase().execute(
                std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, 4)", id,
                            static_cast<long long>(static_cast<std::uint64_t>(page.internalId()) << 32), index + 1));
            resources->projectDatabase().execute(std::format("INSERT INTO objects(id, type_id) VALUES({}, 397)", id));
        }
        resources->projectDatabase().execute("COMMIT");
    }
    ~Project() { model.detachProject(); }

    void select(int round)
    {
        std::vector<NodeId> ids;
        for (int index = 0; index < changed; ++index)
            ids.push_back(NodeId{firstObject + (round % 2) * changed + index});
        ProjectModelTransaction transaction{model, "Select 100 nodes"};
        model.replaceSelection(NodeId{page.internalId()}, ids);
    }

    void move(int round)
    {
        std::vector<NodeId> ids;
        for (int index = 0; index < changed; ++index)
            ids.push_back(NodeId{firstObject + (round % 2) * changed + index});
        ProjectModelTransaction transaction{model, "Move 100 nodes"};
        model.moveNodesUnder(ids, NodeId{page.internalId()});
    }

    QTemporaryDir directory;
    ProjectModelObservers observers;
    ProjectModelInstanceNotifier notifier;
    SceneHandOver handOver{&notifier};
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, &handOver, &notifier};
    ProjectActivationContext context{std::filesystem::path(directory.filePath("cache").toStdString())};
    std::unique_ptr<ProjectResources> resources;
    PageId page;
};

template<typename Write>
void run(benchmark::State &state, bool listening, Write write)
{
    Project project;
    std::unique_ptr<Hierarchy::HierarchyManager> manager;
    if (listening) {
        // With the panel's views, which the observer's pass keeps in step.
        manager = std::make_unique<Hierarchy::HierarchyManager>(project.model);
        manager->createWidget()->resize(240, 800);
    }
    int round = 0;
    for (auto _ : state)
        write(project, round++);
}

void selectWithHierarchy(benchmark::State &state)
{
    run(state, true, [](Project &project, int round) { project.select(round); });
}
void selectAlone(benchmark::State &state)
{
    run(state, false, [](Project &project, int round) { project.select(round); });
}
void moveWithHierarchy(benchmark::State &state)
{
    run(state, true, [](Project &project, int round) { project.move(round); });
}
void moveAlone(benchmark::State &state)
{
    run(state, false, [](Project &project, int round) { project.move(round); });
}

} // namespace

BENCHMARK(selectWithHierarchy)->Unit(benchmark::kMillisecond);
BENCHMARK(selectAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(moveWithHierarchy)->Unit(benchmark::kMillisecond);
BENCHMARK(moveAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings themeSettings(QStringLiteral(ORVEX_THEMES_DIR "/design.theme"), QSettings::IniFormat);
    theme->readSettings(themeSettings);
    Utils::setMavrenTheme(theme);
    Sqlite::LibraryInitializer::initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const auto ratio = reporter.ratio("selectWithHierarchy", "selectAlone"))
        std::printf("select 100 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    if (const auto ratio = reporter.ratio("moveWithHierarchy", "moveAlone"))
        std::printf("move 100 of 5000 layers, with the hierarchy / alone: %.3f\n", *ratio);
    return 0;
}
