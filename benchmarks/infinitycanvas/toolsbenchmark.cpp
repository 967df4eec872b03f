// The canvas tools against what they cannot do without, each pair in the
// same run: one whole drag step of 1, 20 and 100 items on pages of 500,
// 2,000 and 5,000 rectangles beside the same x/y writes straight through
// SQLite, and one marquee update beside QGraphicsScene::items(rect) on a
// plain NoIndex scene of the same rectangles, and the render process's answer
// for a whole moved selection beside the items taking the same geometry
// alone. On pages of 5,000, 20,000 and 50,000 the press with the first
// step (a press like the one before, of other items than before, and the
// first on a page just opened, and the press right after one layer was
// added to or removed from the page, and those two again with every rectangle
// inside one frame, and the press after every layer moved) and a drag step of 100 items, beside the same writes
// through SQLite; and the page opening on a canvas with its tools.
// The ratios are printed at the end.

#include <infinitycanvas/toolbase/canvastoolcontext.h>
#include <infinitycanvas/tools/canvastoolsetup.h>
#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/items/layeritem.h>
#include <infinitycanvas/tools/movetool.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include "rectanglepage.h"
#include "toolcanvas.h"

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QTemporaryDir>
#include <QThread>

#include <format>
#include <map>
#include <memory>

namespace {

using namespace DesignerCore;
using namespace InfinityCanvas;

using CanvasBenchmark::cell;
using CanvasBenchmark::Page;
using CanvasBenchmark::Placing;

Page &page(int count)
{
    return CanvasBenchmark::page(count, CanvasBenchmark::Placing::StoredAndMovable);
}

using CanvasBenchmark::Canvas;

bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

// Pages as large as a designer's: the press and the steps must not grow
// with them.
std::vector<int> largeSizes()
{
    return shortRun() ? std::vector<int>{500, 2000} : std::vector<int>{5000, 20000, 50000};
}

constexpr int largeMoved = 100;

// Every third rectangle from `first`.
ToolItems movedItems(const Canvas &canvas, const Page &project, int moved, int first = 0)
{
    ToolItems items;
    for (int index = 0; index < moved; ++index)
        items.append(canvas.scene.itemForNodeId(project.nodes[std::size_t(index * 3 + first)]));
    return items;
}

QmlPuppetCommunication::Information movedInformation(int index, int step);

MoveTool *activeMoveTool(Canvas &canvas, const ToolItems &selection)
{
    auto *tool = static_cast<MoveTool *>(canvas.tools->moveTool());
    canvas.tools->setActiveTool(tool);
    tool->setSelectedItems(selection);
    return tool;
}

// One pointer move of a drag: snapping, guides and the x and y writes of
// every moved item inside the pending transaction.
void canvasDragStep(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    const int moved = int(state.range(1));
    Canvas canvas(project);
    const ToolItems items = movedItems(canvas, project, moved);
    MoveTool *tool = activeMoveTool(canvas, items);
    tool->beginMoveFrom({10, 10});
    int step = 0;
    for (auto _ : state) {
        ++step;
        tool->moveTo(QPointF(10 + 7 * (step % 50), 10 + 3 * (step % 40)), SnappingMode::SnapWithoutAnchors);
    }
}

// A press and a first step, timed; then the release, and the moved items
// (every third from `first`) take their new geometry.
void pressAndStep(benchmark::State &state, Canvas &canvas, MoveTool *tool, const ToolItems &items, int first, int step)
{
    tool->beginMoveFrom({10, 10});
    tool->moveTo(QPointF(17, 13), SnappingMode::SnapWithoutAnchors);
    state.PauseTiming();
    if (tool->movedItems().size() != items.size())
        state.SkipWithError("the press moved other items than the selection");
    canvas.tools->commitPendingTransaction("Move");
    tool->clearMoveState();
    for (int index = 0; index < items.size(); ++index)
        static_cast<LayerItem *>(items.at(index))->setGeometry(movedInformation(index * 3 + first, step));
    state.ResumeTiming();
}

// The move tool after the page's first press, which fills the snap index
// once: the presses measured are those a designer makes after it.
MoveTool *afterFirstPress(Canvas &canvas, const ToolItems &items)
{
    MoveTool *tool = activeMoveTool(canvas, items);
    tool->beginMoveFrom({10, 10});
    canvas.tools->commitPendingTransaction("Move");
    tool->clearMoveState();
    return tool;
}

// The press that starts a drag and its first pointer move, as a designer
// feels them: between two drags the moved items took their new geometry, as
// the render process reports it after a release.
void dragStart(benchmark::State &state, Placing placing)
{
    Page &project = CanvasBenchmark::page(int(state.range(0)), placing);
    const int moved = int(state.range(1));
    Canvas canvas(project);
    const ToolItems items = movedItems(canvas, project, moved);
    MoveTool *tool = afterFirstPress(canvas, items);
    int step = 0;
    for (auto _ : state)
        pressAndStep(state, canvas, tool, items, 0, ++step);
}

void canvasDragStart(benchmark::State &state)
{
    dragStart(state, Placing::StoredAndMovable);
}

// The same, each drag of other items than the one before, so that the items
// the last drag moved come back into the snap index and the new ones leave.
void canvasDragStartOther(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    const int moved = int(state.range(1));
    Canvas canvas(project);
    const ToolItems selections[] = {movedItems(canvas, project, moved, 0), movedItems(canvas, project, moved, 1)};
    auto *tool = static_cast<MoveTool *>(canvas.tools->moveTool());
    canvas.tools->setActiveTool(tool);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const ToolItems &items = selections[step % 2];
        state.PauseTiming();
        tool->setSelectedItems(items);
        state.ResumeTiming();
        pressAndStep(state, canvas, tool, items, step % 2, step);
    }
}

