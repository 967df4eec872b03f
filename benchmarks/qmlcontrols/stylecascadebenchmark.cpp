// 10,000 Idle/Hover flips of a button cascade with a label child, with the
// per-state caches, beside the same flips with the layers resolved afresh
// every time. The ratio printed at the end is cached over uncached.

#include <style/style.h>
#include <style/stylecascade.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

// Flips a button's style cascade between two states and reads the label's text colour after each
// flip, once with the caches left alone and once with the base style announcing a change before
// every flip. Each benchmark builds the same styles and cascades before its timed loop, so the
// setup is not counted. The main function runs both through a reporter, then looks up the two
// results by function name to print their ratio.
constexpr int flips = 10000;

// The styles and cascades get owner as their parent and are not deleted here, so the raw pointers
// are good only while the struct lives.
struct Button
{
    QObject owner;
    Style *base = nullptr;
    StyleCascade *button = nullptr;
    StyleCascade *label = nullptr;

    Button()
    {
        base = new Style(&owner);
        base->setBackground(QColor(0x20, 0x20, 0x20));
        StyleFont text;
        text.m_color = QColor(0xee, 0xee, 0xee);
        text.m_size = 12;
        text.m_weight = 500;
        text.m_lineHeight = 16;
        base->setText(text);
        StyleRadius radius;
        radius.m_value = 4;
        base->setRadius(radius);
        auto *hover = new Style(&owner);
        hover->setState(StyleState::Hover);
        hover->setBackground(QColor(0x30, 0x30, 0x30));
        base->appendRule(hover);
        auto *labelRule = new Style(&owner);
        labelRule->setPart(StylePart::Label);
        StylePadding padding;
        padding.m_horizontal = 8;
        labelRule->setPadding(padding);
        base->appendRule(labelRule);
        auto *hoverLabel = new Style(&owner);
        hoverLabel->setPart(StylePart::Label);
        StyleFont hoverText;
        hoverText.m_color = QColor(0xff, 0xff, 0xff);
        hoverLabel->setText(hoverText);
        // Nested in the hover rule rather than in the base, so the label's white text hangs on the
        // button's state and a flip of the button matters to the label.
        hover->appendRule(hoverLabel);

        button = new StyleCascade(&owner);
        // No QML engine creates these objects, so the parser status calls are made by hand around
        // the setup.
        button->classBegin();
        button->appendBase(base);
        button->componentComplete();
        label = new StyleCascade(&owner);
        label->classBegin();
        label->setParentCascade(button);
        label->setPart(StylePart::Label);
        label->componentComplete();
        // Delivers events posted during the setup before any timing starts.
        QCoreApplication::processEvents();
    }
};

void cachedFlips(benchmark::State &state)
{
    Button button;
    for (auto _ : state) {
        for (int i = 0; i < flips; ++i) {
            // Index 0 goes to Hover, 1 to Idle and the last, 9999, to Idle, so the next round
            // begins with a real change again.
            button.button->setState(i % 2 ? StyleState::Idle : StyleState::Hover);
            benchmark::DoNotOptimize(button.label->text().color());
        }
    }
}

void uncachedFlips(benchmark::State &state)
{
    Button button;
    for (auto _ : state) {
        for (int i = 0; i < flips; ++i) {
            // A change of the base drops every cache of both cascades.
            emit button.base->changed();
            button.button->setState(i % 2 ? StyleState::Idle : StyleState::Hover);
            benchmark::DoNotOptimize(button.label->text().color());
        }
        // Events posted by the flips are handled within the timed round, so they count and do not
        // pile up over the rounds.
        QCoreApplication::processEvents();
    }
}

BENCHMARK(cachedFlips)->Unit(benchmark::kMillisecond);
BENCHMARK(uncachedFlips)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ratio = reporter.ratio("cachedFlips", "uncachedFlips");
    if (!ratio)
        return 1;
    std::printf("cached / uncached flips: %.3f\n", *ratio);
    return 0;
}
