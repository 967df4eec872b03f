// Name lookups in the built-in tables.
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

void moduleByName(benchmark::State &state)
{
    // The five names are looked up in turn, one per iteration, so the reported time is the average
    // over them rather than the cost of one name.
    const std::string_view names[] = {"QtQuick", "QML", "QtQuick.Controls.Basic", "QtQuick.Shapes", "Page1"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SystemStorage::moduleId(names[i++ % std::size(names)]));
}
BENCHMARK(moduleByName);

void typeByName(benchmark::State &state)
{
    // The names are gathered before the timed loop, so only the lookup by name is measured. Module
    // 8 must hold at least one type, since an empty list would make the modulo below divide by
    // zero.
    std::vector<std::string_view> names;
    for (std::uint32_t id : SystemStorage::module(8).typeIds)
        names.push_back(SystemStorage::type(id).name);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SystemStorage::typeId(8, names[i++ % names.size()]));
}
BENCHMARK(typeByName);

void propertyOnAnInheritingType(benchmark::State &state)
{
    // The mix is cycled as above, and DoNotOptimize keeps the otherwise unused results from being
    // optimised away.
    const std::string_view names[] = {"width", "fillColor", "objectName", "anchors.fill", "missing"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SystemStorage::propertyDeclarationId(BuiltinIds::Type::RectangleShape, names[i++ % std::size(names)]));
}
BENCHMARK(propertyOnAnInheritingType);

} // namespace

BENCHMARK_MAIN();