// The press after the render process reported every layer of the page in a
// new place, as after an agent moved them all: the drags take turns after
// each report.
void canvasDragStartAfterEveryLayerMoved(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    const int moved = int(state.range(1));
    Canvas canvas(project);
    const ToolItems items = movedItems(canvas, project, moved);
    MoveTool *tool = afterFirstPress(canvas, items);
    std::vector<LayerItem *> layers;
    for (NodeId node : project.nodes)
        layers.push_back(canvas.scene.itemForNodeId(node));
    int step = 0;
    for (auto _ : state) {
        ++step;
        state.PauseTiming();
        for (std::size_t index = 0; index < layers.size(); ++index)
            layers[index]->setGeometry(movedInformation(int(index), step));
        state.ResumeTiming();
        pressAndStep(state, canvas, tool, items, 0, step);
    }
}

// The press right after one rectangle came onto the page or left it, as a
// paste, a draw, an undo or an agent's create leaves it: the drags take
// turns after an add and after a removal.
void dragStartAfterAddOrRemove(benchmark::State &state, Placing placing)
{
    Page &project = CanvasBenchmark::page(int(state.range(0)), placing);
    const NodeId parent = placing == Placing::StoredInAFrame ? project.frame : NodeId{project.page};
    const int moved = int(state.range(1));
    Canvas canvas(project);
    const ToolItems items = movedItems(canvas, project, moved);
    MoveTool *tool = activeMoveTool(canvas, items);
    // Selected in the model, as a designer's selection is: a layer that
    // comes or goes hands the model's selection to the tool again.
    const NodeId scope{project.page.internalId()};
    std::vector<NodeId> selected;
    for (int index = 0; index < moved; ++index)
        selected.push_back(project.nodes[std::size_t(index * 3)]);
    {
        ProjectModelTransaction transaction{project.model, "Select"};
        project.model.replaceSelection(scope, selected);
    }
    tool->beginMoveFrom({10, 10});
    canvas.tools->commitPendingTransaction("Move");
    tool->clearMoveState();
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    NodeId added;
    int step = 0;
    for (auto _ : state) {
        ++step;
        state.PauseTiming();
        if (!added.isValid()) {
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.placement = Placement::under(parent);
            request.properties = {{BuiltinIds::Property::Item::x, -40.0}, {BuiltinIds::Property::Item::y, -40.0},
                                  {BuiltinIds::Property::Item::width, 20.0},
                                  {BuiltinIds::Property::Item::height, 20.0}};
            ProjectModelTransaction transaction{project.model, "Create"};
            added = project.model.createObjects(request);
        } else {
            ProjectModelTransaction transaction{project.model, "Remove"};
            project.model.removeNode(added);
            added = NodeId{};
        }
        state.ResumeTiming();
        pressAndStep(state, canvas, tool, items, 0, step);
    }
    ProjectModelTransaction transaction{project.model, "Remove"};
    if (added.isValid())
        project.model.removeNode(added);
    project.model.replaceSelection(scope, {});
}

