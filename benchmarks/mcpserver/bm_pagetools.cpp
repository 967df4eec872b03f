// get_node of a whole page and get_pages over a page of 50,000 rectangles
// (5,000 in the short CI run) as the rectangle tool draws them, each beside
// writing the same result's JSON alone, in the same run: what reading the
// project costs on top of what the answer itself costs. get_pages is timed
// called again and again, after a layer moved (the kept layers mended) and
// after a rollback (mended), after another program's commit that wrote table
// pages alone (kept), the same after a layer moved and the call that mended
// it (kept) and after another program moved a layer (mended from the log).
// Prints the ratios and the medians at the end.
#include "toolbench.h"

#include <benchmarksupport/ratioreporter.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <mcpserver/commands.h>
#include <mcpserver/records.h>
#include <sqlite/sqlitebasestatement.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/builtinids.h>

#include <QColor>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <cstdio>
#include <format>
#include <string>

namespace {

using namespace DesignerCore;

int rectangleCount()
{
    return qEnvironmentVariableIsSet("ORVEX_BENCHMARK_SHORT") ? 5000 : 50000;
}

// One page of rectangles with the properties the rectangle tool gives them.
struct RectanglePage : ToolBench::ToolProject
{
    RectanglePage()
    {
        namespace Shape = BuiltinIds::Property::RectangleShape;
        namespace Item = BuiltinIds::Property::Item;
        ProjectModelTransaction transaction{model, "Draw"};
        for (int index = 0; index < rectangleCount(); ++index) {
            ObjectCreationRequest request;
            request.typeId = TypeId{BuiltinIds::Type::RectangleShape};
            request.placement = Placement::under(page);
            request.displayName = "Rectangle";
            request.properties = {{Item::x, double(index % 250) * 30},
                                  {Item::y, double(index / 250) * 30},
                                  {Item::width, 20.0},
                                  {Item::height, 20.0},
                                  {Shape::fillColor, QColor("#FFFFFF")},
                                  {Shape::radius, 0LL}};
            const ObjectId created = model.createObjects(request);
            if (index == 0)
                first = created;
        }
    }

    ObjectId first;
};

RectanglePage &project()
{
    static RectanglePage instance;
    return instance;
}

// The tool's result record, read back from its answer.
template<typename Record>
Record resultOf(const std::string &answer)
{
    const QJsonObject call = QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
    const QByteArray json = QJsonDocument(call["structuredContent"].toObject()).toJson(QJsonDocument::Compact);
    Record record;
    Mcp::readRecord(std::string_view(json.constData(), std::size_t(json.size())), record);
    return record;
}

std::string pageArguments()
{
    return std::format(R"({{"nodeId":{}}})", project().page.internalId());
}

void callTool(benchmark::State &state, std::string_view tool, const std::string &arguments)
{
    ToolBench::callTool(state, project().commands, tool, arguments);
}

template<typename Record>
void writeAlone(benchmark::State &state, std::string_view tool, const std::string &arguments)
{
    const Record record = resultOf<Record>(Mcp::callTool(project().commands, tool, arguments));
    for (auto _ : state)
        benchmark::DoNotOptimize(Mcp::writeRecord(record).data());
}

void BM_GetNodeOfPage(benchmark::State &state) { callTool(state, "get_node", pageArguments()); }
void BM_WriteNodeOfPage(benchmark::State &state) { writeAlone<Mcp::NodeResult>(state, "get_node", pageArguments()); }
void BM_GetPages(benchmark::State &state) { callTool(state, "get_pages", "{}"); }
// SQL run before each call, untimed, on the program's own connection;
// rolled back when asked.
void getPagesAfter(benchmark::State &state, const std::string &change, bool rolledBack = false)
{
    RectanglePage &page = project();
    Sqlite::SingleThreadedDatabase &database = page.project.database();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Sqlite::DatabaseLockGuard lock{database};
            if (rolledBack)
                database.deferredBegin();
            database.execute(change);
            if (rolledBack)
                database.rollback();
        }
        state.ResumeTiming();
        const std::string answer = Mcp::callTool(page.commands, "get_pages", "{}");
        if (answer.ends_with(R"(,"isError":true})")) {
            state.SkipWithError(answer);
            return;
        }
        benchmark::DoNotOptimize(answer.data());
    }
}

// The first layer goes to the end and back, in turn: what the storage kept
// of the page is mended.
void BM_GetPagesAfterAMove(benchmark::State &state)
{
    getPagesAfter(state,
                  std::format("UPDATE nodes SET order_index=order_index + CASE WHEN order_index < 1e9 THEN 1e9 "
                              "ELSE -1e9 END WHERE id={}",
                              project().first.internalId()));
}

// A rolled-back write: the rows it changed are mended.
void BM_GetPagesAfterARollback(benchmark::State &state)
{
    getPagesAfter(state,
                  std::format("UPDATE nodes SET display_name=display_name WHERE id={}", project().page.internalId()),
                  true);
}

