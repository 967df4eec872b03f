// The canvas scene against a plain NoIndex QGraphicsScene of the same
// rectangles, each pair in the same run: rebuilding a page of 500, 2,000 and
// 5,000 rectangles from the project and its cache (and from the project
// alone, unreported), one hit test under the
// pointer, and one hover step (a pointer move without a button). The ratios are printed at the end.

#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>

#include "rectanglepage.h"

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>

#include <format>
#include <map>
#include <memory>

namespace {

using namespace DesignerCore;

using CanvasBenchmark::cell;
using CanvasBenchmark::Page;

// Keeps the placing the same for the rebuild, the hit test and the hover step.
Page &page(int count)
{
    return CanvasBenchmark::page(count, CanvasBenchmark::Placing::CacheOnly);
}

void canvasRebuild(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    InfinityCanvas::InfinityCanvasScene scene(nullptr);
    // Declared after the scene, so the observer is destroyed before the scene it points to.
    InfinityCanvas::CanvasModelObserver observer(&project.model, &scene);
    for (auto _ : state) {
        // The scene is kept between iterations: the first rebuild starts from an empty one, the
        // later ones from the items of the rebuild before. The plain counterpart matches this by
        // clearing its scene inside the loop.
        observer.rebuild(project.page);
        benchmark::DoNotOptimize(scene.nodeIdItemHash().size());
    }
}

// The same page before the render process has answered: each item stands
// where the model puts it.
void canvasRebuildUnreported(benchmark::State &state)
{
    Page &project = CanvasBenchmark::page(int(state.range(0)), CanvasBenchmark::Placing::StoredUnreported);
    InfinityCanvas::InfinityCanvasScene scene(nullptr);
    InfinityCanvas::CanvasModelObserver observer(&project.model, &scene);
    for (auto _ : state) {
        observer.rebuild(project.page);
        benchmark::DoNotOptimize(scene.nodeIdItemHash().size());
    }
}

void plainRebuild(benchmark::State &state)
{
    const int count = int(state.range(0));
    QGraphicsScene scene;
    // Without an index the scene goes through its items one by one in a lookup, so the plain hit
    // test and hover step grow with the number of rectangles.
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    for (auto _ : state) {
        // Deletes the items of the iteration before, which the scene owns since addItem(); that
        // deletion is part of the measured time.
        scene.clear();
        for (int index = 0; index < count; ++index)
            scene.addItem(new QGraphicsRectItem(cell(index)));
        // items() builds a list of all items, so the time includes that as well.
        benchmark::DoNotOptimize(scene.items().size());
    }
}

void canvasHitTest(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    InfinityCanvas::InfinityCanvasScene scene(nullptr);
    InfinityCanvas::CanvasModelObserver observer(&project.model, &scene);
    observer.rebuild(project.page);
    // The center of a cell in the middle of the numbering, cell 250 for 500 rectangles. The plain
    // hit test uses the same point.
    const QPointF point = cell(int(state.range(0)) / 2).center();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.items(point).size());
}

void plainHitTest(benchmark::State &state)
{
    const int count = int(state.range(0));
    QGraphicsScene scene;
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    // Filled before the loop, so that only the lookup is timed.
    for (int index = 0; index < count; ++index)
        scene.addItem(new QGraphicsRectItem(cell(index)));
    const QPointF point = cell(count / 2).center();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.items(point).size());
}

// Every call is past the scene's 30 ms move throttle.
qint64 steppingClock()
{
    // Static, so the time keeps rising over all benchmark runs: 31, 62, 93 and so on. A step of 30
    // or less could be caught by the throttle, and the loop would then time moves that the scene
    // drops.
    static qint64 now = 0;
    return now += 31;
}

void sendHoverMove(QGraphicsScene &scene, QPointF point)
{
    // The event can live on the stack because sendEvent() delivers it directly and returns after
    // it was handled; this also puts the whole handling inside the timed loop.
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setScenePos(point);
    // No pressed button is what makes the move a hover and not a drag.
    move.setButtons(Qt::NoButton);
    QCoreApplication::sendEvent(&scene, &move);
}

// One pointer move without a button: the scene's own handling, the items
// under the pointer and the active tool's hover.
void canvasHoverStep(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    InfinityCanvas::InfinityCanvasScene scene(nullptr);
    InfinityCanvas::CanvasModelObserver observer(&project.model, &scene);
    InfinityCanvas::ToolContextHolder tools;
    // The context is given the address of the holder that comes to own it, so the holder has to
    // exist first. Scene and observer get the same address and reach the tools through it.
    tools = std::make_unique<InfinityCanvas::CanvasToolContext>(&scene, nullptr, &project.model, &tools);
    scene.setToolContext(&tools);
    observer.setToolContext(&tools);
    observer.rebuild(project.page);
    // The clock is set for the class and not for this one scene, so it has to be taken out again
    // after the loop, or later scenes would run on it too.
    InfinityCanvas::InfinityCanvasScene::setMoveClock(&steppingClock);
    const QPointF point = cell(int(state.range(0)) / 2).center();
    for (auto _ : state)
        sendHoverMove(scene, point);
    InfinityCanvas::InfinityCanvasScene::setMoveClock(nullptr);
    // The holder was declared after the scene and is destroyed before it; clearing the pointer
    // keeps the scene from holding the address of a dead object.
    scene.setToolContext(nullptr);
}

void plainHoverStep(benchmark::State &state)
{
    const int count = int(state.range(0));
    QGraphicsScene scene;
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    for (int index = 0; index < count; ++index)
        scene.addItem(new QGraphicsRectItem(cell(index)));
    const QPointF point = cell(count / 2).center();
    for (auto _ : state) {
        sendHoverMove(scene, point);
        // The plain scene has no tool that looks under the pointer, so the lookup is made here to
        // match that part of the canvas's work.
        benchmark::DoNotOptimize(scene.items(point).size());
    }
}

// Must agree with the Arg() values of the registrations below: main() builds the result names from
// these numbers, and a size that wasn't registered has no result to compare.
constexpr int sizes[] = {500, 2000, 5000};

} // namespace

BENCHMARK(canvasRebuild)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(canvasRebuildUnreported)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainRebuild)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(canvasHitTest)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainHitTest)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(canvasHoverStep)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainHoverStep)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Comes before the first project page is requested, which happens inside the benchmarks.
    Sqlite::LibraryInitializer::initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // For size 500 the names are "canvasRebuild/500" and "plainRebuild/500", the function name
    // followed by its argument, as the library reports them.
    for (int size : sizes) {
        reporter.printRatio(std::format("page rebuild of {} rectangles", size),
                            std::format("canvasRebuild/{}", size), std::format("plainRebuild/{}", size));
        reporter.printRatio(std::format("hit test among {} rectangles", size),
                            std::format("canvasHitTest/{}", size), std::format("plainHitTest/{}", size));
        reporter.printRatio(std::format("hover step among {} rectangles", size),
                            std::format("canvasHoverStep/{}", size), std::format("plainHoverStep/{}", size));
    }
    // The reporter decides the result of the program, so it is asked only after the last ratio has
    // been printed.
    return reporter.exitCode();
}