void canvasDragStartAfterAddOrRemove(benchmark::State &state)
{
    dragStartAfterAddOrRemove(state, Placing::StoredAndMovable);
}

// The first press on a page just opened, with its first step.
void canvasDragFirstStart(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    const int moved = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Canvas canvas(project);
            const ToolItems items = movedItems(canvas, project, moved);
            MoveTool *tool = activeMoveTool(canvas, items);
            state.ResumeTiming();
            tool->beginMoveFrom({10, 10});
            tool->moveTo(QPointF(17, 13), SnappingMode::SnapWithoutAnchors);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// A page opening on a canvas with its tools: its items, the selection and
// the snap index the move tool fills for the page's first press.
void canvasPageOpen(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    for (auto _ : state) {
        auto canvas = std::make_unique<Canvas>(project);
        // The page leaves untimed.
        state.PauseTiming();
        canvas.reset();
        state.ResumeTiming();
    }
}

// The page's layers leaving the canvas, as when another page is shown or
// the project closes, beside a plain NoIndex scene of as many rectangles
// clearing them.
void canvasPageClear(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Canvas canvas(project);
        // The scene polishes its new items on the event loop, as a shown page's are.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        canvas.scene.clearLayerItems();
    }
}

void plainPageClear(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QGraphicsScene scene;
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        auto *layer = new QGraphicsRectItem;
        scene.addItem(layer);
        for (int index = 0; index < count; ++index)
            (new QGraphicsRectItem(cell(index), layer))->setFlag(QGraphicsItem::ItemIsSelectable);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        scene.clear();
    }
}

// The same writes as plain UPDATEs through SQLite, one transaction open.
void sqliteDragStep(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int moved = int(state.range(1));
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("plain.db")).toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE properties(node INTEGER, declaration INTEGER, value REAL, "
                 "PRIMARY KEY(node, declaration)) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO properties VALUES(?, ?, ?)", -1, &insert, nullptr);
    for (int row = 0; row < rows; ++row) {
        for (int declaration : {BuiltinIds::Property::Item::x, BuiltinIds::Property::Item::y}) {
            sqlite3_bind_int(insert, 1, row);
            sqlite3_bind_int(insert, 2, declaration);
            sqlite3_bind_double(insert, 3, 0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE properties SET value = ? WHERE node = ? AND declaration = ?", -1, &update, nullptr);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int index = 0; index < moved; ++index) {
            for (int declaration : {BuiltinIds::Property::Item::x, BuiltinIds::Property::Item::y}) {
                sqlite3_bind_double(update, 1, step + index);
                sqlite3_bind_int(update, 2, index * 3);
                sqlite3_bind_int(update, 3, declaration);
                sqlite3_step(update);
                sqlite3_reset(update);
            }
        }
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

qint64 steppingClock()
{
    static qint64 now = 0;
    return now += 31;
}

void sendMouse(QGraphicsScene &scene, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(point);
    event.setScreenPos(point.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    QCoreApplication::sendEvent(&scene, &event);
}

// A marquee drag's pointer move: the touched and contained items and the
// selection written to the model.
void canvasMarqueeUpdate(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    InfinityCanvasScene::setMoveClock(&steppingClock);
    const QPointF start(-15, -15);
    sendMouse(canvas.scene, QEvent::GraphicsSceneMousePress, start, Qt::LeftButton);
    // A drag starts only after the press delay; its first move builds the
    // visible regions once per drag, outside the measured updates.
    QThread::msleep(60);
    for (int warmUp = 0; warmUp < 2; ++warmUp)
        sendMouse(canvas.scene, QEvent::GraphicsSceneMouseMove, QPointF(300, 300 + warmUp), Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        ++step;
        sendMouse(canvas.scene, QEvent::GraphicsSceneMouseMove, QPointF(300 + step % 200, 300 + step % 150),
                  Qt::LeftButton);
    }
    sendMouse(canvas.scene, QEvent::GraphicsSceneMouseRelease, start, Qt::NoButton);
    InfinityCanvasScene::setMoveClock(nullptr);
}

void plainMarqueeUpdate(benchmark::State &state)
{
    const int count = int(state.range(0));
    QGraphicsScene scene;
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    for (int index = 0; index < count; ++index)
        scene.addItem(new QGraphicsRectItem(cell(index)));
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QRectF rect(QPointF(-15, -15), QPointF(300 + step % 200, 300 + step % 150));
        benchmark::DoNotOptimize(scene.items(rect).size());
    }
}

// What the render process reports for rectangle `index` of the page after
// move `step`: its cell, one unit to the right on odd steps.
QmlPuppetCommunication::Information movedInformation(int index, int step)
{
    QmlPuppetCommunication::Information information;
    const QRectF rect = cell(index).translated(step % 2, 0);
    information.position = rect.topLeft();
    information.size = rect.size();
    information.boundingRect = QRectF(QPointF(0, 0), rect.size());
    information.parentTransform = QTransform::fromTranslate(rect.x(), rect.y());
    information.isMovable = true;
    return information;
}

// The render process's answer after every rectangle of the page moved while
// all of them are selected: the records in chunks of 1000 as the puppet
// sends them, each chunk one answer, with the selection tool active.
template<bool OneAnswer>
void answerForSelection(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    canvas.tools->setActiveTool(canvas.tools->selectionTool());
    const NodeId scope{project.page.internalId()};
    {
        ProjectModelTransaction transaction{project.model, "Select all"};
        project.model.replaceSelection(scope, project.nodes);
    }
    std::vector<QmlPuppetCommunication::InstanceInformation> records(project.nodes.size());
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t index = 0; index < records.size(); ++index)
            records[index] = {std::int32_t(project.nodes[index].internalId()), movedInformation(int(index), step)};
        for (std::size_t offset = 0; offset < records.size(); offset += 1000) {
            const std::span<const QmlPuppetCommunication::InstanceInformation> chunk(
                records.data() + offset, std::min<std::size_t>(1000, records.size() - offset));
            if constexpr (OneAnswer) {
                project.model.instancesInformationChanged(chunk);
            } else {
                for (const QmlPuppetCommunication::InstanceInformation &record : chunk)
                    project.model.instanceInformationChanged(NodeId{record.instanceId}, record.information);
            }
        }
    }
    ProjectModelTransaction transaction{project.model, "Clear selection"};
    project.model.replaceSelection(scope, {});
}

