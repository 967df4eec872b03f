// Painting a horizontal panel tool bar 1,000 times with the application
// style, whose gradient background comes from the pixmap cache after the
// first paint, beside the Fusion base style painting the same tool bar with
// its own gradient.

#include <coreplugin/zodazizedorode.h>

#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QSettings>
#include <QStyleFactory>
#include <QStyleOptionToolBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdio>
#include <memory>
#include <testsupport/treepaths.h>

namespace {

constexpr int paints = 1000;

void paintToolBar(QStyle &style, benchmark::State &state)
{
    // Fusion paints tool bars only inside a main window.
    QMainWindow window;
    auto bar = new QToolBar;
    window.addToolBar(bar);
    window.resize(800, 600);
    bar->resize(800, 24);
    QStyleOptionToolBar option;
    option.initFrom(bar);
    option.rect = bar->rect();
    option.state |= QStyle::State_Horizontal;
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        for (int i = 0; i < paints; ++i)
            style.drawControl(QStyle::CE_ToolBar, &option, &painter, bar);
    }
}

void zodazizedOrode(benchmark::State &state)
{
    ZodazizedOrode style(QStringLiteral("Fusion"));
    paintToolBar(style, state);
}

void fusion(benchmark::State &state)
{
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    paintToolBar(*style, state);
}

BENCHMARK(fusion)->Unit(benchmark::kMillisecond);
BENCHMARK(zodazizedOrode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // The design theme with gradient tool bars: flat ones have no background
    // to cache.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("gradient.theme")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("[General]\nIncludes=" + TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)).toUtf8()
               + "/design.theme\nDefaultToolbarStyle=Compact\n\n"
                 "[Flags]\nFlatToolBars=false\n");
    file.close();
    auto theme = new Utils::Theme(QStringLiteral("gradient"));
    QSettings settings(file.fileName(), QSettings::IniFormat);
    theme->readSettings(settings);
    Utils::setMavrenTheme(theme);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const auto ratio = reporter.ratio("zodazizedOrode", "fusion"))
        std::printf("ZodazizedOrode / Fusion, tool bar painted 1,000 times: %.3f\n", *ratio);
    Utils::setMavrenTheme(nullptr);
    return 0;
}
