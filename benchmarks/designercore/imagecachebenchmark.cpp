// One image request through the queue (worker thread, hand-over, callback)
// beside the same fetch straight from the storage. The ratio is printed at
// the end.

#include <designercore/imagecache/imagecachequeue.h>
#include <designercore/imagecache/imagecachestorage.h>

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

using namespace DesignerCore;

// Both benchmarks read the one entry "project" kept here, a 256x192 picture with its two smaller
// copies.
class Thumbnails
{
public:
    Thumbnails()
    {
        // The library is initialized before the first Database object opens the file.
        Sqlite::LibraryInitializer::initialize();
        Sqlite::DatabaseSettings settings;
        settings.path = Utils::InlinePathString(directory.filePath("projectThumbnails.db").toStdString());
        settings.journalMode = Sqlite::JournalMode::Wal;
        settings.lockingMode = Sqlite::LockingMode::Normal;
        settings.busyTimeout = 1000;
        database = std::make_unique<Sqlite::Database>(settings);
        storage = std::make_unique<ImageCacheStorage>(*database);
        QImage image(256, 192, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        // 256x192, 128x96 and 64x48 all have the ratio 4:3, so scaled() doesn't distort the copies
        // although it ignores the aspect ratio by default.
        storage->storeImage("project", 1, image, image.scaled(128, 96), image.scaled(64, 48));
    }

    // Members are destroyed from the last to the first: the storage goes before the database it
    // was built on, and the database before the folder that holds its file.
    QTemporaryDir directory;
    std::unique_ptr<Sqlite::Database> database;
    std::unique_ptr<ImageCacheStorage> storage;
};

Thumbnails &thumbnails()
{
    // Built at the first call, which comes from inside a benchmark, so after main() has made the
    // application object. The building falls before the timed loop, and both benchmarks share the
    // result.
    static Thumbnails instance;
    return instance;
}

void queuedRequest(benchmark::State &state)
{
    // One queue serves all iterations, so setting it up is not part of the time.
    ImageCacheQueue queue(*thumbnails().storage);
    std::mutex mutex;
    std::condition_variable condition;
    bool answered = false;

    for (auto _ : state) {
        // This has to come before the request. Reset afterwards, it could wipe out an answer that
        // has already arrived, and the wait below would never end. The previous request has been
        // answered by now, so no lock is taken.
        answered = false;
        queue.requestImage(
            "project", {},
            [&](const QImage &image) {
                benchmark::DoNotOptimize(image.width());
                std::lock_guard lock{mutex};
                answered = true;
                condition.notify_all();
            },
            [&](ImageCacheAbortReason) {
                // An abort also counts as an answer, otherwise a failed request would leave the
                // loop waiting forever.
                std::lock_guard lock{mutex};
                answered = true;
                condition.notify_all();
            });
        std::unique_lock lock{mutex};
        // The condition is checked before sleeping and after each wake-up, so an answer that came
        // before the wait and a spurious wake-up are both handled. With one request under way at a
        // time, an iteration is one full round trip.
        condition.wait(lock, [&] { return answered; });
    }
}
BENCHMARK(queuedRequest)->Unit(benchmark::kMicrosecond);

void directFetch(benchmark::State &state)
{
    // The fetch below reads the width straight from its result, so it depends on the entry that
    // the constructor of Thumbnails stored under the same name.
    ImageCacheStorage &storage = *thumbnails().storage;
    for (auto _ : state)
        benchmark::DoNotOptimize(storage.fetchImage("project", -1)->width());
}
BENCHMARK(directFetch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // True when arguments are left over after Initialize() has taken out its own; a mistyped
    // option ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Without a ratio, for example when a filter left out one of the two benchmarks, the line is
    // not printed and the program still returns 0.
    if (const auto ratio = reporter.ratio("queuedRequest", "directFetch"))
        std::printf("one thumbnail, queued request / direct storage fetch: %.3f\n", *ratio);
    return 0;
}
