// Re-laying out a bar of 100 stretching tabs after one title change, beside
// the same bar of content-sized tabs. Every stretching tab sums the natural
// widths of the whole bar, so one change costs it a pass over all tabs per
// tab. The ratio printed at the end is stretch over content.

#include <utils/theme/theme.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>

#include <cstdio>
#include <memory>
#include <testsupport/treepaths.h>

namespace {

// Loads a QML tab bar from a string, changes one title per timed round and sums the widths of the
// tabs afterwards. Two benchmarks share this path and differ only in the width behavior they hand
// to the bar. The main function installs a theme before any bar is created, runs both and prints
// the ratio of their times.
constexpr int tabCount = 100;

// retitle assigns a changed copy because writing into the array in place would not notify the
// bindings on titles. The copy has the same length, so the Repeater's model stays at 100 and the
// tabs are kept, not created anew.
const char barSource[] = R"(
import QtQuick
import ZizIdozivez.Controls as Controls

Controls.TabBar {
    id: bar

    property int behavior
    property var titles: []

    width: 12000
    height: 32

    function retitle(index, title) {
        const copy = bar.titles.slice()
        copy[index] = title
        bar.titles = copy
    }

    function totalWidth() {
        let total = 0
        for (let i = 0; i < bar.count; ++i)
            total += bar.itemAt(i).width
        return total
    }

    Repeater {
        model: bar.titles.length
        delegate: Controls.TabButton {
            required property int index

            text: bar.titles[index]
            widthBehavior: bar.behavior
        }
    }
}
)";

struct Bar
{
    // Declared before the bar so that it is destroyed after it: the bar's objects need their
    // engine until they are gone.
    QQmlEngine engine;
    std::unique_ptr<QObject> bar;

    explicit Bar(int behavior)
    {
        QQmlComponent component(&engine);
        component.setData(barSource, QUrl(QStringLiteral("qrc:/benchmark/Bar.qml")));
        QVariantList titles;
        for (int i = 0; i < tabCount; ++i)
            titles.append(QStringLiteral("Tab %1").arg(i));
        // Initial properties are set before the creation completes, so the bar does not first come
        // up empty and then fill. The caller owns the result, which is null if the source fails to
        // load.
        bar.reset(component.createWithInitialProperties({{QStringLiteral("behavior"), behavior},
                                                         {QStringLiteral("titles"), titles}}));
        if (!bar)
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        QCoreApplication::processEvents();
    }

    // Round 0 sets "Tab", round 1 the long title, round 2 "Tab" again, so each round changes the
    // text. Both calls run directly, with no event loop in between, so the time covers what
    // happens during the calls and the reading of the widths.
    double retitle(int round)
    {
        const QString title = round % 2 ? QStringLiteral("A much longer tab title") : QStringLiteral("Tab");
        // Only the title of tab 50 changes; the bar's list is rebuilt, as a
        // model update would.
        QMetaObject::invokeMethod(bar.get(), "retitle", Q_ARG(QVariant, 50), Q_ARG(QVariant, title));
        QVariant total;
        QMetaObject::invokeMethod(bar.get(), "totalWidth", Q_RETURN_ARG(QVariant, total));
        return total.toDouble();
    }
};

void layout(benchmark::State &state, int behavior)
{
    // Built outside the timed loop, anew for each run of the benchmark function.
    Bar bar(behavior);
    if (!bar.bar) {
        state.SkipWithError("the bar did not load");
        return;
    }
    // Lives across the iterations, since a counter restarted in the loop would set the same title
    // each time and change nothing after the first.
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bar.retitle(round++));
}

void stretchRelayout(benchmark::State &state)
{
    // The number travels unchanged through the bar's behavior property to each button's
    // widthBehavior.
    layout(state, 2);
}

void contentRelayout(benchmark::State &state)
{
    layout(state, 0);
}

BENCHMARK(stretchRelayout)->Unit(benchmark::kMillisecond);
BENCHMARK(contentRelayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings settings(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(settings);
    Utils::setMavrenTheme(theme);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Without a result for both names, for instance when a filter left one out, there is no ratio
    // and the exit code is 1.
    const auto ratio = reporter.ratio("stretchRelayout", "contentRelayout");
    if (!ratio)
        return 1;
    std::printf("stretch / content re-layout: %.3f\n", *ratio);
    return 0;
}
