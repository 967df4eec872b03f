// Palette and number chains: each name refers to the next, against name order,
// the worst case for resolving in passes. The time per name should stay
// about the same from 1,000 to 8,000 names.

#include <benchmarksupport/ratioreporter.h>

#include <utils/theme/theme.h>

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QString writeChainTheme(const QTemporaryDir &dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("chain%1.theme").arg(count));
    QSettings settings(path, QSettings::IniFormat);
    const auto name = [](int i) { return QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0')); };
    for (const char *group : {"Palette", "Numbers"}) {
        settings.beginGroup(QLatin1String(group));
        for (int i = 0; i < count - 1; ++i)
            settings.setValue(name(i), name(i + 1));
        settings.setValue(name(count - 1), QString::fromLatin1(group) == "Palette" ? "ff8000" : "4");
        settings.endGroup();
    }
    settings.sync();
    return path;
}

void resolveChain(benchmark::State &state)
{
    QTemporaryDir dir;
    const int count = int(state.range(0));
    const QString path = writeChainTheme(dir, count);
    for (auto _ : state) {
        state.PauseTiming();
        QSettings settings(path, QSettings::IniFormat);
        settings.allKeys(); // parse the file outside the measurement
        auto theme = std::make_unique<Utils::Theme>(QStringLiteral("chain"));
        state.ResumeTiming();
        theme->readSettings(settings);
        benchmark::DoNotOptimize(theme.get());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(resolveChain)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Every role the chain file lacks is reported missing; that is not measured.
    qInstallMessageHandler(silence);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Linear resolution gives about 8; resolving in passes gave about 64.
    reporter.printRatio("8000 names / 1000 names", "resolveChain/8000", "resolveChain/1000");
    return reporter.exitCode();
}
