// Edits of every layer at once on pages of 5,000 and 50,000 rectangles, with
// the canvas listening: select all, delete of the whole selection, its undo
// and redo, and a paste of copies of every layer; and 5,000 layers moved in
// front of the first in one step, as an agent's call moves them, beside the
// same moves with no canvas listening. Each beside the nearest
// plain work: a plain NoIndex QGraphicsScene selecting, clearing or filling
// as many rectangles. The ratios are printed at the end; a path that grows
// worse than linearly shows as a ratio that grows with the page.

#include <infinitycanvas/items/layeritem.h>
#include <infinitycanvas/tools/selectiontool.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include "rectanglepage.h"
#include "toolcanvas.h"

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsRectItem>

#include <algorithm>
#include <format>
#include <memory>
#include <vector>

namespace {

using namespace DesignerCore;
using namespace InfinityCanvas;

using CanvasBenchmark::cell;
using CanvasBenchmark::Page;
using CanvasBenchmark::Placing;

bool shortRun()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT");
}

std::vector<int> sizes()
{
    return shortRun() ? std::vector<int>{500, 2000} : std::vector<int>{5000, 50000};
}

// The page settled on its canvas, with the selection steps of the edits.
struct Canvas : CanvasBenchmark::Canvas
{
    explicit Canvas(Page &project)
        : CanvasBenchmark::Canvas(project)
        , scope(NodeId{project.page.internalId()})
    {
        settle();
    }

    // The scene polishes new items on the event loop, as a shown page's
    // are before the designer's next step.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    SelectionTool &selection() const { return *static_cast<SelectionTool *>(tools->selectionTool()); }
    void selectNone() const
    {
        ProjectModelTransaction transaction{*model, "Select none"};
        model->replaceSelection(scope, {});
    }

    NodeId scope;
};

Page &page(int count)
{
    return CanvasBenchmark::page(count, Placing::StoredAndMovable);
}

void checkCount(benchmark::State &state, const Canvas &canvas, qsizetype expected)
{
    if (canvas.scene.selectedNodeIds().size() != expected)
        state.SkipWithError(std::format("{} selected, {} expected", canvas.scene.selectedNodeIds().size(), expected));
}

// The timed edit and the step before it undone, the page settled again.
void takeBackTwoSteps(Page &project)
{
    project.model.undo();
    project.model.undo();
    Canvas::settle();
}

// Ctrl+A: the selection written and shown on the canvas.
void canvasSelectAll(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    for (auto _ : state) {
        canvas.selection().selectAllOnPage();
        state.PauseTiming();
        checkCount(state, canvas, project.nodes.size());
        canvas.selectNone();
        state.ResumeTiming();
    }
}

// Delete with every layer selected; the undo brings them back untimed.
void canvasDeleteAll(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    for (auto _ : state) {
        state.PauseTiming();
        canvas.selection().selectAllOnPage();
        state.ResumeTiming();
        canvas.selection().deleteSelection();
        state.PauseTiming();
        if (!canvas.scene.nodeIdItemHash().isEmpty())
            state.SkipWithError("the delete left layers on the canvas");
        takeBackTwoSteps(project);
        state.ResumeTiming();
    }
}

// The undo of that delete: every layer comes back onto the canvas.
void canvasUndoDeleteAll(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    for (auto _ : state) {
        state.PauseTiming();
        canvas.selection().selectAllOnPage();
        canvas.selection().deleteSelection();
        state.ResumeTiming();
        project.model.undo();
        state.PauseTiming();
        if (canvas.scene.nodeIdItemHash().size() != qsizetype(project.nodes.size()))
            state.SkipWithError("the undo left layers off the canvas");
        project.model.undo();
        state.ResumeTiming();
    }
}

// The redo of the delete after its undo.
void canvasRedoDeleteAll(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    for (auto _ : state) {
        state.PauseTiming();
        canvas.selection().selectAllOnPage();
        canvas.selection().deleteSelection();
        project.model.undo();
        Canvas::settle();
        state.ResumeTiming();
        project.model.redo();
        state.PauseTiming();
        if (!canvas.scene.nodeIdItemHash().isEmpty())
            state.SkipWithError("the redo left layers on the canvas");
        takeBackTwoSteps(project);
        state.ResumeTiming();
    }
}

// Copy and paste of every layer, as the paste action does it: copies of the
// nodes made in one step and selected in the next. The undo is untimed.
void canvasPasteAll(benchmark::State &state)
{
    Page &project = page(int(state.range(0)));
    Canvas canvas(project);
    const std::vector<NodeId> copied(project.nodes.begin(), project.nodes.end());
    for (auto _ : state) {
        std::vector<ObjectCreationRequest> records = project.model.instantiateNodes(copied);
        for (auto &record : records)
            record.placement = Placement::under(canvas.scope);
        ObjectIds created;
        {
            ProjectModelTransaction transaction{project.model, "Paste"};
            created = project.model.createObjectsFromClipboard(records);
        }
        std::vector<NodeId> nodes(created.begin(), created.end());
        project.model.transact("Select pasted nodes", [&] { project.model.replaceSelection(canvas.scope, nodes); });
        state.PauseTiming();
        checkCount(state, canvas, project.nodes.size());
        takeBackTwoSteps(project);
        state.ResumeTiming();
    }
}

