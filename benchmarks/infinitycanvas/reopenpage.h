#pragma once

// What the reopen benchmarks share: the page they reopen, as the rectangle
// tool draws it, and the baseline of a reopen, every layer's cached geometry
// and image read straight from the cache.

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <sqlite/sqlitetransaction.h>
#include <systemstorage/builtinids.h>

#include <benchmark/benchmark.h>

#include <QColor>
#include <QElapsedTimer>

#include <cstddef>

namespace ReopenBenchmark {

using namespace DesignerCore;

inline bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

// 5,000 rectangles, 500 in the short CI run; ORVEX_BENCHMARK_SHAPES sets
// another count.
inline int rectangleCount()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("ORVEX_BENCHMARK_SHAPES", &given);
    if (given && count > 0)
        return count;
    return shortRun() ? 500 : 5000;
}

// A page "Home" of `count` rectangles as the rectangle tool makes them (its
// name, type and values), in a grid, in 360 hues, made the active page in
// one transaction; with ORVEX_BENCHMARK_DISTINCT_LOOKS each in a colour of
// its own, so that no two layers draw alike.
inline PageId writeRectangles(ProjectModel &model, int count)
{
    ProjectModelTransaction transaction{model, "Create"};
    const PageId page = model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
    const bool distinct = qEnvironmentVariableIsSet("ORVEX_BENCHMARK_DISTINCT_LOOKS");
    for (int index = 0; index < count; ++index) {
        const QColor fill = distinct ? QColor(index % 256, index / 256 % 256, 64 + index / 65536 % 192)
                                     : QColor::fromHsv(index % 360, 200, 220);
        ObjectCreationRequest request;
        request.typeId = TypeId{BuiltinIds::Type::RectangleShape};
        request.placement = Placement::under(page);
        request.displayName = Utils::ShortString("Rectangle");
        request.properties = {{BuiltinIds::Property::Item::x, double(index % 100 * 30)},
                              {BuiltinIds::Property::Item::y, double(index / 100 * 30)},
                              {BuiltinIds::Property::Item::width, 20.0},
                              {BuiltinIds::Property::Item::height, 20.0},
                              {BuiltinIds::Property::RectangleShape::fillColor, fill},
                              {BuiltinIds::Property::RectangleShape::radius, 0LL}};
        model.createObjects(request);
    }
    model.setActivePage(page);
    return page;
}

struct CacheRead
{
    double seconds = 0;
    std::size_t images = 0;
};

// The cached geometry and image of every node that `nodes()` gives, read
// in one read of the cache; `nodes()` is called inside the timed read.
template<typename Nodes>
CacheRead readCachedLayers(ProjectCacheStorage &cache, const Nodes &nodes)
{
    QElapsedTimer clock;
    clock.start();
    CacheRead read;
    Sqlite::inOneRead(&cache.database(), [&] {
        for (const NodeId node : nodes()) {
            benchmark::DoNotOptimize(cache.fetchInstanceInfo(node));
            read.images += cache.fetchInstanceImage(node).isNull() ? 0 : 1;
        }
    });
    read.seconds = double(clock.nsecsElapsed()) / 1e9;
    return read;
}

} // namespace ReopenBenchmark