// A write committed by another connection to the file, untimed before each
// call: the file's log tells which rows it changed. A commit that wrote table
// pages alone keeps the page's layers as read; one that moved a layer has
// them mended. The designer's own change, when given, is made and mended by a
// call before the commit, untimed as well.
void getPagesAfterAnotherProgramsCommit(benchmark::State &state, const std::string &change,
                                        const std::string &ownChange = {})
{
    RectanglePage &page = project();
    Sqlite::SingleThreadedDatabase &database = page.project.database();
    sqlite3 *program = nullptr;
    const std::string path = page.project.directory.filePath("Bench.orvex").toStdString();
    if (sqlite3_open(path.c_str(), &program) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(program));
        sqlite3_close(program);
        return;
    }
    sqlite3_busy_timeout(program, 10000);
    const std::string sql = "PRAGMA locking_mode=normal; " + change;
    for (auto _ : state) {
        state.PauseTiming();
        if (!ownChange.empty()) {
            {
                Sqlite::DatabaseLockGuard lock{database};
                database.execute(ownChange);
            }
            benchmark::DoNotOptimize(Mcp::callTool(page.commands, "get_pages", "{}").data());
        }
        const bool written = sqlite3_exec(program, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError(sqlite3_errmsg(program));
            break;
        }
        const std::string answer = Mcp::callTool(page.commands, "get_pages", "{}");
        if (answer.ends_with(R"(,"isError":true})")) {
            state.SkipWithError(answer);
            break;
        }
        benchmark::DoNotOptimize(answer.data());
    }
    sqlite3_close(program);
}

// A write that leaves the row as it was commits nothing.
std::string anotherProgramsRename()
{
    return std::format("UPDATE nodes SET display_name=CASE display_name WHEN 'Rectangle' THEN 'Rectangle 1' ELSE "
                       "'Rectangle' END WHERE id={}",
                       project().first.internalId());
}

void BM_GetPagesAfterAnotherProgramsCommit(benchmark::State &state)
{
    getPagesAfterAnotherProgramsCommit(state, anotherProgramsRename());
}

void BM_GetPagesAfterAMoveAndAnotherProgramsCommit(benchmark::State &state)
{
    getPagesAfterAnotherProgramsCommit(state,
                                       anotherProgramsRename(),
                                       std::format("UPDATE nodes SET order_index=order_index + CASE WHEN "
                                                   "order_index < 1e9 THEN 1e9 ELSE -1e9 END WHERE id={}",
                                                   project().first.internalId()));
}

void BM_GetPagesAfterAnotherProgramsMove(benchmark::State &state)
{
    getPagesAfterAnotherProgramsCommit(state,
                                       std::format("UPDATE nodes SET order_index=order_index + CASE WHEN "
                                                   "order_index < 1e9 THEN 1e9 ELSE -1e9 END WHERE id={}",
                                                   project().first.internalId()));
}

void BM_WritePages(benchmark::State &state) { writeAlone<Mcp::PagesResult>(state, "get_pages", "{}"); }

BENCHMARK(BM_GetNodeOfPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteNodeOfPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetPagesAfterAMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetPagesAfterARollback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetPagesAfterAnotherProgramsCommit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetPagesAfterAMoveAndAnotherProgramsCommit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetPagesAfterAnotherProgramsMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%d rectangles on one page (goals: within 10x of writing the JSON alone; get_node within 500 ms "
                "at 50,000):\n",
                rectangleCount());
    if (const auto median = reporter.median("BM_GetNodeOfPage/real_time"))
        std::printf("median get_node of the page: %.1f ms\n", *median * 1000);
    reporter.printRatio("get_node of the page / its JSON written alone", "BM_GetNodeOfPage/real_time",
                        "BM_WriteNodeOfPage/real_time");
    reporter.printRatio("get_pages / its JSON written alone", "BM_GetPages/real_time", "BM_WritePages/real_time");
    reporter.printRatio("get_pages after a layer moved / its JSON written alone", "BM_GetPagesAfterAMove/real_time",
                        "BM_WritePages/real_time");
    reporter.printRatio("get_pages after a rollback / its JSON written alone", "BM_GetPagesAfterARollback/real_time",
                        "BM_WritePages/real_time");
    reporter.printRatio("get_pages after another program's commit / its JSON written alone",
                        "BM_GetPagesAfterAnotherProgramsCommit/real_time", "BM_WritePages/real_time");
    reporter.printRatio("get_pages after a layer moved and another program's commit / its JSON written alone",
                        "BM_GetPagesAfterAMoveAndAnotherProgramsCommit/real_time", "BM_WritePages/real_time");
    reporter.printRatio("get_pages after another program moved a layer / its JSON written alone",
                        "BM_GetPagesAfterAnotherProgramsMove/real_time", "BM_WritePages/real_time");
    benchmark::Shutdown();
    return reporter.exitCode();
}