// Every layer but the first, seven apart in turn, up to 5,000 of them, so the
// moved layers come from all over the page.
std::vector<NodeId> movedLayers(const Page &project)
{
    const int count = int(project.nodes.size()) - 1;
    std::vector<NodeId> moved;
    for (int index = 0; index < std::min(count, 5000); ++index)
        moved.push_back(project.nodes[1 + std::size_t(index) * 7 % std::size_t(count)]);
    return moved;
}

// The moves in one step; the undo is untimed.
void movesInFront(benchmark::State &state, bool withCanvas)
{
    Page &project = page(int(state.range(0)));
    std::unique_ptr<Canvas> canvas = withCanvas ? std::make_unique<Canvas>(project) : nullptr;
    const std::vector<NodeId> moved = movedLayers(project);
    const NodeId first = project.nodes.front();
    for (auto _ : state) {
        {
            ProjectModelTransaction transaction{project.model, "Move"};
            project.model.moveNodesBefore(moved, first);
        }
        state.PauseTiming();
        bool stacked = true;
        if (canvas) {
            LayerItem *firstItem = canvas->scene.itemForNodeId(first);
            const QList<QGraphicsItem *> children = firstItem->parentItem()->childItems();
            const qsizetype at = children.indexOf(firstItem);
            stacked = at > 0 && children[at - 1] == canvas->scene.itemForNodeId(moved.back());
        }
        project.model.undo();
        Canvas::settle();
        if (!stacked) {
            state.SkipWithError("the canvas did not stack the moved layers as the model did");
            break;
        }
        state.ResumeTiming();
    }
}

void canvasMovesInFront(benchmark::State &state) { movesInFront(state, true); }
void modelMovesInFront(benchmark::State &state) { movesInFront(state, false); }

std::vector<std::unique_ptr<QGraphicsRectItem>> plainItems(QGraphicsScene &scene, int count)
{
    std::vector<std::unique_ptr<QGraphicsRectItem>> items;
    for (int index = 0; index < count; ++index) {
        auto *item = new QGraphicsRectItem(cell(index));
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        scene.addItem(item);
        items.emplace_back(item);
    }
    return items;
}

void plainSelectAll(benchmark::State &state)
{
    QGraphicsScene scene;
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    auto items = plainItems(scene, int(state.range(0)));
    for (auto _ : state) {
        for (auto &item : items)
            item->setSelected(true);
        state.PauseTiming();
        scene.clearSelection();
        state.ResumeTiming();
    }
    for (auto &item : items)
        item.release();
}

// A plain scene's items deleted one by one, as a removal takes them.
void plainDeleteAll(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QGraphicsScene scene;
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        auto items = plainItems(scene, count);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        items.clear();
    }
}

// A plain scene filled with as many rectangles.
void plainFill(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QGraphicsScene scene;
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        state.ResumeTiming();
        auto items = plainItems(scene, count);
        state.PauseTiming();
        items.clear();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Sqlite::LibraryInitializer::initialize();
    const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
        {"canvasSelectAll", &canvasSelectAll},
        {"plainSelectAll", &plainSelectAll},
        {"canvasDeleteAll", &canvasDeleteAll},
        {"canvasUndoDeleteAll", &canvasUndoDeleteAll},
        {"canvasRedoDeleteAll", &canvasRedoDeleteAll},
        {"plainDeleteAll", &plainDeleteAll},
        {"canvasPasteAll", &canvasPasteAll},
        {"plainFill", &plainFill},
        {"canvasMovesInFront", &canvasMovesInFront},
        {"modelMovesInFront", &modelMovesInFront},
    };
    for (int size : sizes()) {
        for (auto [name, function] : cases)
            benchmark::RegisterBenchmark(name, function)->Arg(size)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::pair<const char *, const char *> ratios[] = {
        {"select all of {} rectangles", "canvasSelectAll/{}/iterations:3"},
        {"delete of {} selected rectangles", "canvasDeleteAll/{}/iterations:3"},
        {"undo of the delete of {} rectangles", "canvasUndoDeleteAll/{}/iterations:3"},
        {"redo of the delete of {} rectangles", "canvasRedoDeleteAll/{}/iterations:3"},
        {"paste of copies of {} rectangles", "canvasPasteAll/{}/iterations:3"},
        {"5,000 moves in front of one layer of {} rectangles, the canvas listening", "canvasMovesInFront/{}/iterations:3"},
    };
    const char *baselines[] = {"plainSelectAll/{}/iterations:3", "plainDeleteAll/{}/iterations:3",
                               "plainFill/{}/iterations:3", "plainDeleteAll/{}/iterations:3",
                               "plainFill/{}/iterations:3", "modelMovesInFront/{}/iterations:3"};
    for (int size : sizes()) {
        for (std::size_t index = 0; index < std::size(ratios); ++index) {
            reporter.printRatio(std::vformat(ratios[index].first, std::make_format_args(size)),
                                std::vformat(ratios[index].second, std::make_format_args(size)),
                                std::vformat(baselines[index], std::make_format_args(size)));
        }
    }
    return reporter.exitCode();
}