void canvasAnswer(benchmark::State &state)
{
    answerForSelection<true>(state);
}

// The same records announced one at a time, as callers outside an answer do.
void canvasRecordByRecord(benchmark::State &state)
{
    answerForSelection<false>(state);
}

// The items alone taking the same records, with no selection to follow.
void plainGeometryUpdate(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    std::vector<LayerItem *> items;
    for (NodeId node : project.nodes)
        items.push_back(canvas.scene.itemForNodeId(node));
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t index = 0; index < items.size(); ++index)
            items[index]->setGeometry(movedInformation(int(index), step));
    }
}

constexpr int sizes[] = {500, 2000, 5000};
constexpr int movedCounts[] = {1, 20, 100};

} // namespace

BENCHMARK(canvasDragStep)->ArgsProduct({{500, 2000, 5000}, {1, 20, 100}})->Unit(benchmark::kMicrosecond);
BENCHMARK(sqliteDragStep)->ArgsProduct({{500, 2000, 5000}, {1, 20, 100}})->Unit(benchmark::kMicrosecond);
BENCHMARK(canvasMarqueeUpdate)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainMarqueeUpdate)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(canvasAnswer)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
// One at a time is quadratic in the selection; 5000 would take minutes.
BENCHMARK(canvasRecordByRecord)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainGeometryUpdate)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Sqlite::LibraryInitializer::initialize();
    for (int size : largeSizes()) {
        // The first step's writes through SQLite are the press's baseline.
        for (auto [name, function] : {std::pair{"canvasDragStart", &canvasDragStart},
                                      std::pair{"canvasDragStartOther", &canvasDragStartOther},
                                      std::pair{"canvasDragStep", &canvasDragStep},
                                      std::pair{"sqliteDragStep", &sqliteDragStep}}) {
            benchmark::RegisterBenchmark(std::format("{}/large", name), function)->Args({size, largeMoved})->Unit(benchmark::kMicrosecond);
        }
        // Each add or removal commits to the file untimed: a few dozen
        // presses are enough.
        benchmark::RegisterBenchmark("canvasDragStartAfterAddOrRemove/large", &canvasDragStartAfterAddOrRemove)
            ->Args({size, largeMoved})
            ->Iterations(40)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("canvasDragStartAfterEveryLayerMoved/large", &canvasDragStartAfterEveryLayerMoved)
            ->Args({size, largeMoved})
            ->Iterations(6)
            ->Unit(benchmark::kMicrosecond);
        // The same inside one frame that holds every rectangle.
        benchmark::RegisterBenchmark("canvasDragStartInAFrame/large", [](benchmark::State &state) {
            dragStart(state, Placing::StoredInAFrame);
        })->Args({size, largeMoved})->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("canvasDragStartInAFrameAfterAddOrRemove/large", [](benchmark::State &state) {
            dragStartAfterAddOrRemove(state, Placing::StoredInAFrame);
        })
            ->Args({size, largeMoved})
            ->Iterations(40)
            ->Unit(benchmark::kMicrosecond);
        for (auto [name, function] : {std::pair{"canvasPageClear", &canvasPageClear},
                                      std::pair{"plainPageClear", &plainPageClear}}) {
            benchmark::RegisterBenchmark(std::format("{}/large", name), function)
                ->Arg(size)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark("canvasPageOpen/large", &canvasPageOpen)
            ->Arg(size)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        // A page is opened for each press: a few presses are enough.
        benchmark::RegisterBenchmark("canvasDragFirstStart/large", &canvasDragFirstStart)
            ->Args({size, largeMoved})
            ->Iterations(3)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (int size : sizes) {
        for (int moved : movedCounts) {
            reporter.printRatio(std::format("drag step of {} items on {} rectangles", moved, size),
                                std::format("canvasDragStep/{}/{}", size, moved),
                                std::format("sqliteDragStep/{}/{}", size, moved));
        }
        reporter.printRatio(std::format("marquee update among {} rectangles", size),
                            std::format("canvasMarqueeUpdate/{}", size), std::format("plainMarqueeUpdate/{}", size));
        reporter.printRatio(std::format("answer for {} selected rectangles", size), std::format("canvasAnswer/{}", size),
                            std::format("plainGeometryUpdate/{}", size));
        if (size < 5000) {
            reporter.printRatio(std::format("the same, record by record, for {} selected rectangles", size),
                                std::format("canvasRecordByRecord/{}", size), std::format("plainGeometryUpdate/{}", size));
        }
    }
    // What each large case measures, with the name's suffix after its
    // arguments; each beside the first step's writes through SQLite.
    const std::pair<const char *, const char *> largeCases[] = {
        {"press and first drag step of {} items on {} rectangles", "canvasDragStart/large/{}/{}"},
        {"first press on the page and first drag step of {} items on {} rectangles",
         "canvasDragFirstStart/large/{}/{}/iterations:3"},
        {"press of other items and first drag step of {} items on {} rectangles", "canvasDragStartOther/large/{}/{}"},
        {"press after a layer came or went and first drag step of {} items on {} rectangles",
         "canvasDragStartAfterAddOrRemove/large/{}/{}/iterations:40"},
        {"press after every layer moved and first drag step of {} items on {} rectangles",
         "canvasDragStartAfterEveryLayerMoved/large/{}/{}/iterations:6"},
        {"press and first drag step of {} items among {} rectangles in a frame", "canvasDragStartInAFrame/large/{}/{}"},
        {"press after a layer came or went and first drag step of {} items among {} rectangles in a frame",
         "canvasDragStartInAFrameAfterAddOrRemove/large/{}/{}/iterations:40"},
        {"drag step of {} items on {} rectangles", "canvasDragStep/large/{}/{}"},
    };
    for (int size : largeSizes()) {
        for (const auto &[label, name] : largeCases) {
            reporter.printRatio(std::vformat(label, std::make_format_args(largeMoved, size)),
                                std::vformat(name, std::make_format_args(size, largeMoved)),
                                std::format("sqliteDragStep/large/{}/{}", size, largeMoved));
        }
    }
    return reporter.exitCode();
}
