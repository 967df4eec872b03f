// Finding Node.js among five candidates that each take 200 ms to print their
// version, beside probing one such candidate. The candidates are probed at
// once, so the search should cost little more than one probe; the ratio is
// printed at the end (goal 1.5x).

#include <aiassistant/noderuntime.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>

using namespace AiAssistant;

namespace {

QTemporaryDir *fixtures = nullptr;

QString slowNode(const QString &folderName)
{
    const QString folder = fixtures->filePath(folderName);
    QDir().mkpath(folder);
    QFile file(folder + "/node");
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n/bin/sleep 0.2\necho v18.0.0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

void forgetFixtures()
{
    auto &cache = AcpAgentRegistry::versionCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it.key().startsWith(fixtures->path()))
            it = cache.erase(it);
        else
            ++it;
    }
}

void BM_FindNodeAmongFiveSlowCandidates(benchmark::State &state)
{
    for (auto _ : state) {
        forgetFixtures();
        benchmark::DoNotOptimize(AcpAgentRegistry::findNode());
    }
}
BENCHMARK(BM_FindNodeAmongFiveSlowCandidates)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProbeOneSlowCandidate(benchmark::State &state)
{
    const QString program = fixtures->filePath("c1/node");
    for (auto _ : state)
        benchmark::DoNotOptimize(AcpAgentRegistry::probeVersion(program));
}
BENCHMARK(BM_ProbeOneSlowCandidate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir directory;
    fixtures = &directory;
    QStringList folders;
    for (int i = 1; i <= 5; ++i)
        folders << slowNode(QStringLiteral("c%1").arg(i));
    qputenv("PATH", folders.join(':').toUtf8());
    // The system's own Node.js is known already, so only the fixtures cost.
    for (const QString &known : {QStringLiteral("/usr/bin/node"), QStringLiteral("/usr/local/bin/node"),
                                 QStringLiteral("/snap/bin/node")})
        AcpAgentRegistry::versionCache().insert(known, QStringLiteral("v18.0.0"));

    benchmark::Initialize(&argc, argv);
    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::cout << "\nRatio (time per search of five candidates / one probe; goal 1.5x):\n";
    if (const auto ratio = reporter.ratio("BM_FindNodeAmongFiveSlowCandidates/iterations:5", "BM_ProbeOneSlowCandidate/iterations:5"))
        std::cout << "  findNode over five 200 ms candidates: " << *ratio << "x\n";
    return 0;
}
