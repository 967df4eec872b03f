#pragma once

// What the reopen benchmarks share: the page they reopen, as the rectangle
// tool draws it, and the baseline of a reopen, every layer's cached geometry
// and image read straight from the cache.

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitetransaction.h>

#include <benchmark/benchmark.h>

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

inline bool distinctLooks()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_DISTINCT_LOOKS");
}

// The page of rectangles in one transaction; with
// ORVEX_BENCHMARK_DISTINCT_LOOKS no two layers draw alike.
inline PageId writeRectangles(ProjectModel &model, int count)
{
    ProjectModelTransaction transaction{model, "Create"};
    return DesignerCoreTest::writeRectanglePage(model, count,
                                                distinctLooks() ? DesignerCoreTest::RectangleLooks::Distinct
                                                                : DesignerCoreTest::RectangleLooks::Hues);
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
