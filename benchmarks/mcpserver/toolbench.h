#pragma once

// What the tool benchmarks share: a project access that reports an open
// project, SQLite set up before any database opens, a project with one page
// that the tools read and change, and a tool called in every iteration.

#include <benchmarksupport/pageproject.h>
#include <mcpserver/commands.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace ToolBench {

class OpenProject : public Mcp::ProjectAccess
{
public:
    bool isProjectOpen() const override { return true; }
};

// Before any database is opened.
struct SqliteReady
{
    SqliteReady() { Sqlite::LibraryInitializer::initialize(); }
};

// A project file with one page, open for the tools.
struct ToolProject : SqliteReady
{
    BenchmarkSupport::PageProject project{BenchmarkSupport::PageProject::Page::Inactive};
    DesignerCore::ProjectModel &model = project.model;
    const DesignerCore::PageId page = project.page;
    OpenProject access;
    Mcp::Commands commands{&access, &project.model};
};

// The run stops with the answer when the tool fails. A failed call's answer
// ends in its error mark: looking there, not through the whole answer, keeps
// a search over megabytes of JSON out of the tool's time.
inline void callTool(benchmark::State &state, Mcp::Commands &commands, std::string_view tool,
                     const std::string &arguments)
{
    for (auto _ : state) {
        const std::string answer = Mcp::callTool(commands, tool, arguments);
        if (answer.ends_with(R"(,"isError":true})")) {
            state.SkipWithError(answer);
            return;
        }
        benchmark::DoNotOptimize(answer.data());
    }
}

} // namespace ToolBench
