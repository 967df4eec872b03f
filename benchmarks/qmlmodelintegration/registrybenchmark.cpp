// One property write through the project model while the value registry
// holds 10 and 10,000 live records of other properties, beside the same
// write with no record at all, in one run. The registry searches its lists
// linearly, so the ratios show what that costs. They are printed at the end.

#include <qmlmodelintegration/projectpropertyvaluetype.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>

#include <sqlite/sqlitelibraryinitializer.h>

#include <benchmarksupport/ratioreporter.h>
#include <systemstorage/builtinids.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

namespace {

using namespace DesignerCore;

constexpr TypeId itemType = BuiltinIds::Type::Item;

// A project file with a page and one item, and a model over it.
class Project
{
public:
    Project()
    {
        Sqlite::LibraryInitializer::initialize();
        resources = std::make_unique<ProjectResources>(directory.filePath("Project.orvex").toStdString(),
                                                       &observers,
                                                       nullptr,
                                                       ProjectActivationContext{});
        current = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
        PageId page;
        {
            ProjectModelTransaction transaction{model, "Create page"};
            page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        }
        ProjectModelTransaction transaction{model, "Create object"};
        ObjectCreationRequest request;
        request.typeId = itemType;
        request.placement = Placement::under(page);
        item = model.createObjects(request);
        width = resources->storage().propertyDeclarationId(itemType, "width");
    }

    ~Project() { model.detachProject(); }

    // Live records of properties other than the one written: the width of
    // objects that are not the item.
    std::vector<QmlModelIntegration::ProjectPropertyValue> liveRecords(int count)
    {
        std::vector<QmlModelIntegration::ProjectPropertyValue> handles;
        handles.reserve(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index)
            handles.emplace_back(PropertyId(ObjectId{item.internalId() + 1 + index}, width), &model);
        return handles;
    }

    void write(double value)
    {
        model.beginTransaction();
        model.writeProperty(PropertyId(item, width), QVariant(value));
        model.commitTransaction("Set property");
    }

    QTemporaryDir directory;
    ProjectModelObservers observers;
    ProjectStorageInterface *current = nullptr;
    ProjectModel model{&current, &observers, nullptr, nullptr};
    std::unique_ptr<ProjectResources> resources;
    ObjectId item;
    PropertyDeclarationId width;
};

void writeWithLiveRecords(benchmark::State &state, int records)
{
    Project project;
    const auto handles = project.liveRecords(records);
    if (project.model.valueRegistry().propertyRecordCount() != static_cast<std::size_t>(records))
        state.SkipWithError("the registry does not hold the records");
    double value = 0;
    for (auto _ : state)
        project.write(++value);
}

void writeWithoutRecords(benchmark::State &state)
{
    writeWithLiveRecords(state, 0);
}

void writeWith10Records(benchmark::State &state)
{
    writeWithLiveRecords(state, 10);
}

void writeWith10000Records(benchmark::State &state)
{
    writeWithLiveRecords(state, 10000);
}

BENCHMARK(writeWithoutRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(writeWith10Records)->Unit(benchmark::kMicrosecond);
BENCHMARK(writeWith10000Records)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.printRatio("property write with 10 live records", "writeWith10Records", "writeWithoutRecords");
    reporter.printRatio("property write with 10,000 live records", "writeWith10000Records", "writeWithoutRecords");
    return reporter.exitCode();
}
