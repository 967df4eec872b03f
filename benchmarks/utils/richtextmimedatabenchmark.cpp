// Handing a selection of 10,000 paragraphs out as rich-text MIME data,
// beside building its document fragment alone. Nothing converts before a
// paste, so the ratio printed at the end should stay near 1.

#include <utils/richtextmimedata.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdio>
#include <memory>

namespace {

constexpr int paragraphs = 10000;

QTextDocument &document()
{
    // Built once, on the first call, and kept for the rest of the process: it is never deleted, so
    // no document destructor runs after the application object is gone. Both benchmarks call this
    // before their loops, so filling it is not timed.
    static QTextDocument *const document = [] {
        auto filled = new QTextDocument;
        QTextCursor cursor(filled);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (int i = 0; i < paragraphs; ++i) {
            // A new document already holds one empty block, so a block is inserted only between
            // paragraphs: 10,000 paragraphs take 9,999 insertions.
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(QStringLiteral("Paragraph %1 with ").arg(i), QTextCharFormat());
            cursor.insertText(QStringLiteral("bold words"), bold);
            // The plain format is given explicitly, since text inserted without one would take on
            // the bold of the words before it.
            cursor.insertText(QStringLiteral(" and plain words after them."), QTextCharFormat());
        }
        return filled;
    }();
    return *document;
}

QTextCursor wholeSelection()
{
    QTextCursor cursor(&document());
    cursor.select(QTextCursor::Document);
    return cursor;
}

void fragmentAlone(benchmark::State &state)
{
    const QTextCursor selection = wholeSelection();
    for (auto _ : state) {
        QTextDocumentFragment fragment(selection);
        benchmark::DoNotOptimize(fragment);
    }
}

void mimeDataHandedOut(benchmark::State &state)
{
    const QTextCursor selection = wholeSelection();
    for (auto _ : state) {
        // The fragment is built inside the loop here too, so both benchmarks share that work and
        // the ratio shows what the MIME object adds. Only the list of formats is asked for, not
        // the data of one.
        auto data = std::make_unique<Utils::RichTextMimeData>(QTextDocumentFragment(selection));
        benchmark::DoNotOptimize(data->formats());
    }
}

BENCHMARK(fragmentAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(mimeDataHandedOut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application is constructed, which is when Qt picks its platform plugin.
    // A platform the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Without a ratio nothing is printed, and the exit code is 0 either way.
    if (const auto ratio = reporter.ratio("mimeDataHandedOut", "fragmentAlone"))
        std::printf("MIME data / fragment alone: %.3f\n", *ratio);
    return 0;
}
